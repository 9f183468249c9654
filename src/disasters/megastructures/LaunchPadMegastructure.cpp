/*
 * Watches over a rocket on its pad and decides when the pad gives in to destruction. integrity is
 * the shared state: the watch routine sets it to 0 when the rocket has been shifted or tilted too
 * far, AcceptsDestroy does so when a hit lies within a rocket part, and DestroyBuilding then takes
 * the rocket along. Lightning within the influence radius is moved to the pinnacle and given this
 * object as its rod; Strike plays the discharge. The result of the game is turned round before it
 * reaches the base class.
 */
#include "disasters/megastructures/LaunchPadMegastructure.h"

#include <algorithm>
#include <cmath>

#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/megastructures/Rocket.h"
#include "disasters/megastructures/RocketPart.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/particles/ParticleSystem.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/SetpieceSequence.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "world/buildings/BuildingManager.h"
#include "world/terrain/WorldBehaviour.h"

Vector3 LaunchPadMegastructure::Position() const { return transform().position(); }

float LaunchPadMegastructure::InfluenceRadius() const {
  const City::BuildingManager* b = buildingManager.Get();
  const City::WorldBehaviour* w = b ? b->world.Get() : nullptr;
  if (!w) w = DependencyLocator::Locate<City::WorldBehaviour>().Get();
  // Without a world the fallback adds half a unit, so 3 gives 3.5.
  return w ? w->GetWorldRadius(influenceRadius) : static_cast<float>(influenceRadius) + 0.5f;
}

Vector3 LaunchPadMegastructure::PinnaclePosition() const {
  const Rocket* r = rocket.Get();
  const Transform& t = r ? r->transform() : transform();
  return t.TransformPoint(Vector3(0.0f, pinnacleHeight, 0.0f));
}

void LaunchPadMegastructure::Start() {
  Megastructure::Start();
  StartRoutine(RocketWatch());
}

Routine LaunchPadMegastructure::RocketWatch() {
  // The rest pose is recorded only at the end of the frame, after that frame's updates have run.
  co_await WaitForEndOfFrame();
  if (Rocket* r = rocket.Get()) {
    initialPosition = r->transform().position();
    initialRotation = r->transform().rotation();
  }
  while (enabled()) {
    const City::BuildingManager* b = buildingManager.Get();
    if (!b) b = DependencyLocator::Locate<City::BuildingManager>().Get();
    const Rocket* r = rocket.Get();
    // A position of zero stands for a rest pose that was not recorded, and the check is passed
    // over.
    if (b && r && initialPosition.sqrMagnitude() >= 1e-10f) {
      const Vector3 here = r->transform().position();
      // Height is left out, so only a sideways shift counts.
      const float distance = Vector3(here.x - initialPosition.x, 0.0f, here.z - initialPosition.z).magnitude();
      // q and -q are the same rotation, hence the absolute value. A dot of 0.9962 gives 2 * acos =
      // about 10 degrees; above 0.999999, a tilt of less than about 0.17 degrees, the angle counts
      // as 0.
      const float dot = std::fabs(Quaternion::Dot(r->transform().rotation(), initialRotation));
      const float angle = dot > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(dot, 1.0f)) * 57.29578f;
      if ((distance > b->movementLimit * LeewayMultiplier || angle > b->rotationLimit) && integrity > 0.0f) {
        // Zeroed before the call: AcceptsDestroy then agrees whatever the position, and the test
        // above does not fire again on the next round.
        integrity = 0.0f;
        SimpleBuildingBehaviour::Destroy(Vector3::zero());
      }
    }
    co_await WaitForSeconds(b ? b->iterationTime : 1.0f);
  }
}

void LaunchPadMegastructure::RespondToDisaster(Disaster& disaster) {
  auto* bolt = dynamic_cast<Lightning*>(&disaster);
  if (!bolt) return;
  const Vector3 here = Position();
  const Vector3 d(disaster.position.x - here.x, 0.0f, disaster.position.z - here.z);
  // Measured on the ground plane; a bolt exactly on the edge is left alone.
  if (!(d.magnitude() < InfluenceRadius())) return;
  bolt->chanceOfFire = 0.0f;
  bolt->transform().SetPositionAndRotation(PinnaclePosition(),
                                           Quaternion::FromToRotation(Vector3::up(), disaster.normal));
  bolt->lightningRod = static_cast<ILightningRod*>(this);
}

