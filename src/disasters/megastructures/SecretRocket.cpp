/*
 * Flies a staged rocket in physics steps: a press picks the front stage, each fixed step turns its
 * fuel into thrust, and a release drops it from the list and sets it loose as a body of its own.
 * Stage masses are relative, and the rocket scales them to its rigid body's mass through
 * `absoluteMass` and `initialMass`, which Start must set before the first step. Each step also
 * publishes fuel, stage, altitude and firing as observables. The camera switcher and the input
 * reader at the end use the same kind of observables for the stage and the press.
 */
#include "disasters/megastructures/SecretRocket.h"

#include <algorithm>

#include "disasters/kinds/DataPlace.h"
#include "disasters/megastructures/SecretCamera.h"
#include "disasters/megastructures/SecretRocketStage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "toolkit/effects/ParticleSystemManager.h"

// --- Stage ---

void SecretRocketStage::Start() {
  if (!collider.IsAssigned()) collider = GetComponent<CapsuleCollider>();
  if (ParticleSystemManager* p = particleSystemManager.Get()) {
    p->Initiate();
    // A stage waits with its emission off until Activate, so only the burning stage shows exhaust.
    p->SetIsEmitting(false);
  }
  remainingTime = maxBurnTime;
  massFuel = massFull - massEmpty;
}

float SecretRocketStage::Burn(float time) {
  if (time > remainingTime) {
    const float share = time > 0.0f ? remainingTime / time * thrust : 0.0f;
    massFuel = 0.0f;
    remainingTime = 0.0f;
    Deactivate();
    return share;
  }
  // Fuel mass is worked out afresh from the time left rather than reduced bit by bit, so the two
  // cannot drift apart. With the default masses and 5 s of 10 left after the step, it is 5 / 10 *
  // 0.5 = 0.25.
  massFuel = maxBurnTime > 0.0f ? (remainingTime - time) / maxBurnTime * (massFull - massEmpty) : 0.0f;
  remainingTime -= time;
  return thrust;
}

void SecretRocketStage::Activate() {
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(true);
}

void SecretRocketStage::Deactivate() {
  if (ParticleSystemManager* p = particleSystemManager.Get()) p->SetIsEmitting(false);
}

// Moves the stage up to its grandparent, out of the rocket's hierarchy, and gives it a rigid body
// if it has none. A stage without a parent stays where it is.
void SecretRocketStage::Detatch(SecretRocket& rocket) {
  if (Transform* parent = transform().parent()) transform().SetParent(parent->parent(), true);
  auto* body = GetComponent<Rigidbody>();
  if (!body) body = gameObject()->AddComponent<Rigidbody>();
  // The share of the rocket's mass that leaves with it: what the rocket's
  // own mass falls by in its next step.
  const float share = rocket.initialMass > 0.0f ? rocket.absoluteMass * Mass() / rocket.initialMass : 0.0f;
  body->SetMass(share);
  // Starting at the rocket's velocity, the stage separates smoothly instead of stopping dead in
  // the air.
  if (const Rigidbody* r = rocket.rigidbody.Get()) body->SetVelocity(r->velocity());
}

void SecretRocketStage::OnValidate() {
  // Written as a negated comparison so that NaN is reported too.
  if (!(maxBurnTime > 0.0f)) Log::Error("{0}: SecretRocketStage.maxBurnTime must be above 0", DataPlace(*this));
  if (massEmpty > massFull) Log::Error("{0}: SecretRocketStage.massEmpty exceeds massFull", DataPlace(*this));
}

// `massFuel` and `remainingTime` are not registered: Start derives them from the burn time and the
// two masses.
void SecretRocketStage::DescribeType(Reflect::TypeBuilder<SecretRocketStage>& t) {
  t.Base<Component>();
  t.Field("particleSystemManager", &SecretRocketStage::particleSystemManager);
  t.Field("collider", &SecretRocketStage::collider);
  t.Field("thrust", &SecretRocketStage::thrust);
  t.Field("maxBurnTime", &SecretRocketStage::maxBurnTime);
  t.Field("massFull", &SecretRocketStage::massFull);
  t.Field("massEmpty", &SecretRocketStage::massEmpty);
  t.Field("volume", &SecretRocketStage::volume);
}

// --- Rocket ---

