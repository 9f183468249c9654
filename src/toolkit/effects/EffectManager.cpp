/*
 * Creates effect instances from templates and serves the sprites, textures, colours and clips that
 * go with them. Requests pass through RequestEffect, which reuses a resting instance of a pooled
 * type before making a new one. The specialised calls then configure the instance and, where
 * needed, switch it on. A pooled instance comes back when its Release event leads to ReturnToPool.
 * Text popups are queued and shown one after another by a single routine. Awake has to run first,
 * since it builds the lookup tables and the pools.
 */
#include "toolkit/effects/EffectManager.h"

#include <algorithm>
#include <stdexcept>

#include "disasters/records/FactoryStartup.h"
#include "disasters/records/ILightningRod.h"
#include "disasters/records/IObstacle.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/physics/Collider.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/IPoolable.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/OverlayProjector.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "water/records/HydrixModifierRecord.h"

namespace {
// Listing a type here is not enough to pool it: its template also needs an IPoolable component
// that raises its release, or its instances never come back.
constexpr EffectType kPooled[] = {EffectType::SmokePuff, EffectType::Splash, EffectType::PopupText,
                                  EffectType::LeafBurst, EffectType::SimpleHit};

// An all-zero quaternion is not a rotation, so it can stand for "use the template's own". Identity
// has w = 1 and counts as a real request.
bool IsAllZero(const Quaternion& q) { return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f; }
}  // namespace

bool EffectManager::IsPooled(EffectType type) {
  return std::find(std::begin(kPooled), std::end(kPooled), type) != std::end(kPooled);
}

void EffectManager::Awake() {
  effectPool_->clear();
  // The lookup creates an empty stack. The presence of the key is what marks a type as pooled in
  // RequestEffect and ReturnToPool.
  for (EffectType type : kPooled) (*effectPool_)[type];
  const std::string where = "EffectManager on " + name();
  effectTemplates.Build(where + ".effectTemplates");
  disasterSprites.Build(where + ".disasterSprites");
  damageSprites.Build(where + ".damageSprites");
  obstacleSprites.Build(where + ".obstacleSprites");
  landmarkSprites.Build(where + ".landmarkSprites");
  upgradeTextures.Build(where + ".upgradeTextures");
  oneOffClips.Build(where + ".oneOffClips");
  tornadoColors.Build(where + ".tornadoColors");
  faceTextures.Build(where + ".faceTextures");
}

void EffectManager::Start() {
  // A request made before this, with no parent assigned, creates its instance without a parent.
  if (!instanceParent) instanceParent = gameObject();
}

// Returns null, after logging an error, when there is no template for the type, so callers must
// check the result. The instance has the template's own active state: one authored inactive can be
// configured before the caller switches it on.
GameObject* EffectManager::RequestEffect(EffectType effectType, const Vector3& requestedPosition,
                                         const Quaternion& requestedRotation) {
  if (effectTemplates.size() == 0) {
    Log::Error("EffectManager on {0}: the effect template dictionary was not set up; no {1} is made", name(),
               Reflect::EnumName(effectType));
    return nullptr;
  }
  const Handle<GameObject>* entry = effectTemplates.Find(effectType);
  const GameObject* original = entry ? entry->Get() : nullptr;
  if (!original) {
    Log::Error("EffectManager on {0}: {1} has no entry in the effect template dictionary", name(),
               Reflect::EnumName(effectType));
    return nullptr;
  }
  const Quaternion rotation = IsAllZero(requestedRotation) ? original->transform().rotation() : requestedRotation;
  // The template's local position acts as an offset: a request at (2, 0, 3) with a template at (0,
  // 1, 0) lands at (2, 1, 3).
  const Vector3 position = requestedPosition + original->transform().localPosition();
  GameObject* parentObject = instanceParent.Get();
  Transform* parent = parentObject ? &parentObject->transform() : nullptr;

  auto pool = effectPool_->find(effectType);
  if (pool != effectPool_->end()) {
    std::vector<Handle<GameObject>>& stack = pool->second;
    // Takes the most recently returned instance first and drops dead handles on the way; if none
    // is left, a new instance is made below.
    while (!stack.empty()) {
      GameObject* instance = stack.back().Get();
      stack.pop_back();
      if (!instance || instance->isDestroyRequested()) continue;  // destroyed while at rest
      instance->transform().SetParent(parent, true);
      instance->transform().SetPositionAndRotation(position, rotation);
      // The template's own scale, as a new instance has it under the same parent.
      instance->transform().SetLocalScale(original->transform().localScale());
      // ReturnToPool switched the instance off, so a template authored active enables it again
      // here, which restarts components that begin in OnEnable.
      instance->SetActive(original->activeSelf());
      return instance;
    }
  }
  // New instances land at the same world placement as reused ones, wherever
  // the parent stands.
  GameObject* instance = Instantiate(*original, position, rotation, parent);
  // Subscribes once, at creation. Reused instances have returned above and keep their first
  // subscription; adding another on each reuse would release them several times.
  if (pool != effectPool_->end()) {
    if (auto* poolable = instance->GetComponent<IPoolable>()) {
      // The handler holds handles instead of pointers, as it may be called after the manager is
      // gone. A vanished instance arrives in ReturnToPool as null and is ignored there.
      Handle<EffectManager> self(this);
      Handle<GameObject> handle(instance);
      poolable->SubscribeRelease([self, handle, effectType] {
        if (EffectManager* m = self.Get()) m->ReturnToPool(effectType, handle.Get());
      });
    } else {
      Log::Warning("No poolable component found on {0}", instance->name());
    }
  }
  return instance;
}

