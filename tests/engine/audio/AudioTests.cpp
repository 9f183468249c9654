/*
 * Checks sound from the clip to the device. Most tests run on a NullAudioDevice, which makes no
 * sound but records starts, gain and pan; sources hand their playback to the AudioSystem, and
 * frames move it on before the tests read the device. Clips come from a WAV file built in memory,
 * so their length is known exactly. The mixer's JSON is tested without an engine, and the last
 * tests open the SDL_mixer device itself, which depends on the environment variable set before it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/SceneFile.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

// A 16-bit mono WAV file of `frames` samples of a tone.
std::vector<uint8_t> Wav(int frames, int rate = 22050) {
  std::vector<uint8_t> b;
  // Appends raw bytes in the machine's own order. WAV wants little-endian numbers, so this builds
  // a valid file on little-endian machines.
  auto put = [&](const void* p, size_t n) {
    b.insert(b.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
  };
  auto u32 = [&](uint32_t v) { put(&v, 4); };
  auto u16 = [&](uint16_t v) { put(&v, 2); };
  put("RIFF", 4);
  // The RIFF size leaves out its own 8 bytes: 36 bytes of header remain, plus two per sample.
  u32(36 + frames * 2);
  put("WAVEfmt ", 8);
  u32(16);
  // Format 1 is plain PCM; the next value is the channel count.
  u16(1);
  u16(1);
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: two bytes per sample on one channel. The block size of 2 below has to agree
  // with it.
  u32(static_cast<uint32_t>(rate * 2));
  u16(2);
  u16(16);
  put("data", 4);
  u32(static_cast<uint32_t>(frames * 2));
  // The detour over int16_t matters: converting a negative floating-point value straight to an
  // unsigned type is undefined. 8000 stays well inside the 16-bit range.
  for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
  return b;
}

class AudioTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The system takes ownership in the next line. The raw pointer is kept only to read the
    // counters and is good for as long as the system lives.
    device = new NullAudioDevice();
    engine->AddSystem<AudioSystem>(std::unique_ptr<AudioDevice>(device));
    // 11025 samples at 22050 per second. If loading fails, the fatal assertion below keeps the
    // test body from running.
    clip = AudioClip::LoadFromMemory("tone", Wav(22050 / 2));  // half a second
    ASSERT_NE(clip, nullptr);
  }
  AudioSource* MakeSource(const char* name = "Source") {
    GameObject* g = GameObject::Create(name);
    auto* s = g->AddComponent<AudioSource>();
    // Voices then start only where a test calls Play, and switching the object on does not add
    // one.
    s->playOnAwake = false;
    s->SetClip(clip);
    return s;
  }
  NullAudioDevice* device = nullptr;
  std::shared_ptr<AudioClip> clip;
};

TEST_F(AudioTest, ClipsKnowTheirLengthWithoutADevice) {
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(AudioClip::LoadFromMemory("junk", {1, 2, 3, 4, 5}), nullptr);
  EXPECT_EQ(AudioClip::Load("../outside.wav"), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "leaves the data folder"));
  // 4410 frames at 44100 per second are 0.1 s; the two channels do not shorten it.
  auto made = AudioClip::Create("beep", 4410, 2, 44100);
  EXPECT_FLOAT_EQ(made->length(), 0.1f);
  // Two samples are one stereo frame. It fits at offset 4409, the last frame, while 4410 lies
  // behind the end and is refused.
  std::vector<float> samples{0.5f, -2.0f};
  EXPECT_TRUE(made->SetData(samples, 4409));
  EXPECT_FALSE(made->SetData(samples, 4410));
  std::vector<float> back(2);
  made->GetData(back, 4409);
  // Samples are limited to the range from -1 to 1, so -2 comes back as -1.
  EXPECT_EQ(back, (std::vector<float>{0.5f, -1.0f}));
}

TEST_F(AudioTest, ASourceIsAuthoredWithItsClipByDataName) {
  GameObject& root = Templates::CreateEmpty("Speaker");
  SceneFile::BuildObject(
      Json::parse(R"({"components": [{"type": "AudioSource", "fields": {"clip": "sounds/Effects/Impact1.wav"}}]})"),
      root, "speaker.json");
  const AudioSource* s = root.GetComponent<AudioSource>();
  ASSERT_NE(s->clip(), nullptr);
  EXPECT_GT(s->clip()->length(), 0.0f);
  GameObject& bad = Templates::CreateEmpty("Mute");
  // The error has to name both the scene file and the field, or an author could not find the bad
  // entry.
  try {
    SceneFile::BuildObject(
        Json::parse(R"({"components": [{"type": "AudioSource", "fields": {"clip": "sounds/nope.wav"}}]})"), bad,
        "mute.json");
    ADD_FAILURE() << "a missing sound is refused";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("mute.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("clip"), std::string::npos) << e.what();
  }
}

TEST_F(AudioTest, SourcesPlayForTheirClipsLengthInRealTime) {
  AudioSource* s = MakeSource();
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  Time::SetTimeScale(0.0f);  // a paused game still sounds
  // 15 frames of 1/60 s are 0.25 s, half of the clip.
  Frames(15);
  EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
  s->Pause();
  Frames(30);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
  s->UnPause();
  // The remaining 0.25 s take 15 frames; one more makes sure the end has passed despite rounding.
  Frames(16);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(device->starts, 1);  // the device pauses and resumes its voice
}

TEST_F(AudioTest, LoopsPitchStartTimesAndDelays) {
  AudioSource* looped = MakeSource("Loop");
  looped->loop = true;
  looped->SetPitch(2.0f);
  looped->SetTime(0.1f);  // before Play: where it starts
  looped->Play();
  // 0.5 s at pitch 2 is 1 s of sound, two whole rounds of the clip, which leads back to the start
  // at 0.1.
  Frames(30);  // half a second at double speed, plus the start
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_NEAR(looped->time(), 0.1f, 1e-3f);
  AudioSource* later = MakeSource("Later");
  later->PlayDelayed(0.25f);
  // A source waiting for its delay already counts as playing, though the device has not started a
  // voice.
  EXPECT_TRUE(later->isPlaying());
  // The looped source has started a voice before, so the count is compared with this value and not
  // with 0.
  int starts = device->starts;
  Frames(10);
  EXPECT_EQ(device->starts, starts);
  // The delay of 0.25 s is 15 frames: none after 10, started after 16.
  Frames(6);
  EXPECT_EQ(device->starts, starts + 1);
  later->Stop();
  EXPECT_FALSE(later->isPlaying());
  EXPECT_FLOAT_EQ(later->time(), 0.0f);
}

TEST_F(AudioTest, OneShotsAndDisablingStopSounds) {
  AudioSource* s = MakeSource();
  s->PlayOneShot(clip, 0.5f);
  EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's clip
  EXPECT_EQ(AudioSystem::Of().voiceCount(), 1);
  s->Play();
  EXPECT_EQ(AudioSystem::Of().voiceCount(), 2);
  // Switching the object off ends the one-shot too, although it is not the source's own clip.
  s->gameObject()->SetActive(false);
  EXPECT_EQ(AudioSystem::Of().voiceCount(), 0);
  s->playOnAwake = true;
  s->gameObject()->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Object::Destroy(s->gameObject());
  Frame();
  EXPECT_EQ(AudioSystem::Of().voiceCount(), 0);
}

TEST_F(AudioTest, GainComesFromSourceMixerListenerAndDistance) {
  auto mixer = AudioMixer::Create("Main");
  auto effects = mixer->AddGroup("Sound Effects", nullptr, "Sound Effects Volume");
  AudioSource* s = MakeSource();
  s->SetVolume(0.5f);
  s->outputAudioMixerGroup = effects;
  // Keeps the voice alive over the frames below, so that the device goes on receiving a gain.
  s->loop = true;
  s->Play();
  Frame();
  EXPECT_FLOAT_EQ(device->lastGain, 0.5f);
  EXPECT_TRUE(mixer->SetFloat("Sound Effects Volume", -20.0f));
  Frame();
  // -20 dB is a factor of 10^(-20/20) = 0.1, times the source's 0.5.
  EXPECT_NEAR(device->lastGain, 0.05f, 1e-5f);
  EXPECT_TRUE(mixer->SetFloat("Volume", -80.0f));  // the master silences its children
  Frame();
  // -80 dB means silence. Taken as a plain factor of 0.0001 it would leave 0.000005, which this
  // comparison would not accept as 0.
  EXPECT_FLOAT_EQ(device->lastGain, 0.0f);
  mixer->ClearFloat("Volume");
  mixer->ClearFloat("Sound Effects Volume");
  AudioListener::SetVolume(0.5f);
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  s->spatialBlend = 1.0f;
  s->transform().SetPosition({4, 0, 0});  // to the right, 4 × the minimum distance
  Frame();
  // Source 0.5, listener 0.5, and 1/4 for four times the minimum distance: 0.03125.
  EXPECT_NEAR(device->lastGain, 0.5f * 0.5f * 0.25f, 1e-5f);
  EXPECT_NEAR(device->lastPan, 1.0f, 1e-5f);
}

TEST_F(AudioTest, ASourcePlaysThroughItsNamedGroupOfTheMainMixerElseSoundEffects) {
  const std::shared_ptr<AudioMixer>& main = AudioMixer::Main();
  ASSERT_NE(main->FindGroup("Sound Effects"), nullptr);
  EXPECT_EQ(main->FindGroup("Sound Effects")->parent(), main->FindGroup("Effects"));
  // An empty or unknown group falls back to Sound Effects, a child of Effects, so Effects Volume
  // reaches it. Music lies beside that branch and keeps its gain of 1, while Volume on the master
  // reaches them all.
  struct Case {
    const char* outputGroup;
    const char* parameter;
    float expectedGain;  // with that parameter at -20 dB
  } cases[] = {{"", "Effects Volume", 0.1f},
               {"Music", "Effects Volume", 1.0f},
               {"Music", "Music Volume", 0.1f},
               {"No Such Group", "Effects Volume", 0.1f},
               {"Sound Effects", "Volume", 0.1f}};
  AudioSource* s = MakeSource();
  s->loop = true;
  s->Play();
  for (const Case& c : cases) {
    s->outputGroup = c.outputGroup;
    ASSERT_TRUE(main->SetFloat(c.parameter, -20.0f)) << c.parameter;
    Frame();
    EXPECT_NEAR(device->lastGain, c.expectedGain, 1e-5f) << c.outputGroup << " " << c.parameter;
    // The main mixer is shared, so a value left set would carry over into the next case.
    main->ClearFloat(c.parameter);
  }
}

TEST(AudioMixerTest, MixersLoadFromJsonWithClearErrors) {
  std::string error;
  auto m = AudioMixer::FromJson("M", R"({"groups": [{"name": "Master", "volume": "Volume"},
      {"name": "Music", "parent": "Master", "volume": "Music Volume", "db": -6}]})",
                                error);
  ASSERT_NE(m, nullptr) << error;
  float v = 0;
  EXPECT_TRUE(m->GetFloat("Music Volume", v));
  EXPECT_FLOAT_EQ(v, -6.0f);
  EXPECT_FALSE(m->SetFloat("Nothing", 1.0f));
  EXPECT_TRUE(m->SetFloat("Volume", 100.0f));
  m->GetFloat("Volume", v);
  // Values above the limit are accepted but cut to 20 dB, so SetFloat still returns true.
  EXPECT_FLOAT_EQ(v, 20.0f);
  // The last part of a path may be just the beginning of a group's name.
  EXPECT_EQ(m->FindMatchingGroups("Master/Mus").size(), 1u);
  // Refused in turn: no groups, two groups without a parent, a parent that does not exist, and
  // text that is not JSON.
  for (const char* bad : {R"({"groups": []})", R"({"groups": [{"name": "A"}, {"name": "B"}]})",
                          R"({"groups": [{"name": "A"}, {"name": "B", "parent": "C"}]})", "not json"})
    EXPECT_EQ(AudioMixer::FromJson("Bad", bad, error), nullptr) << bad;
}

// SDL_mixer on SDL's dummy driver: nothing is heard, everything runs.
TEST(MixerAudioDeviceTest, PlaysOnTheDummyDriver) {
  // SDL picks its driver while opening, so the variable has to be set before Open.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = MixerAudioDevice::Open(error);
  if (!device) GTEST_SKIP() << "No audio at all: " << error;
  auto tone = AudioClip::LoadFromMemory("tone", Wav(2205));
  int a = device->Start(*tone, 0.0, false, 1.0f);
  int b = device->Start(*tone, 0.05, true, 1.5f);
  EXPECT_GE(a, 0);
  EXPECT_GE(b, 0);
  EXPECT_NE(a, b);
  device->SetGain(b, 0.5f, -0.5f);
  device->Update();
  device->Stop(a);
  device->Stop(b);
  // This clip never got samples through SetData, yet it has to start like a loaded one.
  auto made = AudioClip::Create("made", 441, 1, 44100);
  EXPECT_GE(device->Start(*made, 0.0, false, 1.0f), 0);
}

// The sound library's own diagnostics while SDL probes ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'", ...) never reach the
// player's terminal, with a device or without.
TEST(MixerAudioDeviceTest, ProbingForADeviceWritesNothingOnTheStandardError) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  FILE* captured = std::tmpfile();
  ASSERT_NE(captured, nullptr);
  std::fflush(stderr);
  // Libraries write to descriptor 2 directly, so the descriptor itself is redirected and not a
  // stream. The duplicate is what restores the terminal afterwards.
  int saved = ::dup(2);
  ::dup2(::fileno(captured), 2);
  std::string error;
  auto device = MixerAudioDevice::Open(error);
  // Closes the device while the capture still runs, so messages from closing count as well.
  device.reset();
  // Pushes buffered text into the capture before the descriptor changes back; otherwise it would
  // reach the terminal and be missed here.
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  unsetenv("SDL_AUDIODRIVER");
  std::fseek(captured, 0, SEEK_END);
  long size = std::ftell(captured);
  // ftell returns -1 on failure, which as a size_t would ask for an enormous string.
  std::string text(static_cast<size_t>(std::max(size, 0L)), '\0');
  std::rewind(captured);
  if (size > 0) {
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), captured), text.size());
  }
  std::fclose(captured);
  EXPECT_EQ(text, "");
}

}  // namespace
