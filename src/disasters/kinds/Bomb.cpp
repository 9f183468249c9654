/*
 * Runs an explosion on three clocks that begin together once the strengths are worked out at the
 * start. Physics steps push and burn bodies with a force that follows a falloff curve; frame
 * updates widen a shockwave that puts out fires and breaks up tornadoes and meteors; a routine
 * clears woodland ring by ring, lowers the terrain and finally ends the bomb. They share the blast
 * radius and the elapsed time, so nothing may act before the start has finished.
 */
#include "disasters/kinds/Bomb.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "control/records/ShakeRequest.h"
#include "disasters/kinds/BombWater.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/DisasterManager.h"
#include "disasters/kinds/Meteor.h"
#include "disasters/kinds/Tornado.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/TweenBase.h"
#include "world/records/Damage.h"
#include "world/terrain/WorldBehaviour.h"

namespace {
float Horizontal(const Vector3& a, const Vector3& b) {
  const float x = a.x - b.x, z = a.z - b.z;
  return std::sqrt(x * x + z * z);
}

// The win is given only in arcade mode, and a scene without a game end is left alone.
void WinInArcade() {
  IGameEnd* end = DependencyLocator::Locate<IGameEnd>().Get();
  if (end && end->Mode() == GameMode::ArcadeMode) end->EndGame(GameEndType::Win);
}
}  // namespace

City::WorldBehaviour* Bomb::World() const {
  if (City::WorldBehaviour* w = world.Get()) return w;
  if (const DisasterManager* m = disasterManager.Get()) return m->World();
  return nullptr;
}

// The bomb's own manager is tried first, then the disaster manager's, then the located one; the
// result can still be null, so callers test it.
EffectManager* Bomb::Effects() const {
  if (EffectManager* e = effectManager.Get()) return e;
  if (const DisasterManager* m = disasterManager.Get())
    if (EffectManager* e = m->effectManager.Get()) return e;
  return DependencyLocator::Locate<EffectManager>().Get();
}

// The curve is read at the elapsed share of the duration: 1 second of 4 reads it at 0.25. A
// duration of 0 or less gives no force at all.
float Bomb::Falloff() const { return duration > 0.0f ? forceFalloffCurve.Evaluate(ElapsedTime() / duration) : 0.0f; }

// Damage per second falls in a straight line to 0 at the blast radius. With falloff 0.8, damage
// 100, radius 20 and d 5 it is 0.8 x 100 x 0.75 = 60. A zero radius counts as full reach and does
// no damage.
float Bomb::DamageRate(float d) const {
  const float reach = blastRadius > 0.0f ? Mathf::Clamp01(d / blastRadius) : 1.0f;
  return Falloff() * damage * (1.0f - reach);
}

// The ring grows evenly: radius 20 over 2 seconds has reached 5 after half a second. It reads 0
// once the wave is done.
float Bomb::ShockwaveRadius() const {
  if (shockwaveDone_ || !(shockwaveDuration > 0.0f)) return 0.0f;
  return blastRadius * Mathf::Clamp01(ElapsedTime() / shockwaveDuration);
}

// Both corners are inclusive. Centre (2, 50) with n 5 on 100 tiles gives x 0 to 7 and y 45 to 55.
// A centre far enough outside gives a first index above the last, so the callers' loops do
// nothing.
Bomb::TileSquare Bomb::ClippedSquare(int x, int y, int n, int tiles) {
  const int last = tiles - 1;
  return TileSquare{std::max(0, x - n), std::max(0, y - n), std::min(last, x + n), std::min(last, y + n)};
}

void Bomb::Start() {
  BaseStart();
  const float t = Intensity();
  damage = damageRange.Lerp(t) * modifier;
  scale = scaleRange.Lerp(t);
  // The radius derives from the scale, so the scale must be set first; at scale 4 and multiplier 5
  // it is 20.
  blastRadius = scale * scaleToRadiusMultiplier;
  force = forceRange.Lerp(t);
  upwardForce = upwardForceRange.Lerp(t);
  if (AudioSource* sound = audioSource.Get()) sound->SetPitch(audioPitchRange.Lerp(t));
  if (BombFluidSubsystemManager* water = fluidSubsystem.Get()) {
    water->Configure(*this);
    water->Initiate();
  }
  // The water part may also be in this list; it has already been configured and initiated above,
  // so it is skipped here.
  for (const Handle<SubsystemManager>& h : subsystemManagers)
    if (SubsystemManager* part = h.Get(); part && part != fluidSubsystem.Get()) part->Initiate();
  if (GameObject* particles = particleEffect.Get())
    particles->transform().SetLocalScale(particles->transform().localScale() * scale);
  if (IShakeRequest* shake = cameraShake.Get()) {
    shake->SetCategory(category);
    shake->Activate();
  }
  Flash(t);
  // Until this is set, FixedUpdate and Update return at once, so neither runs with strengths not
  // yet worked out.
  started_ = true;
  StartRoutine(EndDisasterSequence());
}

