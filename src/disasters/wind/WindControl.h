#pragma once
// The player's wind control: a weathervane that faces the prevailing wind,
// and the controller that steers it by touch or stick through the wind
// control camera, counting each change of the wind as "WindChanged".
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "foundation/binding/Observables.h"

class IWindControlCamera;
class ParticleSystemManager;
class TweenTransform;
class WindState;

// A view that faces the prevailing wind at once when enabled and turns
// toward every new prevailing wind through its rotation tween.
class WindAffectedView : public Component {
 public:
  Handle<WindState> windState;
  Handle<TweenTransform> tween;
  Vector3 windDirection;

  static void DescribeType(Reflect::TypeBuilder<WindAffectedView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  virtual void HandleWindChanged(const Vector3& wind);

 private:
  EventToken windToken_{};
};

class WeathervaneViewModel : public WindAffectedView {
 public:
  Handle<ParticleSystemManager> particleSystem;
  float overrideTweenDuration = 0.5f;
  float defaultTweenDuration = 0.0f;
  int emitParticleCount = 200;

  // The next turn takes overrideTweenDuration.
  void PrepareForMove();
  // Emits its particles; the seconds they live.
  float Dissolve();

  static void DescribeType(Reflect::TypeBuilder<WeathervaneViewModel>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  EventToken finishedToken_{};
};

class WindController : public Component {
 public:
  Handle<WindState> windState;
  Handle<WeathervaneViewModel> weathervane;
  Bool isActive{false};

  void Rotate(float viewportX, float viewportY);
  void SetDirection(const Vector3& direction);

  static void DescribeType(Reflect::TypeBuilder<WindController>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  IWindControlCamera* Camera() const;
  void HandleActiveChanged(bool value);
  Routine DismissSequence();
  RoutineHandle dismissal_{};
  EventToken activeToken_{};
};
