#pragma once
// A sound: a WAV or Ogg Vorbis file from the game's data, or samples made in
// code. The clip knows its length without an audio device; devices decode
// it when they first play it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip {
 public:
  // "sounds/boom.ogg" under the data folder; null (with an error logged)
  // when the name leaves the folder or the file cannot be read or decoded.
  static std::shared_ptr<AudioClip> Load(std::string_view dataName);
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& path);
  static std::shared_ptr<AudioClip> LoadFromMemory(std::string name, std::vector<uint8_t> bytes);
  // A silent clip of `lengthSamples` frames to fill with SetData.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);

  const std::string& name() const { return name_; }
  float length() const { return frequency_ > 0 ? static_cast<float>(samples_) / frequency_ : 0.0f; }
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  AudioDataLoadState loadState() const { return AudioDataLoadState::Loaded; }

  // Interleaved samples in -1..1 from frame `offsetSamples`; only for clips
  // made with Create. False when out of range.
  bool SetData(std::span<const float> data, int offsetSamples);
  bool GetData(std::span<float> data, int offsetSamples) const;

  // For devices: the encoded file, or (for made clips) the samples.
  const std::vector<uint8_t>& encoded() const { return encoded_; }
  const std::vector<float>& pcm() const { return pcm_; }
  uint64_t uniqueId() const { return uniqueId_; }
  uint64_t version() const { return version_; }

  AudioClip();

 private:
  std::string name_;
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<uint8_t> encoded_;
  std::vector<float> pcm_;
  uint64_t uniqueId_;
  uint64_t version_ = 1;
};