void Bomb::Flash(float intensity) {
  const GameObject* source = screenFlashEffectTemplate.Get();
  if (!source) return;
  GameObject* flash = ::Instantiate(*source, source->transform().parent(), false);
  flash->transform().SetLocalPosition(Vector3::zero());
  // A weak bomb flashes for half as long as the strongest.
  const float stretch = 0.5f + 0.5f * Mathf::Clamp01(intensity);
  // Inactive children are searched too, since the copy is only activated after its durations are
  // changed. At intensity 0.5 a 1 second tween lasts 0.75.
  std::vector<TweenBase*> tweens = flash->GetComponentsInChildren<TweenBase>(true);
  if (tweens.empty()) {  // nothing would ever fade it: no flash rather than a white screen
    Object::Destroy(flash);
    return;
  }
  for (TweenBase* tween : tweens) tween->duration *= stretch;
  flash->SetActive(true);
  flash_ = flash;
  // The copy goes once its last tween has faded it out.
  auto left = std::make_shared<size_t>(tweens.size());
  // The callbacks share one counter that already holds the full number of tweens before the first
  // one plays, so an early finish cannot destroy the copy too soon. The handle lets the last
  // callback find out whether the copy still exists.
  const Handle<GameObject> copy = flash;
  for (TweenBase* tween : tweens) {
    tween->OnFinished.Add([left, copy] {
      if (*left > 0 && --*left == 0)
        if (GameObject* g = copy.Get()) Object::Destroy(g);
    });
    tween->Play(true, TweenBase::Direction::Forward);
  }
}

void Bomb::FixedUpdate() {
  if (!IsLive() || !started_) return;
  Blast(Time::fixedDeltaTime());
}

void Bomb::Blast(float dt) {
  const Vector3 at = transform().position();
  const float f = Falloff();
  // A body with several colliders in reach is pushed and burnt once per
  // collider, as the city's explosions do.
  for (Collider* c : Physics::OverlapSphere(at, blastRadius, mask)) {
    Rigidbody* body = c->attachedRigidbody();
    if (!body) continue;
    // Acceleration mode ignores mass, so light and heavy bodies are pushed alike. Push and lift
    // fade together with the falloff.
    body->AddExplosionForce(force * f, at, blastRadius, upwardForce * f, ForceMode::Acceleration);
    auto* target = body->gameObject()->GetComponentInParent<City::IDamageable>();
    if (!target) continue;
    // The distance is to the nearest point of the collider's bounds, so a large building is burnt
    // by its closest side, not its centre. Multiplying by dt turns the rate into this step's
    // damage.
    const float d = (c->ClosestPointOnBounds(at) - at).magnitude();
    target->TakeDamage(DamageRate(d) * dt, ::DamageType::Fire);
  }
}

void Bomb::Update() {
  if (!IsLive() || !started_ || shockwaveDone_) return;
  // The wave acts before it is marked done, so its last pass uses the full blast radius; marked
  // first, the radius would read 0.
  Shockwave();
  if (ElapsedTime() >= shockwaveDuration) shockwaveDone_ = true;
}

// Each pass covers the whole disc and not just its rim, so a fire that starts behind the front is
// put out as well while the wave lasts.
void Bomb::Shockwave() {
  const float ring = ShockwaveRadius();
  const Vector3 at = transform().position();
  DisasterManager* manager = disasterManager.Get();
  City::WorldBehaviour* w = World();
  if (!manager) return;
  if (w) {
    // The square is clipped to the map: a bomb by the border neither aliases
    // keys across it nor reads tiles off the grid.
    const City::MapTile centre = w->GetTileFromWorldPosition(at);
    const TileSquare square = ClippedSquare(centre.x, centre.y, w->GetTileRadius(ring), w->tileMapSize());
    for (int y = square.y0; y <= square.y1; ++y)
      for (int x = square.x0; x <= square.x1; ++x) {
        const City::MapTile tile(x, y);
        if (Horizontal(w->GetWorldPositionFromTile(tile), at) < ring && manager->IsOnFire(tile))
          manager->ExtinguishFire(tile, false);
      }
  }
  for (Disaster* d : manager->GetNearby(::DisasterType::Tornado, at, ring))
    if (auto* tornado = dynamic_cast<Tornado*>(d)) tornado->Dissipate(Vector3::zero());
  // Meteors get a further test in three dimensions: one 30 above the bomb is spared by a ring of
  // 20, even if it is close on the map.
  for (Disaster* d : manager->GetNearby(::DisasterType::Meteor, at, ring))
    if (auto* meteor = dynamic_cast<Meteor*>(d); meteor && (meteor->transform().position() - at).magnitude() < ring)
      meteor->Shatter(Vector3::zero(), ::DamageType::None);
}

