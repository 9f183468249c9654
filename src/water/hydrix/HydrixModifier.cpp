/*
 * Gathers a weight over time and turns it into a box-shaped change of the water data. Update,
 * OnEnable or Invoke fill `multiplier`; OnRenderObject takes it and calls ApplyNow, which finds
 * the pixel rectangle in each activated simulation and calls Stamp. Stamp draws into temporaries
 * and copies the rectangle back, between BeginWrite and EndWrite. The materials are shared by all
 * modifiers, so values set by one stamp remain until another overwrites them. Measured stamps
 * report later through HandleSamples.
 */
#include "water/hydrix/HydrixModifier.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/threading/ThreadPool.h"
#include "water/hydrix/HydrixBuffer.h"
#include "water/hydrix/HydrixCommon.h"
#include "water/hydrix/HydrixReader.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;
using S = HydrixShader;

namespace {

// Bit i selects data[i] in Stamp, so both orders must agree: kD = 8 = 1 << 3 is the fourth entry.
enum Textures { kA = 1, kB = 2, kC = 4, kD = 8, kE = 16, kF = 32 };

// The shader, pass and written data textures of a mode; shader -1: none.
struct ModeInfo {
  int shader = -1;
  int pass = 0;
  int writes = 0;
};

// Splits the stored value into digits. RangeAddFoamMax = 151 gives family 5, variant 1 and range
// true, hence shader 4, pass 1 + 2 = 3, writing kF. Combinations without a pass, such as the
// default mode 0, end with shader -1, and Stamp then does nothing.
ModeInfo InfoOf(ModeType mode) {
  const int v = static_cast<int>(mode);
  const int family = (v % 100) / 10, variant = v % 10;
  const bool range = v >= 100;
  switch (family) {
    case 1:
      // New water also mixes its properties into D, E and F, so this family writes four textures
      // where the others write one.
      if (!range && variant <= 3) return {0, variant, kC | kD | kE | kF};
      break;
    case 2:
      if (!range && variant <= 3) return {1, variant, kC};
      break;
    case 3:
      if (variant <= 1) return {2, variant + (range ? 2 : 0), kB};
      break;
    case 4:
      if (variant == 0) return {3, range ? 1 : 0, kB};
      break;
    case 5:
      if (variant <= 1) return {4, variant + (range ? 2 : 0), kF};
      break;
    case 6:
      if (variant == 0) return {5, range ? 1 : 0, kF};
      break;
    case 7:
      if (variant == 0) return {6, range ? 1 : 0, kD};
      if (variant == 1) return {7, range ? 1 : 0, kE};
      break;
  }
  return {};
}

// One material per modifier shader, shared by every modifier; index 8 is the copy.
Material& ShaderMaterial(int which) {
  // The order must match the shader numbers that InfoOf returns.
  static const char* const paths[9] = {
      "HYDRIX/Modifier_AddFluid",    "HYDRIX/Modifier_RemoveFluid", "HYDRIX/Modifier_AddForce",
      "HYDRIX/Modifier_DampenForce", "HYDRIX/Modifier_AddFoam",     "HYDRIX/Modifier_RemoveFoam",
      "HYDRIX/Modifier_ChangeColor", "HYDRIX/Modifier_ChangeESMV",  "HYDRIX/Modifier_Copy"};
  static std::shared_ptr<Material> materials[9];
  std::shared_ptr<Material>& m = materials[which];
  if (!m) m = KestovHelper::CreateTempMaterial(paths[which], Shader::Find(paths[which]));
  return *m;
}

Vector4 RectVector(const RectInt& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)};
}

Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The signed angle in degrees from `from` to the world forward axis about
// the world up axis.
float SignedAngleToForward(const Vector3& from) {
  const Vector3 to(0.0f, 0.0f, 1.0f);
  const float lengths = from.magnitude() * to.magnitude();
  // A zero vector has no direction; returning here avoids dividing by zero.
  if (lengths < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN.
  const float cosine = std::clamp(Vector3::Dot(from, to) / lengths, -1.0f, 1.0f);
  const float unsigned_ = std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
  // The cross product's Y gives the turning sense: from (1, 0, 0) it is -1, so the result is -90.
  return Vector3::Cross(from, to).y >= 0.0f ? unsigned_ : -unsigned_;
}

}  // namespace