void EffectManager::ReturnToPool(EffectType type, GameObject* instance) {
  auto pool = effectPool_->find(type);
  if (pool == effectPool_->end() || !instance) return;
  std::vector<Handle<GameObject>>& stack = pool->second;
  // Were an instance stacked twice, two later requests would be given the same object.
  if (std::any_of(stack.begin(), stack.end(),
                  [instance](const Handle<GameObject>& h) { return h.Get() == instance; })) {
    Log::Warning("{0} is already at rest in the {1} pool; it is not taken in twice", instance->name(),
                 Reflect::EnumName(type));
    return;
  }
  // Stacked before it is deactivated, so a release raised during the deactivation meets the
  // duplicate check instead of adding a second entry.
  stack.emplace_back(instance);
  instance->SetActive(false);
  GameObject* rest = inactiveParent.Get();
  instance->transform().SetParent(rest ? &rest->transform() : nullptr, true);
}

// Counts handles, including those of instances destroyed while at rest, which are dropped only
// when a request reaches them. A type without a pool gives 0.
size_t EffectManager::RestingCount(EffectType type) const {
  auto pool = effectPool_->find(type);
  return pool == effectPool_->end() ? 0 : pool->second.size();
}

std::vector<ParticleSystem*> EffectManager::RequestSmoke(const Vector3& position, int width, int length,
                                                         float startDelay) {
  std::vector<ParticleSystem*> systems;
  GameObject* instance = RequestEffect(EffectType::Smoke, position);
  if (!instance) return systems;
  // The mean side length, in floating point: 3 by 2 gives 2.5.
  const float footprint = static_cast<float>(width + length) / 2.0f;
  // The instance may be inactive (authored so): its children count as they are authored.
  systems = instance->GetComponentsInChildren<ParticleSystem>(true);
  // Tests the child's own flag: activeInHierarchy would reject everything while the instance
  // itself is still inactive. The instance's own system is kept in either case.
  std::erase_if(
      systems, [instance](ParticleSystem* p) { return p->gameObject() != instance && !p->gameObject()->activeSelf(); });
  for (ParticleSystem* p : systems) {
    p->main.startDelay = MinMaxCurve(startDelay);
    // Multiplies the authored size, which works because Smoke is not pooled and each request
    // starts from a fresh copy. On a reused instance the factors would pile up.
    p->main.startSize.scalar *= footprint;
    p->shape.scale = Vector3(static_cast<float>(width), static_cast<float>(length), 1.0f);
  }
  // Switched on last, so that the systems of an instance authored inactive start with the new
  // delay, size and shape.
  instance->SetActive(true);
  return systems;
}

void EffectManager::AddFluid(const Vector3& position, float strength, float diameter) {
  GameObject* instance = RequestEffect(EffectType::HydrixAddFluid, position, Quaternion::identity());
  if (!instance) return;
  if (auto* modifier = instance->GetComponent<HYDRIX::HydrixModifierRecord>()) {
    // Scales the authored values in place; as with smoke, this depends on the type not being
    // pooled.
    modifier->size = modifier->size * diameter;
    modifier->strength *= strength;
  }
  instance->SetActive(true);
}

