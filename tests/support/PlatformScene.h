#pragma once
// Authored scenes played as a headless run plays them: the platform's
// headless systems (input, interface, sound) on the test's engine, input
// scripts, a gamepad's events as its device sends them, and the interface's
// selection by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"

class PlatformScene {
 public:
  // Installs the platform; false (a test failure) when it cannot.
  bool Install(Engine& engine) {
    engine_ = &engine;
    std::string error;
    const bool installed = Platform::Install(engine, PlatformConfig{}, error);
    EXPECT_TRUE(installed) << error;
    return installed;
  }
  InputSystem& Input() const { return *engine_->GetSystem<InputSystem>(); }

  // Plays `lines` (of At) as an input script written into `dir`.
  void Play(const std::filesystem::path& dir, const std::string& lines) const {
    const std::filesystem::path file = dir / "input.txt";
    std::filesystem::create_directories(dir);
    std::ofstream(file) << lines;
    Input().AddSource(ScriptedInput::Load(file));
  }
  static std::string At(int64_t frame, const std::string& command) {
    return "f" + std::to_string(frame) + " " + command + "\n";
  }

  // Pad 1's events.
  void Pad(InputEventType type, GamepadControl control = GamepadControl::None, float value = 0.0f) const {
    InputEvent e;
    e.type = type;
    e.id = 1;
    e.control = control;
    e.value = value;
    e.text = "Pad";
    Input().Inject(std::move(e));
  }
  // Pressed for one frame, released.
  void Tap(GamepadControl control) const {
    Pad(InputEventType::GamepadValue, control, 1.0f);
    engine_->Step(1.0f / 60.0f);
    Pad(InputEventType::GamepadValue, control, 0.0f);
    engine_->Step(1.0f / 60.0f);
  }

  static std::string SceneName() {
    const Scene* s = SceneManager::GetActiveScene();
    return s ? s->name() : "";
  }
  static std::string Selected() {
    const EventSystem* e = EventSystem::current();
    const GameObject* g = e ? e->currentSelectedGameObject() : nullptr;
    return g ? g->name() : "";
  }
  // Frames until `done`, at most `limit`; whether it came.
  template <class F>
  bool RunUntil(F done, int limit) const {
    for (int i = 0; i < limit && !done(); ++i) engine_->Step(1.0f / 60.0f);
    return done();
  }

 private:
  Engine* engine_ = nullptr;
};
