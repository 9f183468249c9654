#pragma once
// Facts about the screen of the running engine (its platform system's
// display; a 1280 × 720 stand-in when headless). Sizes are pixels.
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/platform/Display.h"

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // The part of the screen free of notches and rounded corners: all of it here.
  static Rect safeArea();
  static std::vector<Rect> cutouts();
  // The monitor's mode (in a window: the desktop's size and refresh rate).
  static Resolution currentResolution();
  static std::vector<Resolution> resolutions();
  // The main display's native size.
  static int systemWidth();
  static int systemHeight();

  // Full screen is the exclusive mode of the monitor closest to the size
  // asked (the smallest that holds it); the desktop mode
  // (FullScreenWindow) keeps the desktop's size whatever is asked.
  static bool fullScreen();
  static void SetFullScreen(bool value);
  static FullScreenMode fullScreenMode();
  static void SetFullScreenMode(FullScreenMode mode);
  static void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate = 0);
  static void SetResolution(int width, int height, FullScreenMode mode, int preferredRefreshRate = 0);
};
