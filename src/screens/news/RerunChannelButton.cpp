/*
 * Fills one rerun button from the save data according to its place among its siblings, and hides
 * the rerun switch while no day has been seen. Start takes the level from that place, disables the
 * button if the newscast was not played, and writes the description before the time and date.
 * OnClick uses the same level, so reordering the siblings changes both what a button shows and
 * what it selects.
 */
#include "screens/news/RerunChannelButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "screens/news/NewsText.h"
#include "toolkit/ui/BindableButton.h"

namespace {

constexpr const char* kRerunMissing = "N/A";

// Shaped text is upper-cased with non-breaking spaces; the missing marker is passed unshaped and
// appears as written. A dead label is skipped.
void SetRerunLabel(const Handle<Text>& label, const std::string& text, bool shaped) {
  if (Text* t = label.Get())
    t->text = shaped
                  ? StringHelpers::Format(text, StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper)
                  : text;
}

// The first text under `root` (itself included) whose object's name holds
// `part`.
Text* FindRerunLabel(GameObject& root, std::string_view part) {
  // The match is a case-sensitive substring: "StartTime" matches "Time", "Uptime" does not.
  for (Text* t : root.GetComponentsInChildren<Text>(true))
    if (t->gameObject()->name().find(part) != std::string::npos) return t;
  return nullptr;
}

}  // namespace

// Sibling index 0 gives level 1, and index 5 gives 6, the finale.
int RerunChannelButton::Level() const { return transform().GetSiblingIndex() + 1; }

void RerunChannelButton::Start() {
  const int level = Level();
  const bool played = SaveState::HasPlayedCinematic(level);
  if (!played)
    if (BindableButton* b = button.Get()) b->Disable();

  SessionDetails record;
  bool found = false;
  // Days look up their record under 1 and their own level, while the finale uses the fixed pair 12
  // and 5. Any place after the sixth is treated as the finale too.
  if (level < FinaleLevel) {
    SetRerunLabel(descriptionLabel, NewsText::Format("Day", Localization::Get("Day"), level), true);
    found = SaveState::TryLoad(record, 1, level);
  } else {
    SetRerunLabel(descriptionLabel, Localization::Get("Menu/DVR/Space"), true);
    found = SaveState::TryLoad(record, 12, 5);
  }
  // Both conditions are needed: a played day without a record still shows the marker, though its
  // button was not disabled above. The finale is hidden altogether instead.
  if (!played || !found) {
    SetRerunLabel(timeLabel, kRerunMissing, false);
    SetRerunLabel(dateLabel, kRerunMissing, false);
    if (level >= FinaleLevel) gameObject()->SetActive(false);
    return;
  }
  SetRerunLabel(timeLabel,
                NewsText::Format("RerunChannelButton.format", format, record.firstFinishTime.ToShortTimeString()),
                true);
  SetRerunLabel(dateLabel,
                NewsText::Format("RerunChannelButton.format", format, record.firstFinishTime.ToShortDateString()),
                true);
}

// This only stores the level; no scene is changed here.
void RerunChannelButton::OnClick() { SaveState::SetLevel(Level()); }

void RerunChannelButton::OnValidate() {
  // Only dead handles are filled, so references assigned by hand survive.
  if (!button.IsAlive()) button = GetComponent<BindableButton>();
  GameObject& root = *gameObject();
  if (!descriptionLabel.IsAlive()) descriptionLabel = FindRerunLabel(root, "Description");
  if (!timeLabel.IsAlive()) timeLabel = FindRerunLabel(root, "Time");
  if (!dateLabel.IsAlive()) dateLabel = FindRerunLabel(root, "Date");
}

void RerunChannelButton::DescribeType(Reflect::TypeBuilder<RerunChannelButton>& t) {
  t.Base<Component>();
  t.Field("button", &RerunChannelButton::button);
  t.Field("descriptionLabel", &RerunChannelButton::descriptionLabel);
  t.Field("timeLabel", &RerunChannelButton::timeLabel);
  t.Field("dateLabel", &RerunChannelButton::dateLabel);
  t.Field("format", &RerunChannelButton::format);
  t.Method("OnClick", &RerunChannelButton::OnClick);
}

void ReplayToggleView::Start() {
  // Checks days 1 to 5; the finale alone does not keep the switch visible.
  for (int day = 1; day < RerunChannelButton::FinaleLevel; ++day)
    if (SaveState::HasPlayedCinematic(day)) return;
  gameObject()->SetActive(false);
}

void ReplayToggleView::DescribeType(Reflect::TypeBuilder<ReplayToggleView>& t) { t.Base<Component>(); }

REGISTER_TYPE(RerunChannelButton)
REGISTER_TYPE(ReplayToggleView)
