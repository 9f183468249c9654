/*
 * Keeps the display settings in observables and turns their changes into screen, save and
 * frame-rate calls. Awake loads the supported heights, Start reads the present state and builds
 * the list of sizes, and only then do the handlers and Set take effect. The list is derived from
 * the heights and the aspect ratio of the current mode, so a full-screen change rebuilds it before
 * a size is applied. Update keeps the shown window size in step with the real one.
 */
#include "screens/settings/ResolutionManager.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "play/levels/DatasetFile.h"
#include "screens/settings/StoredSettings.h"

// Reads the refresh rate at the time of the call, so it has to be called again to follow a later
// change of display mode.
void ApplyPerformanceFrameRate(bool highPerformance) {
  Application::SetTargetFrameRate(highPerformance ? Screen::currentResolution().refreshRate
                                                  : Constants::ApplicationTargetFramerateDefault);
}

Vector2Int ResolutionManager::CurrentResolution() const { return {Screen::width(), Screen::height()}; }

// `displayAspectRatio` is 0 until Start has worked it out, so in full screen no size can be
// derived before that.
float ResolutionManager::AspectRatio() const { return fullscreen.Value() ? displayAspectRatio : defaultAspectRatio; }

// A 1280 x 1024 display shows why both sides count: at 16:9 the height 1024 needs a width of 1820,
// which does not fit although the height does.
bool ResolutionManager::IsSafeResolution(Vector2Int r) {
  return r.x <= Screen::systemWidth() && r.y <= Screen::systemHeight();
}

// Compares heights only, so 2560 x 1440 counts as native on a 3440 x 1440 display.
bool ResolutionManager::IsNativeResolution(Vector2Int r) {
  return r.y == SupportedResolutionDataset::NativeResolution();
}

// Widths are cut to whole pixels: at 16:9, 720 gives 1280 and 768 gives 1365. Listeners are told
// last, when the list is complete, because the dropdown reads it and may call Set from within the
// event.
void ResolutionManager::RecalculateSupportedResolutions() {
  supportedResolutions.clear();
  const float aspect = AspectRatio();
  for (int h : supportedResolutionDataset.SupportedResolutions())
    supportedResolutions.push_back({static_cast<int>(aspect * static_cast<float>(h)), h});
  std::stable_sort(supportedResolutions.begin(), supportedResolutions.end(),
                   [](const Vector2Int& a, const Vector2Int& b) { return a.y < b.y; });
  if (!OnSupportedResolutionsChanged.Empty()) OnSupportedResolutionsChanged.Invoke();
}

// A height missing from the list still works: a window 800 high at 16:9 gets the width 1422. A
// listed height uses the listed width, so the size applied is the one offered.
void ResolutionManager::Set(int h) {
  if (!initialized) return;
  int w = static_cast<int>(AspectRatio() * static_cast<float>(h));
  for (const Vector2Int& r : supportedResolutions)
    if (r.y == h) {
      w = r.x;
      break;
    }
  StoredSettings::ApplyResolution(w, h, fullscreen.Value());
}

// Load throws before the assignment, so after an error the dataset keeps what it held. By default
// that is an empty list with `includeNative` on, which leaves the native height as the only size
// offered.
void ResolutionManager::Awake() {
  if (supportedResolutionDatasetFile.empty()) return;
  try {
    supportedResolutionDataset = SupportedResolutionDataset::Load(supportedResolutionDatasetFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
  }
}

// `initialized` stays false until the end: setting the observables and rebuilding the list can
// call the handlers and, through the dropdown, Set, and those calls must not apply or save
// anything. The display's ratio and `fullscreen` are set before the rebuild because AspectRatio
// depends on both.
void ResolutionManager::Start() {
  initialized = false;
  displayAspectRatio =
      static_cast<float>(Screen::systemWidth()) / static_cast<float>(SupportedResolutionDataset::NativeResolution());
  fullscreen.SetValue(Screen::fullScreen());
  screenShake.SetValue(static_cast<int>(SaveState::ScreenShakePreference()));
  performanceMode.SetValue(SaveState::GetSetting(SaveState::Settings::HighPerformance, false));
  RecalculateSupportedResolutions();
  initialized = true;
}

// Polled each frame, so a window resized by other means than these settings is noticed too.
void ResolutionManager::Update() {
  width.SetValue(Screen::width());
  height.SetValue(Screen::height());
}

// The list is rebuilt first so that Set finds widths for the new mode. `height` holds what the
// last Update saw, which carries the window's height over into the new mode.
void ResolutionManager::OnFullscreenChanged(bool) {
  if (!initialized) return;
  RecalculateSupportedResolutions();
  Set(height.Value());
}

void ResolutionManager::OnScreenShakeChanged(int value) {
  if (!initialized) return;
  SaveState::SetScreenShakePreference(static_cast<ShakePreference>(value));
}

// Saved and applied together, so the new frame rate holds at once and not only from the next
// start.
void ResolutionManager::OnPerformanceModeChanged(bool value) {
  if (!initialized) return;
  SaveState::SetSetting(SaveState::Settings::HighPerformance, value);
  ApplyPerformanceFrameRate(value);
}

// The list of sizes and the display's ratio are not described, since Start derives them afresh.
void ResolutionManager::DescribeType(Reflect::TypeBuilder<ResolutionManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("defaultAspectRatio", &ResolutionManager::defaultAspectRatio);
  t.Field("supportedResolutionDatasetFile", &ResolutionManager::supportedResolutionDatasetFile);
  t.Field("width", &ResolutionManager::width);
  t.Field("height", &ResolutionManager::height);
  t.Field("fullscreen", &ResolutionManager::fullscreen);
  t.Field("screenShake", &ResolutionManager::screenShake);
  t.Field("performanceMode", &ResolutionManager::performanceMode);
  t.Method("Set", &ResolutionManager::Set);
  t.Method("RecalculateSupportedResolutions", &ResolutionManager::RecalculateSupportedResolutions);
  t.Method("OnFullscreenChanged", &ResolutionManager::OnFullscreenChanged, Reflect::Access::Private);
  t.Method("OnScreenShakeChanged", &ResolutionManager::OnScreenShakeChanged, Reflect::Access::Private);
  t.Method("OnPerformanceModeChanged", &ResolutionManager::OnPerformanceModeChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ResolutionManager)
