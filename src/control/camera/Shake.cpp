/*
 * Turns timed shake requests into one small tilt of a scene node on each physics step. ShakeEffect
 * fills in its ShakeEvent and gives ShakeManager the event's address; Step weighs and sums the
 * running events, drops the ended ones and calls Finish, which leads back to OnShakeFinished. The
 * list holds bare pointers into the effects, so an effect has to withdraw its event before it goes
 * away, which OnDisable does. Shaker skips the list and multiplies its own tilt onto the node.
 */
#include <algorithm>
#include <cmath>

#include "control/camera/ShakeEffect.h"
#include "control/camera/ShakeManager.h"
#include "control/camera/Shaker.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/persistence/SaveState.h"

namespace {
constexpr float kShakeTwoPi = 6.28318530717958647692f;

void CheckShakeTicks(const Component& c, const char* field, int ticks) {
  if (ticks < 1) Log::Error("{0}: {1} must be at least 1 ({2})", DataPlace(c), field, ticks);
}
}  // namespace

// ---- ShakeEvent ------------------------------------------------------------------

Vector2 ShakeEvent::Pattern(ShakeType type, float phi, float k, int ticks) {
  switch (type) {
    case ShakeType::Progression: {
      // At least 1, since 0 would make both fmod and the division below yield NaN.
      const float n = static_cast<float>(std::max(1, ticks));
      // Wraps the phase into 0..n and holds it for a whole unit, which makes the jumps: with 4
      // ticks, phase 5.7 wraps to 1.7, step 1, a quarter turn, direction (1, 0).
      const float step = std::floor(std::fmod(phi, n));
      const float theta = step / n * kShakeTwoPi;
      return {std::sin(theta), std::cos(theta)};
    }
    case ShakeType::Rose: {
      // The petal's radius: the result's length swings between 0 and 1, and a negative value lands
      // on the opposite side.
      const float e = std::cos(phi * k);
      return {std::cos(phi) * e, std::sin(phi) * e};
    }
    case ShakeType::None: break;
  }
  return Vector2::zero();
}

void ShakeEvent::DescribeType(Reflect::TypeBuilder<ShakeEvent>& t) {
  t.Field("shakeType", &ShakeEvent::shakeType);
  t.Field("curve", &ShakeEvent::curve);
  t.Field("intensity", &ShakeEvent::intensity);
  t.Field("speed", &ShakeEvent::speed);
  t.Field("kParameter", &ShakeEvent::kParameter);
  t.Field("ticks", &ShakeEvent::ticks);
  t.Field("delay", &ShakeEvent::delay);
  t.Field("duration", &ShakeEvent::duration);
  t.Field("startTime", &ShakeEvent::startTime).serialized = false;
}

// ---- ShakeManager ----------------------------------------------------------------

float ShakeManager::CurrentTime() { return Time::timeSinceLevelLoad(); }

// With a delay of 0.5 at time 12 the event starts at 12.5. A second add would list it twice and
// double its tilt, so callers remove it first.
void ShakeManager::AddShakeEvent(ShakeEvent& shakeEvent) {
  shakeEvent.startTime = CurrentTime() + shakeEvent.delay;
  shakeEvents.push_back(&shakeEvent);
}

bool ShakeManager::RemoveShakeEvent(const ShakeEvent& shakeEvent) {
  auto it = std::find(shakeEvents.begin(), shakeEvents.end(), &shakeEvent);
  if (it == shakeEvents.end()) return false;
  shakeEvents.erase(it);
  return true;
}