bool EffectManager::CrumbleParticlesEnabled() const {
  // The switch and the quality level must both allow it; the threshold itself counts, so with a
  // level of 2 the particles show at 2 and not at 1.
  return crumbleParticlesEnabled && QualitySettings::GetQualityLevel() >= crumbleParticlesEnabledLevel;
}

bool EffectManager::ShadowDecalsEnabled() const {
  return shadowDecalsEnabled && QualitySettings::GetQualityLevel() >= shadowDecalsEnabledLevel;
}

void EffectManager::Crumble(MeshFilter* meshFilter) {
  if (!meshFilter || !CrumbleParticlesEnabled() || meshFilter->CompareTag("Ignore")) return;
  const Transform& piece = meshFilter->transform();
  GameObject* instance = RequestEffect(EffectType::Crumble, piece.position(), piece.rotation());
  if (!instance) return;
  if (auto* particles = instance->GetComponent<ParticleSystem>()) {
    // The instance is not a child of the piece, so it has to be given the piece's world scale
    // explicitly.
    particles->shape.scale = piece.lossyScale();
    particles->shape.mesh = meshFilter->sharedMesh();
  }
  // Set before the instance is switched on: a physics step without a target would make the link
  // dismiss the particles.
  if (auto* link = instance->GetComponent<LinkParticleEmitterToObject>()) link->target = meshFilter->gameObject();
  instance->SetActive(true);
}

void EffectManager::Shadow(Collider* collider) {
  if (!collider || !ShadowDecalsEnabled()) return;
  if (auto* decal = RequestEffect<OverlayProjector>(EffectType::Decal, Vector3::zero())) decal->Activate(collider);
}

// Lifts the pin by an amount per disaster type, to which RequestEffect adds the template's own
// offset. An earthquake obstacle at y = 2 asks for 3.5; a lightning rod with its pinnacle at y =
// 10 asks for 4.5, measured down from the top. Other types use the obstacle's position. The popup
// is returned even when no sprite was found, but then it has not been played; null means that none
// could be made.
WorldspacePopup* EffectManager::RequestPin(const IObstacle& obstacle) {
  Vector3 position = obstacle.Position();
  const DisasterType type = obstacle.DisasterType();
  switch (type) {
    case DisasterType::Earthquake: position.y += 1.5f; break;
    case DisasterType::Tornado: position.y += 4.5f; break;
    case DisasterType::Rain: position.y += 3.0f; break;
    case DisasterType::Lightning:
      if (const auto* rod = dynamic_cast<const ILightningRod*>(&obstacle)) {
        position = rod->PinnaclePosition() - Vector3(0, 5.5f, 0);
      } else {
        Log::Warning("A lightning defense at ({0}, {1}, {2}) is no lightning rod; its pin stands at its position",
                     position.x, position.y, position.z);
      }
      break;
    default: break;
  }
  auto* popup = RequestEffect<WorldspacePopup>(EffectType::PopupPin, position);
  SpriteRef sprite;
  if (popup && TryGetSprite(type, sprite)) popup->Play(sprite, TweenBase::Direction::Forward);
  return popup;
}

void EffectManager::PlaySoundEffect(OneOffSoundEffectType type, const Vector3& position, float volume) {
  const AudioClipRef* clip = oneOffClips.Find(type);
  // A key without an entry, or with an empty clip, is passed over silently.
  if (clip && *clip) PlaySoundEffect(clip->shared(), position, volume, 1.0f);
}

void EffectManager::PlaySoundEffect(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume,
                                    float pitch) {
  if (auto* player = RequestEffect<OneOffSoundEffect>(EffectType::OneOffSoundEffect, position))
    player->Play(clip, volume, pitch);
}

void EffectManager::QueuePopup(const std::string& content, const Vector3& position, float scale) {
  // A disabled service would queue for ever: its show routine has ended.
  if (!enableQueuedPopups || !isActiveAndEnabled()) return;
  // The deque is created once and then kept, since the running show holds a reference to it.
  if (!*popupQueue_) popupQueue_->emplace();
  auto* popup = RequestEffect<WorldspacePopupText>(EffectType::PopupText, position);
  if (!popup) return;
  // The instance and its text are made now; the show plays it when its turn comes.
  popup->Set(content, scale);
  (*popupQueue_)->emplace_back(popup);
  // Starts the show only when none is running; two shows would take popups from the same queue and
  // break the spacing.
  if (!popupSequenceHandle_->IsRunning()) *popupSequenceHandle_ = StartRoutine(ShowPopupsSequence());
}

