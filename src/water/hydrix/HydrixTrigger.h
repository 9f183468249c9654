#pragma once
// Raises authored events when a point probe (HydrixTrigger) or an area
// probe (HydrixTriggerArea) starts or stops meeting a criterion; checked
// every frame, false before the probe's first result.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"

namespace HYDRIX {

class HydrixSample;
class HydrixSampleArea;

class HydrixTrigger : public Component {
 public:
  REFLECT_NESTED_ENUM(CriteriaType, int, FluidDepthAbove = 0, FluidDepthBelow = 1, FluidHeightAbovePosition = 10,
                      FluidHeightBelowPosition = 11)

  Handle<HydrixSample> sample;
  CriteriaType criteria = CriteriaType::FluidDepthAbove;
  float depth = 1.0f;
  bool met = false;
  SceneEvent onMet, onUnmet;

  void UpdateCriteria();
  // The first point probe on the object or its children.
  void ResetSample();
  static HydrixTrigger* Create(int layer, Transform* parent);
  static void DescribeType(Reflect::TypeBuilder<HydrixTrigger>& t);

 protected:
  void Update() override { UpdateCriteria(); }
};

class HydrixTriggerArea : public Component {
 public:
  REFLECT_NESTED_ENUM(CriteriaType, int, TotalFluidVolumeAbove = 0, TotalFluidVolumeBelow = 1,
                      TotalFluidVolumeWithin = 2)

  Handle<HydrixSampleArea> sampleArea;
  CriteriaType criteria = CriteriaType::TotalFluidVolumeAbove;
  float volumeMin = 1.0f;
  float volumeMax = 1.0f;
  bool met = false;
  SceneEvent onMet, onUnmet;

  void UpdateCriteria();
  void ResetSampleArea();
  static HydrixTriggerArea* Create(int layer, Transform* parent);
  static void DescribeType(Reflect::TypeBuilder<HydrixTriggerArea>& t);

 protected:
  void Update() override { UpdateCriteria(); }
};

}  // namespace HYDRIX
