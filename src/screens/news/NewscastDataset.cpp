/*
 * Turns newscast JSON into a dataset keyed by level and rejects values that the field types alone
 * would let through. Parse decodes the whole text and then checks it, so one bad value fails the
 * call, while Load hands the same check to an entry-by-entry parse. The DescribeType methods
 * supply the field names that the decoding relies on. Validate is a separate editing step that
 * neither Parse nor Load runs.
 */
#include "screens/news/NewscastDataset.h"

#include <stdexcept>

#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "play/levels/DatasetFile.h"

namespace {

// What the codec cannot see: levels the story does not have, and negative
// waits.
void CheckNewscasts(const NewscastDataset& d, const std::string& file) {
  // The index in the message is the entry's position, not its level: a first entry with key 9 is
  // reported as content[0].key. The first fault found ends the check.
  for (size_t l = 0; l < d.content.entries.size(); ++l) {
    const auto& entry = d.content.entries[l];
    const std::string at = file + ": content[" + std::to_string(l) + "]";
    if (entry.key < NewscastDataset::FirstLevel || entry.key > NewscastDataset::LastLevel)
      throw DataError(at + ".key: level " + std::to_string(entry.key) + " is not one of 1..6");
    for (size_t i = 0; i < entry.value.size(); ++i) {
      const SceneDirection& d = entry.value[i];
      const std::string step = at + ".value[" + std::to_string(i) + "]";
      // Zero is allowed and means no wait; only values below it are refused.
      if (d.delay < 0.0f) throw DataError(step + ".delay: a delay cannot be negative");
      for (size_t c = 0; c < d.cues.size(); ++c)
        if (d.cues[c].delay < 0.0f)
          throw DataError(step + ".cues[" + std::to_string(c) + "].delay: a delay cannot be negative");
    }
  }
}

}  // namespace

std::vector<SceneDirection> NewscastDataset::GetContent(int level) const {
  const std::vector<SceneDirection>* directions = content.Find(level);
  // A level whose list is present but empty returns an empty vector; only a missing key throws.
  if (!directions) throw std::out_of_range("newscast " + std::to_string(level) + " has no content");
  return *directions;
}

void NewscastDataset::Validate() {
  for (auto& entry : content.entries)
    for (size_t i = 0; i < entry.value.size(); ++i) {
      SceneDirection& d = entry.value[i];
      // With overrides 20 (Dialog 4 + Pose 16), the dialog and pose stay, while the camera, cues
      // and advance settings return to their defaults.
      const auto has = [&d](DirectionOverrides flag) { return (d.overrides & flag) == flag; };
      if (!has(DirectionOverrides::Camera)) d.camera = StudioCamera::None;
      if (!has(DirectionOverrides::Dialog)) d.dialog.clear();
      if (!has(DirectionOverrides::Cues)) d.cues.clear();
      if (!has(DirectionOverrides::Pose)) d.pose = NewsAnchorPose::Neutral;
      if (!has(DirectionOverrides::Advance)) {
        // These values repeat the member defaults of SceneDirection and must change together with
        // them.
        d.waitForInput = true;
        d.delay = 1.0f;
      }
    }
}

NewscastDataset NewscastDataset::Parse(const std::string& text, const std::string& file) {
  NewscastDataset d = Datasets::Parse<NewscastDataset>(text, file);
  CheckNewscasts(d, file);
  return d;
}

NewscastDataset NewscastDataset::Load(const std::string& file) {
  return Datasets::ParseEntryByEntry<NewscastDataset>(Datasets::ReadText(file), file, "content", CheckNewscasts);
}

void SceneDirection::Cue::DescribeType(Reflect::TypeBuilder<Cue>& t) {
  t.FullName("NewsStudioManager.SceneDirection.Cue");
  t.Field("activableType", &Cue::activableType);
  t.Field("delay", &Cue::delay);
  t.Field("deactivateAfter", &Cue::deactivateAfter);
}

void SceneDirection::DescribeType(Reflect::TypeBuilder<SceneDirection>& t) {
  t.FullName("NewsStudioManager.SceneDirection");
  // CheckNewscasts spells some of these names in its error paths, so renaming a field here means
  // changing the message too.
  t.Field("overrides", &SceneDirection::overrides);
  t.Field("camera", &SceneDirection::camera);
  t.Field("dialog", &SceneDirection::dialog);
  t.Field("cues", &SceneDirection::cues);
  t.Field("pose", &SceneDirection::pose);
  t.Field("waitForInput", &SceneDirection::waitForInput);
  t.Field("delay", &SceneDirection::delay);
}

void NewscastDataset::DescribeType(Reflect::TypeBuilder<NewscastDataset>& t) {
  t.FullName("NewscastDataset");
  t.Field("content", &NewscastDataset::content);
}

REGISTER_TYPE(StudioActivableType)
REGISTER_TYPE(StudioCamera)
REGISTER_TYPE(DirectionOverrides)
REGISTER_TYPE(NewscastDataset)
