/*
 * Drives markers placed over the game world: pins with a fill and an overlay, popups tied to an
 * obstacle introduction, arrows that end as a pass or fail badge, effects on a pressed building,
 * and a zone projector. Pins and arrows subscribe to their tween's finish event while enabled, and
 * the finish handler reads direction to decide what comes next, so direction must be set before
 * the tween can finish. Popups, badges and highlights are requested from the EffectManager, and
 * each request may yield nothing.
 */
#include "toolkit/ui/WorldMarkers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/binding/Binder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "play/records/ObstacleIntroductionRecord.h"
#include "play/records/TargetProgressTrackerRecord.h"
#include "toolkit/activable/BindableTween.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/UiTweens.h"
#include "world/records/BuildingFootprint.h"
#include "world/records/WorldSurface.h"

namespace {
// With this value WorldspaceArrow::Play keeps the current picture and the authored tween size.
constexpr DamageType kAnyDamage = static_cast<DamageType>(31);

// A tween that is still waiting out its delay does not count as running.
bool Running(const TweenBase* t) { return t && t->state == TweenBase::State::Tweening; }
}  // namespace

// PinView

bool PinView::Visible() const { return canvas.IsAlive() && canvas->activeSelf(); }

void PinView::OnEnable() {
  if (TweenRectTransformSize* t = graphicTween.Get())
    finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
}

void PinView::OnDisable() { finished_.Unsubscribe(); }

// The canvas has to stay active while the pin shrinks, so it is switched off only here; the end of
// a forward run needs no action.
void PinView::OnTweenFinished() {
  if (direction == TweenBase::Direction::Reverse)
    if (GameObject* c = canvas.Get()) c->SetActive(false);
}

// Remembers the overlay's picture on the first call and returns that one from then on. It must
// therefore run before anything writes to overlayImage->sprite, which is why Show and SetFill both
// begin with it.
const SpriteRef& PinView::DefaultSprite() {
  if (!defaultSprite) defaultSprite = overlayImage.IsAlive() ? overlayImage->sprite : SpriteRef();
  return *defaultSprite;
}

void PinView::UpdateVisibility(bool show) {
  GameObject* c = canvas.Get();
  TweenRectTransformSize* tween = graphicTween.Get();
  if (show) {
    if ((c && c->activeSelf()) || (Running(tween) && direction != TweenBase::Direction::Reverse)) return;
    if (c) c->SetActive(true);
    direction = TweenBase::Direction::Forward;
    if (tween) tween->Play(false, TweenBase::Direction::Forward);
  } else {
    // Nothing to hide, or already shrinking: repeated calls, such as from SetFill, must not
    // restart the tween. A pin that is still growing may be turned round.
    if (!c || !c->activeSelf() || (Running(tween) && direction != TweenBase::Direction::Forward)) return;
    direction = TweenBase::Direction::Reverse;
    // Without a tween no finish event would come to switch the canvas off, so it is done at once.
    if (tween)
      tween->Play(false, TweenBase::Direction::Reverse);
    else
      c->SetActive(false);
  }
}

void PinView::Show(bool show, OverlayType overlay) {
  DefaultSprite();  // before anything replaces the authored picture
  if (Image* o = overlayImage.Get()) {
    // The SpriteRef() branch makes the whole expression a temporary copy, which this reference
    // keeps alive to the end of the block. Overlay types not named here get an empty picture.
    const SpriteRef& sprite = overlay == OverlayType::Disabled   ? DefaultSprite()
                              : overlay == OverlayType::Infinite ? alternateSprite
                                                                 : SpriteRef();
    o->sprite = sprite;
    o->SetEnabled(overlay != OverlayType::None);
  }
  if (Image* f = fillImage.Get()) f->fillAmount = overlay == OverlayType::Disabled ? 1.0f : 0.0f;
  UpdateVisibility(show);
}

