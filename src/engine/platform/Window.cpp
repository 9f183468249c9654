/*
 * Wraps SDL for the game: it starts the video subsystem once per process, creates a window with
 * its OpenGL context, and translates SDL's events into InputEvent records. Window::Create runs
 * InitVideo first and then builds an Impl, which owns the SDL handles that the other methods work
 * on. PumpEvents passes keys, buttons and axes through the Map functions and pointer positions
 * through ToPixels, so that input arrives in drawable pixels with y pointing up. The display
 * queries and SetResolution ask SDL afresh on each call instead of keeping copies.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/io/Log.h"

namespace {

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL_VIDEODRIVER set by the user is obeyed as it stands, off-screen too.
bool ExplicitVideoDriver() { return Set("SDL_VIDEODRIVER"); }

// The window systems worth asking. Without their variables they would only
// fail, the Wayland client saying "error: XDG_RUNTIME_DIR is invalid or not
// set" on its way; the console's kernel display needs none.
std::string DisplayDrivers() {
  // SDL tries the names in the order given, so Wayland comes before X11 and the console last. With
  // both display variables set and /dev/dri present the result is "wayland,x11,KMSDRM", the last
  // comma having been popped.
  std::string drivers;
  if (Set("WAYLAND_DISPLAY")) drivers += "wayland,";
  if (Set("DISPLAY")) drivers += "x11,";
  if (std::filesystem::exists("/dev/dri")) drivers += "KMSDRM,";
  if (!drivers.empty()) drivers.pop_back();
  return drivers;
}

// SDL keeps process-wide state; the video subsystem and the GL library are
// loaded once and kept, since unloading Mesa's driver and loading it again
// is slow and leaks inside the driver.
bool InitVideo(bool offscreen, std::string& error) {
  // Stays -1 until every step below has succeeded, so a failed start can be tried again by a later
  // call. Once set, it decides the mode for the rest of the process.
  static int initialisedAs = -1;  // 0 window system, 1 offscreen
  if (initialisedAs >= 0) {
    if (initialisedAs != static_cast<int>(offscreen))
      Log::Warning("Video already started {0}; keeping it", initialisedAs ? "off-screen" : "with a window system");
    return true;
  }
  // Off-screen means off-screen even on a desktop whose environment names a driver.
  if (offscreen) {
    // Override priority is what lets this hint win over SDL_VIDEODRIVER in the environment; a
    // plain SDL_SetHint would lose to it.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else if (!ExplicitVideoDriver()) {
    std::string drivers = DisplayDrivers();
    if (drivers.empty()) {
      error = "there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  Uint32 systems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | (offscreen ? 0 : SDL_INIT_GAMECONTROLLER);
  if (SDL_InitSubSystem(systems) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Needs the video subsystem running. On failure the subsystems are shut down again, so that a
  // later call starts from the beginning.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(systems);
    return false;
  }
  // SDL falls back to its off-screen driver by itself when no display
  // answers: a window asked for would then run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  // A driver the user named is exempt from this test, so asking for "offscreen" or "dummy" through
  // the environment still works.
  if (!offscreen && !ExplicitVideoDriver() && driver &&
      (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
    error = "there is no display to show it on";
    SDL_QuitSubSystem(systems);
    return false;
  }
  initialisedAs = offscreen ? 1 : 0;
  return true;
}

// Translates by keycode, the symbol the keyboard layout gives, not by physical position. The four
// ranges are mapped by offset, which needs the KeyCode values of each range to be consecutive and
// in the same order as SDL's: SDLK_d is SDLK_a + 3 and becomes KeyCode::A + 3. Keys without a
// match give None, which PumpEvents drops.
KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  // SDL places keypad 0 after keypad 9, so it is outside this range and has its own case below.
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS: return KeyCode::KeypadEquals;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_F13: return KeyCode::F13;
    case SDLK_F14: return KeyCode::F14;
    case SDLK_F15: return KeyCode::F15;
    case SDLK_NUMLOCKCLEAR: return KeyCode::Numlock;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK: return KeyCode::ScrollLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_PRINTSCREEN: return KeyCode::Print;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_PAUSE: return KeyCode::Pause;
    default: return KeyCode::None;
  }
}

// Buttons not listed give None, and PumpEvents sends no event for them.
GamepadControl MapButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadControl::Action1;
    case SDL_CONTROLLER_BUTTON_B: return GamepadControl::Action2;
    case SDL_CONTROLLER_BUTTON_X: return GamepadControl::Action3;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadControl::Action4;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadControl::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadControl::System;
    case SDL_CONTROLLER_BUTTON_START: return GamepadControl::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadControl::LeftStickButton;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadControl::RightStickButton;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadControl::LeftBumper;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadControl::RightBumper;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadControl::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadControl::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadControl::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadControl::DPadRight;
    default: return GamepadControl::None;
  }
}

void MapAxis(Uint8 axis, Sint16 raw, GamepadControl& control, float& value) {
  // The signed 16-bit range is uneven, so each side has its own divisor: 32767 gives exactly 1 and
  // -32768 exactly -1.
  float v = raw >= 0 ? raw / 32767.0f : raw / 32768.0f;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      control = GamepadControl::LeftStickX;
      value = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      control = GamepadControl::LeftStickY;
      // Negated so that pushing the stick up gives a positive value, in line with the y-up
      // positions used for pointers.
      value = -v;
      break;  // SDL: down is positive
    case SDL_CONTROLLER_AXIS_RIGHTX:
      control = GamepadControl::RightStickX;
      value = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      control = GamepadControl::RightStickY;
      value = -v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      control = GamepadControl::LeftTrigger;
      // SDL reports triggers from 0 to 32767, so the value runs from 0 to 1 and needs no sign
      // change.
      value = v;
      break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      control = GamepadControl::RightTrigger;
      value = v;
      break;
    default:
      control = GamepadControl::None;
      value = 0.0f;
      break;
  }
}

}  // namespace

// Owns the SDL handles of one window. Create fills it step by step, so the destructor must cope
// with a window that has no context yet, or with neither.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool offscreen = false;
  // Keyed by joystick instance id, the number that button, axis and removal events carry. Each
  // entry holds one open reference, released on removal or in the destructor.
  std::map<SDL_JoystickID, SDL_GameController*> controllers;

  ~Impl() {
    for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
    // The context goes before the window it was created for.
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }

  // Window points to drawable pixels from the bottom-left corner.
  Vector2 ToPixels(float x, float y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    // On a high-density screen the two sizes differ. With a window of 1280 x 720 points and a
    // drawable of 2560 x 1440 pixels both scales are 2, so the point (100, 50) becomes (200, 1440
    // - 100) = (200, 1340).
    float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f, sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
    return {x * sx, static_cast<float>(dh) - y * sy};
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Window::~Window() = default;

// Every failure returns null with the reason in error; whatever had been made by then is released
// by Impl's destructor. On success the new context is current on the calling thread.
std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string& error) {
  if (!InitVideo(config.offscreen, error)) return nullptr;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.offscreen) flags |= SDL_WINDOW_HIDDEN;
  auto impl = std::make_unique<Impl>();
  impl->offscreen = config.offscreen;
  // Sizes below 1 are raised to 1, so a zero or negative setting still asks for a valid window.
  impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(config.width, 1), std::max(config.height, 1), flags);
  if (!impl->window) {
    error = SDL_GetError();
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Off-screen, swaps do not wait for a display refresh, whatever the vsync setting says.
  SDL_GL_SetSwapInterval(config.vsync && !config.offscreen ? 1 : 0);
  // PumpEvents gets SDL_TEXTINPUT events only while text input is on.
  if (!config.offscreen) SDL_StartTextInput();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::offscreen() const { return impl_->offscreen; }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }
void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
bool Window::hasTouch() const { return SDL_GetNumTouchDevices() > 0; }

// Width and height are in drawable pixels, not window points, and so match the positions that
// PumpEvents reports.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// Falls back to 96 when the display cannot be found or reports no usable density, so callers never
// get zero.
float Window::dpi() const {
  float ddpi = 0.0f;
  int index = SDL_GetWindowDisplayIndex(impl_->window);
  if (index >= 0 && SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) return ddpi;
  return 96.0f;
}

Resolution Window::monitorResolution() const {
  // The off-screen driver's made-up display (1024 x 768) is no monitor: a
  // first run would shrink the default window to fit it.
  if (impl_->offscreen) return kStandInMonitor;
  SDL_DisplayMode mode;
  // A failed lookup returns a negative index; the first display is used then.
  int index = std::max(SDL_GetWindowDisplayIndex(impl_->window), 0);
  if (SDL_GetDesktopDisplayMode(index, &mode) != 0) return {width(), height(), 60};
  // SDL gives a refresh rate of 0 when it does not know it; 60 stands in.
  return {mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
}

std::vector<Resolution> Window::resolutions() const {
  if (impl_->offscreen) return NullDisplay(width(), height()).resolutions();
  std::vector<Resolution> out;
  int index = std::max(SDL_GetWindowDisplayIndex(impl_->window), 0);
  int n = SDL_GetNumDisplayModes(index);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(index, i, &mode) != 0) continue;
    Resolution r{mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 60};
    // SDL can list the same size and rate once for each pixel format. Only the first is kept, as
    // the format is not part of a Resolution.
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  // The list is never empty, even when SDL reports no modes.
  if (out.empty()) out.push_back(monitorResolution());
  std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
    return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
  });
  return out;
}

FullScreenMode Window::fullScreenMode() const {
  Uint32 flags = SDL_GetWindowFlags(impl_->window);
  // The desktop flag contains the SDL_WINDOW_FULLSCREEN bit, so the whole mask is compared, and
  // before the plain test below. In the other order a full-screen window would be reported as
  // exclusive.
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return FullScreenMode::FullScreenWindow;
  if (flags & SDL_WINDOW_FULLSCREEN) return FullScreenMode::ExclusiveFullScreen;
  if (flags & SDL_WINDOW_MAXIMIZED) return FullScreenMode::MaximizedWindow;
  return FullScreenMode::Windowed;
}

// A size that is not positive changes nothing, in any mode. Width and height take effect only in
// exclusive full screen and windowed mode, and refreshRate only in exclusive full screen.
void Window::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
  if (width <= 0 || height <= 0) return;
  SDL_Window* w = impl_->window;
  switch (mode) {
    case FullScreenMode::ExclusiveFullScreen: {
      SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, refreshRate, nullptr}, got;
      int index = std::max(SDL_GetWindowDisplayIndex(w), 0);
      // The display mode is chosen before the switch, so the window enters full screen with it.
      // When SDL finds no mode large enough, the window's earlier full-screen mode stays in force.
      if (SDL_GetClosestDisplayMode(index, &want, &got)) SDL_SetWindowDisplayMode(w, &got);
      SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN);
      break;
    }
    case FullScreenMode::FullScreenWindow: SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
    case FullScreenMode::MaximizedWindow:
      SDL_SetWindowFullscreen(w, 0);
      SDL_MaximizeWindow(w);
      break;
    case FullScreenMode::Windowed:
      // Full screen and the maximised state are left first, so that the new size applies to an
      // ordinary window.
      SDL_SetWindowFullscreen(w, 0);
      SDL_RestoreWindow(w);
      SDL_SetWindowSize(w, width, height);
      break;
  }
}

// Empties SDL's queue and appends to input in the order the events came, without clearing what the
// caller already has there. Each pass starts from a fresh InputEvent, so no field carries over
// from the event before.
void Window::PumpEvents(std::vector<InputEvent>& input) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    InputEvent e;
    switch (ev.type) {
      case SDL_QUIT: Application::Quit(); break;
      case SDL_WINDOWEVENT:
        // SDL also sends SDL_QUIT when its last window is closed, so one click can call Quit
        // twice.
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) Application::Quit();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key gives one KeyDown and one KeyUp. Repeated characters still arrive as text
        // events.
        if (ev.key.repeat) break;
        e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = MapKey(ev.key.keysym.sym);
        if (e.key != KeyCode::None) input.push_back(e);
        break;
      case SDL_TEXTINPUT:
        e.type = InputEventType::Text;
        e.text = ev.text.text;
        input.push_back(e);
        break;
      case SDL_MOUSEMOTION:
        // SDL also turns touches into mouse events. Those are skipped here and in the button and
        // wheel cases, since the finger events below already report them.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        e.type = InputEventType::MouseMove;
        e.position = impl_->ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
        input.push_back(e);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) break;
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
        int b = ev.button.button;
        // SDL counts left 1, middle 2, right 3; input events use left 0, right 1, middle 2.
        // Further buttons move down by one, so 4 becomes 3.
        e.button = b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1;
        e.position = impl_->ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
        input.push_back(e);
        break;
      }
      case SDL_MOUSEWHEEL:
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        e.type = InputEventType::MouseWheel;
        e.delta = {static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)};
        // With a flipped ("natural") scroll direction SDL reports opposite signs; this turns them
        // back.
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) e.delta = e.delta * -1.0f;
        input.push_back(e);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        e.type = ev.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                 : ev.type == SDL_FINGERUP ? InputEventType::TouchUp
                                           : InputEventType::TouchMove;
        e.id = static_cast<int64_t>(ev.tfinger.fingerId);
        // Finger positions are fractions of the window measured from the top-left. At a height of
        // 720, a y of 0.25 becomes 0.75 * 720 = 540 from the bottom.
        e.position = {ev.tfinger.x * static_cast<float>(width()), (1.0f - ev.tfinger.y) * static_cast<float>(height())};
        input.push_back(e);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED: {
        // In this event alone, which is a device index; the other controller events carry the
        // instance id, read two lines below.
        SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which);
        if (!c) break;
        SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // Opening a controller that is already open only adds a reference, so closing it here
        // leaves the stored handle valid.
        if (impl_->controllers.count(id)) {
          SDL_GameControllerClose(c);
          break;
        }
        impl_->controllers[id] = c;
        e.type = InputEventType::GamepadAttached;
        e.id = id;
        const char* name = SDL_GameControllerName(c);
        e.text = name ? name : "Gamepad";
        e.rumble = [c](float low, float high, float seconds) {
          // Strengths are expected from 0 to 1 and the time in seconds: 0.5 becomes 32767 and 0.25
          // s becomes 250 ms.
          SDL_GameControllerRumble(c, static_cast<Uint16>(low * 65535.0f), static_cast<Uint16>(high * 65535.0f),
                                   static_cast<Uint32>(seconds * 1000.0f));
        };
        input.push_back(e);
        break;
      }
      case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = impl_->controllers.find(ev.cdevice.which);
        // Controllers that were never stored, such as one that failed to open, send no detach
        // event.
        if (it == impl_->controllers.end()) break;
        e.type = InputEventType::GamepadDetached;
        e.id = it->first;
        input.push_back(e);
        // A detached device no longer rumbles, so its closure never uses
        // the handle after this.
        SDL_GameControllerClose(it->second);
        impl_->controllers.erase(it);
        break;
      }
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        e.type = InputEventType::GamepadValue;
        e.id = ev.cbutton.which;
        e.control = MapButton(ev.cbutton.button);
        // Buttons share the GamepadValue event with sticks and triggers, as 1 when pressed and 0
        // when released.
        e.value = ev.type == SDL_CONTROLLERBUTTONDOWN ? 1.0f : 0.0f;
        if (e.control != GamepadControl::None) input.push_back(e);
        break;
      case SDL_CONTROLLERAXISMOTION:
        e.type = InputEventType::GamepadValue;
        e.id = ev.caxis.which;
        MapAxis(ev.caxis.axis, ev.caxis.value, e.control, e.value);
        if (e.control != GamepadControl::None) input.push_back(e);
        break;
      default: break;
    }
  }
}
