#pragma once
// Image and text popups over the world: shown by a size tween played
// forward, held `holdTime` seconds (or until `dismiss`), played back, then
// cleaned up (pooled ones raise Release). Without a tween a popup is shown
// and hidden at once, holding in between.
#include <optional>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/RunTimeState.h"
#include "toolkit/effects/EffectEnums.h"
#include "toolkit/effects/IPoolable.h"
#include "toolkit/tween/TweenBaseOf.h"

class Image;
class Text;

class WorldspacePopup : public Component, public IPoolable {
 public:
  Handle<TweenBaseOf<Vector2>> graphicTween;  // the rectangle's size
  Handle<Image> image;
  float holdTime = 2.5f;
  EffectCleanupType cleanup = EffectCleanupType::Destroy;
  TweenBase::Direction direction = TweenBase::Direction::Forward;
  bool dismiss = false;
  Event<> Release;

  EventToken SubscribeRelease(std::function<void()> handler) override { return Release.Add(std::move(handler)); }
  void UnsubscribeRelease(EventToken token) override { Release.Remove(token); }

  // A null sprite keeps the image's own.
  void Play(const SpriteRef& sprite, TweenBase::Direction direction);

  static void DescribeType(Reflect::TypeBuilder<WorldspacePopup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void PlayTween();

 private:
  void OnTweenFinished();
  Routine HoldSequence();
  RunTimeState<Handle<TweenBaseOf<Vector2>>> subscribed_;
  RunTimeState<EventToken> token_;
};

// A floating text (score popups); the arcade objective scales it by its
// size tween instead of its label.
class WorldspacePopupText : public WorldspacePopup {
 public:
  Handle<Text> label;
  std::optional<Vector3> defaultLabelScale;
  std::optional<Vector2> defaultTargetSize;

  // Activates the popup and plays it from the start.
  void Play(TweenBase::Direction direction);
  void Set(const std::string& content, float scaleModifier);

  static void DescribeType(Reflect::TypeBuilder<WorldspacePopupText>& t);
};
