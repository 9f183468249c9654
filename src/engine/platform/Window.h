#pragma once
// The game's window with an OpenGL 3.3 core context (SDL2). Off-screen, it
// is a hidden window of SDL's "offscreen" video driver (EGL on Mesa: no
// display needed). The window is the platform's display, and it turns the
// window system's events into input events.
#include <memory>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/platform/Display.h"

struct WindowConfig {
  std::string title = "Disaster City";
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool offscreen = false;
  bool vsync = true;
};

class Window : public Display {
 public:
  // Null with `error` set when no window or no OpenGL 3.3 context can be made.
  static std::unique_ptr<Window> Create(const WindowConfig& config, std::string& error);
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool offscreen() const;
  void MakeCurrent();
  void SwapBuffers();
  void SetTitle(const std::string& title);
  // Reads the window system's events: window events are handled here (a
  // close asks the game to quit), input events are appended.
  void PumpEvents(std::vector<InputEvent>& input);
  bool hasTouch() const;

  int width() const override;
  int height() const override;
  float dpi() const override;
  Resolution monitorResolution() const override;
  std::vector<Resolution> resolutions() const override;
  FullScreenMode fullScreenMode() const override;
  void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) override;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
