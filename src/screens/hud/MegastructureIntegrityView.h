#pragma once
// The integrity bar that hangs over the level's megastructure in the
// destruction challenge. Once the level is set up it finds the structure
// and looks at its integrity every `updateTime`: damage fades the bar in
// and moves it; a bar that has stopped moving stays `hangTime`, then fades
// out. In any other level it hides itself.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class AnchorToWorld;
class CanvasGroup;
class GameState;
class TweenCanvasGroupAlpha;
class TweenSliderValue;
namespace City {
class IMegastructure;
class IObstacleQueries;
}  // namespace City

class MegastructureIntegrityView : public Component {
 public:
  Handle<GameState> gameState;
  Handle<City::IObstacleQueries> obstacleManager;  // the defense registry
  Handle<TweenSliderValue> tweenSlider;
  Handle<AnchorToWorld> anchorToWorld;
  Handle<CanvasGroup> canvasGroup;
  Handle<TweenCanvasGroupAlpha> tweenCanvasGroupAlpha;
  float updateTime = 1.0f;
  float hangTime = 1.0f;
  float transitionOn = 0.1f;
  float transitionOff = 0.33f;
  float hideTime = 0.0f;  // when the bar may fade out; 0: none pending

  // Integrity over maximum integrity; 0 for a structure without a positive
  // maximum.
  static float Ratio(const City::IMegastructure& megastructure);
  void OnInitialized();
  void OnTweenFinished();

  static void DescribeType(Reflect::TypeBuilder<MegastructureIntegrityView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  Routine WatchSequence();
  void Look(const City::IMegastructure& megastructure);

  float lastRatio_ = 1.0f;
  Handle<GameState> listenedState_;
  Handle<TweenSliderValue> listenedSlider_;
  EventToken initializedToken_ = 0, finishedToken_ = 0;
};
