#pragma once
// A shaped, oriented box that stamps into the water of every activated
// simulation it overlaps: adds or removes water, pushes or damps it, adds
// or removes foam, or recolours it. Stamps happen at the render callback,
// weighted by the time gathered since the last one (`strength` is a rate
// per second), or once per enabling, or after Invoke. A stamp can be
// measured: the shared reader reads the box's columns before and after,
// and the change comes back a frame or more later as depth and volume
// deltas. Lower libraries set `size` and `strength` through its record base.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/reflect/SceneEventImpl.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixFluid.h"
#include "water/hydrix/HydrixTypes.h"
#include "water/records/HydrixModifierRecord.h"
#include "water/records/ISampleHandler.h"

class Material;
class Texture;
class Transform;

namespace HYDRIX {

class HydrixSimulation;

REFLECT_ENUM(ApplyType, int, Manually = 0, Once = 1, Continuously = 2)
// Values are stored in scenes; the tens say the family, 100 more a range mode.
REFLECT_ENUM(ModeType, int, AddFluid = 10, AddFluidClip = 11, AddFluidClipInv = 12, AddFluidBelow = 13,
             RemoveFluid = 20, RemoveFluidClip = 21, RemoveFluidAbove = 22, RemoveFluidAboveClip = 23, AddForce = 30,
             AddForceUniform = 31, DampenForce = 40, AddFoam = 50, AddFoamMax = 51, RemoveFoam = 60, ChangeColor = 70,
             ChangeESMV = 71, RangeAddForce = 130, RangeAddForceUniform = 131, RangeDampenForce = 140,
             RangeAddFoam = 150, RangeAddFoamMax = 151, RangeRemoveFoam = 160, RangeChangeColor = 170,
             RangeChangeESMV = 171)

// Which of four components (colour RGBA, or emission, smoothness, metallic,
// viscosity) the colour and ESMV modes change.
struct HydrixChannels {
  bool r = true, g = true, b = true, a = true;
  static void DescribeType(Reflect::TypeBuilder<HydrixChannels>& t) {
    t.Field("r", &HydrixChannels::r);
    t.Field("g", &HydrixChannels::g);
    t.Field("b", &HydrixChannels::b);
    t.Field("a", &HydrixChannels::a);
  }
};

// An authored event with one float.
class FloatEvent : public SceneEventOf<float> {
 public:
  static void DescribeType(Reflect::TypeBuilder<FloatEvent>& t) { t.Base<SceneEventOf<float>>(); }
};

// An authored event with a simulation and a float: authored calls take the
// float; code listens to both.
class SimulationFloatEvent : public SceneEventOf<float> {
 public:
  void Invoke(HydrixSimulation* simulation, float value) const {
    SceneEventOf<float>::Invoke(value);
    withSimulation.Invoke(simulation, value);
  }
  Event<HydrixSimulation*, float> withSimulation;
  static void DescribeType(Reflect::TypeBuilder<SimulationFloatEvent>& t) { t.Base<SceneEventOf<float>>(); }
};

class HydrixModifier : public Component, public HydrixModifierRecord, public ISampleHandler {
 public:
  // `size` and `strength` live in the record base. The two textures are set
  // by code (textures are no authored values).
  std::shared_ptr<Texture> shape;
  HydrixChannel shapeChannel = HydrixChannel::Alpha;
  bool center = true;
  ApplyType apply = ApplyType::Continuously;
  ModeType mode = static_cast<ModeType>(0);
  float heightMin = 0.0f, heightMax = 1.0f;
  Handle<HydrixFluid> fluid;
  float angle = 0.0f;
  std::shared_ptr<Texture> directions;
  Color color = Color::white();
  Vector4 esmv;
  HydrixChannels channels;
  FloatEvent onApplied;
  bool monitorFluidDepth = false;
  SimulationFloatEvent onFluidDepthDelta, onFluidVolumeDelta;
  // The pending weight of the next stamp.
  float multiplier = 0.0f;

  Vector3 Size() const { return size; }
  void SetSize(const Vector3& v) { size = v; }
  ModeType Mode() const { return mode; }
  void SetMode(ModeType v) { mode = v; }
  ApplyType Apply() const { return apply; }
  void SetApply(ApplyType v) { apply = v; }
  HydrixFluid* Fluid() const { return fluid.Get(); }
  void SetFluid(HydrixFluid* v) { fluid = v; }
  bool MonitorFluidDepth() const { return monitorFluidDepth; }
  void SetMonitorFluidDepth(bool v) { monitorFluidDepth = v; }
  FloatEvent& OnApplied() { return onApplied; }
  SimulationFloatEvent& OnFluidDepthDelta() { return onFluidDepthDelta; }
  SimulationFloatEvent& OnFluidVolumeDelta() { return onFluidVolumeDelta; }

  static const std::vector<HydrixModifier*>& Instances() { return instances_; }
  static bool AddsFluid(ModeType mode);
  static bool RemovesFluid(ModeType mode);
  static bool HasRange(ModeType mode);
  bool AddsFluid() const { return AddsFluid(mode); }
  bool RemovesFluid() const { return RemovesFluid(mode); }
  bool HasRange() const { return HasRange(mode); }
  bool CheckMonitorFluidDepth() const { return monitorFluidDepth && (AddsFluid() || RemovesFluid()); }

  // For Manually modifiers: the weight of the next stamp (the last call
  // before the render callback wins). Others log an error and change nothing.
  void Invoke(float weight);
  // Stamps now with this weight.
  void ApplyNow(float weight);
  Bounds CalculateLocalBounds(bool useRange) const;
  // A measured stamp's reads: the before values, then the after values.
  void HandleSamples(HydrixSimulation* simulation, const std::vector<Color>& samples) override;

  static HydrixModifier* Create(int layer, Transform* parent);
  static HydrixModifier* Create(int layer, Transform* parent, const Vector3& localPosition,
                                const Quaternion& localRotation, const Vector3& localScale);

  static void DescribeType(Reflect::TypeBuilder<HydrixModifier>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnRenderObject() override;

 private:
  void Stamp(HydrixSimulation& simulation, const RectInt& rect, const Matrix4x4& toBox, const Matrix4x4& inverse,
             float weight);

  int64_t lastStampFrame_ = -1;
  static inline std::vector<HydrixModifier*> instances_;
};

}  // namespace HYDRIX

REFLECT_EXTERN(HYDRIX::HydrixModifier)
