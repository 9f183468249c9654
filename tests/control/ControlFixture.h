/*
 * Builds the engine that control tests run on and gives them short calls for feeding it input.
 * SetUp lays platform, input and interface systems over the base fixture, and TearDown undoes the
 * saves and the base in reverse. The Key, Pointer and Pad helpers each fill in one InputEvent and
 * pass it through Send to the input system. A test then steps frames before it looks at the
 * outcome.
 */
#pragma once
// A headless engine with a 1280 x 720 screen, the input and interface
// systems, a screen canvas with an event system, and saves kept in memory.
#include <memory>
#include <string>

#include "../world/terrain/WorldFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/rules/Constants.h"
#include "support/EngineFixture.h"

class ControlTest : public EngineTest {
 protected:
  static std::filesystem::path SaveDir() { return TestSaveDir("control"); }

  void SetUp() override {
    EngineTest::SetUp();
    BeginTestSaves(SaveDir());
    Constants::RegisterLayerNames();
    engine->AddSystem<PlatformSystem>(std::make_unique<NullDisplay>(1280, 720));
    input = &engine->AddSystem<InputSystem>();
    ui = &engine->AddSystem<UiSystem>();
    // A step of zero length gives the new systems a first frame before the test body starts.
    Frame(0.0f);
  }
  void TearDown() override {
    EndTestSaves(SaveDir());
    EngineTest::TearDown();
  }

  // A screen canvas with its raycaster and an event system.
  GameObject& Canvas() {
    GameObject* g = GameObject::Create("Canvas");
    g->AddComponent<RectTransform>();
    // The leading colons are needed because inside this class the plain name means the Canvas()
    // method.
    g->AddComponent<::Canvas>();
    g->AddComponent<GraphicRaycaster>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    return *g;
  }
  // An element over the whole screen that takes pointer hits.
  GameObject& FullScreenArea(GameObject& canvas, const std::string& name) {
    GameObject* g = GameObject::CreateChild(name, canvas);
    g->AddComponent<RectTransform>()->SetPlacement(Vector2::zero(), Vector2::one(), Vector2::zero(), Vector2::zero());
    // Alpha 0 keeps the area invisible while the Image is still there to be hit.
    g->AddComponent<Image>()->color = Color(1, 1, 1, 0);
    // Laid out at once, so a pointer event sent next already meets the full-size area.
    ui->UpdateCanvases();
    return *g;
  }

  void Send(InputEvent e) { input->Inject(std::move(e)); }
  void Key(KeyCode key, bool down) {
    InputEvent e;
    e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
    e.key = key;
    Send(e);
  }
  void Pointer(InputEventType type, Vector2 at, int64_t id = 0) {
    InputEvent e;
    e.type = type;
    e.position = at;
    e.id = id;
    Send(e);
  }
  void Pad(InputEventType type, int64_t id, GamepadControl control = GamepadControl::None, float value = 0.0f) {
    InputEvent e;
    e.type = type;
    e.id = id;
    e.control = control;
    e.value = value;
    e.text = "Pad";
    Send(e);
  }
  void Run(float seconds, float dt = 1.0f / 60.0f) { engine->StepSeconds(seconds, dt); }

  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
};
