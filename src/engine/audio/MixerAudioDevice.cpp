#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/io/Log.h"

namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameBytes = 4;  // 16-bit stereo
constexpr int kVoices = 64;

struct ChunkDeleter {
  void operator()(Mix_Chunk* c) const {
    if (c) Mix_FreeChunk(c);
  }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// A chunk over memory we own (Mix_QuickLoad_RAW does not copy).
struct OwnedChunk {
  std::vector<Uint8> bytes;
  ChunkPtr chunk;
};

std::unique_ptr<OwnedChunk> MakeOwned(std::vector<Uint8> bytes) {
  auto c = std::make_unique<OwnedChunk>();
  c->bytes = std::move(bytes);
  c->chunk.reset(Mix_QuickLoad_RAW(c->bytes.data(), static_cast<Uint32>(c->bytes.size())));
  return c;
}

// Decodes a clip into the device's format.
std::unique_ptr<OwnedChunk> Decode(const AudioClip& clip) {
  if (!clip.encoded().empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(clip.encoded().data(), static_cast<int>(clip.encoded().size()));
    Mix_Chunk* raw = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!raw) return nullptr;
    std::vector<Uint8> bytes(raw->abuf, raw->abuf + raw->alen);
    Mix_FreeChunk(raw);
    return MakeOwned(std::move(bytes));
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, static_cast<Uint8>(clip.channels()), clip.frequency(), AUDIO_S16SYS,
                        kChannels, kRate) < 0)
    return nullptr;
  const size_t inBytes = clip.pcm().size() * sizeof(float);
  std::vector<Uint8> buffer(inBytes * static_cast<size_t>(cvt.len_mult) + 16);
  std::memcpy(buffer.data(), clip.pcm().data(), inBytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(inBytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return nullptr;
  buffer.resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  return MakeOwned(std::move(buffer));
}

// The decoded sound at another speed (linear interpolation).
std::unique_ptr<OwnedChunk> Resample(const OwnedChunk& base, float pitch) {
  const auto* in = reinterpret_cast<const Sint16*>(base.bytes.data());
  const size_t frames = base.bytes.size() / kFrameBytes;
  const size_t outFrames = static_cast<size_t>(static_cast<double>(frames) / pitch);
  std::vector<Uint8> bytes(outFrames * kFrameBytes);
  auto* out = reinterpret_cast<Sint16*>(bytes.data());
  for (size_t i = 0; i < outFrames; ++i) {
    double at = static_cast<double>(i) * pitch;
    size_t a = static_cast<size_t>(at);
    size_t b = std::min(a + 1, frames - 1);
    double t = at - static_cast<double>(a);
    for (int c = 0; c < kChannels; ++c) {
      double v = in[a * kChannels + c] * (1.0 - t) + in[b * kChannels + c] * t;
      out[i * kChannels + c] = static_cast<Sint16>(std::lround(v));
    }
  }
  return MakeOwned(std::move(bytes));
}
}  // namespace

struct MixerAudioDevice::Impl {
  struct Decoded {
    uint64_t version = 0;
    std::map<int, std::unique_ptr<OwnedChunk>> byPitch;  // pitch × 100
  };
  struct Playing {
    int channel = -1;
    ChunkPtr view;  // the part from the start point, when not the whole
    const Mix_Chunk* whole = nullptr;
    bool loopAfterView = false;
  };
  std::map<uint64_t, Decoded> clips;
  std::vector<std::unique_ptr<OwnedChunk>> retired;
  std::map<int, Playing> voices;
  // A channel that ends by itself may be taken by a later voice; only its
  // current owner may stop or change it.
  int owner[kVoices] = {};
  int nextVoice = 1;
  std::string driver;

  Playing* Owned(int voice) {
    auto it = voices.find(voice);
    if (it == voices.end() || owner[it->second.channel] != voice) return nullptr;
    return &it->second;
  }

