#pragma once
// The interface's event service: the current selection (the control that
// moves, submits and cancels go to), the pointer raycast over every canvas,
// and the input module that turns the frame's input into events. Only the
// first enabled event system processes input.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventData.h"
#include "engine/ui/PointerInputModule.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}

class EventSystem : public Component {
 public:
  Handle<GameObject> firstSelectedGameObject;  // selected when it starts
  bool sendNavigationEvents = true;
  int pixelDragThreshold = 10;
  float inputActionsPerSecond = 10.0f;  // move repeats while held
  float repeatDelay = 0.5f;             // before the first repeat

  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  GameObject* lastSelectedGameObject() const { return lastSelected_.Get(); }
  bool alreadySelecting() const { return selecting_; }
  // Deselects the current object and selects `g` (null: nothing).
  void SetSelectedGameObject(GameObject* g, BaseEventData* data = nullptr);

  // Every element under the point, topmost first.
  void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& out) const;
  // Whether the pointer is over an interface element.
  bool IsPointerOverGameObject(int pointerId = PointerInputModule::kMouseLeftId) const;
  PointerInputModule& inputModule() { return module_; }

  static void DescribeType(Reflect::TypeBuilder<EventSystem>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  Handle<GameObject> selected_;
  Handle<GameObject> lastSelected_;
  bool selecting_ = false;
  PointerInputModule module_;
};
