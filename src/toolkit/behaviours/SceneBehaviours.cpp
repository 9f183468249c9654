/*
 * Carries out one-purpose scene actions that start from a lifecycle callback, a click, an event or
 * a method exposed by name in DescribeType. The component types share no state; what they act on
 * is mostly reached through handles that are tested before use, since a target may be unset or
 * gone. Actions that must wait run as routines started from Start or a click. Event listeners
 * subscribe in OnEnable and leave in OnDisable, and the particle components fill their lists in
 * Awake, before Start or a later call walks them.
 */
#include "toolkit/behaviours/SceneBehaviours.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/binding/Binder.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/events/EventAggregator.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/util/Extensions.h"
#include "play/records/GameStateRecord.h"
#include "toolkit/effects/EffectManager.h"
#include "water/records/FluidContactHandler.h"

namespace {
// Accepts null, so the toggles can pass on an unset target without a test of their own.
void Flip(GameObject* g) {
  if (g) g->SetActive(!g->activeSelf());
}

// The object's names from its scene's root down.
std::string PathOf(const GameObject& g) {
  // Built from the object upwards by putting each parent's name in front: a Crate under Props
  // under Level gives "Level/Props/Crate".
  std::string path = g.name();
  for (const GameObject* p = g.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Every particle system on the object and its active descendants.
std::vector<Handle<ParticleSystem>> FindParticleSystems(const Component& c) {
  // The false leaves out inactive descendants; a system switched on after the callers' Awake is
  // not added to their lists.
  std::vector<Handle<ParticleSystem>> out;
  for (ParticleSystem* p : c.gameObject()->GetComponentsInChildren<ParticleSystem>(false)) out.emplace_back(p);
  return out;
}
}  // namespace

// DestroyOnDelay

void DestroyOnDelay::Start() { StartRoutine(Sequence()); }

// The wait sits in a routine, so Start returns at once and the object goes only when the delay has
// run out.
Routine DestroyOnDelay::Sequence() {
  co_await WaitForSeconds(delay);
  Object::Destroy(gameObject());
}

void DestroyOnDelay::DescribeType(Reflect::TypeBuilder<DestroyOnDelay>& t) {
  t.Base<Component>();
  t.Field("delay", &DestroyOnDelay::delay);
}

// DestroyChildless

void DestroyChildless::Start() { StartRoutine(Sequence()); }

// The count is tested before the first wait, so an object without children goes without waiting
// for a frame.
Routine DestroyChildless::Sequence() {
  while (gameObject()->childCount() > 0) co_await NextFrame();
  Object::Destroy(gameObject());
}

void DestroyChildless::DescribeType(Reflect::TypeBuilder<DestroyChildless>& t) { t.Base<Component>(); }

// DestroyComponents

void DestroyComponents::Destroy() {
  // A component listed after one it relies on is handed over for destruction before it. Entries
  // already gone are skipped. Object:: is needed because this class's own Destroy hides the
  // inherited name.
  for (auto it = components.rbegin(); it != components.rend(); ++it)
    if (Component* c = it->Get()) Object::Destroy(c);
  // With the list empty, a second call does nothing.
  components.clear();
}

void DestroyComponents::DescribeType(Reflect::TypeBuilder<DestroyComponents>& t) {
  t.Base<Component>();
  t.Field("components", &DestroyComponents::components);
  t.Method("Destroy", &DestroyComponents::Destroy);
}

// ReparentChildren

void ReparentChildren::Reparent() {
  Transform& own = transform();
  GameObject* parent = instanceParent.Get();
  // The children become siblings of instanceParent, not its children. If instanceParent itself has
  // no parent, the destination is null, just as when it is unset.
  Transform* destination = parent ? parent->transform().parent() : nullptr;
  // Counts down because each move takes a child out of this transform. With three children the
  // order is 2, 1, 0; counting up, moving child 0 would shift the others down and the next index
  // would skip one.
  for (int i = own.childCount() - 1; i >= 0; --i) own.GetChild(i).SetParent(destination, true);
}

void ReparentChildren::DescribeType(Reflect::TypeBuilder<ReparentChildren>& t) {
  t.Base<Component>();
  t.Field("instanceParent", &ReparentChildren::instanceParent);
  t.Method("Reparent", &ReparentChildren::Reparent);
}

// ReparentForPosterity

void ReparentForPosterity::Start() {
  GameObject& g = *gameObject();
  // Must come before the move below, after which the scene and the path would no longer be those
  // the object was loaded with.
  if (originScene.empty()) {
    originScene = g.scene() ? g.scene()->name() : std::string();
    originPath = PathOf(g);
  }
  // A match must also sit in another scene than this object: one still in the same scene has not
  // been moved out and does not count as the kept copy. One already due for destruction does not
  // count either, or both could go.
  for (ReparentForPosterity* kept : FindObjectsOfType<ReparentForPosterity>(true))
    if (kept != this && kept->originScene == originScene && kept->originPath == originPath &&
        kept->gameObject()->scene() != g.scene() && !kept->isDestroyRequested()) {
      Object::Destroy(&g);
      // Leaves before the lines below, so the surplus copy is not kept as well.
      return;
    }
  // Detached first, so that the object no longer hangs under a parent that goes away with its
  // scene.
  g.transform().SetParent(nullptr, true);
  SceneManager::DontDestroyOnLoad(g);
}

// The origin fields are not described here; Start fills them at run time.
void ReparentForPosterity::DescribeType(Reflect::TypeBuilder<ReparentForPosterity>& t) { t.Base<Component>(); }

// AddRemoveComponent

void AddRemoveComponent::Add() {
  if (GameObject* g = target.Get()) g->AddComponent<CanvasGroup>()->alpha = 0.0f;
}

// Takes the whole group away instead of raising its alpha, so other settings made on that group go
// with it.
void AddRemoveComponent::Remove() {
  if (GameObject* g = target.Get())
    if (auto* group = g->GetComponent<CanvasGroup>()) Object::Destroy(group);
}

// The presence of a CanvasGroup is the only state: a group the target already had counts as hidden
// whatever its opacity, so the first Toggle removes it.
void AddRemoveComponent::Toggle() {
  GameObject* g = target.Get();
  if (!g) return;
  if (g->GetComponent<CanvasGroup>())
    Remove();
  else
    Add();
}

void AddRemoveComponent::DescribeType(Reflect::TypeBuilder<AddRemoveComponent>& t) {
  t.Base<Component>();
  t.Field("target", &AddRemoveComponent::target);
  t.Method("Add", &AddRemoveComponent::Add);
  t.Method("Remove", &AddRemoveComponent::Remove);
  t.Method("Toggle", &AddRemoveComponent::Toggle);
}

// ToggleNodeOnStart, ToggleNodeOnSaveKey

void ToggleNodeOnStart::Start() { Flip(target.Get()); }

void ToggleNodeOnStart::DescribeType(Reflect::TypeBuilder<ToggleNodeOnStart>& t) {
  t.Base<Component>();
  t.Field("target", &ToggleNodeOnStart::target);
}

void ToggleNodeOnSaveKey::Start() {
  // Stops at the first key found. Without the return, two stored keys would flip the target twice
  // and leave it as it was.
  for (const std::string& key : keys)
    if (SaveData::HasKey(key)) {
      Flip(target.Get());
      return;
    }
}

void ToggleNodeOnSaveKey::DescribeType(Reflect::TypeBuilder<ToggleNodeOnSaveKey>& t) {
  t.Base<Component>();
  t.Field("keys", &ToggleNodeOnSaveKey::keys);
  t.Field("target", &ToggleNodeOnSaveKey::target);
}

// ToggleOnCustomClicks

void ToggleOnCustomClicks::OnPointerClick(PointerEventData&) {
  // Only the click that finds the count at zero opens a window; later clicks just add to the count
  // until that window closes.
  if (clickCount <= 0) StartRoutine(Window());
  ++clickCount;
}

Routine ToggleOnCustomClicks::Window() {
  co_await WaitForSecondsRealtime(clickTime);
  // Judged when the window closes, not at the deciding click. With 5 clicks in 2 s, five quick
  // clicks flip the target at the 2 s mark, and seven still flip it once.
  if (clickCount >= clicks) Flip(target.Get());
  // Lets the next click open a new window.
  clickCount = 0;
}

void ToggleOnCustomClicks::DescribeType(Reflect::TypeBuilder<ToggleOnCustomClicks>& t) {
  t.Base<Component>();
  t.Field("target", &ToggleOnCustomClicks::target);
  t.Field("clicks", &ToggleOnCustomClicks::clicks);
  t.Field("clickTime", &ToggleOnCustomClicks::clickTime);
  t.Field("clickCount", &ToggleOnCustomClicks::clickCount);
}

// ShowInGameMode

GameStateRecord* ShowInGameMode::State() const {
  // An authored component of another type casts to null, and the scene's record is then not tried;
  // OnEnable simply subscribes to nothing.
  if (Component* c = gameState.Get()) return dynamic_cast<GameStateRecord*>(c);
  return DependencyLocator::Locate<GameStateRecord>().Get();
}

void ShowInGameMode::OnEnable() {
  // The record is remembered because the token belongs to it: OnDisable must remove the token from
  // this same record, even if gameState has been changed in between.
  subscribed_ = State();
  if (GameStateRecord* s = subscribed_.Get()) token_ = s->OnInitialized.Add([this] { OnInitialized(); });
}

void ShowInGameMode::OnDisable() {
  if (GameStateRecord* s = subscribed_.Get()) s->OnInitialized.Remove(token_);
  subscribed_ = nullptr;
  token_ = 0;
}

void ShowInGameMode::OnInitialized() {
  // Acts on a mismatch only; nothing here switches the object back on.
  if (GameStateRecord* s = subscribed_.Get(); s && s->gameMode != gameMode) gameObject()->SetActive(false);
}

void ShowInGameMode::DescribeType(Reflect::TypeBuilder<ShowInGameMode>& t) {
  t.Base<Component>();
  t.Field("gameState", &ShowInGameMode::gameState);
  t.Field("gameMode", &ShowInGameMode::gameMode);
}

// TriggerEventOnGameOver

void TriggerEventOnGameOver::OnEnable() {
  GlobalEventAggregator::GetEvent<GameOverEvent>().Subscribe({this, &TriggerEventOnGameOver::OnGameOver});
}

void TriggerEventOnGameOver::OnDisable() {
  // Names the same object and method pair as the Subscribe call, as no token is kept; change the
  // two together.
  GlobalEventAggregator::GetEvent<GameOverEvent>().Unsubscribe({this, &TriggerEventOnGameOver::OnGameOver});
}

void TriggerEventOnGameOver::OnGameOver(GameEndType type) {
  bool run = false;
  // A type missing from options leaves run at false, so the event stays silent.
  if (options.TryGetValue(type, run) && run) event.Invoke();
}

void TriggerEventOnGameOver::DescribeType(Reflect::TypeBuilder<TriggerEventOnGameOver>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("options", &TriggerEventOnGameOver::options);
  t.Field("event", &TriggerEventOnGameOver::event);
}

// RequestEffect

void RequestEffect::Invoke() {
  EffectManager* effects = effectManager.Get();
  if (!effects) return;
  const Vector3 at = transform().position();
  // soundEffect counts for this one type only. Any other type, None included, goes to the manager
  // as an effect request at this object's position.
  if (effectType == EffectType::OneOffSoundEffect)
    effects->PlaySoundEffect(soundEffect, at, 1.0f);
  else
    effects->RequestEffect(effectType, at, EffectManager::kTemplateRotation);
}

void RequestEffect::DescribeType(Reflect::TypeBuilder<RequestEffect>& t) {
  t.Base<Component>();
  t.Field("effectManager", &RequestEffect::effectManager);
  t.Field("effectType", &RequestEffect::effectType);
  t.Field("soundEffect", &RequestEffect::soundEffect);
  t.Method("Invoke", &RequestEffect::Invoke);
}

// Particle systems

void ParticleSystemController::Awake() { particleSystems = FindParticleSystems(*this); }

// Sets the speed itself rather than a factor, so repeated calls do not add up: 0.5 twice is still
// 0.5.
void ParticleSystemController::SetSimulationSpeed(float speed) {
  for (const auto& p : particleSystems)
    if (ParticleSystem* s = p.Get()) s->main.simulationSpeed = speed;
}

void ParticleSystemController::DescribeType(Reflect::TypeBuilder<ParticleSystemController>& t) {
  t.Base<Component>();
  t.Method("SetSimulationSpeed", &ParticleSystemController::SetSimulationSpeed);
}

void ScaleParticleSystemGravityModifier::Awake() { particleSystems = FindParticleSystems(*this); }

void ScaleParticleSystemGravityModifier::Start() {
  for (const auto& p : particleSystems)
    if (ParticleSystem* s = p.Get()) {
      const Vector3 scale = s->transform().lossyScale();
      // The largest axis stands for the whole scale: (1, 2, 3) gives 3, which turns a gravity
      // modifier of 0.5 into 1.5.
      const float largest = std::max({scale.x, scale.y, scale.z});
      s->main.gravityModifier.scalar *= largest;
      // Both ends are scaled alike to keep their ratio. The values are multiplied in place, so
      // running this again would scale them a second time.
      s->main.gravityModifier.minScalar *= largest;
    }
}

// The list is left out of the description, as Awake fills it.
void ScaleParticleSystemGravityModifier::DescribeType(Reflect::TypeBuilder<ScaleParticleSystemGravityModifier>& t) {
  t.Base<Component>();
}

// AnchorToWorld

void AnchorToWorld::Awake() { rectTransform = GetComponent<RectTransform>(); }

void AnchorToWorld::OnValidate() {
  // A live camera is kept. LateUpdate has no such fallback: if the camera is lost later, the
  // element just stays where it is.
  if (camera.IsAlive()) return;
  camera = Camera::main();
  Log::Warning("Camera not set, defaulting to main");
}

void AnchorToWorld::LateUpdate() {
  Camera* c = camera.Get();
  GameObject* t = target.Get();
  RectTransform* rect = rectTransform.Get();
  if (!c || !t || !rect) return;
  Vector2 p = Extensions::FitWorldToViewportPoint(*c, t->transform().position() + offset);
  if (clampViewport) {
    p.x = Mathf::Clamp(p.x, clampMin.x, clampMax.x);
    p.y = Mathf::Clamp(p.y, clampMin.y, clampMax.y);
  }
  // Equal anchors form a single point given as a share of the parent: (0.5, 1) is the middle of
  // its top edge. The element's size then does not depend on the parent's.
  rect->SetAnchorMin(p);
  rect->SetAnchorMax(p);
  // clampFromEdges has no effect unless clampViewport is on too.
  if (!clampViewport || !clampFromEdges) return;
  // Puts the pivot back on the anchor before the local position is read, so that the shift made by
  // the last frame's edge clamp does not carry over.
  rect->SetAnchoredPosition({0.0f, 0.0f});
  RectTransform* parent = rect->parentRect();
  if (!parent) return;
  const Rect outer = parent->rect();
  const Rect own = rect->rect();
  Vector3 local = rect->transform().localPosition();
  // The limits allow for the element's own extent around its pivot. With a parent from -400 to 400
  // and an element from -50 to 50, local x stays within -350 to 350; with a pivot at the left edge
  // (0 to 100) it is -400 to 300.
  local.x = Mathf::Clamp(local.x, outer.xMin() - own.xMin(), outer.xMax() - own.xMax());
  local.y = Mathf::Clamp(local.y, outer.yMin() - own.yMin(), outer.yMax() - own.yMax());
  rect->transform().SetLocalPosition(local);
}

void AnchorToWorld::DescribeType(Reflect::TypeBuilder<AnchorToWorld>& t) {
  t.Base<Component>();
  t.Field("camera", &AnchorToWorld::camera);
  t.Field("target", &AnchorToWorld::target);
  t.Field("offset", &AnchorToWorld::offset);
  t.Field("clampViewport", &AnchorToWorld::clampViewport);
  t.Field("clampMin", &AnchorToWorld::clampMin);
  t.Field("clampMax", &AnchorToWorld::clampMax);
  t.Field("clampFromEdges", &AnchorToWorld::clampFromEdges);
}

// WaterContactTrigger

void WaterContactTrigger::OnValidate() {
  const GameObject* parent = gameObject()->parent();
  Log::Info("{0}.{1} still has WaterContactTrigger, replace with FluidContactHandler",
            parent ? parent->name() : std::string(), gameObject()->name());
}

void WaterContactTrigger::Replace() {
  // The water's own handler where the water is linked; the plain record
  // otherwise.
  if (const Reflect::TypeInfo* handler = Reflect::Registry::FindByName("HYDRIX.FluidContactHandler"))
    gameObject()->AddComponent(*handler);
  else
    gameObject()->AddComponent<FluidContactHandler>();
  // Has to stay last: the component is destroyed within this call, so no member may be used after
  // it.
  Object::DestroyImmediate(this);
}

void WaterContactTrigger::DescribeType(Reflect::TypeBuilder<WaterContactTrigger>& t) {
  t.Base<Component>();
  t.Attribute(ObsoleteAttributeName);
  t.Method("Replace", &WaterContactTrigger::Replace);
}

REGISTER_TYPE(DestroyOnDelay)
REGISTER_TYPE(DestroyChildless)
REGISTER_TYPE(DestroyComponents)
REGISTER_TYPE(ReparentChildren)
REGISTER_TYPE(ReparentForPosterity)
REGISTER_TYPE(AddRemoveComponent)
REGISTER_TYPE(ToggleNodeOnStart)
REGISTER_TYPE(ToggleNodeOnSaveKey)
REGISTER_TYPE(ToggleOnCustomClicks)
REGISTER_TYPE(ShowInGameMode)
REGISTER_TYPE(TriggerEventOnGameOver)
REGISTER_TYPE(RequestEffect)
REGISTER_TYPE(ParticleSystemController)
REGISTER_TYPE(ScaleParticleSystemGravityModifier)
REGISTER_TYPE(AnchorToWorld)
REGISTER_TYPE(WaterContactTrigger)
