/*
 * Runs a popup through a small cycle driven by the tween's finished event. PlayTween starts the
 * motion, OnTweenFinished either begins the hold or cleans up depending on `direction`, and
 * HoldSequence starts the way back, which leads to OnTweenFinished again. The text variant enters
 * the same cycle and sets its size beforehand.
 */
#include "toolkit/effects/WorldspacePopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/ArcadePopupScale.h"

void WorldspacePopup::OnEnable() {
  if (auto* t = graphicTween.Get()) {
    *token_ = t->OnFinished.Add([this] { OnTweenFinished(); });
    *subscribed_ = t;
  }
}

void WorldspacePopup::OnDisable() {
  // Unsubscribes from the remembered tween rather than from `graphicTween`, which may refer to
  // another one by now.
  if (auto* t = subscribed_->Get()) t->OnFinished.Remove(*token_);
  *subscribed_ = nullptr;
}

void WorldspacePopup::Play(const SpriteRef& sprite, TweenBase::Direction playDirection) {
  if (sprite)
    if (Image* i = image.Get()) i->sprite = sprite;
  // Stored before playing, since PlayTween and OnTweenFinished both read it. A popup played in
  // reverse skips the hold and goes straight to its cleanup.
  direction = playDirection;
  PlayTween();
}

void WorldspacePopup::PlayTween() {
  if (auto* t = graphicTween.Get())
    t->Play(true, direction);
  else
    OnTweenFinished();
}

void WorldspacePopup::OnTweenFinished() {
  if (direction == TweenBase::Direction::Forward) {
    // Flipped before the hold, so that the next finish is taken as the end of the way back and
    // reaches the cleanup.
    direction = TweenBase::Direction::Reverse;
    if (gameObject()->activeInHierarchy()) StartRoutine(HoldSequence());
    return;
  }
  switch (cleanup) {
    case EffectCleanupType::Disable: gameObject()->SetActive(false); break;
    case EffectCleanupType::Destroy: Object::Destroy(gameObject()); break;
    case EffectCleanupType::Pool:
      if (!Release.Empty()) Release.Invoke();
      break;
    case EffectCleanupType::None: break;
  }
}

Routine WorldspacePopup::HoldSequence() {
  const float target = Time::time() + holdTime;
  // Started at time 10 with a hold of 2.5, it goes on at the first check after 12.5, or earlier
  // once `dismiss` is set.
  co_await WaitUntil([this, target] { return Time::time() > target || dismiss; });
  if (auto* t = graphicTween.Get())
    t->Play(false, TweenBase::Direction::Reverse);
  else
    OnTweenFinished();
}

void WorldspacePopup::DescribeType(Reflect::TypeBuilder<WorldspacePopup>& t) {
  t.Base<Component>();
  t.Field("graphicTween", &WorldspacePopup::graphicTween);
  t.Field("image", &WorldspacePopup::image);
  t.Field("holdTime", &WorldspacePopup::holdTime);
  t.Field("cleanup", &WorldspacePopup::cleanup);
  t.Field("direction", &WorldspacePopup::direction).serialized = false;
  t.Field("dismiss", &WorldspacePopup::dismiss);
  t.EventMember("Release", &WorldspacePopup::Release);
}

void WorldspacePopupText::Play(TweenBase::Direction playDirection) {
  // Activation comes first because OnEnable subscribes to the tween; otherwise its finish would go
  // unnoticed.
  gameObject()->SetActive(true);
  direction = playDirection;
  PlayTween();
}

void WorldspacePopupText::Set(const std::string& content, float scaleModifier) {
  Text* text = label.Get();
  if (text) text->text = content;
  Handle<ArcadePopupScale> arcade;
  auto* tween = graphicTween.Get();
  if (DependencyLocator::TryLocate(arcade) && arcade->maxPopupScale > 0.0f && tween) {
    // The first target is kept as the base, so repeated calls do not multiply their modifiers.
    if (!defaultTargetSize) defaultTargetSize = tween->to;
    // Only the reciprocal is clamped, not the modifier: a maximum of 4 and a modifier of 2 give
    // 0.25 × 2 = 0.5, while a maximum of 0.5 counts as 1.
    tween->to = *defaultTargetSize * (std::clamp(1.0f / arcade->maxPopupScale, 0.0f, 1.0f) * scaleModifier);
    return;
  }
  if (!text) return;
  // The label's first scale serves as the base for the same reason.
  if (!defaultLabelScale) defaultLabelScale = text->transform().localScale();
  text->transform().SetLocalScale(*defaultLabelScale * scaleModifier);
}

void WorldspacePopupText::DescribeType(Reflect::TypeBuilder<WorldspacePopupText>& t) {
  t.Base<WorldspacePopup>();
  t.Field("label", &WorldspacePopupText::label);
}

REGISTER_TYPE(WorldspacePopup)
REGISTER_TYPE(WorldspacePopupText)
