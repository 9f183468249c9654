#pragma once
// The tornado's funnel view and the wind burst it leaves when it breaks up.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "foundation/rules/NeighbourEnumerations.h"

class EffectManager;
class ParticleSystem;
class Renderer;
class Tornado;
class WindEffectManager;

// The funnel's particles: coloured by the tornado's form, slowed at its
// start and sped up once it is dismissed, widened with its scale.
class TornadoView : public Component {
 public:
  static constexpr const char* ScaleProperty = "_WavesspeedsizeXYTwistspeedsizeZW";

  Handle<EffectManager> effectManager;
  Handle<Tornado> viewModel;
  // Empty: every system and renderer on the object and below it.
  std::vector<Handle<ParticleSystem>> particleSystems;
  std::vector<Handle<Renderer>> particleSystemRenderers;

  void SetSimulationSpeed(float speed);
  // Scales the size (y) of the funnel's wave vector on every material.
  void SetScale(float value);
  void ApplyType(TornadoType type);

  static void DescribeType(Reflect::TypeBuilder<TornadoView>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  EventToken token_{};
  Handle<Tornado> listenedTo_;
};

// A ring of wind streaks rising around where a tornado broke up; it removes
// itself once the burst is out.
class WindSpawner : public Component {
 public:
  Handle<WindEffectManager> windEffectManager;
  int baseCount = 7;
  int spawned = 0;

  void Initialize(int category, float radius, float height, const Vector3& direction);

  static void DescribeType(Reflect::TypeBuilder<WindSpawner>& t);

 private:
  Routine SpawnWindSequence(int category, float radius, float height, Vector3 direction);
};
