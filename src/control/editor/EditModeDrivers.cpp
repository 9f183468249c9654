/*
 * Enables one of two driver lists and disables the other, following the game state's edit mode
 * from OnEnable until OnDisable.
 */
#include "control/editor/EditModeDrivers.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/records/IGameState.h"

void EditModeDrivers::OnEnable() {
  IGameState* state = gameState.Get();
  if (!state) return;
  heard_ = state;
  token_ = state->EditModeChanged.Add([this](bool editing) { Apply(editing); });
  // The event reports later changes, so the mode already in force has to be applied here.
  Apply(state->EditMode());
}

void EditModeDrivers::OnDisable() {
  // Unsubscribes from the state remembered in heard_, since gameState may have been reassigned and
  // the token belongs to the old one.
  if (IGameState* state = heard_.Get()) state->EditModeChanged.Remove(token_);
  heard_ = nullptr;
}

void EditModeDrivers::Apply(bool editing) {
  // The leaving side first: the two sets are never on together.
  for (const Handle<Component>& d : editing ? playDrivers : editDrivers)
    if (Component* c = d.Get()) c->SetEnabled(false);
  for (const Handle<Component>& d : editing ? editDrivers : playDrivers)
    if (Component* c = d.Get()) c->SetEnabled(true);
}

void EditModeDrivers::OnValidate() {
  if (!gameState.IsAssigned()) Log::Error("{0}: EditModeDrivers.gameState is not set", DataPlace(*this));
}

void EditModeDrivers::DescribeType(Reflect::TypeBuilder<EditModeDrivers>& t) {
  t.Base<Component>();
  t.Field("gameState", &EditModeDrivers::gameState);
  t.Field("editDrivers", &EditModeDrivers::editDrivers);
  t.Field("playDrivers", &EditModeDrivers::playDrivers);
}

REGISTER_TYPE(EditModeDrivers)
