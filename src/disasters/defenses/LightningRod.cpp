/*
 * Draws lightning bolts to a rod's tip, plays out the strike, and breaks the rod when it is worn
 * down or tips over. A bolt inside the zone is moved onto the tip by Redirect, and Strike then
 * starts a timed routine that sends a ball down to the ground and disperses the charge. TakeDamage
 * and the tilt check both end in Destroy, which runs its work once, guarded by `destroying_`. The
 * pieces are moved out of the rod's hierarchy, while the rod's own object stays long enough for a
 * strike under way to finish.
 */
#include "disasters/defenses/LightningRod.h"

#include <algorithm>
#include <cmath>

#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/BallLightning.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/records/ElectricDischarge.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshShatter.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Colors.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/ui/WorldMarkers.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
// Layer the body is put on as it breaks, ahead of any change made by ChangeLayerOnDelay.
constexpr int kDestroyedLayer = 13;
}

// Start does its setup only with integrity above zero, and TakeDamage ignores a rod at zero, so
// this has to be filled before either runs.
void LightningRod::Awake() { integrity = maxIntegrity; }

::EffectManager* LightningRod::Effects() const {
  // The assigned handle wins over the locator. The located manager is not stored, so the lookup is
  // repeated on each call, and the result can be null: callers check it.
  if (::EffectManager* e = effectManager.Get()) return e;
  return DependencyLocator::Locate<::EffectManager>().Get();
}

// Same order as Effects(): the handle, then the locator, then possibly null. Without a world,
// callers keep the height they started from.
City::WorldBehaviour* LightningRod::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  return DependencyLocator::Locate<City::WorldBehaviour>().Get();
}

void LightningRod::OnEnable() {
  // A second subscription would overwrite `disabledToken_` and leave the first callback impossible
  // to remove.
  if (subscribed_) return;
  // The callback captures `this`, so OnDisable has to take it off again by this token.
  disabledToken_ = disabled.OnValueChanged.Add([this](bool value) {
    if (::EffectManager* e = Effects())
      e->PlaySoundEffect(value ? OneOffSoundEffectType::DisableObstacle : OneOffSoundEffectType::EnableObstacle,
                         Position(), 1.0f);
  });
  subscribed_ = true;
}

void LightningRod::OnDisable() {
  if (!subscribed_) return;
  disabled.OnValueChanged.Remove(disabledToken_);
  subscribed_ = false;
}

void LightningRod::Start() {
  if (integrity <= 0.0f) return;
  materials.clear();
  for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(false))
    if (!r->sharedMaterials().empty()) materials.push_back(r->material());
  // One colour stands for the whole rod: it comes from the first material, and TakeDamage later
  // blends every collected material from it.
  if (!materials.empty() && materials.front()->HasProperty("_Color")) startingColor = materials.front()->color();
  if (ZoneProjector* zone = projector.Get()) zone->Initialize(InfluenceRadius());
  if (ParticleSystemManager* ring = particleSystemManager.Get()) {
    const GameObject* body = instanceParent.Get();
    Vector3 ground = body ? body->transform().position() : transform().position();
    // Raised 0.1 above the terrain so that the ring does not lie in the surface itself. Without a
    // world the height of the body is kept.
    if (const City::WorldBehaviour* w = World()) ground.y = w->GetHeight(ground) + 0.1f;
    ring->transform().SetPosition(ground);
    const float r = InfluenceRadius();
    // The scale is the radius in world units, so the ring's own effect is expected to be one unit
    // in radius.
    ring->transform().SetLocalScale(Vector3(r, r, r));
    ring->gameObject()->SetActive(true);
    ring->Initiate();
    ring->SetIsEmitting(false);  // single bursts only
  }
  // Started last, and only for a rod with integrity left. The loop then runs until the rod breaks,
  // is disabled or loses its body.
  StartRoutine(TipWatch());
}

