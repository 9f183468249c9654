#pragma once
// Steps the water: the one acting manager (the first enabled) runs the
// passes of every enabled simulation from the physics step and serves the
// point probes once per rendered frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/TypeBuilder.h"
#include "water/hydrix/HydrixTypes.h"

namespace HYDRIX {

class HydrixManager : public Component {
 public:
  UpdateType updateMode = UpdateType::EveryFrame;

  UpdateType UpdateMode() const { return updateMode; }
  void SetUpdateMode(UpdateType mode) { updateMode = mode; }
  bool PartiallyUpdated() const { return partiallyUpdated_; }

  static const std::vector<HydrixManager*>& Instances() { return instances_; }
  // The remembered manager, else any manager of the scene, else a new one
  // on a new object "HydrixManager".
  static HydrixManager* EnsureThisComponentExists();

  // One physics step of every simulation: forces, transport (both halves
  // of a step, or one of them with EveryOtherFrame), wetness, OnUpdated.
  void UpdateAllSimulations(float delta);
  // Queues the point probes when the reader is idle, then lets it advance.
  void UpdateAllSamples();

  static void DescribeType(Reflect::TypeBuilder<HydrixManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnRenderObject() override;

 private:
  bool Acting() const { return !instances_.empty() && instances_.front() == this; }

  bool partiallyUpdated_ = false;
  bool hasUpdatedSamples_ = false;
  static inline std::vector<HydrixManager*> instances_;
  static inline Handle<HydrixManager> instance_;
};

}  // namespace HYDRIX