void PinView::SetFill(float value, bool showOverlay) {
  DefaultSprite();
  // Values above zero but not above minValue leave the visibility as it is. With minValue 0.1, a
  // pin at 0.05 stays shown if it was shown and hidden if it was hidden, so it does not flicker
  // near the threshold.
  if (value > minValue)
    UpdateVisibility(true);
  else if (value <= 0.0f)
    UpdateVisibility(false);
  if (Image* f = fillImage.Get()) f->fillAmount = value;
  // The default picture returns only when the overlay is switched on or off; an overlay already in
  // the requested state keeps the picture Show gave it.
  if (Image* o = overlayImage.Get(); o && o->enabled() != showOverlay) {
    o->sprite = DefaultSprite();
    o->SetEnabled(showOverlay);
  }
}

void PinView::DescribeType(Reflect::TypeBuilder<PinView>& t) {
  t.Base<Component>();
  t.Field("canvas", &PinView::canvas);
  t.Field("graphicTween", &PinView::graphicTween);
  t.Field("fillImage", &PinView::fillImage);
  t.Field("overlayImage", &PinView::overlayImage);
  t.Field("alternateSprite", &PinView::alternateSprite);
  t.Field("minValue", &PinView::minValue);
}

// SpawnPin

void SpawnPin::Start() {
  const ObstacleIntroductionRecord* intro = obstacleIntroduction.Get();
  // The pin comes two nextDelay steps before startDelay: with startDelay 5 and nextDelay 1 it
  // appears after 3 seconds.
  if (!waitForObstacles && intro) StartRoutine(SpawnPinSequence(intro->startDelay - 2.0f * intro->nextDelay));
}

void SpawnPin::OnEnable() {
  if (ObstacleIntroductionRecord* intro = obstacleIntroduction.Get())
    finished_.Subscribe(intro, intro->OnFinished, [this] { OnIntroductionFinished(); });
}

void SpawnPin::OnDisable() { finished_.Unsubscribe(); }

// The counterpart of Start: waitForObstacles selects which of the two launches the sequence, so
// one introduction does not trigger both. The routine is started only while the object is active
// in the hierarchy.
void SpawnPin::OnIntroductionFinished() {
  if (waitForObstacles && obstacleIntroduction.IsAlive() && gameObject()->activeInHierarchy())
    StartRoutine(SpawnPinSequence(obstacleIntroduction->nextDelay));
}

Routine SpawnPin::SpawnPinSequence(float delay) {
  co_await WaitForSeconds(delay);
  // Read after the wait, since the manager may have gone in the meantime.
  EffectManager* effects = effectManager.Get();
  if (!effects) co_return;
  if (auto* pin = effects->RequestEffect<WorldspacePopup>(EffectType::PopupPin, transform().position()))
    pin->Play(sprite, TweenBase::Direction::Forward);
}

void SpawnPin::DescribeType(Reflect::TypeBuilder<SpawnPin>& t) {
  t.Base<Component>();
  t.Field("effectManager", &SpawnPin::effectManager);
  t.Field("obstacleIntroduction", &SpawnPin::obstacleIntroduction);
  t.Field("sprite", &SpawnPin::sprite);
  t.Field("waitForObstacles", &SpawnPin::waitForObstacles);
}

// WorldspaceArrow

void WorldspaceArrow::OnEnable() {
  if (TweenRectTransformSize* t = graphicTween.Get())
    finished_.Subscribe(t, t->OnFinished, [this] { OnTweenFinished(); });
  // Keeps the record that was subscribed to, so OnDisable removes the token from that same one
  // even if targetProgressTracker has since been reassigned.
  tracker_ = targetProgressTracker;
  if (TargetProgressTrackerRecord* tracker = tracker_.Get())
    trackerToken_ = tracker->OnTargetDestroyed.Add(this, &WorldspaceArrow::OnTargetDestroyed);
}

void WorldspaceArrow::OnDisable() {
  finished_.Unsubscribe();
  if (TargetProgressTrackerRecord* tracker = tracker_.Get()) tracker->OnTargetDestroyed.Remove(trackerToken_);
  tracker_ = nullptr;
  trackerToken_ = 0;
}