// Compares the up axis of the breakable body with that of the rod, so a rod standing on a sloped
// parent does not count as fallen while both lean together. After it calls Destroy, the loop ends
// at the next check because `destroying_` is set.
Routine LightningRod::TipWatch() {
  co_await WaitForEndOfFrame();
  while (enabled() && !destroying_ && shatterTool.Get()) {
    const Vector3 rodUp = transform().up();
    const Vector3 bodyUp = shatterTool->transform().up();
    // An axis of almost no length has no direction, so the angle counts as 0 and the rod is taken
    // as upright.
    const float angle = rodUp.sqrMagnitude() * bodyUp.sqrMagnitude() < 1e-30f ? 0.0f : Vector3::Angle(rodUp, bodyUp);
    // A zero vector means that there is no point of impact; Destroy then shatters the body from
    // the rod's own position.
    if (angle > tipAngle) Destroy(Vector3::zero());
    co_await WaitForSeconds(tipCheckTime);
  }
}

// With the default height of 20 and minimum of 5, a building of height 6 gives a rod of 14, and
// one of height 18 gives 5 rather than 2. The result overwrites `height`, so a second call with 6
// would shorten 14 to 8.
void LightningRod::Scale(int buildingHeight) {
  // Shrinks in place: called once, right after the rod is made.
  height = std::max(minHeight, height - static_cast<float>(buildingHeight));
  if (MeshShatter* body = shatterTool.Get()) {
    Vector3 s = body->transform().localScale();
    s.y = height;
    body->transform().SetLocalScale(s);
    // Half the height puts the middle of the stretched body above its foot, with a lift of 0.125:
    // a height of 14 gives 7.125.
    body->transform().SetLocalPosition(Vector3::up() * (height * 0.5f + 0.125f));
  }
  if (GameObject* parent = instanceParent.Get()) {
    Vector3 s = parent->transform().localScale();
    // The inverse cancels the stretch for an object beneath the body: 14 times 1/14 is 1. An
    // offset of `height` in PinnaclePosition then still measures real height. `height` must not be
    // zero here, which a positive `minHeight` ensures.
    s.y = 1.0f / height;
    parent->transform().SetLocalScale(s);
  }
}

Vector3 LightningRod::Position() const { return transform().position(); }

// Converts the radius setting into world units. With no world to ask, half a unit is added to it,
// so a setting of 6 reaches 6.5.
float LightningRod::InfluenceRadius() const {
  if (const City::WorldBehaviour* w = world.Get()) return w->GetWorldRadius(influenceRadius);
  if (const auto w = DependencyLocator::Locate<City::WorldBehaviour>(); w.Get())
    return w->GetWorldRadius(influenceRadius);
  return static_cast<float>(influenceRadius) + 0.5f;
}

// Goes through the body's transform, so the tip follows the body when it moves or leans. Without a
// body it is measured straight up from the rod.
Vector3 LightningRod::PinnaclePosition() const {
  if (const GameObject* body = instanceParent.Get())
    return body->transform().TransformPoint(Vector3(0.0f, height, 0.0f));
  return transform().position() + Vector3(0.0f, height, 0.0f);
}

// Static and written against the interface, so it works for any ILightningRod, not just this
// class. Distance is measured on the ground plane alone; the height of bolt and rod plays no part.
void LightningRod::Redirect(ILightningRod& target, Disaster& disaster) {
  auto* bolt = dynamic_cast<Lightning*>(&disaster);
  if (!bolt) return;
  const Vector3 here = target.Position();
  const float dx = bolt->position.x - here.x, dz = bolt->position.z - here.z;
  if (std::sqrt(dx * dx + dz * dz) >= target.InfluenceRadius()) return;  // strictly inside
  // Its aim point stays where it was.
  bolt->chanceOfFire = 0.0f;
  // Only the transform moves to the tip, turned so that its up axis follows the bolt's normal.
  bolt->transform().SetPositionAndRotation(target.PinnaclePosition(),
                                           Quaternion::FromToRotation(Vector3::up(), bolt->normal));
  bolt->lightningRod = &target;
}

void LightningRod::RespondToDisaster(Disaster& disaster) { Redirect(*this, disaster); }

void LightningRod::Strike(int category) { StartRoutine(StrikeSequence(category)); }

