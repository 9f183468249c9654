#pragma once
// The hidden rocket toy: a three-stage rocket flown with a single press.
// Holding burns the current stage, letting go drops it; once every stage is
// gone and the capsule has fallen `detatchHeight` below its apex the tip
// parts and the capsule sinks at most `clampSpeed` a second. Its observables
// are bound by the scene to the input, the views and the cameras.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class AudioSource;
class Mesh;
class MeshFilter;
class Rigidbody;
class SecretRocketStage;

class SecretRocket : public BindableBehaviour {
 public:
  static constexpr int StageCount = 3;

  std::vector<Handle<SecretRocketStage>> stages;  // still attached, in burning order
  Handle<Rigidbody> rigidbody;
  Handle<MeshFilter> capsule;
  Handle<AudioSource> audioSource;
  std::shared_ptr<Mesh> altMesh;
  Handle<SecretRocketStage> tip;
  float totalVolume = 0.0f;

  Bool isPressing{false};
  Float stageFuel{1.0f};
  Bool accelerating{false};
  Float altitude{0.0f};
  Int stage{0};
  Bool isFiring{false};

  Handle<SecretRocketStage> currentStage;
  float capsuleMass = 1.0f;
  float initialMass = 0.0f;
  float absoluteMass = 0.0f;
  float lastSpeed = 0.0f;
  std::optional<float> startingAltitude;
  float maxAltitudeReached = 0.0f;
  bool finished = false;
  float clampSpeed = 1.0f;
  float detatchHeight = 1.0f;

  float TotalMass() const;
  float Volume() const;
  // The rigid body's mass for the stages still attached; the capsule's
  // alone when the rocket started without stages.
  float CurrentMass() const;

  void OnIsPressingChanged(bool value);
  void OnIsFiringChanged(bool value);

  static void DescribeType(Reflect::TypeBuilder<SecretRocket>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
  void OnValidate() override;

 private:
  void SeparateTip();
};
