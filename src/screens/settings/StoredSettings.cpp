/*
 * Links the save store to the screen, the localization and the audio mixer. Setters write a value
 * and then let SaveState save if it is set to; ApplyAtStart reads the values back, checks them and
 * applies them. Bad stored values are replaced for the run but stay in the store.
 */
#include "screens/settings/StoredSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"

namespace {

struct StoredVolumeParameter {
  const char* key;
  const char* parameter;
};
constexpr StoredVolumeParameter kStoredVolumes[] = {{StoredSettings::kVolume, "Volume"},
                                                    {StoredSettings::kMusicVolume, "Music Volume"},
                                                    {StoredSettings::kEffectsVolume, "Effects Volume"}};

// Zero is refused too, which is how ApplyAtStart notices that one of the two sizes was never
// stored.
bool StoredSizeValid(int size) { return size > 0 && size <= StoredSettings::kMaxScreenSize; }

}  // namespace

void StoredSettings::ApplyResolution(int width, int height, bool fullscreen) {
  Screen::SetResolution(width, height, fullscreen);
  SaveData::SetInt(kScreenWidth, width);
  SaveData::SetInt(kScreenHeight, height);
  SaveData::SetBool(kFullScreen, fullscreen);
  SaveState::SaveIfAutomatic();
}

void StoredSettings::StoreLanguage(const std::string& language) {
  SaveData::SetString(kLanguage, language);
  SaveState::SaveIfAutomatic();
}

// Clamped on reading as well as in SetVolume, since the store may hold a value that SetVolume did
// not write.
float StoredSettings::Volume(std::string_view key) { return std::clamp(SaveData::GetFloat(key, 1.0f), 0.0f, 1.0f); }

void StoredSettings::SetVolume(std::string_view key, float volume) {
  SaveData::SetFloat(key, std::clamp(volume, 0.0f, 1.0f));
  SaveState::SaveIfAutomatic();
}

float StoredSettings::VolumeDecibels(float volume, const Range& range) {
  // Negative volumes become 0 before the power, as a fractional power of a negative number is NaN.
  // With the default range a volume of 0.5 gives 0.5^0.1, about 0.933, and so about -5.4 dB.
  const float shaped = std::clamp(std::pow(std::max(volume, 0.0f), 0.1f), 0.0f, 1.0f);
  return range.Lerp(shaped);
}

void StoredSettings::ApplyVolumes(AudioMixer& mixer) {
  for (const StoredVolumeParameter& v : kStoredVolumes) mixer.SetFloat(v.parameter, VolumeDecibels(Volume(v.key)));
}

void StoredSettings::ApplyAtStart() {
  // One key is enough to enter: the missing size then reads as 0, fails the check and is reported.
  // With neither key the screen is left alone without a warning.
  if (SaveData::HasKey(kScreenWidth) || SaveData::HasKey(kScreenHeight)) {
    const int width = SaveData::GetInt(kScreenWidth, 0);
    const int height = SaveData::GetInt(kScreenHeight, 0);
    if (StoredSizeValid(width) && StoredSizeValid(height))
      Screen::SetResolution(width, height, SaveData::GetBool(kFullScreen, false));
    else
      Log::Warning("The stored screen size {0} x {1} is out of range; the default size is kept", width, height);
  }

  std::string language = Localization::DeviceLanguage();
  std::string stored;
  if (SaveData::TryGetString(kLanguage, stored)) {
    if (Localization::HasLanguage(stored))
      language = stored;
    else
      Log::Warning("The stored language {0} has no texts; {1} is used", stored, language);
  }
  Localization::SetCurrentLanguage(language);

  // The main mixer is dereferenced unchecked, so it must exist before this is called.
  ApplyVolumes(*AudioMixer::Main());
  Log::Info("Settings: screen {0} x {1}{2}, language {3}, volume {4}", Screen::width(), Screen::height(),
            Screen::fullScreen() ? " full screen" : "", language, Volume(kVolume));
}
