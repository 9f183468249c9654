#pragma once
// The screen the game draws on: a window of the desktop, or a stand-in of a
// fixed size when running headless (NullDisplay, whose size changes when
// asked, so that resolution logic runs the same).
#include <string>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/reflect/EnumInfo.h"

REFLECT_ENUM(FullScreenMode, int, ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3)

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;  // Hz
  bool operator==(const Resolution&) const = default;
};

// The monitor of a run without one (headless or off screen): a common
// desktop, larger than the default window, so that nothing shrinks to fit.
inline constexpr Resolution kStandInMonitor{1920, 1080, 60};

class Display {
 public:
  virtual ~Display() = default;
  // Drawable size of the game's screen in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual float dpi() const = 0;
  // The monitor's own mode (its size, refresh rate).
  virtual Resolution monitorResolution() const = 0;
  virtual std::vector<Resolution> resolutions() const = 0;
  virtual FullScreenMode fullScreenMode() const = 0;
  // Exclusive full screen takes the mode ClosestMode picks; the desktop
  // full-screen mode takes the monitor's size.
  virtual void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) = 0;
  // Desktops have no cut-outs and the whole screen is safe.
  virtual Rect safeArea() const { return Rect(0, 0, static_cast<float>(width()), static_cast<float>(height())); }
  virtual std::vector<Rect> cutouts() const { return {}; }

  // Of `modes`: the smallest that holds width × height, else the largest.
  static Resolution ClosestMode(const std::vector<Resolution>& modes, int width, int height);
};

class NullDisplay : public Display {
 public:
  NullDisplay(int width = 1280, int height = 720, float dpi = 96.0f, Resolution monitor = kStandInMonitor)
      : width_(width), height_(height), dpi_(dpi), monitor_(monitor) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  float dpi() const override { return dpi_; }
  Resolution monitorResolution() const override { return monitor_; }
  std::vector<Resolution> resolutions() const override;
  FullScreenMode fullScreenMode() const override { return mode_; }
  void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) override;

 private:
  int width_;
  int height_;
  float dpi_;
  Resolution monitor_;
  FullScreenMode mode_ = FullScreenMode::Windowed;
};
