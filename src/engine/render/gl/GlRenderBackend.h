#pragma once
// The OpenGL 3.3 core backend (libepoxy), drawing into the window's context.
// Only the files of this folder talk to OpenGL.
#include <memory>
#include <string>

class RenderBackend;
class Window;

// Null with `error` set when the context is not OpenGL 3.3 or newer.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(std::shared_ptr<Window> window, std::string& error);
