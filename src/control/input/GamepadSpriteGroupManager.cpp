/*
 * Picks one toolbar entry as the reference and gives every sprite view a D-pad control, or None,
 * by its place relative to that entry. Refresh works this out anew from the available kinds, the
 * player's current disaster and the last selected toggle, and keeps no result between calls. The
 * subscriptions made in OnEnable therefore only have to call it again when the disaster or the
 * availability changes.
 */
#include "control/input/GamepadSpriteGroupManager.h"

#include <algorithm>
#include <vector>

#include "control/input/GamepadSpriteView.h"
#include "control/input/PlayerController.h"
#include "control/input/PlayerGamepadInputManager.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/GameExtensions.h"
#include "foundation/rules/Helpers.h"
#include "play/records/IGameState.h"
#include "screens/records/DisasterToolbar.h"

namespace {
// The available kinds in toolbar order.
std::vector<DisasterType> GlyphAvailableKinds(AvailableDisasters available) {
  std::vector<DisasterType> out;
  // Unavailable kinds are left out, so neighbours are counted across the gaps.
  for (DisasterType t : Constants::DisasterTypes)
    if (GameExtensions::IsAvailable(available, t)) out.push_back(t);
  return out;
}

// `to` lies `step` places from `from` among the available kinds.
bool GlyphIsNeighbour(DisasterType from, DisasterType to, AvailableDisasters available, int step) {
  const std::vector<DisasterType> kinds = GlyphAvailableKinds(available);
  const auto at = std::find(kinds.begin(), kinds.end(), from);
  if (at == kinds.end()) return false;
  // With A, B and D available, B is at 1, so a step of 1 gives 2 and matches D. From A a step of
  // -1 gives -1, which the signed type keeps negative, and the range check below refuses it
  // instead of wrapping.
  const auto i = (at - kinds.begin()) + step;
  return i >= 0 && i < static_cast<std::ptrdiff_t>(kinds.size()) && kinds[static_cast<size_t>(i)] == to;
}
}  // namespace

bool GamepadSpriteGroupManager::IsPrevious(DisasterType from, DisasterType to, AvailableDisasters available) {
  return GlyphIsNeighbour(from, to, available, -1);
}

bool GamepadSpriteGroupManager::IsNext(DisasterType from, DisasterType to, AvailableDisasters available) {
  return GlyphIsNeighbour(from, to, available, 1);
}

void GamepadSpriteGroupManager::Refresh() {
  const IGameState* state = DependencyLocator::Resolve(gameState);
  // Without a game state nothing counts as available, so no view can be a neighbour.
  const AvailableDisasters available = state ? state->AvailableDisasters() : AvailableDisasters::None;
  const PlayerController* player = playerController.Get();
  const DisasterType cursor = player ? player->disasterType.Value() : DisasterType::None;
  DisasterType from = cursor;
  // With no core disaster chosen, the reference is the toggle last selected, if there is one.
  if (!Helpers::IsCore(from))
    if (const PlayerGamepadInputManager* pad = playerGamepadInputManager.Get())
      if (const IDisasterToggle* last = pad->lastSelectedDisasterToggle.Get()) from = last->Type();
  // A reference that is not available gives way to the first available kind; with none available
  // it stays as it is.
  if (!GameExtensions::IsAvailable(available, from)) {
    const std::vector<DisasterType> kinds = GlyphAvailableKinds(available);
    if (!kinds.empty()) from = kinds.front();
  }
  // Taken from the cursor and not from the reference, which may be a core kind remembered from
  // before. With cursor None and the last toggle second in the row, the second view shows right,
  // the first up and the third down.
  const bool coreSelected = Helpers::IsCore(cursor);
  for (const auto& [type, handle] : spriteViews.entries) {
    GamepadSpriteView* view = handle.Get();
    if (!view) continue;
    GamepadControl control = GamepadControl::None;
    if (type == from)
      control = coreSelected ? GamepadControl::DPadLeft : GamepadControl::DPadRight;
    else if (IsPrevious(from, type, available))
      control = GamepadControl::DPadUp;
    else if (IsNext(from, type, available))
      control = GamepadControl::DPadDown;
    // Views that match no case get None, which clears a glyph left from an earlier pass. Setting
    // the field alone changes nothing on screen until the view refreshes.
    view->inputControlType = control;
    view->Refresh();
  }
}

void GamepadSpriteGroupManager::OnEnable() {
  // The input kinds change only the views' own visibility, which they follow themselves.
  if (PlayerController* p = playerController.Get()) {
    heard_.type = p->disasterType.OnValueChanged.Add([this](const DisasterType&) { Refresh(); });
    // The object subscribed to is kept beside its token, so OnDisable removes the handler from
    // that one even if the public handle has since been pointed elsewhere.
    heard_.player = p;
  }
  if (IGameState* s = DependencyLocator::Resolve(gameState)) {
    heard_.available = s->AvailableDisastersChanged.Add([this](AvailableDisasters) { Refresh(); });
    heard_.state = s;
  }
  // The events report only later changes, so the present state is drawn here.
  Refresh();
}

void GamepadSpriteGroupManager::OnDisable() {
  if (PlayerController* p = heard_.player.Get()) p->disasterType.OnValueChanged.Remove(heard_.type);
  if (IGameState* s = heard_.state.Get()) s->AvailableDisastersChanged.Remove(heard_.available);
  // Clears the tokens, so that a second disable removes nothing.
  heard_ = {};
}

void GamepadSpriteGroupManager::DescribeType(Reflect::TypeBuilder<GamepadSpriteGroupManager>& t) {
  t.Base<Component>();
  t.Field("gameState", &GamepadSpriteGroupManager::gameState);
  t.Field("playerController", &GamepadSpriteGroupManager::playerController);
  t.Field("playerGamepadInputManager", &GamepadSpriteGroupManager::playerGamepadInputManager);
  t.Field("spriteViews", &GamepadSpriteGroupManager::spriteViews);
}

REGISTER_TYPE(GamepadSpriteGroupManager)
