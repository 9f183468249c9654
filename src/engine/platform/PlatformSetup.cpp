/*
 * Builds the parts that a run mode needs and then hands them to the engine as systems. Everything
 * whose failure is reported to the caller comes first: the input script, the window and the render
 * backend. Only after that are the platform, input, interface, render and audio systems added, so
 * an early return leaves the engine untouched.
 */
#include "engine/platform/PlatformSetup.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/WindowInputSource.h"
#include "engine/io/Log.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/UiSystem.h"

namespace Platform {

bool Install(Engine& engine, const PlatformConfig& config, std::string& error) {
  // The script is read before any window opens, so a bad script fails without one flashing up.
  std::unique_ptr<ScriptedInput> script;
  if (!config.inputScript.empty()) {
    try {
      script = ScriptedInput::Load(config.inputScript);
    } catch (const ScriptError& e) {
      error = e.what();
      return false;
    }
  }

  // Shared because the backend and the platform system both hold the window.
  std::shared_ptr<Window> window;
  std::unique_ptr<RenderBackend> backend;
  if (config.mode == PlatformMode::Headless) {
    // Nothing is drawn and nobody reads the cameras' lists.
    backend = std::make_unique<NullRenderBackend>(0, 0, false);
  } else {
    WindowConfig wc = config.window;
    wc.offscreen = config.mode == PlatformMode::Offscreen;
    std::string why;
    window = Window::Create(wc, why);
    if (!window) {
      error = "cannot open " + std::string(wc.offscreen ? "an off-screen OpenGL context" : "a window") + ": " + why;
      return false;
    }
    backend = CreateGlRenderBackend(window, why);
    if (!backend) {
      error = "cannot draw with OpenGL: " + why;
      return false;
    }
  }

  // No step from here on returns false; a new step that can fail that way belongs above, or the
  // engine would be left with only some of its systems.
  if (window)
    engine.AddSystem<PlatformSystem>(window);
  else
    engine.AddSystem<PlatformSystem>();
  auto& input = engine.AddSystem<InputSystem>();
  // An off-screen context gets no window input, though a script still plays there; in Window mode
  // both sources can be active together.
  if (window && !window->offscreen()) input.AddSource(std::make_unique<WindowInputSource>());
  if (script) input.AddSource(std::move(script));
  // Before the renderer, so that the interface's drawing reaches its frame.
  engine.AddSystem<UiSystem>();
  engine.AddSystem<RenderSystem>(std::move(backend));

  std::unique_ptr<AudioDevice> device;
  if (config.mode == PlatformMode::Window && config.audio) {
    std::string why;
    device = MixerAudioDevice::Open(why);
    if (!device) Log::Info("No sound: {0}", why);
  }
  // The device is null outside Window mode, with audio turned off, or when opening failed, and
  // none of these makes Install fail.
  engine.AddSystem<AudioSystem>(std::move(device));
  return true;
}

}  // namespace Platform
