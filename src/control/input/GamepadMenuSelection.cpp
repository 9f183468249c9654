/*
 * Enabling the component and every announced change of input kinds both lead to
 * OnInputTypeChanged, which drops the running routine and starts SelectNodeSequence when a gamepad
 * is among the kinds and there is a node to go to. That routine sets the event system's selection,
 * then waits for it to change or turn invalid, passing each one through Remember. What Remember
 * stores, a handle here or a name in MenuSelectionMemory, is what TryGetSelectedNode reads for the
 * next choice.
 */
#include "control/input/GamepadMenuSelection.h"

#include "control/input/InputHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "toolkit/ui/UIExtensions.h"

void MenuSelectionMemory::DescribeType(Reflect::TypeBuilder<MenuSelectionMemory>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
}

namespace {
GameObject* MenuCurrentSelection() {
  const EventSystem* e = EventSystem::current();
  return e ? e->currentSelectedGameObject() : nullptr;
}

bool MenuIsBelow(const GameObject& node, const GameObject& root) {
  // Starts at the parent, so the root itself does not count as lying below the root.
  for (const Transform* t = node.transform().parent(); t; t = t->parent())
    if (t->gameObject() == &root) return true;
  return false;
}
}  // namespace

// Scene "Main" and object "Pause" give "Main+Pause"; two objects of the same name in one scene
// share an entry.
std::string GamepadMenuSelection::GetKey(const Scene& scene) const { return scene.name() + "+" + gameObject()->name(); }

bool GamepadMenuSelection::TryGetSelectedNode(GameObject*& node) const {
  // Later finds override this: the local handle wins, and the name is looked up only when that
  // handle gives nothing. A name that finds no object leaves the default in place.
  node = defaultNode.Get();
  if (GameObject* local = localLastSelectedNode.Get()) {
    node = local;
  } else if (const Scene* scene = SceneManager::GetActiveScene()) {
    const auto& nodes = MenuSelectionMemory::Nodes();
    // The first active object of that name in the loaded scenes.
    if (auto it = nodes.find(GetKey(*scene)); it != nodes.end())
      if (GameObject* found = GameObject::Find(it->second)) node = found;
  }
  return node != nullptr;
}

bool GamepadMenuSelection::IsValid(const GameObject* node) const {
  if (!node || !node->activeInHierarchy()) return false;
  if (!validateSortOrder) return true;
  const Component* anchor = node->GetComponent<RectTransform>();
  // With the sort order asked for, an object without a RectTransform is never valid.
  return anchor && UIExtensions::ValidateSortOrder(*anchor);
}

void GamepadMenuSelection::OnInputTypeChanged(InputType types) {
  // Two sequences at once would fight over the selection, so the old one goes first, even when no
  // new one follows.
  StopAllRoutines();
  GameObject* node = nullptr;
  if ((types & InputType::Gamepad) != InputType::None && TryGetSelectedNode(node))
    StartRoutine(SelectNodeSequence(node));
}

void GamepadMenuSelection::Reapply() { OnInputTypeChanged(InputHelper::CurrentInputTypes()); }

bool GamepadMenuSelection::Remember(GameObject* current) {
  // False asks the caller to choose again, and covers an empty selection too.
  if (!IsValid(current)) return false;
  if (!MenuIsBelow(*current, *gameObject())) return true;  // valid elsewhere: left alone
  if (rememberSelection) {
    if (const Scene* scene = SceneManager::GetActiveScene())
      MenuSelectionMemory::Nodes()[GetKey(*scene)] = current->name();
  } else {
    localLastSelectedNode = current;
  }
  return true;
}

Routine GamepadMenuSelection::SelectNodeSequence(Handle<GameObject> node) {
  // A fresh choice each time the selection turned invalid.
  while (true) {
    // Even a valid node waits one frame; a hidden or covered one waits for as long as it takes to
    // become valid.
    if (IsValid(node.Get()))
      co_await NextFrame();
    else
      co_await WaitUntil([this, node] { return IsValid(node.Get()); });
    if (EventSystem* e = EventSystem::current()) e->SetSelectedGameObject(node.Get());
    bool invalid = false;
    while (InputHelper::HasGamepadAttached()) {
      GameObject* current = MenuCurrentSelection();
      if (!Remember(current)) {
        invalid = true;
        break;
      }
      Handle<GameObject> seen = current;
      // Wakes on a new selection, which is then remembered, or when the same one turns invalid.
      // The handle is read afresh at each check, and an empty one counts as invalid.
      co_await WaitUntil([this, seen] { return MenuCurrentSelection() != seen.Get() || !IsValid(seen.Get()); });
    }
    GameObject* next = nullptr;
    // Ends when the inner loop stopped because no gamepad is attached, when gamepad is no longer
    // an input kind, or when nothing is left to choose.
    if (!invalid || (InputHelper::CurrentInputTypes() & InputType::Gamepad) == InputType::None ||
        !TryGetSelectedNode(next))
      co_return;
    node = next;
  }
}

void GamepadMenuSelection::OnEnable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Subscribe({this, &GamepadMenuSelection::OnInputTypeChanged});
  // The event tells only of later changes, so the kinds present now are applied by hand.
  Reapply();
}

void GamepadMenuSelection::OnDisable() {
  GlobalEventAggregator::GetEvent<InputTypeChangedEvent>().Unsubscribe(
      {this, &GamepadMenuSelection::OnInputTypeChanged});
}

void GamepadMenuSelection::DescribeType(Reflect::TypeBuilder<GamepadMenuSelection>& t) {
  t.Base<Component>();
  t.Field("defaultNode", &GamepadMenuSelection::defaultNode);
  t.Field("validateSortOrder", &GamepadMenuSelection::validateSortOrder);
  t.Field("rememberSelection", &GamepadMenuSelection::rememberSelection);
  t.Method("Reapply", &GamepadMenuSelection::Reapply);
}

REGISTER_TYPE(MenuSelectionMemory)
REGISTER_TYPE(GamepadMenuSelection)