// With the default delays the ball appears 1.6 s after the strike, the ring pulses at 1.9 s and
// the charge disperses at 2.2 s. DestroySequence waits the same total, so a strike begun before
// the destruction has its object for that long.
Routine LightningRod::StrikeSequence(int category) {
  GameObject* body = instanceParent.Get();
  Vector3 ground = body ? body->transform().position() : transform().position();
  // Taken before the first wait and used for both the ball's end and the dispersal, so both stay
  // at the spot below the rod as it stood when struck.
  if (const City::WorldBehaviour* w = World()) ground.y = w->GetHeight(ground);
  co_await WaitForSeconds(buildupDelay + ballLightningDelay);
  if (const GameObject* source = ballLightningTemplate.Get()) {
    // The handle is read again instead of reusing `body`, which may have been destroyed during the
    // wait.
    Transform* parent = instanceParent.Get() ? &instanceParent->transform() : &transform();
    GameObject* ball = Instantiate(*source, PinnaclePosition(), Quaternion::identity(), parent);
    if (auto* b = ball->GetComponent<BallLightning>()) {
      b->start = PinnaclePosition();
      b->end = ground;
      b->category = category;
    }
    // Activated only after start, end and category are set, so the ball does not begin with unset
    // values.
    ball->SetActive(true);
  }
  OnStrike.Invoke(this, category);
  co_await WaitForSeconds(disperseElectricityDelay * 0.5f);
  if (ParticleSystemManager* ring = particleSystemManager.Get()) ring->Emit(1);
  co_await WaitForSeconds(disperseElectricityDelay * 0.5f);
  if (!disperseElectricity) co_return;
  if (::EffectManager* e = Effects())
    if (GameObject* g = e->RequestEffect(EffectType::DisperseElectricity, ground)) {
      // A redirected strike never knocks out the building defenses.
      if (auto* discharge = g->GetComponent<ElectricDischarge>()) discharge->disableObstacles = false;
      if (auto* system = g->GetComponent<ScalableSystem>()) system->category = category;
    }
}

void LightningRod::TakeDamage(float damage, DamageType /*damageType*/) {
  if (integrity <= 0.0f) return;
  // Only positive damage is scaled. With 100 integrity, 30 damage and a modifier of 0.5, 15 is
  // taken off and 85 is left.
  if (damage > 0.0f) {
    City::BuildingManager* b = buildingManager.Get();
    if (!b) b = DependencyLocator::Locate<City::BuildingManager>().Get();
    if (b) damage *= b->DamageModifier();
  }
  integrity -= damage;
  // The lower bound on the divisor prevents a division by zero. At 85 of 100 the colour lies 85%
  // of the way from the damaged brown to the starting colour.
  const float health = std::clamp(integrity / std::max(maxIntegrity, 1e-6f), 0.0f, 1.0f);
  for (const std::shared_ptr<Material>& m : materials)
    if (m) m->SetColor(Color::Lerp(Colors::DamagedBrown, startingColor, health));
  // A rod does not wait for the buildings' maintenance pass.
  if (integrity <= 0.0f) Destroy(Position());
}

