#pragma once
// The player's display, language and volumes as stored in the save store,
// and how they are applied: by the settings screens as the player changes
// them, and once before the first scene of a run (headless too).
#include <string>
#include <string_view>

#include "foundation/util/Range.h"

class AudioMixer;

class StoredSettings {
 public:
  static constexpr const char* kScreenWidth = "ScreenWidth";
  static constexpr const char* kScreenHeight = "ScreenHeight";
  static constexpr const char* kFullScreen = "FullScreen";
  static constexpr const char* kLanguage = "Language";
  static constexpr const char* kVolume = "VolumeSetting";
  static constexpr const char* kMusicVolume = "MusicVolumeSetting";
  static constexpr const char* kEffectsVolume = "EffectsVolumeSetting";
  static constexpr int kMaxScreenSize = 16384;

  // Sets the screen (full screen in the closest exclusive mode) and stores
  // the size asked for and the mode.
  static void ApplyResolution(int width, int height, bool fullscreen);
  static void StoreLanguage(const std::string& language);

  // A stored volume, 1 when absent, clamped to 0..1.
  static float Volume(std::string_view key);
  static void SetVolume(std::string_view key, float volume);
  // The mixer level of a volume: `range` read at volume^0.1, so that the
  // slider's lower half still sounds: 0 gives range.min, 1 range.max.
  static float VolumeDecibels(float volume, const Range& range = Range(-80.0f, 0.0f));

  // The stored size and mode (a size ≤ 0 or above kMaxScreenSize is warned
  // about and left at the platform's), the stored language (unknown: warned
  // about; absent or unknown, the device's when it has a table, else "en")
  // and the three volumes onto the main mixer.
  static void ApplyAtStart();
  static void ApplyVolumes(AudioMixer& mixer);
};