// Relies on the four values being consecutive; the range modes start at 130, so none of them
// match.
bool HydrixModifier::AddsFluid(ModeType mode) {
  const int v = static_cast<int>(mode);
  return v >= 10 && v <= 13;
}

bool HydrixModifier::RemovesFluid(ModeType mode) {
  const int v = static_cast<int>(mode);
  return v >= 20 && v <= 23;
}

bool HydrixModifier::HasRange(ModeType mode) {
  switch (mode) {
    case ModeType::RangeAddForce:
    case ModeType::RangeAddForceUniform:
    case ModeType::RangeDampenForce:
    case ModeType::RangeAddFoam:
    case ModeType::RangeAddFoamMax:
    case ModeType::RangeRemoveFoam:
    case ModeType::RangeChangeColor:
    case ModeType::RangeChangeESMV: return true;
    default: return false;
  }
}

// ----------------------------------------------------------------- schedule

void HydrixModifier::OnEnable() {
  instances_.push_back(this);
  // The stamp itself waits for the render callback. Enabling the component again arms it again.
  if (apply == ApplyType::Once) multiplier = 1.0f;
}

void HydrixModifier::OnDisable() { std::erase(instances_, this); }

void HydrixModifier::Update() {
  if (apply == ApplyType::Continuously) multiplier += Time::deltaTime();
}

void HydrixModifier::OnRenderObject() {
  // Only the first render callback of a frame stamps.
  const int64_t frame = Time::frameCount();
  // The frame is recorded even when no weight is pending, so an Invoke arriving after this frame's
  // first callback waits for the next frame.
  if (frame == lastStampFrame_) return;
  lastStampFrame_ = frame;
  if (multiplier > 0.0f) {
    const float weight = multiplier;
    // Cleared before stamping, so a weight that an onApplied listener sets through Invoke survives
    // for the next frame.
    multiplier = 0.0f;
    ApplyNow(weight);
  }
}

void HydrixModifier::Invoke(float weight) {
  if (apply != ApplyType::Manually) {
    Log::Error("Called Invoke on {0} HydrixModifier but Apply type is {1}", gameObject()->name(),
               Reflect::EnumName(apply));
    return;
  }
  // Replaces any pending weight instead of adding to it. Zero or less leads to no stamp, because
  // OnRenderObject asks for more than 0.
  multiplier = weight;
}

// -------------------------------------------------------------------- stamp

Bounds HydrixModifier::CalculateLocalBounds(bool useRange) const {
  // Without a range the box is flat at local height 0. With heightMin -1 and heightMax 3 it is
  // centred at y = 1 and 4 high.
  float y = 0.0f, h = 0.0f;
  if (useRange && HasRange()) {
    y = (heightMin + heightMax) / 2.0f;
    h = heightMax - heightMin;
  }
  // When not centred, the box starts at the object's origin and extends to size.x and size.z.
  const Vector3 c = center ? Vector3(0.0f, y, 0.0f) : Vector3(size.x / 2.0f, y, size.z / 2.0f);
  return Bounds(c, Vector3(size.x, h, size.z));
}