float SecretRocket::TotalMass() const {
  float m = 0.0f;
  for (const Handle<SecretRocketStage>& s : stages)
    if (const SecretRocketStage* stage = s.Get()) m += stage->massEmpty + stage->massFuel;
  return m;
}

float SecretRocket::Volume() const {
  float v = 0.0f;
  for (const Handle<SecretRocketStage>& s : stages)
    if (const SecretRocketStage* stage = s.Get()) v += stage->volume;
  return v;
}

// Scales the stages' relative mass to the body's. With a body of 10, a capsule of 1 and three full
// stages of 1 each, `absoluteMass` is 9 and `initialMass` 3; once the first stage is dropped, the
// mass is 1 + 9 * 2 / 3 = 7.
float SecretRocket::CurrentMass() const {
  return capsuleMass + (initialMass > 0.0f ? absoluteMass * TotalMass() / initialMass : 0.0f);
}

void SecretRocket::Start() {
  if (!rigidbody.IsAssigned()) rigidbody = GetComponent<Rigidbody>();
  const Rigidbody* body = rigidbody.Get();
  // The authored body mass includes the capsule, so what remains belongs to the stages. It must be
  // read here, since FixedUpdate overwrites the body's mass.
  absoluteMass = (body ? body->mass() : capsuleMass) - capsuleMass;
  // The stages fill their tanks in their own start, which may come later.
  initialMass = 0.0f;
  for (const Handle<SecretRocketStage>& s : stages)
    if (const SecretRocketStage* stage = s.Get()) initialMass += stage->massFull;
}

// A press only selects and lights the front stage; FixedUpdate does the burning. A release removes
// that stage from `stages`, so TotalMass stops counting it and the next press finds the one behind
// it. A release with no current stage does nothing.
void SecretRocket::OnIsPressingChanged(bool value) {
  if (stages.empty()) return;
  if (value) {
    currentStage = stages.front();
    if (SecretRocketStage* s = currentStage.Get()) s->Activate();
    return;
  }
  SecretRocketStage* s = currentStage.Get();
  if (!s) return;
  s->Deactivate();
  stages.erase(std::remove(stages.begin(), stages.end(), currentStage), stages.end());
  s->Detatch(*this);
  currentStage = nullptr;
}

void SecretRocket::OnIsFiringChanged(bool value) {
  AudioSource* a = audioSource.Get();
  if (!a) return;
  if (value)
    a->Play();
  else
    a->Stop();
}

void SecretRocket::FixedUpdate() {
  Rigidbody* body = rigidbody.Get();
  if (!body) return;
  const float dt = Time::fixedDeltaTime();
  SecretRocketStage* current = currentStage.Get();
  // A held stage that has run dry stays current and gives no force; only letting go moves on to
  // the next one.
  if (current && current->HasFuel()) {
    body->AddRelativeForce(Vector3(0.0f, current->Burn(dt), 0.0f), ForceMode::Force);
    isFiring.SetValue(true);
    stageFuel.SetValue(current->maxBurnTime > 0.0f ? current->remainingTime / current->maxBurnTime : 0.0f);
  } else {
    isFiring.SetValue(false);
    // Between stages the gauge reads 1 for the full stage that waits. It reads 0 when the held
    // stage is burnt out or none are left.
    stageFuel.SetValue(!stages.empty() && (!current || current->HasFuel()) ? 1.0f : 0.0f);
  }
  // Set after the burn, so the body already lacks the fuel used in this step and any stage dropped
  // since the last one.
  body->SetMass(CurrentMass());
  // Squared speeds compare in the same order as speeds, so no root is needed; `lastSpeed`
  // therefore holds a square.
  const float s = body->velocity().sqrMagnitude();
  accelerating.SetValue(lastSpeed < s);
  lastSpeed = s;
  // Counts the dropped stages: three attached give 0, two give 1, none gives 3.
  stage.SetValue(StageCount - static_cast<int>(stages.size()));
  const MeshFilter* c = capsule.Get();
  const float height = c ? c->transform().position().y : transform().position().y;
  // The first step's height becomes zero altitude, wherever the rocket was placed.
  if (!startingAltitude) startingAltitude = height;
  altitude.SetValue(height - *startingAltitude);
  maxAltitudeReached = std::max(maxAltitudeReached, altitude.Value());
  // With an apex of 50 and a `detatchHeight` of 1, the tip parts once the altitude is below 49.
  // `finished` keeps this to one time.
  if (!finished && stage.Value() == StageCount && altitude.Value() < maxAltitudeReached - detatchHeight) SeparateTip();
  // Runs after SeparateTip, so the tip leaves with the unclamped velocity and only the capsule is
  // slowed.
  if (finished) body->SetVelocity(Vector3::ClampMagnitude(body->velocity(), clampSpeed));
}

