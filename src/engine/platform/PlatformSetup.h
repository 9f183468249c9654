#pragma once
// Puts the platform, input, rendering and audio systems into an engine, for
// one of three ways of running:
//   Headless   no window, the recording renderer without the cameras' draw
//              lists, no sound (tests, --headless)
//   Offscreen  a hidden OpenGL context on Mesa without a display, no sound
//              (headless runs that need real pixels, e.g. --screenshot)
//   Window     a window with OpenGL and sound (play); without an audio device
//              the game runs silent
#include <filesystem>
#include <string>

#include "engine/platform/Window.h"

class Engine;

enum class PlatformMode { Headless = 0, Offscreen = 1, Window = 2 };

struct PlatformConfig {
  PlatformMode mode = PlatformMode::Headless;
  WindowConfig window;
  bool audio = true;                  // open a sound device in Window mode
  std::filesystem::path inputScript;  // played as input when set
};

namespace Platform {
// False with `error` set when the window, the OpenGL context or the input
// script cannot be had; the engine then has none of the systems.
bool Install(Engine& engine, const PlatformConfig& config, std::string& error);
}  // namespace Platform