void LaunchPadMegastructure::Strike(int /*category*/) { StartRoutine(StrikeSequence()); }

Routine LaunchPadMegastructure::StrikeSequence() {
  const size_t n = electricParticleSystems.size();
  for (size_t i = 0; i < n; ++i) {
    if (ParticleSystem* p = electricParticleSystems[i].Get()) p->Play();
    // The sound comes with the middle system: the third of four, or the first when there is just
    // one. An empty list plays nothing.
    if (i == n / 2)
      if (::EffectManager* e = Effects())
        if (auto* sound = e->RequestEffect<OneOffSoundEffect>(EffectType::OneOffSoundEffect, Position())) {
          if (AudioSource* a = sound->audioSource.Get()) a->outputAudioMixerGroup = disasterAudioMixerGroup;
          sound->Play(electricAudioClip.shared(), 1.0f, 1.0f);
        }
    co_await WaitForSeconds(staticStepTime);
  }
}

// More than a question: a position inside the bounds of a rocket part's collider sets integrity to
// 0, and while it stays there later calls answer true for any position. Without a rocket an intact
// pad refuses.
bool LaunchPadMegastructure::AcceptsDestroy(const Vector3& position) {
  if (integrity > 0.0f) {
    const Rocket* r = rocket.Get();
    if (!r) return false;
    for (const Handle<RocketPart>& p : r->rocketParts) {
      const RocketPart* part = p.Get();
      const CapsuleCollider* c = part ? part->collider.Get() : nullptr;
      if (c && c->bounds().Contains(position)) {
        integrity = 0.0f;
        break;
      }
    }
  }
  return integrity <= 0.0f;
}

void LaunchPadMegastructure::DestroyBuilding(const Vector3& position) {
  if (Rocket* r = rocket.Get()) r->Destroy();
  for (const Handle<Rigidbody>& h : managedRigidbodies)
    if (Rigidbody* b = h.Get()) b->SetConstraints(RigidbodyConstraints::FreezeAll);
  DestroyMegastructure(position);
}

// The base class gets the reverse of a win: Win goes on as Lose. Any other type becomes Win if
// isWinning is set, otherwise Lose with the timeout cues put in place first.
void LaunchPadMegastructure::EndGame(GameEndType type) {
  if (type == GameEndType::Win) {
    Megastructure::EndGame(GameEndType::Lose);
    return;
  }
  if (isWinning) {
    Megastructure::EndGame(GameEndType::Win);
    return;
  }
  // Set before the ended test: the cues are the level's to play.
  if (ISetpieceSequence* s = Setpiece()) s->SetLoseCues(loseByTimeoutCues);
  Megastructure::EndGame(GameEndType::Lose);
}

void LaunchPadMegastructure::OnValidate() {
  Megastructure::OnValidate();
  if (!rocket.IsAssigned()) Log::Error("{0}: LaunchPadMegastructure.rocket is missing", DataPlace(*this));
  if (loseByTimeoutCues.empty()) Log::Error("{0}: LaunchPadMegastructure.loseByTimeoutCues is empty", DataPlace(*this));
}

void LaunchPadMegastructure::DescribeType(Reflect::TypeBuilder<LaunchPadMegastructure>& t) {
  t.Base<Megastructure>();
  t.Field("rocket", &LaunchPadMegastructure::rocket);
  t.Field("electricParticleSystems", &LaunchPadMegastructure::electricParticleSystems);
  t.Field("influenceRadius", &LaunchPadMegastructure::influenceRadius);
  t.Field("pinnacleHeight", &LaunchPadMegastructure::pinnacleHeight);
  t.Field("staticStepTime", &LaunchPadMegastructure::staticStepTime);
  t.Field("electricAudioClip", &LaunchPadMegastructure::electricAudioClip);
  t.Field("loseByTimeoutCues", &LaunchPadMegastructure::loseByTimeoutCues);
}

REGISTER_TYPE(LaunchPadMegastructure)