Vector3 ShakeManager::Step(float now) {
  Vector3 sum;
  const float preference = SaveState::ScreenShakeIntensity();
  // Backwards, so that an ended event can leave the list during the visit.
  for (size_t i = shakeEvents.size(); i-- > 0;) {
    if (i >= shakeEvents.size()) continue;  // a finish handler took others with it
    ShakeEvent& e = *shakeEvents[i];
    if (e.startTime > now) continue;
    const float elapsed = now - e.startTime;
    if (elapsed > e.duration) {
      // Taken off the list before Finish, so that a handler which disables its effect finds
      // nothing left to remove. Erasing drops just the pointer; the event still belongs to its
      // effect and can be finished.
      shakeEvents.erase(shakeEvents.begin() + static_cast<std::ptrdiff_t>(i));
      e.Finish();
      continue;
    }
    // A shake of no length stands at its end rather than at 0 / 0.
    const float t = e.duration > 0.0f ? Mathf::Clamp01(elapsed / e.duration) : 1.0f;
    // The phase follows the level clock, not the event's age, so shakes of equal speed move
    // together. At speed 128 it grows by about 20.4 a second: radians for a rose, jumps for a
    // progression.
    const Vector2 d = ShakeEvent::Pattern(e.shakeType, now * e.speed / kShakeTwoPi, e.kParameter, e.ticks);
    const float amplitude = e.curve.Evaluate(t) * e.intensity;
    sum = sum + Vector3(d.x, d.y, 0.0f) * (amplitude * preference);
  }
  // A negative cap would turn the tilt round, hence the floor of 0. Under a cap of 5, a sum of (6,
  // 8, 0) with length 10 becomes (3, 4, 0).
  const float cap = std::max(0.0f, maxMagnitude);
  if (sum.magnitude() > cap) sum = sum.normalized() * cap;
  return sum;
}

void ShakeManager::FixedUpdate() {
  ResetRotation::FixedUpdate();
  const Vector3 tilt = Step(CurrentTime());
  transform().SetLocalRotation(Quaternion::Euler(tilt.x, tilt.y, tilt.z));
}

void ShakeManager::OnDestroy() { shakeEvents.clear(); }

void ShakeManager::OnValidate() {
  if (!(maxMagnitude >= 0.0f))
    Log::Error("{0}: ShakeManager.maxMagnitude must not be negative ({1})", DataPlace(*this), maxMagnitude);
}

void ShakeManager::DescribeType(Reflect::TypeBuilder<ShakeManager>& t) {
  t.Base<ResetRotation>();
  t.Field("maxMagnitude", &ShakeManager::maxMagnitude);
}

// ---- ShakeEffect -----------------------------------------------------------------

void ShakeEffect::SetCategory(int value) {
  category = value;
  intensity.reset();  // read again from the new category
}

void ShakeEffect::SetDurationRange(float minSeconds, float maxSeconds) {
  durationRange = Range(minSeconds, maxSeconds);
}

void ShakeEffect::Activate() {
  SetEnabled(true);
  if (!gameObject()->activeSelf()) {
    gameObject()->SetActive(true);  // its start hands the event over
    return;
  }
  if (started_ && isActiveAndEnabled()) StartShake();
}

void ShakeEffect::Start() {
  started_ = true;
  StartShake();
}

// Reads the ranges at the current intensity: 1 to 5 degrees at 0.5 gives a peak of 3. Without a
// manager the values are still set, but nothing plays and no finish comes.
void ShakeEffect::StartShake() {
  if (!shakeManager.Get()) shakeManager = DependencyLocator::Locate<ShakeManager>();
  const float k = Intensity();
  maxIntensity = maxIntensityRange.Lerp(k);
  duration = durationRange.Lerp(k);
  shakeEvent.duration = duration;
  shakeEvent.intensity = maxIntensity;
  if (ShakeManager* manager = shakeManager.Get()) {
    // Removing first makes a repeated Activate a restart with a fresh start time instead of a
    // second entry.
    manager->RemoveShakeEvent(shakeEvent);
    manager->AddShakeEvent(shakeEvent);
  }
}

void ShakeEffect::OnEnable() { shakeEvent.OnFinished.Add(this, &ShakeEffect::OnShakeFinished); }