// Rings run from 1 to one below the tile radius, with a wait after each. A tile radius of 5 and an
// increment of 0.1 gives 4 rings in 0.4 seconds; a duration of 3 then leaves 2.6 to wait. Rings
// that outlast the duration leave no wait.
Routine Bomb::EndDisasterSequence() {
  float runtime = 0.0f;
  if (City::WorldBehaviour* w = World()) {
    const int tileRadius = w->GetTileRadius(blastRadius);
    for (int r = 1; r < tileRadius; ++r) {
      const Vector3 at = transform().position();
      const City::MapTile centre = w->GetTileFromWorldPosition(at);
      const float reach = w->GetWorldRadius(r);
      const TileSquare square = ClippedSquare(centre.x, centre.y, r, w->tileMapSize());
      for (int y = square.y0; y <= square.y1; ++y)
        for (int x = square.x0; x <= square.x1; ++x) {
          const City::MapTile tile(x, y);
          const Vector3 c = w->GetWorldPositionFromTile(tile);
          // Each ring scans its whole square again; tiles outside the circle or without wood are
          // passed over.
          if (!(Horizontal(c, at) < reach) || !(w->GetWoodValue(tile) > 0.0f)) continue;
          if (EffectManager* effects = Effects())
            if (GameObject* burst = effects->RequestEffect(EffectType::LeafBurst, c))
              for (AudioSource* s : burst->GetComponentsInChildren<AudioSource>(true)) s->SetEnabled(false);
          w->BulldozeTile(tile, true);
        }
      ++ringsDone_;
      co_await WaitForSeconds(tileRadiusIncrementTime);
      runtime += tileRadiusIncrementTime;
    }
    // The crater comes after the last ring, and its depth is driven by the category. Without a
    // world both are skipped, but the bomb still waits out its duration and ends.
    w->LowerTerrain(transform().position(), category, true);
  }
  craterDone_ = true;
  co_await WaitForSeconds(std::max(0.0f, duration - runtime));
  WinInArcade();
  Dismiss(true);
}

void Bomb::OnValidate() {
  const std::string where = DataPlace(*this);
  if (forceFalloffCurve.keys.empty()) Log::Error("{0}: Bomb.forceFalloffCurve: no curve", where);
  // An empty mask makes the overlap query find nothing, so the blast would neither push nor burn.
  if (mask == 0) Log::Error("{0}: Bomb.mask: reaches nothing", where);
  if (!(duration > 0.0f)) Log::Error("{0}: Bomb.duration must be above 0", where);
  if (const GameObject* flash = screenFlashEffectTemplate.Get();
      flash && flash->GetComponentsInChildren<TweenBase>(true).empty())
    Log::Error("{0}: Bomb.screenFlashEffectTemplate: the flash has no tween", where);
}

void Bomb::DescribeType(Reflect::TypeBuilder<Bomb>& t) {
  t.Base<Disaster>();
  t.Field("world", &Bomb::world);
  t.Field("effectManager", &Bomb::effectManager);
  t.Field("fluidSubsystem", &Bomb::fluidSubsystem);
  t.Field("particleEffect", &Bomb::particleEffect);
  t.Field("screenFlashEffectTemplate", &Bomb::screenFlashEffectTemplate);
  t.Field("audioSource", &Bomb::audioSource);
  t.Field("cameraShake", &Bomb::cameraShake);
  t.Field("mask", &Bomb::mask);
  t.Field("damageRange", &Bomb::damageRange);
  t.Field("scaleRange", &Bomb::scaleRange);
  t.Field("forceRange", &Bomb::forceRange);
  t.Field("upwardForceRange", &Bomb::upwardForceRange);
  t.Field("forceFalloffCurve", &Bomb::forceFalloffCurve);
  t.Field("audioPitchRange", &Bomb::audioPitchRange);
  t.Field("duration", &Bomb::duration);
  t.Field("shockwaveDuration", &Bomb::shockwaveDuration);
  t.Field("scaleToRadiusMultiplier", &Bomb::scaleToRadiusMultiplier);
  t.Field("tileRadiusIncrementTime", &Bomb::tileRadiusIncrementTime);
  // These values are worked out in Start, so they are exposed but not saved. The blast radius is
  // registered under the shorter name "radius".
  t.Field("damage", &Bomb::damage).serialized = false;
  t.Field("scale", &Bomb::scale).serialized = false;
  t.Field("radius", &Bomb::blastRadius).serialized = false;
  t.Field("force", &Bomb::force).serialized = false;
  t.Field("upwardForce", &Bomb::upwardForce).serialized = false;
}

REGISTER_TYPE(Bomb)
