/*
 * Three independent components that each do their work once, in Start, and keep no state of their
 * own. The first may resize the window and records in SaveState that it did, the second applies
 * the stored frame rate choice, and the third copies a quality level onto a camera effect.
 */
#include "screens/settings/StartupSettings.h"

#include <cmath>

#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/CameraEffects.h"
#include "foundation/persistence/SaveState.h"
#include "screens/settings/ResolutionManager.h"
#include "screens/settings/StoredSettings.h"

void FirstTimeUserExperienceResolutionHelper::Start() {
  if (!resizeOnStart) return;
  const int displayWidth = Screen::systemWidth(), displayHeight = Screen::systemHeight();
  // One side too large is enough: on a 1920 x 1080 display a 2000 x 900 window goes on. A window
  // that fits returns before anything is marked, so a later run can still shrink one.
  if (Screen::width() <= displayWidth && Screen::height() <= displayHeight) return;
  if (SaveState::HasExplainedFeature(ExplainableFeature::ChangeResolution)) return;
  // Halves to even, as the platform's rounding does.
  const int w = static_cast<int>(std::nearbyint(resizeRatio * static_cast<float>(displayWidth)));
  // With the ratio 0.75, a 1366 x 768 display gives 1024.5 and 576, so the window becomes 1024 x
  // 576.
  const int h = static_cast<int>(std::nearbyint(resizeRatio * static_cast<float>(displayHeight)));
  StoredSettings::ApplyResolution(w, h, false);
  SaveState::MarkFeatureExplained(ExplainableFeature::ChangeResolution);
}

void FirstTimeUserExperienceResolutionHelper::DescribeType(
    Reflect::TypeBuilder<FirstTimeUserExperienceResolutionHelper>& t) {
  t.Base<Component>();
  t.Field("resizeOnStart", &FirstTimeUserExperienceResolutionHelper::resizeOnStart);
  t.Field("resizeRatio", &FirstTimeUserExperienceResolutionHelper::resizeRatio);
}

void FramerateManager::Start() {
  ApplyPerformanceFrameRate(SaveState::GetSetting(SaveState::Settings::HighPerformance, false));
}

void FramerateManager::DescribeType(Reflect::TypeBuilder<FramerateManager>& t) { t.Base<Component>(); }

void ImageEffectQualitySettings::Start() {
  if (CameraEffect* effect = component.Get()) effect->quality = quality;
}

void ImageEffectQualitySettings::DescribeType(Reflect::TypeBuilder<ImageEffectQualitySettings>& t) {
  t.Base<Component>();
  t.Field("component", &ImageEffectQualitySettings::component);
  t.Field("quality", &ImageEffectQualitySettings::quality);
}

REGISTER_TYPE(FirstTimeUserExperienceResolutionHelper)
REGISTER_TYPE(FramerateManager)
REGISTER_TYPE(ImageEffectQualitySettings)
