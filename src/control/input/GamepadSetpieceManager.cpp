/*
 * Keeps one index into a list of set-piece buttons that is looked up once and sorted. SelectNext
 * moves the index and rewrites the glyphs to match, and Trigger clicks the button at that same
 * index. Start marks the initial choice a frame later through SelectNext without a step.
 */
#include "control/input/GamepadSetpieceManager.h"

#include <algorithm>

#include "control/input/GamepadSpriteView.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "screens/records/SetpieceDisasterButton.h"

namespace {
GameObject* SetpieceButtonObject(ISetpieceDisasterButton* b) {
  // The interface is not itself a component, so this casts across to the object's Component side;
  // null when there is none.
  auto* c = dynamic_cast<Component*>(b);
  return c ? c->gameObject() : nullptr;
}
}  // namespace

const std::vector<Handle<ISetpieceDisasterButton>>& GamepadSetpieceManager::SetpieceDisasterButtons() {
  if (!buttons_) {
    std::vector<ISetpieceDisasterButton*> found = gameObject()->GetComponentsInChildren<ISetpieceDisasterButton>();
    // Sibling indices count within one parent, so buttons under different parents can tie; the
    // stable sort keeps those in the order they were found.
    std::stable_sort(found.begin(), found.end(), [](ISetpieceDisasterButton* a, ISetpieceDisasterButton* b) {
      const GameObject* ga = SetpieceButtonObject(a);
      const GameObject* gb = SetpieceButtonObject(b);
      return ga && gb && ga->transform().GetSiblingIndex() < gb->transform().GetSiblingIndex();
    });
    buttons_.emplace(found.begin(), found.end());
  }
  return *buttons_;
}

void GamepadSetpieceManager::SelectNext(bool increment) {
  const auto& buttons = SetpieceDisasterButtons();
  if (increment) ++index;
  // Of three buttons, index 2 steps to 3 and wraps to 0. Without a step this still brings an index
  // past the end back to 0.
  if (index >= static_cast<int>(buttons.size())) index = 0;
  for (size_t i = 0; i < buttons.size(); ++i) {
    GameObject* g = SetpieceButtonObject(buttons[i].Get());
    if (!g) continue;
    for (int c = 0; c < g->childCount(); ++c) {
      GameObject* child = g->GetChild(c);
      if (!child->activeInHierarchy()) continue;
      if (GamepadSpriteView* view = child->GetComponentInChildren<GamepadSpriteView>()) {
        // Only the first active child with a view is set for each button; None takes the glyph off
        // the buttons that are not chosen.
        view->inputControlType = static_cast<int>(i) == index ? GamepadControl::RightBumper : GamepadControl::None;
        view->Refresh();
        break;
      }
    }
  }
}

void GamepadSetpieceManager::Trigger() {
  const auto& buttons = SetpieceDisasterButtons();
  // The index is an authored field and may be negative, and the list may be empty.
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  // Only a button that takes a press: an uncharged set piece is not spent.
  if (ISetpieceDisasterButton* b = buttons[static_cast<size_t>(index)].Get(); b && b->Interactable()) b->Click();
}

void GamepadSetpieceManager::Start() { StartRoutine(MarkFirstSequence()); }

Routine GamepadSetpieceManager::MarkFirstSequence() {
  co_await NextFrame();
  SelectNext(false);
}

void GamepadSetpieceManager::DescribeType(Reflect::TypeBuilder<GamepadSetpieceManager>& t) {
  t.Base<Component>();
  t.Field("index", &GamepadSetpieceManager::index);
}

REGISTER_TYPE(GamepadSetpieceManager)
