/*
 * Gives components access to their game object's identity, passes enabled changes and routines to
 * the current Engine, and supplies the default frame and contact hooks. Those defaults do no work
 * of their own: each clears its bit in a per-component mask, which tells the callers that calling
 * it again is pointless.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace {
// name() and tag() return references, so their fallback for a component without an object must
// outlive the call.
const std::string kNoName;
}

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_ ? gameObject_->name() : kNoName; }
const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag() : kNoName; }
bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->CompareTag(t); }

void Component::SetEnabled(bool value) {
  // Setting the same value again stops here, so the engine hears of real changes only.
  if (enabled_ == value) return;
  enabled_ = value;
  if (Engine* e = Engine::Current()) e->ComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enableCalled_; }

// The base hooks record that the class does not override them, so the loop
// stops calling them.
void Component::Update() { callbacks_ &= static_cast<unsigned char>(~kUpdate); }
// The complement is computed as an int, hence the cast. From kAll, 15, clearing kLateUpdate, 2,
// leaves 13. An override that calls this base version clears the bit too.
void Component::LateUpdate() { callbacks_ &= static_cast<unsigned char>(~kLateUpdate); }
void Component::FixedUpdate() { callbacks_ &= static_cast<unsigned char>(~kFixedUpdate); }
void Component::OnRenderObject() { callbacks_ &= static_cast<unsigned char>(~kRender); }

// Likewise for contacts: physics then skips the component, and a body none
// of whose components listens gets no contacts prepared at all.
void Component::OnCollisionEnter(const Collision&) {
  // Copies inherit this mask, unlike callbacks_, which starts again at kAll in a copy.
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kCollisionEnter);
}
void Component::OnCollisionStay(const Collision&) {
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kCollisionStay);
}
void Component::OnCollisionExit(const Collision&) {
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kCollisionExit);
}
void Component::OnTriggerEnter(Collider&) {
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kTriggerEnter);
}
void Component::OnTriggerStay(Collider&) {
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kTriggerStay);
}
void Component::OnTriggerExit(Collider&) {
  contactHooks_ &= static_cast<unsigned char>(~ComponentCallbacks::kTriggerExit);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* e = Engine::Current();
  if (!e) return {};
  // Tests the object only, not enabled_. The log call works for a detached component as well,
  // because name() has a fallback.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("Routine couldn't be started because {0} is inactive or its component is disabled", name());
    return {};
  }
  // The component goes along as the owner, which is the key StopAllRoutines uses later.
  return e->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine* e = Engine::Current()) e->routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current()) e->routines().StopAll(this);
}