void LightningRod::Destroy(const Vector3& position) {
  // Damage and tilting can both lead here, and the breakup must happen once.
  if (destroying_) return;
  destroying_ = true;
  integrity = 0.0f;
  GameObject* rodParent = gameObject()->parent();
  // The pieces go to the rod's own parent, or to the scene root if it has none, so that they
  // outlast the rod's object.
  Transform* outside = rodParent ? &rodParent->transform() : nullptr;
  if (FixedJoint* joint = baseJoint.Get()) {
    // The debris setup needs the joint, so it comes before the joint is destroyed.
    City::SimpleBuildingBehaviour::ConfigureDebris(*joint, DamageType::None, false);
    joint->transform().SetParent(outside, true);
    Object::Destroy(joint);
  }
  // Brought back under the rod before the body leaves. If it hung beneath the body it would go
  // with the debris, and a running strike would measure its tip there.
  if (GameObject* parent = instanceParent.Get()) parent->transform().SetParent(&transform(), true);
  if (GameObject* water = waterContactTrigger.Get()) {
    water->transform().SetParent(&transform(), true);
    Object::Destroy(water);
  }
  if (MeshShatter* body = shatterTool.Get()) {
    GameObject& g = *body->gameObject();
    g.SetLayer(kDestroyedLayer);
    // The extra second applies only to a newly added component; one already on the body keeps its
    // own delay.
    if (!g.GetComponent<ChangeLayerOnDelay>()) g.AddComponent<ChangeLayerOnDelay>()->delay += 1.0f;
    if (!g.GetComponent<City::DestroyedBuildingView>()) {
      // Added first, so that an audio source is present by the time the view is attached.
      if (!g.GetComponent<AudioSource>()) g.AddComponent<AudioSource>();
      g.AddComponent<City::DestroyedBuildingView>();
    }
    body->transform().SetParent(outside, true);
    body->Shatter(position.sqrMagnitude() < 1e-10f ? Position() : position);
  }
  if (ZoneProjector* zone = projector.Get()) zone->Dismiss();
  if (ParticleSystemManager* ring = particleSystemManager.Get()) ring->Dismiss();
  ObstacleManager* registry = obstacleManager.Get();
  if (!registry) registry = DependencyLocator::Locate<ObstacleManager>().Get();
  // Unregistered now, although the object itself may remain for a while to finish its strike.
  if (registry) registry->Remove(*this);
  if (!gameObject()->activeInHierarchy())
    Object::Destroy(gameObject());
  else
    StartRoutine(DestroySequence());
}

Routine LightningRod::DestroySequence() {
  co_await WaitForSeconds(buildupDelay + ballLightningDelay + disperseElectricityDelay);
  Object::Destroy(gameObject());
}

void LightningRod::OnValidate() {
  // Problems are only logged; no value is corrected.
  const std::string where = DataPlace(*this);
  if (!shatterTool.Get()) Log::Error("{0}: LightningRod.shatterTool: no shatter body", where);
  if (!baseJoint.Get()) Log::Error("{0}: LightningRod.baseJoint: no fixed joint on the base piece", where);
  if (!waterContactTrigger.Get()) Log::Error("{0}: LightningRod.waterContactTrigger: no water-contact object", where);
  if (influenceRadius < 1)
    Log::Error("{0}: LightningRod.influenceRadius is {1}; it must be at least 1", where, influenceRadius);
  if (minHeight <= 0.0f) Log::Error("{0}: LightningRod.minHeight is {1}; it must be above 0", where, minHeight);
}

// Registers the references and tuning values. Integrity, the disabled flag, the materials and the
// starting colour are run-time state and are left out.
void LightningRod::DescribeType(Reflect::TypeBuilder<LightningRod>& t) {
  t.Base<Component>();
  t.FullName("LightningRod");
  t.Field("ballLightningTemplate", &LightningRod::ballLightningTemplate);
  t.Field("obstacleManager", &LightningRod::obstacleManager);
  t.Field("world", &LightningRod::world);
  t.Field("buildingManager", &LightningRod::buildingManager);
  t.Field("effectManager", &LightningRod::effectManager);
  t.Field("instanceParent", &LightningRod::instanceParent);
  t.Field("shatterTool", &LightningRod::shatterTool);
  t.Field("baseJoint", &LightningRod::baseJoint);
  t.Field("waterContactTrigger", &LightningRod::waterContactTrigger);
  t.Field("projector", &LightningRod::projector);
  t.Field("particleSystemManager", &LightningRod::particleSystemManager);
  t.Field("influenceRadius", &LightningRod::influenceRadius);
  t.Field("height", &LightningRod::height);
  t.Field("minHeight", &LightningRod::minHeight);
  t.Field("buildupDelay", &LightningRod::buildupDelay);
  t.Field("ballLightningDelay", &LightningRod::ballLightningDelay);
  t.Field("disperseElectricityDelay", &LightningRod::disperseElectricityDelay);
  t.Field("tipCheckTime", &LightningRod::tipCheckTime);
  t.Field("tipAngle", &LightningRod::tipAngle);
  t.Field("maxIntegrity", &LightningRod::maxIntegrity);
  t.Field("disperseElectricity", &LightningRod::disperseElectricity);
}

REGISTER_TYPE(LightningRod)