  ~Impl() {
    Mix_HaltChannel(-1);
    voices.clear();
    clips.clear();
    retired.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  const OwnedChunk* Chunk(const AudioClip& clip, float pitch) {
    Decoded& d = clips[clip.uniqueId()];
    if (d.version != clip.version()) {
      // A voice may still play the old sound; keep it until the device closes.
      for (auto& [pitch, chunk] : d.byPitch) retired.push_back(std::move(chunk));
      d.byPitch.clear();
      d.version = clip.version();
    }
    int key = static_cast<int>(std::lround(pitch * 100.0f));
    if (auto it = d.byPitch.find(key); it != d.byPitch.end()) return it->second.get();
    std::unique_ptr<OwnedChunk> made;
    if (key == 100) {
      made = Decode(clip);
    } else {
      auto base = d.byPitch.find(100);
      if (base == d.byPitch.end()) {
        auto decoded = Decode(clip);
        if (!decoded) return nullptr;
        base = d.byPitch.emplace(100, std::move(decoded)).first;
      }
      made = Resample(*base->second, key / 100.0f);
    }
    if (!made || !made->chunk) return nullptr;
    return d.byPitch.emplace(key, std::move(made)).first->second.get();
  }
};

MixerAudioDevice::MixerAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MixerAudioDevice::~MixerAudioDevice() = default;

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// While SDL looks for a device, the ALSA library prints its own diagnostics
// on the standard error ("ALSA lib confmisc.c:855:(parse_card) cannot find
// card '0'" and eight more on a machine without sound); the game says "No
// sound" itself. The library is reached by name, so that the engine neither
// needs its headers nor fails without it.
void QuietenAlsa() {
  static const bool quiet = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);  // kept for the process, as SDL keeps it
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    return setHandler && setHandler(IgnoreAlsaMessage) == 0;
  }();
  (void)quiet;
}

}  // namespace

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::Open(std::string& error) {
  QuietenAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kChannels, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&rate, &format, &channels);
  if (rate != kRate || format != AUDIO_S16SYS || channels != kChannels) {
    error = "the audio device does not take 44.1 kHz 16-bit stereo";
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kVoices);
  auto impl = std::make_unique<Impl>();
  const char* driver = SDL_GetCurrentAudioDriver();
  impl->driver = driver ? driver : "unknown";
  return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(std::move(impl)));
}

std::string MixerAudioDevice::name() const { return "SDL_mixer (" + impl_->driver + ")"; }

int MixerAudioDevice::Start(const AudioClip& clip, double offset, bool loop, float pitch) {
  const OwnedChunk* chunk = impl_->Chunk(clip, pitch);
  if (!chunk) {
    Log::Warning("Cannot play the sound {0}", clip.name());
    return -1;
  }
  Impl::Playing p;
  p.whole = chunk->chunk.get();
  // At the pitched speed, `offset` seconds of the clip are offset / pitch of the chunk.
  size_t skip = static_cast<size_t>(offset / pitch * kRate) * kFrameBytes;
  Mix_Chunk* play = chunk->chunk.get();
  if (skip > 0 && skip < chunk->bytes.size()) {
    p.view.reset(Mix_QuickLoad_RAW(const_cast<Uint8*>(chunk->bytes.data()) + skip,
                                   static_cast<Uint32>(chunk->bytes.size() - skip)));
    play = p.view.get();
    p.loopAfterView = loop;
  }
  int channel = Mix_PlayChannel(-1, play, loop && !p.view ? -1 : 0);
  if (channel < 0 || channel >= kVoices) return -1;
  p.channel = channel;
  const int voice = impl_->nextVoice++;
  impl_->owner[channel] = voice;
  impl_->voices[voice] = std::move(p);
  return voice;
}

void MixerAudioDevice::Stop(int voice) {
  if (Impl::Playing* p = impl_->Owned(voice)) {
    Mix_HaltChannel(p->channel);
    impl_->owner[p->channel] = 0;
  }
  impl_->voices.erase(voice);
}

void MixerAudioDevice::SetPaused(int voice, bool paused) {
  Impl::Playing* p = impl_->Owned(voice);
  if (!p) return;
  if (paused)
    Mix_Pause(p->channel);
  else
    Mix_Resume(p->channel);
}

void MixerAudioDevice::SetGain(int voice, float gain, float pan) {
  Impl::Playing* p = impl_->Owned(voice);
  if (!p) return;
  Mix_Volume(p->channel, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
  float left = pan > 0.0f ? 1.0f - pan : 1.0f, right = pan < 0.0f ? 1.0f + pan : 1.0f;
  Mix_SetPanning(p->channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                 static_cast<Uint8>(std::lround(right * 255.0f)));
}

void MixerAudioDevice::Update() {
  for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
    Impl::Playing& p = it->second;
    if (impl_->owner[p.channel] != it->first) {
      it = impl_->voices.erase(it);  // its channel went to a later voice
      continue;
    }
    if (p.loopAfterView && !Mix_Playing(p.channel)) {
      // The part after the start point has played; loop the whole sound.
      p.loopAfterView = false;
      Mix_PlayChannel(p.channel, const_cast<Mix_Chunk*>(p.whole), -1);
      p.view.reset();
    }
    ++it;
  }
}
