/*
 * Three consumers of WindState::WindVector, which stays zero until the wind's first change, so
 * none of them has an effect before then. The force and the drift work in the physics step, the
 * particle link once per frame.
 */
#include "disasters/wind/WindComponents.h"

#include <algorithm>

#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/particles/ParticleSystem.h"

void WindForce::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  const WindState* wind = WindState::Find(windState);
  if (body && wind) body->AddForce(wind->WindVector() * multiplier);
}

void WindForce::DescribeType(Reflect::TypeBuilder<WindForce>& t) {
  t.Base<RigidbodyBehaviour>();
  t.Field("windState", &WindForce::windState);
  t.Field("multiplier", &WindForce::multiplier);
}

// Inactive children are included, but the list is built once, so particle systems added later are
// not driven.
void LinkParticleForceToWind::Awake() {
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) systems_.emplace_back(p);
}

// Called only to fill windState. Update does not search again, so a wind missing at this point
// leaves the link idle until the field is set.
void LinkParticleForceToWind::Start() { WindState::Find(windState); }

void LinkParticleForceToWind::Update() {
  const WindState* wind = windState.Get();
  if (!wind) return;
  // The wind is turned into local axes: on an object yawed by 180 degrees, a wind of (2, 0, 0)
  // gives a local x of -2. The local y part is not used.
  const Vector3 local = transform().InverseTransformDirection(wind->WindVector());
  for (const Handle<ParticleSystem>& h : systems_)
    if (ParticleSystem* p = h.Get()) {
      p->forceOverLifetime.x = MinMaxCurve(local.x * multiplier);
      p->forceOverLifetime.z = MinMaxCurve(local.z * multiplier);
    }
}

void LinkParticleForceToWind::DescribeType(Reflect::TypeBuilder<LinkParticleForceToWind>& t) {
  t.Base<Component>();
  t.Field("windState", &LinkParticleForceToWind::windState);
  t.Field("multiplier", &LinkParticleForceToWind::multiplier);
}

// Does not enable the component; one that has already run down must be switched on again by the
// caller.
void ResidualMotion::Configure(WindState* state, float withSpeed) {
  windState = state;
  startSpeed = withSpeed;
  speed = withSpeed;
}

void ResidualMotion::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  if (speed > 0.0f) {
    // Speed drops by 1 per second, so a startSpeed of 2 lasts about 2 seconds. startSpeed must not
    // be negative, as it is the upper bound of the clamp.
    speed = std::clamp(speed - dt, 0.0f, startSpeed);
  } else {
    SetEnabled(false);
    return;
  }
  if (const WindState* wind = WindState::Find(windState))
    transform().SetPosition(transform().position() + wind->WindVector() * (dt * speed));
}

void ResidualMotion::DescribeType(Reflect::TypeBuilder<ResidualMotion>& t) {
  t.Base<Component>();
  t.Field("windState", &ResidualMotion::windState);
  t.Field("startSpeed", &ResidualMotion::startSpeed);
  t.Field("speed", &ResidualMotion::speed);
}

REGISTER_TYPE(WindForce)
REGISTER_TYPE(LinkParticleForceToWind)
REGISTER_TYPE(ResidualMotion)
