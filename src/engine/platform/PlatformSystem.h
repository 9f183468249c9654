#pragma once
// The platform part of the engine loop: the display (a window, or a
// stand-in when headless) and, with a window, the window system's events,
// read once at the start of each frame.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Display.h"

class Window;

class PlatformSystem final : public EngineSystem {
 public:
  // Headless: a NullDisplay unless one is given.
  explicit PlatformSystem(std::unique_ptr<Display> display = nullptr);
  // The window is shared with the OpenGL backend, which needs its context
  // until it has freed its objects.
  explicit PlatformSystem(std::shared_ptr<Window> window);
  ~PlatformSystem() override;

  // The current engine's platform system; a headless one is added when missing.
  static PlatformSystem& Of();
  static PlatformSystem* Find();

  Display& display() { return *display_; }
  const Display& display() const { return *display_; }
  Window* window() const { return window_; }

  // Reads the window system's events once per frame (later calls in the
  // same frame do nothing).
  void PumpEvents();
  std::vector<InputEvent> TakeInputEvents();

  void BeginFrame() override;

  // Application::targetFrameRate, QualitySettings.
  int targetFrameRate = -1;
  int qualityLevel = 3;
  int vSyncCount = 1;
  // Application::OpenURL hands an allowed address here instead of starting
  // the desktop's opener, when set (tests capture what would be opened).
  std::function<bool(std::string_view url)> urlOpener;

 private:
  std::shared_ptr<Display> display_;
  Window* window_ = nullptr;  // the display, when it is a window
  std::vector<InputEvent> pending_;
  int64_t pumpedFrame_ = -1;
};