void SecretRocket::SeparateTip() {
  if (SecretRocketStage* t = tip.Get()) {
    t->Activate();
    t->Detatch(*this);
    // With its collider off, the tip cannot knock against the capsule it has just left.
    if (CapsuleCollider* c = t->collider.Get()) c->SetEnabled(false);
    auto* push = t->GetComponent<ConstantForce>();
    if (!push) push = t->gameObject()->AddComponent<ConstantForce>();
    // A steady push along the tip's own up axis, which carries it away from the capsule.
    push->relativeForce = Vector3(0.0f, 1.0f, 0.0f);
  }
  if (MeshFilter* c = capsule.Get(); c && altMesh) c->SetSharedMesh(altMesh);
  // Set even when there is no tip or no other mesh, so the capsule's speed is limited either way.
  finished = true;
}

void SecretRocket::OnValidate() {
  BindableBehaviour::OnValidate();
  if (stages.empty()) Log::Error("{0}: SecretRocket.stages is empty", DataPlace(*this));
}

void SecretRocket::DescribeType(Reflect::TypeBuilder<SecretRocket>& t) {
  t.Base<BindableBehaviour>();
  t.Field("stages", &SecretRocket::stages);
  t.Field("rigidbody", &SecretRocket::rigidbody);
  t.Field("capsule", &SecretRocket::capsule);
  t.Field("audioSource", &SecretRocket::audioSource);
  t.Field("tip", &SecretRocket::tip);
  t.Field("totalVolume", &SecretRocket::totalVolume);
  t.Field("isPressing", &SecretRocket::isPressing);
  t.Field("stageFuel", &SecretRocket::stageFuel);
  t.Field("accelerating", &SecretRocket::accelerating);
  t.Field("altitude", &SecretRocket::altitude);
  t.Field("stage", &SecretRocket::stage);
  t.Field("isFiring", &SecretRocket::isFiring);
  t.Field("capsuleMass", &SecretRocket::capsuleMass);
  t.Field("clampSpeed", &SecretRocket::clampSpeed);
  t.Field("detatchHeight", &SecretRocket::detatchHeight);
  t.Method("OnIsPressingChanged", &SecretRocket::OnIsPressingChanged, Reflect::Access::Private);
  t.Method("OnIsFiringChanged", &SecretRocket::OnIsFiringChanged, Reflect::Access::Private);
}

// --- Camera ---

void SecretCamera::Start() {
  // Starts at 1: camera 0 keeps its authored state and serves the stage before any drop.
  for (size_t i = 1; i < cameras.size(); ++i)
    if (VirtualCamera* c = cameras[i].Get()) c->gameObject()->SetActive(false);
}

// Earlier cameras stay active, as the newest activation decides the view. A stage with no camera
// of its own leaves the view unchanged.
void SecretCamera::OnStageChanged(int value) {
  if (value < 0 || static_cast<size_t>(value) >= cameras.size()) return;
  if (VirtualCamera* c = cameras[static_cast<size_t>(value)].Get()) c->gameObject()->SetActive(true);
}

void SecretCamera::DescribeType(Reflect::TypeBuilder<SecretCamera>& t) {
  t.Base<BindableBehaviour>();
  t.Field("cameras", &SecretCamera::cameras);
  t.Field("stage", &SecretCamera::stage);
  t.Method("OnStageChanged", &SecretCamera::OnStageChanged, Reflect::Access::Private);
}

// --- Input ---

void SecretRocketInput::Update() { isHeld.SetValue(Input::GetKey(KeyCode::Space) || Input::GetMouseButton(0)); }

void SecretRocketInput::DescribeType(Reflect::TypeBuilder<SecretRocketInput>& t) {
  t.Base<BindableBehaviour>();
  t.Field("isHeld", &SecretRocketInput::isHeld);
}

REGISTER_TYPE(SecretRocketInput)
REGISTER_TYPE(SecretRocketStage)
REGISTER_TYPE(SecretRocket)
REGISTER_TYPE(SecretCamera)
