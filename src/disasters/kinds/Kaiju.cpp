/*
 * Runs a giant that rises from the ground, hunts buildings and blimps, and sinks away again. Each
 * state has one sequence, started by OnStateChanged: Idle searches for a target, Move watches for
 * other disasters, Attack strikes and Dismiss sinks. FixedUpdate does the walking and turning,
 * switches Move to Attack when the target is near and faced, and counts down the stay. target,
 * targetedBuildings and the punch and flame counters carry the hunt from one sequence to the next.
 * A sequence that changes the state itself must clear sequenceHandle_ first, or OnStateChanged
 * would stop the routine it is being called from.
 */
#include "disasters/kinds/Kaiju.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Helpers.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/Blimp.h"
#include "world/terrain/WorldBehaviour.h"

// The same for every category, but Start has scaled attackRange by then.
float Kaiju::GetRadius(int /*forCategory*/) const { return attackRange; }

void Kaiju::TakeHit() {
  ++hitCount;
  BlendIn(AnimationType::damage);
}

void Kaiju::CrossFadeTo(AnimationType clip) {
  // Clips are found by the enumerator's name, so renaming an enumerator also means renaming its
  // clip; OnValidate reports clips that are not there.
  if (Animation* a = animation.Get()) a->CrossFade(Reflect::EnumName(clip));
}

void Kaiju::BlendIn(AnimationType clip) {
  if (Animation* a = animation.Get()) a->Blend(Reflect::EnumName(clip), 1.0f, 0.1f);
}

void Kaiju::SetClipSpeed(AnimationType clip, float speed) {
  Animation* a = animation.Get();
  if (AnimationState* s = a ? a->GetClip(Reflect::EnumName(clip)) : nullptr) s->speed = speed;
}

// The assigned world comes first, then the manager's. Callers have to cope with null.
City::WorldBehaviour* Kaiju::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  const DisasterManager* m = disasterManager.Get();
  return m ? m->World() : nullptr;
}

Vector3 Kaiju::Surface(const Vector3& point) const {
  const City::WorldBehaviour* w = World();
  // Without a world the point comes back unchanged, so movement goes on at its present height.
  return w ? w->GetWorldPositionAtSurface(point) : point;
}

Vector3 Kaiju::BodyPosition() const {
  const Rigidbody* b = rigidbody.Get();
  // Read from the body when there is one, since MoveBody also moves the body and not the
  // transform.
  return b ? b->position() : transform().position();
}

void Kaiju::MoveBody(const Vector3& p, const Quaternion& r) {
  if (Rigidbody* b = rigidbody.Get()) {
    b->MovePosition(p);
    b->MoveRotation(r);
  } else {
    transform().SetPositionAndRotation(p, r);
  }
}

Vector3 Kaiju::ClampToMap(const Vector3& point) const {
  const City::WorldBehaviour* w = World();
  if (!w) return point;
  const int last = w->tileMapSize() - 1;
  const Vector3 lo = w->GetWorldPositionFromTile(0, 0);
  const Vector3 hi = w->GetWorldPositionFromTile(last, last);
  // The corners are ordered per axis first, because std::clamp needs its low bound not to exceed
  // its high bound. The height is left alone.
  return Vector3(std::clamp(point.x, std::min(lo.x, hi.x), std::max(lo.x, hi.x)), point.y,
                 std::clamp(point.z, std::min(lo.z, hi.z), std::max(lo.z, hi.z)));
}

void Kaiju::Start() {
  BaseStart();
  targetedBuildings.clear();
  const float t = Intensity();
  scale = scaleRange.Lerp(t);
  transform().SetLocalScale(Vector3(scale, scale, scale));
  // The authored ranges and heights hold for the smallest scale. They are multiplied in place, so
  // running this twice on one instance would enlarge them twice.
  const float ratio = scale / scaleRange.min;
  defaultSearchRadius *= ratio;
  attackRange *= ratio;
  flamethrowerRange *= ratio;
  flamethrowerRadius *= ratio;
  // Rounded up to whole storeys: a ratio of 1.5 turns a height of 5 into 8.
  reachableBuildingHeight = static_cast<int>(std::ceil(ratio * static_cast<float>(reachableBuildingHeight)));
  stompableBuildingHeight = static_cast<int>(std::ceil(ratio * static_cast<float>(stompableBuildingHeight)));
  duration = durationRange.Lerp(t);
  if (ParticleSystemManager* p = particleSystemManager.Get()) {
    p->Initiate();
    // The flamethrower is set up here but stays silent until an attack turns it on.
    p->SetIsEmitting(false);
  }
  SetClipSpeed(AnimationType::damage, 0.5f);
  InitiateAllSubsystems();
  if (animateSpawn) {
    // Keeps FixedUpdate away during the rise; it would put the body straight onto the surface.
    isSpawned = false;
    riseHandle_ = StartRoutine(SpawnSequence());
  } else {
    isSpawned = true;
    // Called directly, because SetState ignores a value equal to the present one and no sequence
    // would start.
    OnStateChanged(state_);
  }
}