// Buildings are compared by address; the destruction of others leaves result alone. WaitForResult
// polls result, so nothing has to be signalled here.
void WorldspaceArrow::OnTargetDestroyed(City::BuildingFootprint& building, Result how) {
  if (&building == target.Get()) result = how;
}

void WorldspaceArrow::Play(DamageType damageType, TweenBase::Direction playDirection) {
  Image* picture = image.Get();
  TweenRectTransformSize* tween = graphicTween.Get();
  // Remembered once, so that a second Play does not shrink the arrow again.
  if (!initialScale) initialScale = picture ? picture->transform().localScale() : Vector3::one();
  // Taken before tween->to is overwritten below. Scaling from this stored size keeps repeated Play
  // calls from multiplying the factor again.
  if (!authoredSize_ && tween) authoredSize_ = tween->to;
  if (damageType != kAnyDamage) {
    SpriteRef sprite;
    // If no sprite is found for the damage type, the picture stays as it was.
    if (picture && effectManager.IsAlive() && effectManager->TryGetSprite(damageType, sprite)) picture->sprite = sprite;
  }
  if (tween && authoredSize_) {
    float factor = 1.0f;
    // Ground damage applies both factors, other specific types only kSizeFactor, and kAnyDamage
    // leaves the factor at 1.
    if (damageType != kAnyDamage) factor = damageType == DamageType::Ground ? kSizeFactor * kGroundFactor : kSizeFactor;
    tween->to = *authoredSize_ * factor;
  }
  // Activation comes before Play, so that an arrow that was inactive has subscribed to the finish
  // event in OnEnable by the time the tween runs.
  gameObject()->SetActive(true);
  direction = playDirection;
  if (tween) tween->Play(true, direction);
}

// Runs twice in a normal life: the end of growing flips direction and waits for the result, and
// the end of shrinking leaves the badge. Flipping direction here is what tells the two apart.
void WorldspaceArrow::OnTweenFinished() {
  if (direction == TweenBase::Direction::Forward) {
    direction = TweenBase::Direction::Reverse;
    if (gameObject()->activeInHierarchy()) StartRoutine(WaitForResult());
  } else {
    LeaveBadge();
  }
}

Routine WorldspaceArrow::WaitForResult() {
  // If the target fell while the arrow was still growing, result is already set and the condition
  // is false from the start.
  co_await WaitWhile([this] { return result == Result::Wait; });
  if (TweenRectTransformSize* tween = graphicTween.Get()) tween->Play(false, TweenBase::Direction::Reverse);
}

// Every result other than Pass gives the fail picture and sound. That includes Wait, which is
// possible when Play was called with Reverse directly.
void WorldspaceArrow::LeaveBadge() {
  const bool passed = result == Result::Pass;
  if (EffectManager* effects = effectManager.Get()) {
    const Vector3 at = transform().position() + Vector3(0.0f, kBadgeRise, 0.0f);
    if (auto* badge = effects->RequestEffect<WorldspacePopup>(EffectType::PopupImage, at)) {
      if (Image* i = badge->image.Get())
        i->transform().SetLocalScale(initialScale.value_or(Vector3::one()) * kBadgeScale);
      badge->holdTime = kBadgeHoldTime;
      badge->Play(passed ? passSprite : failSprite, TweenBase::Direction::Forward);
    }
    // Outside the badge check, so the sound plays even when no popup could be obtained.
    effects->PlaySoundEffect((passed ? passSound : failSound).shared(), at, 1.0f, 1.0f);
  }
  // The arrow goes even without an effect manager.
  Object::Destroy(gameObject());
}

