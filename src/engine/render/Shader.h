#pragma once
// Shaders are found by resource name ("Standard", "HYDRIX/Simulation_FluidForces").
// A shader has one or more passes. A pass may be a C++ kernel that writes
// the texels of its render targets (data passes, run on the CPU in parallel
// tiles by every backend), a GLSL program drawn by the OpenGL backend, or
// both. Shaders are registered by code (ShaderLibrary::Register, usually from
// a static ShaderRegistration) or read from "shaders/<name>.glsl".
//
// A GLSL file holds the vertex and the fragment stage in one text, selected
// by VERTEX and FRAGMENT defines; PASS_INDEX and the enabled keywords are
// defined too. Its first lines may set the shader's state in comments:
//   // queue: 3000          // blend: alpha|additive|multiply|premultiplied|opaque
//   // zwrite: off          // ztest: always      // cull: off|front|back
//   // passes: 2
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/render/PropertySheet.h"

enum class BlendMode { Opaque = 0, Alpha = 1, Additive = 2, Multiply = 3, Premultiplied = 4 };
enum class CullMode { Off = 0, Front = 1, Back = 2 };
enum class CompareFunction {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};

struct RenderState {
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
};

class KernelContext;
// Writes the texels of `tile` (within the pass's region) of every target.
using KernelFunction = std::function<void(const KernelContext& context, const RectInt& tile)>;
// The texels a kernel pass writes; the whole target when not given.
using KernelRegion = std::function<RectInt(const KernelContext& context)>;

struct ShaderPass {
  std::string name;
  RenderState state;
  KernelFunction kernel;
  KernelRegion region;
};

struct ShaderPropertyInfo {
  std::string name;
  ShaderValue defaultValue;
};

struct ShaderDefinition {
  std::string name;
  int renderQueue = 2000;          // 2500 and above draw after the opaque queue, sorted back to front
  std::vector<ShaderPass> passes;  // none means one plain pass
  std::string program;             // GLSL, see above
  std::vector<ShaderPropertyInfo> properties;
};

class Shader {
 public:
  explicit Shader(ShaderDefinition definition);

  const std::string& name() const { return def_.name; }
  int renderQueue() const { return def_.renderQueue; }
  int passCount() const { return static_cast<int>(def_.passes.size()); }
  const ShaderPass* pass(int index) const;
  const std::string& program() const { return def_.program; }
  bool hasProgram() const { return !def_.program.empty(); }
  // Declared properties and their defaults.
  const std::vector<ShaderPropertyInfo>& properties() const { return def_.properties; }
  // The ids of those properties, in the same order.
  const std::vector<int>& propertyIds() const { return propertyIds_; }
  const ShaderValue* FindDefault(int id) const;
  bool isSupported() const { return true; }

  // The shader of that name, or null when none is registered or found in
  // the shader folder.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // Property names turned into ids once; the same name always gives the same id.
  static int PropertyToID(std::string_view name);
  static std::string PropertyName(int id);

 private:
  ShaderDefinition def_;
  std::vector<int> propertyIds_;
};

class ShaderLibrary {
 public:
  // Replaces an earlier shader of the same name for later lookups.
  static void Register(ShaderDefinition definition);
  static bool Has(std::string_view name);
  // Where "<name>.glsl" files are looked for ("shaders/" of the source tree
  // unless GAME_SHADER_DIR says otherwise).
  static std::filesystem::path sourceFolder();
  static void SetSourceFolder(const std::filesystem::path& folder);
  // Reads a shader file's text into a definition (for tools and tests).
  static ShaderDefinition ParseProgram(std::string name, std::string text);
};

// Registers a shader when the program starts:
//   static const ShaderRegistration reg([] { ShaderDefinition d; ...; return d; });
struct ShaderRegistration {
  explicit ShaderRegistration(const std::function<ShaderDefinition()>& make);
};
