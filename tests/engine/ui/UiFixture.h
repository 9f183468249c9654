#pragma once
// An engine with the interface system, an 800 x 600 screen, a screen canvas
// with a raycaster and an event system, and helpers that place elements by
// their centre in canvas units (the canvas's bottom left is the origin) and
// drive the mouse and the gamepad through the input record.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

// An element anchored at its parent's bottom left, centred on `centre`.
inline RectTransform* UiElement(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size) {
  GameObject* g = GameObject::CreateChild(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetPlacement(Vector2::zero(), Vector2::zero(), centre, size);
  return rt;
}

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ui = &engine->AddSystem<UiSystem>();
    ui->SetScreenSize({800.0f, 600.0f});
    canvas = MakeCanvas("Canvas");
    GameObject* es = GameObject::Create("EventSystem");
    events = es->AddComponent<EventSystem>();
    ui->UpdateCanvases();
  }

  Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<RectTransform>();
    auto* c = g->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    g->AddComponent<GraphicRaycaster>();
    ui->UpdateCanvases();
    return c;
  }

  static RectTransform* Element(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size) {
    return UiElement(parent, name, centre, size);
  }
  RectTransform* Element(const std::string& name, Vector2 centre, Vector2 size) {
    return UiElement(*canvas->gameObject(), name, centre, size);
  }
  template <class T>
  T* Widget(const std::string& name, Vector2 centre, Vector2 size) {
    RectTransform* rt = Element(name, centre, size);
    rt->gameObject()->AddComponent<Image>();
    return rt->gameObject()->AddComponent<T>();
  }

  UiInput& input() { return ui->input(); }
  void MoveMouse(Vector2 p) {
    input().MoveMouse(p);
    Frame();
  }
  void Press(Vector2 p, int button = 0) {
    input().MoveMouse(p);
    input().PressMouse(button);
    Frame();
  }
  void Release(Vector2 p, int button = 0) {
    input().MoveMouse(p);
    input().ReleaseMouse(button);
    Frame();
  }
  void Click(Vector2 p, int button = 0) {
    Press(p, button);
    Release(p, button);
  }
  // Holds the stick for `frames` frames of 1/60 s, then lets go.
  void Stick(Vector2 direction, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      input().moveAxis = direction;
      Frame();
    }
    input().moveAxis = Vector2::zero();
    Frame();
  }
  void Submit() {
    input().submit = true;
    Frame();
  }

  UiSystem* ui = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
};
