#pragma once
// Markers that stand in the world over things of the city: the charge pin
// over a defense, the pin that pops up during the level-start introduction,
// the arrow over an objective target that turns into a pass or fail badge
// when the target is gone, the highlight shown while a target's HUD entry
// is held, and a defense's influence-radius projection.
#include <memory>
#include <optional>

#include "engine/audio/AudioClipRef.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/rules/Enumerations.h"
#include "toolkit/activable/FinishSubscription.h"
#include "toolkit/tween/TweenBase.h"

class Binder;
class BindableTween;
class EffectManager;
class HighlightManager;
class Image;
class ObstacleIntroductionRecord;
class ParticleSystemManager;
class TargetProgressTrackerRecord;
class TweenProjector;
class TweenRectTransformSize;
namespace City {
class BuildingFootprint;
}

class PinView : public Component {
 public:
  REFLECT_NESTED_ENUM(OverlayType, int, None = 0, Disabled = 1, Infinite = 2)

  Handle<GameObject> canvas;
  Handle<TweenRectTransformSize> graphicTween;
  Handle<Image> fillImage;
  Handle<Image> overlayImage;
  SpriteRef alternateSprite;
  float minValue = 0.15f;
  TweenBase::Direction direction = static_cast<TweenBase::Direction>(0);  // neither yet
  std::optional<SpriteRef> defaultSprite;  // the overlay's authored picture, taken on first use

  bool Visible() const;
  void Show(bool show, OverlayType overlay);
  // Above minValue shows, 0 or less hides, between leaves it as it is.
  void SetFill(float value, bool showOverlay);
  static void DescribeType(Reflect::TypeBuilder<PinView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateVisibility(bool show);
  const SpriteRef& DefaultSprite();
  void OnTweenFinished();
  FinishSubscription finished_;
};

class SpawnPin : public Component {
 public:
  Handle<EffectManager> effectManager;
  Handle<ObstacleIntroductionRecord> obstacleIntroduction;
  SpriteRef sprite;
  bool waitForObstacles = false;
  static void DescribeType(Reflect::TypeBuilder<SpawnPin>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine SpawnPinSequence(float delay);
  void OnIntroductionFinished();
  FinishSubscription finished_;
};

class WorldspaceArrow : public Component {
 public:
  Handle<TargetProgressTrackerRecord> targetProgressTracker;
  Handle<EffectManager> effectManager;
  Handle<TweenRectTransformSize> graphicTween;
  Handle<Image> image;
  SpriteRef passSprite;
  SpriteRef failSprite;
  AudioClipRef passSound;
  AudioClipRef failSound;
  Handle<City::BuildingFootprint> target;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  Result result = Result::Wait;
  std::optional<Vector3> initialScale;  // the image's scale at the first Play

  static constexpr float kSizeFactor = 0.75f;
  static constexpr float kGroundFactor = 0.8333333f;
  static constexpr float kBadgeRise = 2.5f;
  static constexpr float kBadgeScale = 1.5f;
  static constexpr float kBadgeHoldTime = 2.0f;

  // Dresses the arrow for the damage type (31: any, as authored) and grows it in.
  void Play(DamageType damageType, TweenBase::Direction playDirection);
  static void DescribeType(Reflect::TypeBuilder<WorldspaceArrow>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTweenFinished();
  void OnTargetDestroyed(City::BuildingFootprint& building, Result how);
  Routine WaitForResult();
  void LeaveBadge();
  FinishSubscription finished_;
  Handle<TargetProgressTrackerRecord> tracker_;
  EventToken trackerToken_ = 0;
  std::optional<Vector2> authoredSize_;  // the size tween's end at the first Play
};

class TargetHighlighter : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Handle<EffectManager> effectManager;
  Handle<ParticleSystemManager> godRays;
  Handle<HighlightManager> highlight;
  bool gameEnded = false;
  Handle<City::BuildingFootprint> target;

  void Initialize(City::BuildingFootprint* building) { target = building; }
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<TargetHighlighter>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameOver(GameEndType type);
  void DismissAll();
};

class ZoneProjector : public Component {
 public:
  Handle<TweenProjector> tweenProjector;
  Handle<BindableTween> bindableTween;
  Handle<Binder> binder;
  void Initialize(float radius);
  void Dismiss();
  static void DescribeType(Reflect::TypeBuilder<ZoneProjector>& t);
};
