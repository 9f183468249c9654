/*
 * Supplies the shared endings of effect parts and a part that merely waits before it ends.
 * Dismissal first moves the part away from its owner, then either starts the wait or ends it
 * immediately, and both ways meet in End.
 */
#include "toolkit/effects/SubsystemManager.h"

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

void SubsystemManager::MoveToGrandparent() {
  Transform* parent = transform().parent();
  if (!parent) return;
  transform().SetParent(parent->parent(), true);
}

void SubsystemManager::End() {
  if (destroy)
    Object::Destroy(gameObject());
  else
    gameObject()->SetActive(false);
}

void SubsystemManager::DescribeType(Reflect::TypeBuilder<SubsystemManager>& t) {
  t.Base<Component>();
  t.Field("destroy", &SubsystemManager::destroy);
  t.Field("isDismissed", &SubsystemManager::isDismissed);
  t.Method("Initiate", &SubsystemManager::Initiate);
  t.Method("Dismiss", &SubsystemManager::Dismiss);
}

void GeneralSubsystemManager::Initiate() { gameObject()->SetActive(true); }

void GeneralSubsystemManager::Dismiss() {
  if (isDismissed) return;
  // The move precedes the activity check because activity depends on the parents: a part under an
  // inactive owner can become active by leaving it.
  MoveToGrandparent();
  // A part that is not active cannot wait; it ends at once.
  if (gameObject()->activeInHierarchy())
    StartRoutine(Wait());
  else
    End();
  isDismissed = true;
}

Routine GeneralSubsystemManager::Wait() {
  co_await WaitForSeconds(delay);
  // `destroy` is read when the wait is over, so a change during the delay still counts.
  End();
}

void GeneralSubsystemManager::DescribeType(Reflect::TypeBuilder<GeneralSubsystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("delay", &GeneralSubsystemManager::delay);
}

REGISTER_TYPE(SubsystemManager)
REGISTER_TYPE(GeneralSubsystemManager)

REFLECT_INSTANTIATE(SubsystemManager)
