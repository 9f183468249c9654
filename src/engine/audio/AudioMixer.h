#pragma once
// A mixer: a tree of groups whose volumes (in decibels) multiply down the
// tree, and named exposed parameters that set a group's volume. Sources
// send their sound to a group. Mixers are authored as "audio/<name>.json"
// under the data folder:
//   {"groups": [{"name": "Master", "volume": "Volume"},
//               {"name": "Sound Effects", "parent": "Master", "volume": "Sound Effects Volume"}]}
// where "volume" names the exposed parameter of the group's volume (optional)
// and "db" gives a starting volume (0 by default).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, AudioMixer* mixer, std::shared_ptr<AudioMixerGroup> parent)
      : name_(std::move(name)), mixer_(mixer), parent_(std::move(parent)) {}

  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
  float volumeDb() const { return volumeDb_; }
  void SetVolumeDb(float db);
  // This group's and its parents' volumes as one factor (0 at -80 dB or less).
  float linearGain() const;

 private:
  std::string name_;
  AudioMixer* mixer_;
  std::shared_ptr<AudioMixerGroup> parent_;
  float volumeDb_ = 0.0f;
};

class AudioMixer {
 public:
  explicit AudioMixer(std::string name);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // A mixer with one group, "Master", whose volume is exposed as "Volume".
  static std::shared_ptr<AudioMixer> Create(std::string name);
  // From "audio/<name>.json"; null with an error logged when it cannot be read.
  static std::shared_ptr<AudioMixer> Load(std::string_view name);
  static std::shared_ptr<AudioMixer> FromJson(std::string name, std::string_view json, std::string& error);
  // The game's own mixer, "audio/Main.json" (read again when the data folder
  // changes). Without that file: Master ("Volume") over Music ("Music
  // Volume") and Effects ("Effects Volume"), with "Sound Effects" under
  // Effects; a file that cannot be read gives the same, with an error.
  static const std::shared_ptr<AudioMixer>& Main();
  static constexpr const char* kDefaultGroup = "Sound Effects";

  const std::string& name() const { return name_; }
  std::shared_ptr<AudioMixerGroup> master() const { return groups_.empty() ? nullptr : groups_.front(); }
  // Adds a group under `parent` (the master when null); `exposedVolume`
  // names the parameter of its volume, if any.
  std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr,
                                            std::string exposedVolume = {});
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
  // Groups whose path ("Master/Sound Effects") contains `subPath`.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // Exposed parameters, in decibels (clamped to -80..20). False when no
  // parameter has that name.
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;
  // Back to the authored value.
  bool ClearFloat(std::string_view parameter);
  void ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group);

 private:
  std::string Path(const AudioMixerGroup& g) const;

  struct Parameter {
    std::shared_ptr<AudioMixerGroup> group;
    float authored = 0.0f;
  };
  std::string name_;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, Parameter, std::less<>> parameters_;
};