void HydrixModifier::ApplyNow(float weight) {
  // The negated comparison also refuses NaN. A negative strength passes, only zero is dropped.
  // None of the early returns raises onApplied.
  if (!(weight > 0.0f) || strength == 0.0f) return;
  // A weight that is no number stamps nothing.
  if (!std::isfinite(weight) || !std::isfinite(strength)) return;
  const Bounds local = CalculateLocalBounds(true);
  const Bounds world = HydrixCommon::CalculateWorldBounds(transform(), local);
  const Vector3 mn = local.min();
  // Maps shape coordinates 0..1 on X and Z to the world. For a centred box with size.x = 4, mn.x
  // is -2, so 0 lands on local -2 and 1 on local 2. The kernels invert this matrix to find a
  // column's place in the shape.
  const Matrix4x4 toBox = transform().localToWorldMatrix() * Matrix4x4::Translate(Vector3(mn.x, 0.0f, mn.z)) *
                          Matrix4x4::Scale(local.size());
  const float half = (heightMax - heightMin) / 2.0f;
  const float inverseHalf = half != 0.0f ? 1.0f / half : 0.0f;
  // Maps world points to a local height where heightMin is -1 and heightMax is 1. With -1 and 3,
  // half is 2 and the middle is 1, so local 3 becomes (3 - 1) * 0.5 = 1. With equal heights the
  // scale is 0: each point maps to height 0, and the kernels then see every column as in range and
  // no top.
  const Matrix4x4 inverse = Matrix4x4::Scale(Vector3(1.0f, inverseHalf, 1.0f)) *
                            Matrix4x4::Translate(Vector3(0.0f, -(heightMin + heightMax) / 2.0f, 0.0f)) *
                            transform().worldToLocalMatrix();
  const bool measure = CheckMonitorFluidDepth();
  // Works on a copy, so a change to the instance list during the loop cannot invalidate the
  // iteration.
  const std::vector<HydrixSimulation*> simulations = HydrixSimulation::Instances();
  for (HydrixSimulation* s : simulations) {
    if (!s->Activated()) continue;
    const RectInt rect = s->CalculatePixelRect(world);
    // An empty rectangle means that the box misses this simulation.
    if (rect.width <= 0 || rect.height <= 0) continue;
    // Both reads travel in one request, or neither: a half request could
    // not be told apart from a whole one.
    HydrixReader* request = nullptr;
    if (measure) {
      // Each read takes rect.width slots, so a stamp 30 columns wide needs 60 free. If they are
      // missing the stamp still happens, but unmeasured.
      const int free = HydrixReader::BUFFER_WIDTH * HydrixReader::BUFFER_DEPTH - HydrixReader::UsedSlots();
      if (free >= 2 * rect.width)
        request = HydrixReader::SampleFluidAreaDepth(s, rect, this, nullptr);
      else
        Log::Warning("Water read-back batch is full: {0} slots asked, {1} free", 2 * rect.width, free);
    }
    Stamp(*s, rect, toBox, inverse, weight);
    // Must follow Stamp, as this is the "after" half; passing the first request joins both reads
    // in the order HandleSamples expects.
    if (request) HydrixReader::SampleFluidAreaDepth(s, rect, this, request);
  }
  // Raised once per call, after all simulations, even if the box overlapped none.
  onApplied.Invoke(weight);
}