// Plays the front popup, then pauses for a time that shrinks as more are waiting. Disabling the
// component ends the loop; entries still queued stay there until a later QueuePopup starts the
// show again. A popup destroyed while queued is skipped, though its pause still takes place.
Routine EffectManager::ShowPopupsSequence() {
  std::deque<Handle<WorldspacePopupText>>& queue = **popupQueue_;
  while (enabled() && !queue.empty()) {
    WorldspacePopupText* popup = queue.front().Get();
    queue.pop_front();
    const int waiting = static_cast<int>(queue.size());
    if (popup) {
      // With a hold time of 2, a modifier of 0.25 and a minimum of 0.5, three waiting popups give
      // 1.25, and eight give 0, raised to 0.5.
      popup->holdTime =
          std::max(queuedPopupMinHoldTime, popup->holdTime - queuedPopupHoldTimeModifier * static_cast<float>(waiting));
      popup->Play(TweenBase::Direction::Forward);
    }
    if (waiting == 0) {
      // The routine sleeps here instead of ending, so its handle still counts as running and
      // QueuePopup does not start another. A popup queued during the sleep is shown without the
      // usual delay.
      co_await WaitUntil([this, &queue] { return !queue.empty() || !enabled(); });
    } else {
      // With a delay of 0.5 and a modifier of 0.1, three waiting give 0.2 seconds. Five or more
      // leave nothing, and the one-frame wait then keeps the whole queue from being played in the
      // same frame.
      const float wait = queuedPopupDelay - queuedPopupDelayModifier * static_cast<float>(waiting);
      if (wait > 0.0f)
        co_await WaitForSeconds(wait);
      else
        co_await NextFrame();
    }
  }
  // The handle clears, so that the next queued popup starts the show again.
  *popupSequenceHandle_ = {};
}

// Shows the teleport effect at the object's place and switches the object on after the delay. The
// handle is resolved again after the wait, as the object may have been destroyed meanwhile.
Routine EffectManager::TeleportSequence(Handle<GameObject> instance) {
  GameObject* g = instance.Get();
  if (!g) co_return;
  if (GameObject* teleport = RequestEffect(EffectType::Teleport, g->transform().position())) teleport->SetActive(true);
  co_await WaitForSeconds(teleportInDelay);
  if (GameObject* later = instance.Get()) later->SetActive(true);
}

Routine EffectManager::TeleportObstacle(Handle<GameObject> instance) {
  GameObject* g = instance.Get();
  IObstacle* obstacle = g ? g->GetComponent<IObstacle>() : nullptr;
  if (!obstacle) co_return;
  // Done before the teleport sequence, so the factory's delay is already 0 when the object is
  // switched on.
  if (obstacle->DisasterType() == DisasterType::Tree)
    if (auto* factory = g->GetComponent<FactoryStartup>()) factory->startupDelay = 0.0f;
  // Waits for the whole sequence, so the two delays add up: with 1 and 0.5 seconds the pin comes
  // about 1.5 seconds after the start.
  co_await StartRoutine(TeleportSequence(instance));
  co_await WaitForSeconds(obstaclePinDelay);
  GameObject* later = instance.Get();
  // An object whose destruction has been requested can still be reached through its handle, hence
  // the second test.
  if (!later || later->isDestroyRequested()) co_return;
  // Looked up anew after the waits; an obstacle with no integrity left gets no pin.
  if (IObstacle* o = later->GetComponent<IObstacle>(); o && o->Integrity() > 0.0f) RequestPin(*o);
}

// Succeeds only if the entry exists and holds a sprite, so an entry left empty counts as missing.
// The other sprite and texture lookups follow the same rule.
bool EffectManager::TryGetSprite(DisasterType type, SpriteRef& sprite) const {
  return disasterSprites.TryGetValue(type, sprite) && sprite;
}

bool EffectManager::TryGetSprite(DamageType type, SpriteRef& sprite, DamageSpriteType kind) const {
  switch (kind) {
    case DamageSpriteType::Damage: return damageSprites.TryGetValue(type, sprite) && sprite;
    case DamageSpriteType::Obstacle: return obstacleSprites.TryGetValue(type, sprite) && sprite;
  }
  // Reached only by a value outside the two handled kinds, such as a number cast to the enum.
  throw std::invalid_argument("EffectManager.TryGetSprite: sprite kind " + std::to_string(static_cast<int>(kind)) +
                              " is not supported");
}