// Withdrawing is not finishing: a shake cut short here does not trigger behaviorOnFinish.
void ShakeEffect::OnDisable() {
  shakeEvent.OnFinished.Remove(this, &ShakeEffect::OnShakeFinished);
  if (ShakeManager* manager = shakeManager.Get()) manager->RemoveShakeEvent(shakeEvent);
}

void ShakeEffect::OnShakeFinished() {
  switch (behaviorOnFinish) {
    case BehaviorOnFinish::Destroy: Object::Destroy(gameObject()); break;
    case BehaviorOnFinish::Deactivate: gameObject()->SetActive(false); break;
    case BehaviorOnFinish::None: break;
  }
}

void ShakeEffect::OnValidate() {
  ScalableSystem::OnValidate();
  CheckShakeTicks(*this, "ShakeEffect.shakeEvent.ticks", shakeEvent.ticks);
  if (maxIntensityRange.min < 0.0f || maxIntensityRange.max < 0.0f)
    Log::Error("{0}: ShakeEffect.maxIntensityRange must not be negative", DataPlace(*this));
  if (durationRange.min < 0.0f || durationRange.max < 0.0f)
    Log::Error("{0}: ShakeEffect.durationRange must not be negative", DataPlace(*this));
  if (shakeEvent.delay < 0.0f)
    Log::Error("{0}: ShakeEffect.shakeEvent.delay must not be negative ({1})", DataPlace(*this), shakeEvent.delay);
}

void ShakeEffect::DescribeType(Reflect::TypeBuilder<ShakeEffect>& t) {
  t.Base<ScalableSystem>();
  t.Field("shakeManager", &ShakeEffect::shakeManager);
  t.Field("shakeEvent", &ShakeEffect::shakeEvent);
  t.Field("maxIntensityRange", &ShakeEffect::maxIntensityRange);
  t.Field("durationRange", &ShakeEffect::durationRange);
  t.Field("behaviorOnFinish", &ShakeEffect::behaviorOnFinish);
  t.Field("maxIntensity", &ShakeEffect::maxIntensity).serialized = false;
  t.Field("duration", &ShakeEffect::duration).serialized = false;
  t.Method("Activate", &ShakeEffect::Activate);
}

// ---- Shaker ----------------------------------------------------------------------

void Shaker::Start() {
  if (!target.Get())
    if (ShakeManager* manager = DependencyLocator::Locate<ShakeManager>().Get()) target = manager->gameObject();
}

void Shaker::FixedUpdate() {
  GameObject* node = target.Get();
  if (!node || shake == ShakeType::None) return;
  const float phi = ShakeManager::CurrentTime() * speed / kShakeTwoPi;
  // The nested enum hides the global one and is converted by number, so both must keep the same
  // values.
  const Vector2 d = ShakeEvent::Pattern(static_cast<::ShakeType>(static_cast<int>(shake)), phi, kParameter, ticks);
  const float s = intensity * SaveState::ScreenShakeIntensity();
  Transform& t = node->transform();
  // Applied after the manager's cap, so maxMagnitude does not limit it. On a node that nothing
  // resets, the product would build up.
  t.SetLocalRotation(t.localRotation() * Quaternion::Euler(d.x * s, d.y * s, 0.0f));
}

void Shaker::OnValidate() {
  CheckShakeTicks(*this, "Shaker.ticks", ticks);
  // Replaces the entered speed so that a full round takes the same time for any tick count: 2
  // ticks give 128, about 20.4 jumps or 10.2 rounds a second.
  if (shake == ShakeType::Progression) speed = static_cast<float>(ticks) * 64.0f;
}

void Shaker::DescribeType(Reflect::TypeBuilder<Shaker>& t) {
  t.Base<ShakerRecord>();
  t.Field("shake", &Shaker::shake);
  t.Field("speed", &Shaker::speed);
  t.Field("kParameter", &Shaker::kParameter);
  t.Field("ticks", &Shaker::ticks);
}

REGISTER_TYPE(ShakeManager)
REGISTER_TYPE(ShakeEffect)
REGISTER_TYPE(Shaker)