void HydrixModifier::Stamp(HydrixSimulation& s, const RectInt& rect, const Matrix4x4& toBox, const Matrix4x4& inverse,
                           float weight) {
  const ModeInfo info = InfoOf(mode);
  // Leaves before BeginWrite, so no write is opened without its EndWrite.
  if (info.shader < 0) return;
  // The stamp and its copies back run one after another.
  const ThreadPool::KeepWarm warm;
  // The passes then recompute only the rows the copy writes back.
  s.BeginWrite();
  Material& m = ShaderMaterial(info.shader);
  const std::shared_ptr<RenderTexture>* data[6] = {&s.CurrentHydrixDataA(), &s.CurrentHydrixDataB(),
                                                   &s.CurrentHydrixDataC(), &s.CurrentHydrixDataD(),
                                                   &s.CurrentHydrixDataE(), &s.CurrentHydrixDataF()};
  HydrixBuffer& buffer = info.writes == (kC | kD | kE | kF) ? HydrixBuffer::Size4() : HydrixBuffer::Size1();
  // The shared buffers hold no temporary past the stamp, even one that throws.
  struct Release {
    HydrixBuffer& buffer;
    ~Release() { buffer.ReleaseAll(); }
  } release{buffer};
  int slots = 0;
  // Slots are packed in bit order: for added fluid C, D, E and F become slots 0 to 3, the order in
  // which the kernel stores its targets.
  for (int i = 0; i < 6; ++i)
    if (info.writes & (1 << i)) buffer.Set(slots++, *data[i]);
  const bool foamMax = mode == ModeType::AddFoamMax || mode == ModeType::RangeAddFoamMax;
  m.SetMatrix(S::ModifierMatrix, toBox);
  m.SetMatrix(S::ModifierInverse, inverse);
  // The two foam max modes take strength unscaled, so elapsed time does not alter it: strength 0.8
  // at weight 0.02 passes 0.8, where AddFoam passes 0.016.
  m.SetFloat(S::ModifierStrength, strength * (foamMax ? 1.0f : weight));
  m.SetVector(S::ModifierChannel, HydrixCommon::ChannelToVector(shapeChannel));
  m.SetTexture(S::ModifierShape, shape ? shape : std::static_pointer_cast<Texture>(Texture2D::whiteTexture()));
  if (mode == ModeType::AddForce || mode == ModeType::RangeAddForce) m.SetTexture(S::ModifierNormal, directions);
  if (AddsFluid()) {
    // Without a fluid the shared material keeps the last stamp's values.
    if (const HydrixFluid* f = fluid.Get()) {
      m.SetVector(S::ModifierRGBA, ToVector(KestovHelper::ToLinear(f->color)));
      m.SetVector(S::ModifierESMV, Vector4(f->emission, f->smoothness, f->metallic, f->viscosity));
      // The first component of data F is the one the foam passes change, so added water brings
      // none and thins out what is there.
      m.SetVector(S::ModifierF123, Vector4(0.0f, f->custom1, f->custom2, f->custom3));
    }
  }
  // Makes `angle` relative to the object's heading. Facing +X, the signed angle is -90, so angle 0
  // becomes 90 degrees, and the kernel's (sin, cos) points along +X again.
  if (mode == ModeType::AddForceUniform || mode == ModeType::RangeAddForceUniform)
    m.SetFloat(S::ModifierAngle,
               (angle - SignedAngleToForward(transform().forward())) * std::numbers::pi_v<float> / 180.0f);
  const Vector4 flags(channels.r ? 1.0f : 0.0f, channels.g ? 1.0f : 0.0f, channels.b ? 1.0f : 0.0f,
                      channels.a ? 1.0f : 0.0f);
  if (mode == ModeType::ChangeColor || mode == ModeType::RangeChangeColor) {
    m.SetVector(S::ModifierRGBA, ToVector(KestovHelper::ToLinear(color)));
    m.SetVector(S::ModifierChannels, flags);
  }
  if (mode == ModeType::ChangeESMV || mode == ModeType::RangeChangeESMV) {
    m.SetVector(S::ModifierESMV, esmv);
    m.SetVector(S::ModifierChannels, flags);
  }
  s.SetVariables(m);
  // Both the stamp and the copy take their region from this vector. The temporaries hold valid
  // texels only inside it, so the two must be given the same rectangle.
  m.SetVector(S::ModifierRect, RectVector(rect));

  // The pass reads the very textures it changes, so its results go to temporaries first.
  KestovHelper::BeginActive(buffer.Temporary(0));
  buffer.SetRenderTargets();
  Graphics::DrawFullScreen(m, info.pass);
  // The copy writes only the rectangle back. It needs none of the data
  // textures: unbound, they cost no copy of the texture it writes.
  Material& copy = ShaderMaterial(8);
  copy.SetMatrix(S::ModifierMatrix, toBox);
  s.SetVariables(copy);
  for (int id : {S::HydrixDataA, S::HydrixDataB, S::HydrixDataC, S::HydrixDataD, S::HydrixDataE, S::HydrixDataF})
    copy.SetTexture(id, nullptr);
  copy.SetVector(S::ModifierRect, RectVector(rect));
  for (int i = 0; i < slots; ++i) {
    copy.SetTexture(S::ModifierBuffer, buffer.Temporary(i));
    Graphics::Blit(nullptr, buffer.Source(i), copy, 0);
  }
  // The copy material outlives the stamp; clearing the texture keeps it from holding on to a
  // temporary.
  copy.SetTexture(S::ModifierBuffer, nullptr);
  KestovHelper::EndActive();
  // Comes after the copies, and names the textures written and the rows touched, end exclusive: y
  // = 10 with height 5 gives 10 and 15.
  s.EndWrite(info.writes, rect.y, rect.yMax());
}