void Kaiju::SpawnEffect(const Vector3& at) const {
  const GameObject* source = spawnEffectTemplate.Get();
  if (!source) return;
  const Quaternion turn =
      source->transform().rotation() * Quaternion::AngleAxis(Random::Range(0.0f, 360.0f), Vector3::up());
  // Placed under the giant's parent and not under the giant, so the effect stays put while the
  // body moves on.
  GameObject* effect = ::Instantiate(*source, at, turn, transform().parent());
  if (effect)
    if (auto* s = effect->GetComponent<ScalableSystem>()) s->InitiateAllSubsystems();
}

// The rise: from under the ground to the surface point in `spawnDuration`,
// a ground effect every iteration; then the water modifier, the hit, a rest.
Routine Kaiju::SpawnSequence() {
  const Vector3 start = BodyPosition();
  // The end point is fixed once at the start, so the rise goes straight up to it.
  const Vector3 top = Surface(start);
  const Vector3 from = top - Vector3::up() * verticalOffset;
  ++riseCount;
  float elapsed = 0.0f, nextEffect = 0.0f;
  // A spawnDuration of 0 skips the loop, and with it the division by that duration.
  while (elapsed < spawnDuration) {
    if (elapsed >= nextEffect) {
      SpawnEffect(top);
      // With a duration of 2 seconds and an iteration of 0.5, effects come at about 0, 0.5, 1 and
      // 1.5 seconds.
      nextEffect += flamethrowerIterationTime;
    }
    MoveBody(Vector3::Lerp(from, top, elapsed / spawnDuration), transform().rotation());
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
  // The loop ends before its fraction reaches 1, so the last bit is set exactly here.
  MoveBody(top, transform().rotation());
  // From here on FixedUpdate holds the body on the ground and the stay counts down, also during
  // the rest below.
  isSpawned = true;
  if (HYDRIX::HydrixModifier* water = hydrixModifier.Get()) water->SetEnabled(true);
  SetClipSpeed(AnimationType::damage, 0.2f);
  TakeHit();
  co_await WaitForSeconds(2.0f);
  SetClipSpeed(AnimationType::damage, 0.5f);
  // Has to be cleared before OnStateChanged, which would otherwise see the rise as still running
  // and return without starting a sequence.
  riseHandle_ = {};
  OnStateChanged(state_);
}

void Kaiju::SetState(State value) {
  if (value == state_) return;
  // Nothing leaves the sink.
  if (state_ == State::Dismiss) return;
  state_ = value;
  OnStateChanged(value);
}

void Kaiju::OnStateChanged(State value) {
  // A change during the rise waits for its end, except the sink, which ends
  // the rise first so that the two moves do not fight.
  if (riseHandle_.IsRunning()) {
    // The new state is already stored, and the end of SpawnSequence starts whatever is stored
    // then.
    if (value != State::Dismiss) return;
    StopRoutine(riseHandle_);
    riseHandle_ = {};
  }
  // At most one sequence runs at a time. This ends one that was interrupted from outside, such as
  // the watch in Move when FixedUpdate starts an attack.
  if (sequenceHandle_.IsRunning()) StopRoutine(sequenceHandle_);
  sequenceHandle_ = {};
  // Attack keeps the idle clip as its base; AttackSequence blends the punch in over it.
  CrossFadeTo(value == State::Move ? AnimationType::run
                                   : (value == State::Dismiss ? AnimationType::die : AnimationType::idle));
  switch (value) {
    case State::Idle: sequenceHandle_ = StartRoutine(FindTargetSequence()); break;
    case State::Move: sequenceHandle_ = StartRoutine(MonitorForDisastersSequence()); break;
    case State::Attack: sequenceHandle_ = StartRoutine(AttackSequence()); break;
    case State::Dismiss: sequenceHandle_ = StartRoutine(DismissSequence()); break;
  }
}

bool Kaiju::TargetIsValid(const City::SimpleBuildingBehaviour& building) const {
  const DisasterManager* m = disasterManager.Get();
  // A building already on fire is left alone. Without a manager none counts as burning.
  return building.integrity > 0.0f && building.IsComplete() && !(m && m->IsOnFire(building));
}

bool Kaiju::TargetIsValid(const GameObject* candidate) const {
  if (!candidate) return false;
  if (const auto* b = candidate->GetComponent<City::SimpleBuildingBehaviour>()) return TargetIsValid(*b);
  if (const auto* blimp = candidate->GetComponent<City::Blimp>()) {
    const Vector3 p = candidate->transform().position();
    // A blimp may be a little outside the map: with a search radius of 40 it counts up to 10 units
    // past the edge. Over the map the distance is 0.
    return blimp->integrity > 0.0f && Helpers::BeelineDistance(p, ClampToMap(p)) < 0.25f * defaultSearchRadius;
  }
  return false;
}

// Finds the nearest valid building within the radius that was not targeted before; on failure
// building is null.
bool Kaiju::TryGetBuilding(float radius, City::SimpleBuildingBehaviour*& building) const {
  building = nullptr;
  const Vector3 here = BodyPosition();
  float best = std::numeric_limits<float>::infinity();
  for (Collider* c : Physics::OverlapSphere(here, radius, 1 << BuildingLayer)) {
    auto* b = c ? c->GetComponentInParent<City::SimpleBuildingBehaviour>() : nullptr;
    if (!b || !TargetIsValid(*b) || targetedBuildings.count(b->PositionKey())) continue;
    // The same height band that AttackSequence burns: with limits 2 and 5 these are heights 3 and
    // 4.
    const bool flamed = stompableBuildingHeight < b->height && b->height < reachableBuildingHeight;
    // Once there are more flame attacks than punches, such buildings are passed over until a punch
    // evens the count.
    if (keepFlamethrowerCountBelowPunchCount && flamed && flamethrowerCount > punchCount) continue;
    // Squared distances are enough to compare and save the root.
    const float d = Helpers::BeelineDirection(here, b->transform().position()).sqrMagnitude();
    if (d < best) {
      best = d;
      building = b;
    }
  }
  return building != nullptr;
}

Routine Kaiju::FindTargetSequence() {
  // Every new search starts small again, whatever the last one had grown to.
  searchRadius_ = defaultSearchRadius;
  for (;;) {
    if (state_ != State::Idle) co_return;
    co_await WaitForSeconds(0.5f);
    // Blimps go before buildings and are not bound to the search radius.
    City::Blimp* blimp = FindFirstObjectOfType<City::Blimp>();
    if (blimp && TargetIsValid(blimp->gameObject())) {
      target = blimp->gameObject();
      sequenceHandle_ = {};
      SetState(State::Move);
      co_return;
    }
    City::SimpleBuildingBehaviour* found = nullptr;
    if (TryGetBuilding(searchRadius_, found)) {
      target = found->gameObject();
      // Recorded when chosen, not when destroyed, so a building is not picked twice even if the
      // attack is broken off. FixedUpdate also counts these entries.
      targetedBuildings.insert(found->PositionKey());
      sequenceHandle_ = {};
      SetState(State::Move);
      co_return;
    }
    // A miss widens the circle by 5, and the next look comes 2.5 seconds later.
    searchRadius_ += 5.0f;
    const City::WorldBehaviour* w = World();
    const float width = w ? static_cast<float>(w->tileMapSize() * w->worldData.tileWidth) : 0.0f;
    // Nothing left within the map's width means leaving. From 40 on a map 100 wide, the thirteenth
    // miss reaches 105 and ends the search. Without a world the first miss does.
    if (searchRadius_ > width) {
      sequenceHandle_ = {};
      SetState(State::Dismiss);
      co_return;
    }
    co_await WaitForSeconds(2.0f);
  }
}

Routine Kaiju::MonitorForDisastersSequence() {
  while (state_ == State::Move) {
    const DisasterManager* m = disasterManager.Get();
    if (m) {
      const Vector3 here = BodyPosition();
      // An earthquake is looked for first, a tornado only if there is none.
      const Disaster* covering = m->GetClosest(::DisasterType::Earthquake, here, true);
      if (!covering) covering = m->GetClosest(::DisasterType::Tornado, here, true);
      if (covering) {
        sequenceHandle_ = {};
        // Gives up the walk. The abandoned building stays in targetedBuildings, so the next search
        // picks another.
        SetState(State::Idle);
        co_return;
      }
    }
    co_await WaitForSeconds(0.5f);
  }
}

void Kaiju::SetFlamethrower(bool on) const {
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(on);
}

Routine Kaiju::AttackSequence() {
  co_await WaitForSeconds(1.0f);
  GameObject* aim = target.Get();
  // The target may have been destroyed or set alight during the wait, so it is checked again.
  if (!TargetIsValid(aim)) {
    Log::Warning("attempting to attack invalid or missing target " + (aim ? aim->name() : std::string()));
    target = nullptr;
    sequenceHandle_ = {};
    SetState(State::Idle);
    co_return;
  }
  const auto* building = aim->GetComponent<City::SimpleBuildingBehaviour>();
  // The height is copied now, since the building may be gone after the waits below. A target that
  // is no building counts as height 0.
  const int h = building ? building->height : 0;
  // With limits 2 and 5, height 5 and up is punched and 3 or 4 is burned; lower buildings are left
  // to the contact while walking.
  if (h >= reachableBuildingHeight) {
    // The clip swings the fist into the building: its contact destroys it.
    BlendIn(AnimationType::attack1);
    co_await WaitForSeconds(0.5f);
    ++punchCount;
  } else if (h > stompableBuildingHeight) {
    co_await WaitForSeconds(1.0f);
    SetFlamethrower(true);
    // Rounded rather than cut off, so a quotient such as 2.9999 still gives 3 bursts.
    const int n = static_cast<int>(std::nearbyint(flamethrowerTime / flamethrowerIterationTime));
    // Tiles lit during this attack. Each burst lights at most one new tile, the nearest, so the
    // fire works its way outward along the jet.
    std::unordered_set<City::MapTile> burned;
    for (int i = 0; i < n; ++i) {
      // Read anew for each burst, so the sweep follows the nozzle as the body moves.
      const Transform& origin = particleSystemManager.Get() ? particleSystemManager->transform() : transform();
      // What the sweep starts inside counts as hit at its start, before all it
      // meets on the way, nearest first as the overlap lists it.
      std::vector<RaycastHit> hits;
      for (Collider* c : Physics::OverlapSphere(origin.position(), flamethrowerRadius, flamethrowerLayerMask)) {
        RaycastHit inside;
        inside.collider = c;
        // An overlap has no contact point, so the collider's own position chooses the tile.
        inside.point = c->transform().position();
        hits.push_back(inside);
      }
      for (const RaycastHit& hit : Physics::SphereCastAll(origin.position(), flamethrowerRadius, origin.forward(),
                                                          flamethrowerRange, flamethrowerLayerMask))
        hits.push_back(hit);
      // Stable, so hits at equal distance keep the order in which they were collected, overlaps
      // first.
      std::stable_sort(hits.begin(), hits.end(),
                       [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
      const City::WorldBehaviour* w = World();
      DisasterManager* m = disasterManager.Get();
      for (const RaycastHit& hit : hits) {
        // Without a world or manager the burst lights nothing, but the jet still runs its full
        // time.
        if (!w || !m) break;
        const City::MapTile tile = w->GetTileFromWorldPosition(hit.point);
        if (burned.count(tile)) continue;
        m->RequestFire(tile, flamethrowerMinFuel);
        burned.insert(tile);
        break;
      }
      co_await WaitForSeconds(flamethrowerIterationTime);
    }
    SetFlamethrower(false);
    ++flamethrowerCount;
  }
  co_await WaitForSeconds(1.0f);
  target = nullptr;
  sequenceHandle_ = {};
  SetState(State::Idle);
}

Routine Kaiju::DismissSequence() {
  // The sink can interrupt an attack while the jet is on, and the stopped sequence no longer turns
  // it off.
  SetFlamethrower(false);
  // Stops FixedUpdate, which would lift the body back to the surface at each step.
  isSpawned = false;
  const Vector3 start = BodyPosition();
  const Vector3 to = Surface(start) - Vector3::up() * verticalOffset;
  float elapsed = 0.0f, nextEffect = 0.0f;
  const auto effectPoint = [this] {
    // The effect appears behind the body, further back the larger the giant is.
    return Surface(BodyPosition() - transform().forward() * (2.0f * transform().localScale().z));
  };
  while (elapsed < spawnDuration) {
    if (elapsed >= nextEffect) {
      SpawnEffect(effectPoint());
      nextEffect += flamethrowerIterationTime;
    }
    MoveBody(Vector3::Lerp(start, to, elapsed / spawnDuration), transform().rotation());
    co_await NextFrame();
    elapsed += Time::deltaTime();
  }
  SpawnEffect(effectPoint());
  MoveBody(to, transform().rotation());
  co_await WaitForSeconds(1.0f);
  const auto gameEnd = DependencyLocator::Locate<IGameEnd>();
  // Leaving counts as a win in arcade mode. It is reported before Dismiss, which comes last
  // because this routine belongs to the object being dismissed.
  if (gameEnd.Get() && gameEnd->Mode() == GameMode::ArcadeMode) gameEnd->EndGame(GameEndType::WinComplete);
  Dismiss(true);
}

void Kaiju::FixedUpdate() {
  if (!isSpawned) return;
  const float dt = Time::fixedDeltaTime();
  const Vector3 here = BodyPosition();
  // Follows the ground in every state while spawned, even when standing still.
  Vector3 p = Surface(here);
  Quaternion r = rigidbody.Get() ? rigidbody->rotation() : transform().rotation();
  if (state_ == State::Move) {
    GameObject* aim = target.Get();
    if (!TargetIsValid(aim)) {
      SetState(State::Idle);
    } else {
      const Vector3 d = Helpers::BeelineDirection(here, ClampToMap(aim->transform().position()));
      // A direction of almost no length cannot be normalised, so the identity rotation stands in
      // for it.
      const Quaternion look =
          d.magnitude() > 0.00001f ? Quaternion::LookRotation(d.normalized(), Vector3::up()) : Quaternion::identity();
      // Turns by a share of the remaining angle: about 2% for a step of 0.02 seconds.
      r = Quaternion::Slerp(r, look, dt);
      const float angle = Quaternion::Angle(r, look);
      const auto* b = aim->GetComponent<City::SimpleBuildingBehaviour>();
      // For a building low enough to stomp it does not stop at attackRange but walks on into it,
      // and the contact destroys it.
      if (d.magnitude() > attackRange || (b && b->height <= stompableBuildingHeight)) {
        // Walks along its own heading and not straight at the target, so it approaches in a curve
        // while still turning.
        p = p + (r * Vector3::forward()) * (walkingSpeed * dt);
      } else if (angle < facingTargetAngle) {
        SetState(State::Attack);
      } else {
        // The angle is at least facingTargetAngle here, so the share is at most 1. With 30 degrees
        // left and a limit of 10 it turns a third of the way, 10 degrees in one step.
        r = Quaternion::Slerp(r, look, facingTargetAngle / angle);
      }
    }
  }
  MoveBody(p, r);
  // liveForever only stops this clock; a search that outgrows the map still sends the giant away.
  if (liveForever || state_ == State::Dismiss) return;
  duration -= dt;
  if (duration > 0.0f) return;
  const City::BuildingManager* buildings = disasterManager.Get() ? disasterManager->Buildings() : nullptr;
  const int standing = buildings ? buildings->BuildingCount() : 0;
  // Too few targets so far, with enough buildings standing, extends the stay by spawnDuration.
  // With a minimum of 3, three targets and ten buildings mean staying; a fourth target means
  // leaving.
  if (static_cast<int>(targetedBuildings.size()) <= minTargetCount && standing >= minTargetCount)
    duration += spawnDuration;
  else
    SetState(State::Dismiss);
}

void Kaiju::DestroyTouched(Collider* other, const Vector3& point) const {
  auto* b = other ? other->GetComponentInParent<City::SimpleBuildingBehaviour>() : nullptr;
  // Contacts repeat while they last, so a building already down must not be destroyed again. The
  // state is not asked, so contact during the rise or the sink destroys too.
  if (b && b->integrity > 0.0f) b->Destroy(point);
}

void Kaiju::OnCollisionEnter(const Collision& collision) {
  // The first contact point is read, so a collision that reports none is ignored.
  if (collision.contactCount() > 0) DestroyTouched(collision.collider, collision.GetContact(0).point);
}

// A lasting contact counts like a new one; DestroyTouched ignores the repeats on a building
// already down.
void Kaiju::OnCollisionStay(const Collision& collision) { OnCollisionEnter(collision); }

void Kaiju::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!rigidbody.Get()) Log::Error("{0}: Kaiju.rigidbody: no body", where);
  if (!particleSystemManager.Get()) Log::Error("{0}: Kaiju.particleSystemManager: no flamethrower", where);
  if (flamethrowerLayerMask == 0) Log::Error("{0}: Kaiju.flamethrowerLayerMask: the flamethrower hits nothing", where);
  if (!fist.Get()) Log::Error("{0}: Kaiju.fist: no fist for the punch", where);
  if (const Animation* a = animation.Get()) {
    for (AnimationType clip : Reflect::EnumValues<AnimationType>())
      if (!a->HasClip(Reflect::EnumName(clip)))
        Log::Error("{0}: Kaiju.animation: no clip \"{1}\"", where, Reflect::EnumName(clip));
  } else {
    Log::Error("{0}: Kaiju.animation: no animation with the clips", where);
  }
  // Start divides by the minimum, so it must not be 0. The negated comparisons report NaN as well.
  if (!(scaleRange.min > 0.0f) || !(scaleRange.max >= scaleRange.min))
    Log::Error("{0}: Kaiju.scaleRange must be positive and ordered", where);
  if (!std::isfinite(durationRange.min) || !std::isfinite(durationRange.max) || durationRange.max < durationRange.min)
    Log::Error("{0}: Kaiju.durationRange must be finite and ordered", where);
  // Divides the flamethrower time and spaces the ground effects of the rise and the sink.
  if (!(flamethrowerIterationTime > 0.0f)) Log::Error("{0}: Kaiju.flamethrowerIterationTime must be above 0 s", where);
}

void Kaiju::DescribeType(Reflect::TypeBuilder<Kaiju>& t) {
  t.Base<Disaster>();
  t.Field("spawnEffectTemplate", &Kaiju::spawnEffectTemplate);
  t.Field("world", &Kaiju::world);
  t.Field("rigidbody", &Kaiju::rigidbody);
  t.Field("hydrixModifier", &Kaiju::hydrixModifier);
  t.Field("particleSystemManager", &Kaiju::particleSystemManager);
  t.Field("fist", &Kaiju::fist);
  t.Field("animation", &Kaiju::animation);
  // The ranges and heights below are authored for the smallest scale; Start enlarges them on the
  // instance.
  t.Field("scaleRange", &Kaiju::scaleRange);
  t.Field("walkingSpeed", &Kaiju::walkingSpeed);
  t.Field("defaultSearchRadius", &Kaiju::defaultSearchRadius);
  t.Field("attackRange", &Kaiju::attackRange);
  t.Field("facingTargetAngle", &Kaiju::facingTargetAngle);
  t.Field("reachableBuildingHeight", &Kaiju::reachableBuildingHeight);
  t.Field("stompableBuildingHeight", &Kaiju::stompableBuildingHeight);
  t.Field("flamethrowerRange", &Kaiju::flamethrowerRange);
  t.Field("flamethrowerRadius", &Kaiju::flamethrowerRadius);
  t.Field("flamethrowerTime", &Kaiju::flamethrowerTime);
  t.Field("flamethrowerIterationTime", &Kaiju::flamethrowerIterationTime);
  t.Field("flamethrowerMinFuel", &Kaiju::flamethrowerMinFuel);
  t.Field("flamethrowerLayerMask", &Kaiju::flamethrowerLayerMask);
  t.Field("animateSpawn", &Kaiju::animateSpawn);
  t.Field("spawnDuration", &Kaiju::spawnDuration);
  t.Field("liveForever", &Kaiju::liveForever);
  t.Field("durationRange", &Kaiju::durationRange);
  t.Field("keepFlamethrowerCountBelowPunchCount", &Kaiju::keepFlamethrowerCountBelowPunchCount);
  t.Field("minTargetCount", &Kaiju::minTargetCount);
}

REGISTER_TYPE(Kaiju)