bool EffectManager::TryGetSprite(LandmarkType type, SpriteRef& sprite) const {
  return landmarkSprites.TryGetValue(type, sprite) && sprite;
}

bool EffectManager::TryGetUpgradeTexture(UpgradeType type, TextureRef& texture) const {
  return upgradeTextures.TryGetValue(type, texture) && texture;
}

bool EffectManager::TryGetExpressionTexture(VegasSphereExpression expression, TextureRef& texture) const {
  return faceTextures.TryGetValue(expression, texture) && texture;
}

// Any entry counts here, as a colour has no empty state to test for.
bool EffectManager::TryGetTornadoColor(TornadoType type, Color& color) const {
  return tornadoColors.TryGetValue(type, color);
}

// Picks a random clip other than the last one without drawing twice. With 4 clips and a last index
// of 1 the draw gives 0, 1 or 2; values from 1 up move one further, leaving 0, 2 or 3 with equal
// chance. Two clips therefore alternate. An empty list gives null, and a single clip is repeated
// without touching `lastIndex`.
std::shared_ptr<AudioClip> EffectManager::PickClip(const std::vector<AudioClipRef>& clips, int& lastIndex) {
  const int n = static_cast<int>(clips.size());
  if (n == 0) return nullptr;
  if (n == 1) return clips[0].shared();
  int i = Random::Range(0, n - 1);  // 0..n − 2
  if (i >= lastIndex) ++i;
  lastIndex = i;
  return clips[static_cast<size_t>(i)].shared();
}

// Impacts and scrapes remember their last clip separately, so one kind does not affect the choice
// of the other.
std::shared_ptr<AudioClip> EffectManager::RandomImpactSound() { return PickClip(impactClips, lastImpactClipIndex); }
std::shared_ptr<AudioClip> EffectManager::RandomScrapeSound() { return PickClip(scrapeClips, lastScrapeClipIndex); }

void EffectManager::DescribeType(Reflect::TypeBuilder<EffectManager>& t) {
  t.Base<SerializedBehaviour>();
  t.Field("effectTemplates", &EffectManager::effectTemplates);
  t.Field("instanceParent", &EffectManager::instanceParent);
  t.Field("inactiveParent", &EffectManager::inactiveParent);
  t.Field("impactClips", &EffectManager::impactClips);
  t.Field("scrapeClips", &EffectManager::scrapeClips);
  t.Field("disasterSprites", &EffectManager::disasterSprites);
  t.Field("damageSprites", &EffectManager::damageSprites);
  t.Field("obstacleSprites", &EffectManager::obstacleSprites);
  t.Field("landmarkSprites", &EffectManager::landmarkSprites);
  t.Field("upgradeTextures", &EffectManager::upgradeTextures);
  t.Field("oneOffClips", &EffectManager::oneOffClips);
  t.Field("tornadoColors", &EffectManager::tornadoColors);
  t.Field("faceTextures", &EffectManager::faceTextures);
  t.Field("enableQueuedPopups", &EffectManager::enableQueuedPopups);
  t.Field("queuedPopupDelay", &EffectManager::queuedPopupDelay);
  t.Field("queuedPopupDelayModifier", &EffectManager::queuedPopupDelayModifier);
  t.Field("queuedPopupMinHoldTime", &EffectManager::queuedPopupMinHoldTime);
  t.Field("queuedPopupHoldTimeModifier", &EffectManager::queuedPopupHoldTimeModifier);
  t.Field("teleportInDelay", &EffectManager::teleportInDelay);
  t.Field("obstaclePinDelay", &EffectManager::obstaclePinDelay);
  t.Field("crumbleParticlesEnabled", &EffectManager::crumbleParticlesEnabled);
  t.Field("crumbleParticlesEnabledLevel", &EffectManager::crumbleParticlesEnabledLevel);
  t.Field("shadowDecalsEnabled", &EffectManager::shadowDecalsEnabled);
  t.Field("shadowDecalsEnabledLevel", &EffectManager::shadowDecalsEnabledLevel);
  // The two last-clip indexes are working memory for PickClip, so they are described but not
  // serialized.
  t.Field("lastImpactClipIndex", &EffectManager::lastImpactClipIndex).serialized = false;
  t.Field("lastScrapeClipIndex", &EffectManager::lastScrapeClipIndex).serialized = false;
}

REGISTER_TYPE(EffectManager)

REFLECT_INSTANTIATE(EffectManager)