void HydrixModifier::HandleSamples(HydrixSimulation* simulation, const std::vector<Color>& samples) {
  // The first half holds the columns before the stamp, the second half the same columns after it.
  // An odd last sample is ignored, and an empty list reports 0.
  const size_t half = samples.size() / 2;
  double before = 0.0, after = 0.0;
  for (size_t i = 0; i < half; ++i) before += samples[i].b;
  for (size_t i = half; i < 2 * half; ++i) after += samples[i].b;
  const double delta = after - before;
  onFluidDepthDelta.Invoke(simulation, static_cast<float>(delta));
  const Vector3 separation = simulation ? simulation->ColumnSeparation() : Vector3(0.0f, 0.0f, 0.0f);
  // Depth times column area gives volume: a summed change of 0.75 with columns 0.5 by 0.5 is
  // 0.1875. Without a simulation the separation is zero, and so is the volume.
  onFluidVolumeDelta.Invoke(simulation, static_cast<float>(delta * separation.x * separation.z));
}

// ----------------------------------------------------------------- creation

HydrixModifier* HydrixModifier::Create(int layer, Transform* parent) {
  return Create(layer, parent, Vector3(), Quaternion::identity(), Vector3::one());
}

// The new component still has mode 0, which has no shader, so it draws nothing until the caller
// sets a mode.
HydrixModifier* HydrixModifier::Create(int layer, Transform* parent, const Vector3& localPosition,
                                       const Quaternion& localRotation, const Vector3& localScale) {
  GameObject* g = KestovHelper::CreateNode("Modifier", layer, parent, localPosition, localRotation, localScale);
  return g->AddComponent<HydrixModifier>();
}

void HydrixModifier::DescribeType(Reflect::TypeBuilder<HydrixModifier>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixModifier");
  t.Field("size", &HydrixModifier::size);
  t.Field("shapeChannel", &HydrixModifier::shapeChannel);
  t.Field("center", &HydrixModifier::center);
  t.Field("apply", &HydrixModifier::apply);
  t.Field("mode", &HydrixModifier::mode);
  t.Field("heightMin", &HydrixModifier::heightMin);
  t.Field("heightMax", &HydrixModifier::heightMax);
  t.Field("fluid", &HydrixModifier::fluid);
  t.Field("angle", &HydrixModifier::angle);
  t.Field("color", &HydrixModifier::color);
  t.Field("esmv", &HydrixModifier::esmv);
  t.Field("channels", &HydrixModifier::channels);
  t.Field("strength", &HydrixModifier::strength);
  t.Field("onApplied", &HydrixModifier::onApplied);
  t.Field("monitorFluidDepth", &HydrixModifier::monitorFluidDepth);
  t.Field("onFluidDepthDelta", &HydrixModifier::onFluidDepthDelta);
  t.Field("onFluidVolumeDelta", &HydrixModifier::onFluidVolumeDelta);
  // Pending weight is run-time state, so it is described but kept out of saved data.
  t.Field("multiplier", &HydrixModifier::multiplier).serialized = false;
  t.Method("Invoke", &HydrixModifier::Invoke);
  t.Method("ApplyNow", &HydrixModifier::ApplyNow);
}

}  // namespace HYDRIX
