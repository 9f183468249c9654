/*
 * Builds trees of volume groups and turns a group's decibels into the factor that voices are
 * played at. A mixer comes either from code through Create and AddGroup or from JSON through
 * FromJson, which Load wraps with file reading and logging. Groups are kept in the order they were
 * added, the first being the root, and exposed parameters point at groups, so SetFloat changes the
 * same volume that linearGain later reads. Main keeps one shared mixer for the current data folder
 * and falls back to a built-in tree.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/data/Json.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

void AudioMixerGroup::SetVolumeDb(float db) { volumeDb_ = std::clamp(db, -80.0f, 20.0f); }

// Converts with 10^(dB/20) and recurses up to the root, so a group at -20 dB under a master at -20
// dB gives 0.1 * 0.1 = 0.01. The bottom of the range counts as true silence instead of 0.0001, and
// one silent ancestor silences the whole branch.
float AudioMixerGroup::linearGain() const {
  float gain = volumeDb_ <= -80.0f ? 0.0f : std::pow(10.0f, volumeDb_ / 20.0f);
  return parent_ ? gain * parent_->linearGain() : gain;
}

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
  auto mixer = std::make_shared<AudioMixer>(std::move(name));
  mixer->AddGroup("Master", nullptr, "Volume");
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent,
                                                      std::string exposedVolume) {
  // Only the first group of a mixer can end up without a parent; this keeps a single root, which
  // master() relies on.
  if (!parent && !groups_.empty()) parent = groups_.front();
  // The group gets a plain pointer back to the mixer while the mixer shares ownership of the
  // group, so the two form no ownership cycle.
  auto group = std::make_shared<AudioMixerGroup>(std::move(name), this, std::move(parent));
  groups_.push_back(group);
  if (!exposedVolume.empty()) ExposeVolume(std::move(exposedVolume), group);
  return group;
}

// Remembers the group's volume at this moment as the value ClearFloat returns to, so a starting
// volume has to be set before this call. Exposing a name again replaces its earlier entry.
void AudioMixer::ExposeVolume(std::string parameter, std::shared_ptr<AudioMixerGroup> group) {
  if (!group) return;
  float authored = group->volumeDb();
  parameters_[std::move(parameter)] = {std::move(group), authored};
}

// With duplicate names the group added first wins.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (g->name() == name) return g;
  return nullptr;
}

std::string AudioMixer::Path(const AudioMixerGroup& g) const {
  return g.parent() ? Path(*g.parent()) + "/" + g.name() : g.name();
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> out;
  // A plain, case-sensitive substring test on the full path: in the built-in mixer "Effects" finds
  // both "Master/Effects" and "Master/Effects/Sound Effects", and an empty subPath finds every
  // group.
  for (const auto& g : groups_)
    if (Path(*g).find(subPath) != std::string::npos) out.push_back(g);
  return out;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  // NaN would pass through the clamp in SetVolumeDb and spoil the gain of the group and of those
  // below it. Finite values out of range are clamped and still return true.
  if (!std::isfinite(value)) return false;
  it->second.group->SetVolumeDb(value);
  return true;
}

// Leaves `value` untouched when it returns false.
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  value = it->second.group->volumeDb();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.group->SetVolumeDb(it->second.authored);
  return true;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string name, std::string_view text, std::string& error) {
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // reports through `error`.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array()) {
    error = "expected an object with a list \"groups\"";
    return nullptr;
  }
  auto mixer = std::make_shared<AudioMixer>(std::move(name));
  int index = 0;
  for (const Json& g : doc["groups"]) {
    std::string where = "groups[" + std::to_string(index++) + "]";
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string()) {
      error = where + " needs a \"name\"";
      return nullptr;
    }
    std::shared_ptr<AudioMixerGroup> parent;
    if (g.contains("parent")) {
      // Parents are looked up among the groups already added, so the list must run from the root
      // downwards and cannot form a cycle.
      if (!g["parent"].is_string() || !(parent = mixer->FindGroup(g["parent"].get<std::string>()))) {
        error = where + " names a parent that is not listed before it";
        return nullptr;
      }
    } else if (!mixer->groups_.empty()) {
      error = where + " needs a \"parent\" (only the first group is the master)";
      return nullptr;
    }
    auto group = mixer->AddGroup(g["name"].get<std::string>(), parent);
    // The volume is applied before the parameter is exposed below, so that "db": -10 becomes the
    // authored value; in the other order ClearFloat would go back to 0.
    if (g.contains("db")) {
      if (!g["db"].is_number()) {
        error = where + ".db must be a number";
        return nullptr;
      }
      group->SetVolumeDb(g["db"].get<float>());
    }
    if (g.contains("volume")) {
      if (!g["volume"].is_string()) {
        error = where + ".volume must be a parameter name";
        return nullptr;
      }
      mixer->ExposeVolume(g["volume"].get<std::string>(), group);
    }
  }
  if (mixer->groups_.empty()) {
    error = "a mixer needs at least one group";
    return nullptr;
  }
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view name) {
  std::filesystem::path file = Application::dataPath() / "audio" / (std::string(name) + ".json");
  if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') {
    Log::Error("Refusing the mixer name {0}", std::string(name));
    return nullptr;
  }
  auto text = Files::TryReadAllText(file);
  if (!text) {
    Log::Error("Cannot read the mixer {0}", file.string());
    return nullptr;
  }
  std::string error;
  auto mixer = FromJson(std::string(name), *text, error);
  if (!mixer) Log::Error("Bad mixer {0}: {1}", file.string(), error);
  return mixer;
}

namespace {
std::shared_ptr<AudioMixer> BuiltInMainMixer() {
  auto mixer = AudioMixer::Create("Main");
  mixer->AddGroup("Music", nullptr, "Music Volume");
  auto effects = mixer->AddGroup("Effects", nullptr, "Effects Volume");
  mixer->AddGroup(AudioMixer::kDefaultGroup, effects);
  return mixer;
}
}  // namespace

// The reference is to the cached pointer itself, so what it refers to changes when the data folder
// does; copy the pointer to hold on to one mixer.
const std::shared_ptr<AudioMixer>& AudioMixer::Main() {
  struct Cached {
    std::filesystem::path folder;
    std::shared_ptr<AudioMixer> mixer;
  };
  static Cached cached;
  const std::filesystem::path folder = Application::dataPath();
  if (!cached.mixer || cached.folder != folder) {
    cached.folder = folder;
    std::error_code ec;
    // The error-code overload reports a failed check as false instead of throwing. The fallback is
    // cached too, so a bad file is read and logged once per folder change, not on each call.
    cached.mixer = std::filesystem::exists(folder / "audio" / "Main.json", ec) ? Load("Main") : nullptr;
    if (!cached.mixer) cached.mixer = BuiltInMainMixer();
  }
  return cached.mixer;
}
