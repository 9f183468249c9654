/*
 * Fills the shader library with the built-in shader definitions while the program's static objects
 * are initialised, and hands out shared materials for five of them. Each definition joins a name,
 * a queue number, a render state and default property values. All but the blit shader go through
 * one helper and hold no kernel. The materials find their shader by name, so registration has to
 * come first; they are therefore made on the first call and not at load.
 */
#include "engine/render/BuiltinShaders.h"

#include "engine/render/Kernel.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

namespace {

// Builds a definition with a single unnamed pass. Both pointers of that pass stay null, so a
// shader made here carries only state and defaults; one that needs a kernel has to be put together
// by hand, as the blit is below.
ShaderDefinition Define(std::string name, int queue, RenderState state, std::vector<ShaderPropertyInfo> properties) {
  ShaderDefinition d;
  d.name = std::move(name);
  d.renderQueue = queue;
  d.passes.push_back(ShaderPass{"", state, nullptr, nullptr});
  d.properties = std::move(properties);
  return d;
}

// Stays above `registered`: objects of one source file are initialised in the order they are
// defined, and RegisterBuiltins reads this value.
const Vector4 kWhite(1, 1, 1, 1);

// The states are derived by copying, so order matters: a change to `alpha` reaches every later
// state except `copy`, while a change made after a copy was taken does not reach that copy.
void RegisterBuiltins() {
  RenderState opaque;
  RenderState alpha;
  alpha.blend = BlendMode::Alpha;
  // Blended surfaces leave depth alone, so that they do not hide what is drawn behind them later.
  alpha.zWrite = false;
  RenderState twoSidedAlpha = alpha;
  twoSidedAlpha.cull = CullMode::Off;
  RenderState additive = twoSidedAlpha;
  additive.blend = BlendMode::Additive;

  ShaderLibrary::Register(Define("Standard", 2000, opaque,
                                 {{"_Color", kWhite},
                                  {"_MainTex", std::shared_ptr<Texture>()},
                                  {"_MainTex_ST", Vector4(1, 1, 0, 0)},
                                  {"_EmissionColor", Vector4(0, 0, 0, 1)},
                                  {"_Glossiness", 0.5f}}));
  ShaderLibrary::Register(Define("Unlit/Color", 2000, opaque, {{"_Color", kWhite}}));
  ShaderLibrary::Register(Define("Unlit/Texture", 2000, opaque,
                                 {{"_MainTex", std::shared_ptr<Texture>()}, {"_MainTex_ST", Vector4(1, 1, 0, 0)}}));
  ShaderLibrary::Register(
      Define("Unlit/Transparent", 3000, alpha,
             {{"_Color", kWhite}, {"_MainTex", std::shared_ptr<Texture>()}, {"_MainTex_ST", Vector4(1, 1, 0, 0)}}));
  // The queue is one below the 2000 of the other opaque shaders, which puts terrain ahead of them
  // in ascending order.
  ShaderLibrary::Register(Define("Nature/Terrain/Standard", 1999, opaque, {{"_LayerCount", 1}}));
  ShaderLibrary::Register(Define("Particles/Standard Unlit", 3000, twoSidedAlpha,
                                 {{"_Color", kWhite}, {"_MainTex", std::shared_ptr<Texture>()}}));
  ShaderLibrary::Register(
      Define("Particles/Additive", 3000, additive, {{"_Color", kWhite}, {"_MainTex", std::shared_ptr<Texture>()}}));
  ShaderLibrary::Register(
      Define("Sprites/Default", 3000, twoSidedAlpha, {{"_Color", kWhite}, {"_MainTex", std::shared_ptr<Texture>()}}));
  RenderState ui = twoSidedAlpha;
  // The 2D batches ignore the depth already in the target, so scene geometry cannot cover them.
  ui.zTest = CompareFunction::Always;
  ShaderLibrary::Register(Define("UI/Default", 3000, ui, {{"_Color", kWhite}}));
  RenderState overlay = twoSidedAlpha;
  ShaderLibrary::Register(Define("Hidden/Internal-Colored", 3000, overlay, {{"_Color", kWhite}}));
  // Starts from `alpha` and not from the two-sided state, so projectors keep the default culling.
  RenderState multiply = alpha;
  multiply.blend = BlendMode::Multiply;
  ShaderLibrary::Register(Define("Projector/Multiply", 3000, multiply, {{"_ShadowTex", std::shared_ptr<Texture>()}}));
  ShaderLibrary::Register(
      Define("Projector/Light", 3000, alpha, {{"_Color", kWhite}, {"_ShadowTex", std::shared_ptr<Texture>()}}));

  // Camera effects: blended over what the camera drew, never writing depth.
  RenderState overScene = alpha;
  // The fog draws the opaque surfaces again at the depth they already have; the test must accept
  // equal depth or the fog would be rejected on them.
  overScene.zTest = CompareFunction::LessEqual;
  ShaderLibrary::Register(
      Define("Hidden/HeightFog", 3000, overScene,
             {{"_FogColor", kWhite}, {"_Density", 0.05f}, {"_FogHeight", 0.0f}, {"_Falloff", 10.0f}}));
  // These passes cover the whole view, so neither depth nor facing may discard any of it.
  RenderState overView = alpha;
  overView.zTest = CompareFunction::Always;
  overView.cull = CullMode::Off;
  ShaderLibrary::Register(Define("Hidden/CRT", 3000, overView, {{"_Fade", 0.0f}, {"_Scanlines", 0.25f}}));
  RenderState tintView = overView;
  tintView.blend = BlendMode::Multiply;
  ShaderLibrary::Register(Define("Hidden/ColorSwitch", 3000, tintView, {{"_Color", kWhite}}));

  // Built without Define because its pass needs a name and a kernel.
  ShaderDefinition blit;
  blit.name = "Hidden/BlitCopy";
  RenderState copy;
  copy.zTest = CompareFunction::Always;
  copy.zWrite = false;
  copy.cull = CullMode::Off;
  // Sampling by UV and not by texel index lets source and target differ in size. The same value
  // goes to each bound target, up to four: with two targets, out[0] and out[1] are written.
  blit.passes.push_back(ShaderPass{"Copy", copy, PerTexel([](const KernelContext& k, int x, int y, Vector4* out) {
                                     Vector2 uv = k.TexelUV(x, y);
                                     Vector4 v = k.Source().Sample(uv);
                                     for (int i = 0; i < k.targetCount() && i < 4; ++i) out[i] = v;
                                   }),
                                   nullptr});
  ShaderLibrary::Register(std::move(blit));
}

// Exists only for its initialiser: the comma operator runs the registration, drops its void result
// and yields true.
[[maybe_unused]] const bool registered = (RegisterBuiltins(), true);

// The shader must already be registered under exactly this name.
std::shared_ptr<Material> Make(const char* shader, const char* name) {
  auto m = std::make_shared<Material>(Shader::Find(shader));
  m->SetName(name);
  return m;
}

}  // namespace

// The local static is built once, on the first call, and later calls return the same object. A
// change made through one holder would thus show for all of them. The accessors below work the
// same way.
std::shared_ptr<Material> DefaultMaterial() {
  static const std::shared_ptr<Material> m = Make("Standard", "Default-Material");
  return m;
}

std::shared_ptr<Material> TerrainMaterial() {
  static const std::shared_ptr<Material> m = Make("Nature/Terrain/Standard", "Default-Terrain-Standard");
  return m;
}

std::shared_ptr<Material> BlitMaterial() {
  static const std::shared_ptr<Material> m = Make("Hidden/BlitCopy", "Blit");
  return m;
}

// The shader's state is two-sided, so quads show whichever way their corners wind.
std::shared_ptr<Material> ImmediateMaterial() {
  static const std::shared_ptr<Material> m = Make("Hidden/Internal-Colored", "Internal-Colored");
  return m;
}

std::shared_ptr<Material> ParticleMaterial() {
  static const std::shared_ptr<Material> m = Make("Particles/Standard Unlit", "Default-Particle");
  return m;
}
