#pragma once
// Base of every tween: a component that animates one property between two
// values over `duration` seconds, eased by `animationCurve`. It holds the
// timing, the states (Disabled, Waiting out a delay, Tweening), looping and
// the finish event; subclasses apply the eased value in Tween(t). A tween
// runs on real time unless told otherwise, so menus keep moving while the
// game is paused. Only Play starts it; a finished or stopped tween disables
// its own component so that it costs nothing per frame.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/binding/ObservableEnum.h"
#include "engine/reflect/ReflectExtern.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class TweenBase : public Component {
 public:
  REFLECT_NESTED_ENUM(State, int, Disabled = 0, Waiting = 1, Tweening = 2)
  // The number multiplies the rate of progress.
  REFLECT_NESTED_ENUM(Direction, int, Forward = 1, Reverse = -1)

  // Nested plays of instant tweens (one replayed from its own OnFinished)
  // deeper than this leave their immediate step to the next frame.
  static constexpr int kMaxImmediateDepth = 8;

  // The exact straight line from (0, 0) to (1, 1).
  static AnimationCurve DefaultCurve();

  AnimationCurve animationCurve = DefaultCurve();  // no keys: no easing
  bool ignoreTimeScale = true;
  float delay = 0.0f;
  float duration = 1.0f;
  bool loop = false;
  bool clearDelayOnLoop = true;
  State state = State::Disabled;
  Event<> OnFinished;
  // Run-time state.
  float factor = 0.0f;  // progress 0..1 before easing
  float startTime = 0.0f;
  float amountPerDelta = 0.0f;

  void Play(bool resetToBeginning = true, Direction direction = Direction::Forward);
  // Continues from `startFrom` (clamped to 0..1) without sampling first.
  void Play(float startFrom, Direction direction = Direction::Forward);
  // Back to the beginning of the last direction played, shown there, without
  // playing.
  void ResetToBeginning();
  static Direction Invert(Direction direction) { return static_cast<Direction>(-static_cast<int>(direction)); }
  float Elapsed() const { return factor; }

  static void DescribeType(Reflect::TypeBuilder<TweenBase>& t);

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  // Applies the eased value; it may lie outside 0..1 when the curve overshoots.
  virtual void Tween(float t) = 0;

  void Sample(float t);
  void FrameStep();
  float CurrentTime() const;
  float FrameDelta() const;

 private:
  int immediateDepth_ = 0;
};

OBSERVABLE_ENUM_CLASS(ObservableTweenState, TweenBase::State);

REFLECT_EXTERN(TweenBase)

REFLECT_EXTERN(TweenBase::State)

REFLECT_EXTERN(TweenBase::Direction)
