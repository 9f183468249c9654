/*
 * Declares a probe driven by two private states: primed_ asks for a read and reader_ marks one
 * under way. A read starts only when the first is set and the second is null. The public results
 * hold the last answer until the next one arrives, so callers should look at sampled or listen to
 * OnSampled.
 */
#pragma once
// An area probe over a box of the component: total depth and volume in the
// box and its deepest column, read on demand (Refresh) or at an interval.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Geometry.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixTypes.h"
#include "water/records/ISampleHandler.h"

class Texture;
class Transform;

namespace HYDRIX {

class HydrixReader;
class HydrixSimulation;

class HydrixSampleArea : public Component, public ISampleHandler {
 public:
  REFLECT_NESTED_ENUM(CheckType, int, Manually = 0, Once = 1, Continuously = 2)

  Handle<HydrixSimulation> simulation;
  // Extent in local units; y is ignored. A zero x or z would divide by zero in the shape matrix.
  Vector3 size{1.0f, 0.0f, 1.0f};
  std::shared_ptr<Texture> shape;
  HydrixChannel shapeChannel = HydrixChannel::Alpha;
  // Whether the box is centred on the component or starts at it and extends towards +x and +z.
  bool center = true;
  CheckType check = CheckType::Continuously;
  // In seconds, used only when checking continuously.
  float checkInterval = 1.0f;
  float totalFluidDepth = 0.0f;
  float totalFluidVolume = 0.0f;
  // In pixels of the simulation's textures, not relative to the box.
  Vector2Int deepestColumn;
  float deepestFluidDepth = 0.0f;
  Vector3 deepestGroundPosition, deepestFluidPosition;
  bool sampled = false;

  float TotalFluidDepth() const { return totalFluidDepth; }
  float TotalFluidVolume() const { return totalFluidVolume; }
  float DeepestFluidDepth() const { return deepestFluidDepth; }
  bool Sampled() const { return sampled; }
  bool Primed() const { return primed_; }
  bool Reading() const { return reader_ != nullptr; }
  Event<HydrixSampleArea*>& OnSampled() { return onSampled_; }

  // One read at the next render callback.
  void Refresh() { primed_ = true; }
  Bounds CalculateLocalBounds() const;
  void HandleSamples(HydrixSimulation* simulation, const std::vector<Color>& samples) override;

  static HydrixSampleArea* Create(int layer, Transform* parent);
  static void DescribeType(Reflect::TypeBuilder<HydrixSampleArea>& t);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnRenderObject() override;

 private:
  Event<HydrixSampleArea*> onSampled_;
  // Starts set, so a new probe reads without a Refresh.
  bool primed_ = true;
  float counter_ = 0.0f;
  HydrixReader* reader_ = nullptr;
  RectInt readerPixels_;
  Handle<HydrixSimulation> readerSimulation_;
};

}  // namespace HYDRIX