void WorldspaceArrow::DescribeType(Reflect::TypeBuilder<WorldspaceArrow>& t) {
  t.Base<Component>();
  t.Field("targetProgressTracker", &WorldspaceArrow::targetProgressTracker);
  t.Field("effectManager", &WorldspaceArrow::effectManager);
  t.Field("graphicTween", &WorldspaceArrow::graphicTween);
  t.Field("image", &WorldspaceArrow::image);
  t.Field("passSprite", &WorldspaceArrow::passSprite);
  t.Field("failSprite", &WorldspaceArrow::failSprite);
  t.Field("passSound", &WorldspaceArrow::passSound);
  t.Field("failSound", &WorldspaceArrow::failSound);
  t.Field("direction", &WorldspaceArrow::direction);
  t.Field("result", &WorldspaceArrow::result);
}

// TargetHighlighter

void TargetHighlighter::Start() { effectManager = DependencyLocator::Locate<EffectManager>(); }

void TargetHighlighter::OnEnable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &TargetHighlighter::OnGameOver});
}

void TargetHighlighter::OnDisable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &TargetHighlighter::OnGameOver});
}

void TargetHighlighter::OnPointerDown(PointerEventData&) {
  EffectManager* effects = effectManager.Get();
  City::BuildingFootprint* building = target.Get();
  // One pair of effects at a time: a further press is ignored while either effect is alive and
  // still held here, and after the game has ended.
  if (godRays.IsAlive() || highlight.IsAlive() || gameEnded || !building || !effects) return;
  const Vector3 at = building->transform().position();
  godRays = effects->RequestEffect<ParticleSystemManager>(EffectType::GodRays, at);
  if (ParticleSystemManager* rays = godRays.Get()) rays->Initiate();
  // The rays stand at the building's own position, while the highlight is placed at the matching
  // point on the ground and sized to the footprint.
  const City::WorldSurface* ground = DependencyLocator::Locate<City::WorldSurface>().Get();
  highlight =
      effects->RequestEffect<HighlightManager>(EffectType::Highlight, City::WorldSurface::PointOnGround(ground, at));
  if (HighlightManager* h = highlight.Get()) h->Initiate(building->width, building->length);
}

void TargetHighlighter::OnPointerUp(PointerEventData&) { DismissAll(); }

void TargetHighlighter::DismissAll() {
  if (ParticleSystemManager* rays = godRays.Get()) rays->Dismiss();
  if (HighlightManager* h = highlight.Get()) h->Dismiss();
  // Letting go of the handles allows the next press to request new effects even if the dismissed
  // ones are still around.
  godRays = nullptr;
  highlight = nullptr;
}

void TargetHighlighter::OnGameOver(GameEndType type) {
  // Other end types neither dismiss the effects nor block further presses.
  if (type != GameEndType::WinComplete && type != GameEndType::LoseComplete) return;
  gameEnded = true;
  DismissAll();
}

void TargetHighlighter::DescribeType(Reflect::TypeBuilder<TargetHighlighter>& t) {
  t.Base<Component>();
  t.Field("gameEnded", &TargetHighlighter::gameEnded);
}

// ZoneProjector

void ZoneProjector::Initialize(float radius) {
  // Sets only the size the tween runs to; it does not start the tween.
  if (TweenProjector* t = tweenProjector.Get()) t->to = radius;
}

void ZoneProjector::Dismiss() {
  // Switched off before isOn is cleared, because a binder that is still enabled could set the
  // value again.
  if (Binder* b = binder.Get()) b->SetEnabled(false);
  if (BindableTween* t = bindableTween.Get()) t->isOn.SetValue(false);
}

void ZoneProjector::DescribeType(Reflect::TypeBuilder<ZoneProjector>& t) {
  t.Base<Component>();
  t.Field("tweenProjector", &ZoneProjector::tweenProjector);
  t.Field("bindableTween", &ZoneProjector::bindableTween);
  t.Field("binder", &ZoneProjector::binder);
  t.Method("Dismiss", &ZoneProjector::Dismiss);
}

REGISTER_TYPE(PinView)
REGISTER_TYPE(SpawnPin)
REGISTER_TYPE(WorldspaceArrow)
REGISTER_TYPE(TargetHighlighter)
REGISTER_TYPE(ZoneProjector)
