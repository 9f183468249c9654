/*
 * Passes the game state's OnInitialized on to the scene event while this component is enabled;
 * disabling removes the subscription that enabling made.
 */
#include "screens/tutorial/TriggerEventOnInitialized.h"

#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "play/records/GameStateRecord.h"

void TriggerEventOnInitialized::OnEnable() {
  GameStateRecord* state = nullptr;
  if (Component* c = gameState.Get())
    state = dynamic_cast<GameStateRecord*>(c);
  else
    state = DependencyLocator::Locate<GameStateRecord>().Get();
  heard_ = state;
  if (state) token_ = state->OnInitialized.Add([this] { event.Invoke(); });
}

void TriggerEventOnInitialized::OnDisable() {
  // Removes from the state it subscribed to, not from what gameState names now, so a reference
  // changed meanwhile leaves no subscription behind.
  if (GameStateRecord* s = heard_.Get()) s->OnInitialized.Remove(token_);
  heard_ = nullptr;
  token_ = 0;
}

void TriggerEventOnInitialized::DescribeType(Reflect::TypeBuilder<TriggerEventOnInitialized>& t) {
  t.Base<Component>();
  t.Field("gameState", &TriggerEventOnInitialized::gameState);
  t.Field("event", &TriggerEventOnInitialized::event);
}

REGISTER_TYPE(TriggerEventOnInitialized)
