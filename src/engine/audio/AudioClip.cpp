/*
 * Holds sounds in one of two forms: files kept as their encoded bytes, or clips made by Create
 * with float samples that can be read and changed. Load checks the name and passes a path to
 * LoadFile, which reads the bytes and gives them to LoadFromMemory, where Describe finds the
 * length, channels and rate. Whether encoded_ is empty tells the forms apart, and SetData and
 * GetData refuse encoded clips. Loading reports failure with a null pointer, while Create throws
 * on bad arguments.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/io/Log.h"

namespace {
// The atomic counter keeps ids distinct when clips are made on several threads. It starts at 1, so
// 0 is not handed out.
uint64_t NextClipId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1);
}

// Compares whole path parts, so "sfx/../door.ogg" is refused while "a..b.ogg" passes. The file
// system is not consulted.
bool IsSafeDataName(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  std::filesystem::path p{std::string(name)};
  for (const auto& part : p)
    if (part == ".." || part == ".") return false;
  return true;
}

// Frames, channels and rate of a WAV or Ogg file; false when it is neither.
bool Describe(const std::vector<uint8_t>& bytes, int& samples, int& channels, int& frequency) {
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "OggS")) {
    int error = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
    if (!v) return false;
    stb_vorbis_info info = stb_vorbis_get_info(v);
    // Counted per channel, matching the frame count worked out for WAV below.
    samples = static_cast<int>(stb_vorbis_stream_length_in_samples(v));
    channels = info.channels;
    frequency = static_cast<int>(info.sample_rate);
    stb_vorbis_close(v);
    return channels > 0 && frequency > 0;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return false;
  SDL_AudioSpec spec;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close rw itself, also when loading fails, so it must not be closed here.
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
  // 16-bit stereo takes 16 / 8 * 2 = 4 bytes per frame, so 176400 bytes are 44100 frames. The
  // decoded buffer serves only for this measurement and is freed.
  int bytesPerFrame = (SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  samples = bytesPerFrame > 0 ? static_cast<int>(length / static_cast<Uint32>(bytesPerFrame)) : 0;
  channels = spec.channels;
  frequency = spec.freq;
  SDL_FreeWAV(buffer);
  return channels > 0 && frequency > 0;
}
}  // namespace

AudioClip::AudioClip() : uniqueId_(NextClipId()) {}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view dataName) {
  if (!IsSafeDataName(dataName)) {
    Log::Error("Refusing the sound name {0}: it leaves the data folder", std::string(dataName));
    return nullptr;
  }
  return LoadFile(Application::dataPath() / std::string(dataName));
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    Log::Error("Cannot read the sound {0}", path.string());
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The clip is named after the file without its extension: "door.ogg" becomes "door".
  auto clip = LoadFromMemory(path.stem().string(), std::move(bytes));
  if (!clip) Log::Error("Cannot decode the sound {0}", path.string());
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromMemory(std::string name, std::vector<uint8_t> bytes) {
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  // Has to run before the bytes are moved into the clip. On failure the partly filled clip is
  // dropped and never reaches the caller.
  if (!Describe(bytes, clip->samples_, clip->channels_, clip->frequency_)) return nullptr;
  clip->encoded_ = std::move(bytes);
  return clip;
}

// lengthSamples counts frames, so 100 in stereo allocates 200 floats, all zero: the clip is silent
// until SetData is called. A length of 0 is allowed.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples < 0 || channels < 1 || channels > 8 || frequency < 1000)
    throw std::invalid_argument("An audio clip needs a length, 1 to 8 channels and a frequency of at least 1000.");
  auto clip = std::make_shared<AudioClip>();
  clip->name_ = std::move(name);
  clip->samples_ = lengthSamples;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->pcm_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

// The offset is in frames but data is a flat run of values: offset 10 in stereo starts at index
// 20. Data that would run past the end is refused whole, with nothing written and version_
// unchanged. Values are clamped to -1..1.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (!encoded_.empty() || offsetSamples < 0) return false;
  size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  if (start + data.size() > pcm_.size()) return false;
  for (size_t i = 0; i < data.size(); ++i) pcm_[start + i] = std::clamp(data[i], -1.0f, 1.0f);
  ++version_;
  return true;
}

// Fills the whole span or nothing; asking for more than is left after the offset returns false and
// leaves the span as it was.
bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (!encoded_.empty() || offsetSamples < 0) return false;
  size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
  if (start + data.size() > pcm_.size()) return false;
  std::copy_n(pcm_.begin() + static_cast<std::ptrdiff_t>(start), data.size(), data.begin());
  return true;
}
