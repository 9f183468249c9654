#pragma once
// The input part of the engine loop: at the start of each frame it polls
// its sources (the window system, a script), applies what happened in
// order, and keeps the resulting state for Input and Gamepads to read
// during the frame.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSource.h"

class InputSystem final : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;

  // The current engine's input system; added (with no sources) when missing.
  static InputSystem& Of();
  static InputSystem* Find();

  void AddSource(std::unique_ptr<InputSource> source);
  // Applied at the start of the next frame, after the sources' events.
  void Inject(InputEvent event);

  void BeginFrame() override;

  // State of the frame.
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool anyKey() const;
  bool anyKeyDown() const;
  const std::string& inputString() const { return text_; }
  Vector2 mousePosition() const { return mouse_; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  bool mousePresent() const { return mousePresent_; }
  bool touchSupported() const { return touchSupported_; }
  bool multiTouchEnabled() const { return multiTouch_; }
  void SetMultiTouchEnabled(bool value) { multiTouch_ = value; }
  const std::vector<Touch>& touches() const { return touches_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointers_; }

  GamepadDevice* activeDevice() const { return active_; }
  std::vector<GamepadDevice*> devices() const;
  Event<GamepadDevice*> onDeviceAttached;
  Event<GamepadDevice*> onDeviceDetached;
  Event<GamepadDevice*> onActiveDeviceChanged;
  // The mouse's presence or touch support changed (a script saying so, or the window system).
  Event<> onDeviceFactsChanged;

 private:
  static constexpr int kKeySlots = 512;
  void Apply(const InputEvent& e, double time);
  void SetKey(KeyCode key, bool down);
  void SetActive(GamepadDevice* device);
  void SetDeviceFacts(int mousePresent, int touchSupported);
  GamepadDevice* FindDevice(int64_t id) const;

  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<InputEvent> injected_;
  std::array<bool, kKeySlots> held_{};
  std::array<bool, kKeySlots> down_{};
  std::array<bool, kKeySlots> up_{};
  bool anyDown_ = false;
  std::string text_;
  Vector2 mouse_;
  Vector2 scroll_;
  bool mousePresent_ = true;
  bool touchSupported_ = false;
  bool multiTouch_ = false;
  struct TouchSlot {
    int64_t sourceId;
    Touch touch;
    bool movedThisFrame = false;
    bool began = false;
  };
  std::vector<TouchSlot> touchSlots_;
  std::vector<Touch> touches_;
  std::vector<PointerEvent> pointers_;
  std::vector<std::unique_ptr<GamepadDevice>> devices_;
  std::vector<std::unique_ptr<GamepadDevice>> detached_;  // kept one frame for listeners
  GamepadDevice* active_ = nullptr;
  double lastTime_ = 0.0;
};
