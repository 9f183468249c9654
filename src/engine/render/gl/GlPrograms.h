#pragma once
// GLSL of the built-in shaders and the prelude every program gets.
#include <string>
#include <string_view>

namespace GlPrograms {
// Declarations shared by all programs: the engine's uniforms, the vertex
// attributes (vertex stage) and the lighting helpers.
const std::string& Prelude();
// The program of a built-in shader by its name; empty when none.
std::string_view Builtin(std::string_view shaderName);
}  // namespace GlPrograms
