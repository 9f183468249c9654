/*
 * Connects the menu's channel buttons to SaveState in both directions. Start reads the saved
 * progress once and sets icons, labels and markers from it, so later changes do not show until a
 * button starts again. A click writes the chosen mode or disaster back, and for the arcade and the
 * daily challenge also clears the city that the run starts from. Only the arcade button activates
 * the next step itself.
 */
#include "screens/news/ChannelButtons.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/persistence/SessionDetails.h"
#include "foundation/rules/Helpers.h"
#include "screens/news/NewsText.h"
#include "toolkit/activable/ActivableTransition.h"
#include "toolkit/activable/Activables.h"

namespace {

// Handles that are unset or whose object is gone are skipped, so the Start methods can pass
// optional decorations without checking them.
void ShowChannelIndicator(const Handle<GameObject>& indicator, bool shown) {
  if (GameObject* g = indicator.Get()) g->SetActive(shown);
}

void SetChannelLabel(const Handle<Text>& label, std::string text) {
  if (Text* t = label.Get()) t->text = std::move(text);
}

// The arcade's and the daily challenge's levels start from a fresh city.
constexpr int kChannelFreshCity = 0;

}  // namespace

void StoryChannelButton::Start() {
  const int unlocked = SaveState::HighestLevelUnlocked();
  // With 3 days unlocked, icons 0 to 2 keep their colour and those from index 3 on are greyed. The
  // index is compared as an int because with 0 unlocked the limit is -1, which as an unsigned
  // number would be huge and grey nothing.
  for (size_t i = 0; i < levelIcons.size(); ++i)
    if (static_cast<int>(i) > unlocked - 1)
      if (Image* icon = levelIcons[i].Get()) icon->color = disabledColor;
}

void StoryChannelButton::DescribeType(Reflect::TypeBuilder<StoryChannelButton>& t) {
  t.Base<Component>();
  t.Field("levelIcons", &StoryChannelButton::levelIcons);
  t.Field("disabledColor", &StoryChannelButton::disabledColor);
}

// Without a stored result the labels are still written, with a score of 0 and an empty date, so
// they do not keep the text they had in the scene.
void ArcadeChannelButton::Start() {
  SessionDetails record;
  if (SaveState::TryLoad(record, 0, -1)) {
    SetChannelLabel(labelScore, NewsText::Format("ArcadeChannelButton.formatScore", formatScore, record.score));
    SetChannelLabel(labelDate, NewsText::Format("ArcadeChannelButton.formatDate", formatDate,
                                                record.bestFinishTime.ToShortDateString()));
  } else {
    SetChannelLabel(labelScore, NewsText::Format("ArcadeChannelButton.formatScore", formatScore, 0));
    SetChannelLabel(labelDate, NewsText::Format("ArcadeChannelButton.formatDate", formatDate, ""));
  }
  ShowChannelIndicator(newIndicator, !SaveState::HasExplainedFeature(ExplainableFeature::ArcadeMode));
}

void ArcadeChannelButton::OnClick() {
  SaveState::SetGameMode(GameMode::ArcadeMode);
  // The old city is removed before the popup or the transition is activated, so what follows
  // cannot pick it up.
  SaveState::DeleteCity(kChannelFreshCity, 0);
  // When there is a disaster to choose, only the popup opens and this method does not activate the
  // scene transition. The else belongs to this test, so an unset popup does not fall back to the
  // transition.
  if (SaveState::OptionalSetpieceDisaster()) {
    if (ActivableTransition* popup = selectDisasterPopup.Get()) popup->Activate();
  } else if (ActivableNode* transition = sceneTransition.Get()) {
    transition->Activate();
  }
}

void ArcadeChannelButton::DescribeType(Reflect::TypeBuilder<ArcadeChannelButton>& t) {
  t.Base<Component>();
  t.Field("sceneTransition", &ArcadeChannelButton::sceneTransition);
  t.Field("selectDisasterPopup", &ArcadeChannelButton::selectDisasterPopup);
  t.Field("newIndicator", &ArcadeChannelButton::newIndicator);
  t.Field("labelScore", &ArcadeChannelButton::labelScore);
  t.Field("labelDate", &ArcadeChannelButton::labelDate);
  t.Field("formatScore", &ArcadeChannelButton::formatScore);
  t.Field("formatDate", &ArcadeChannelButton::formatDate);
  t.Method("OnClick", &ArcadeChannelButton::OnClick);
}

bool DailyChallengeChannelButton::IsPrizeStreak() {
  return SaveState::ChallengeStreak() >= 7 && !SaveState::HasCompletedChallengeToday();
}

// Day 32 of 2024 gives 32 + 2024000 = 2024032. A day of the year stays below 1000, so two dates
// never share a seed.
int DailyChallengeChannelButton::Seed(const DateTime& date) { return date.DayOfYear() + date.Year() * 1000; }

void DailyChallengeChannelButton::Start() {
  // A streak broken since the last visit shows as none.
  SaveState::CheckChallengeStreak();
  const int streak = SaveState::ChallengeStreak();
  ShowChannelIndicator(newIndicator, !SaveState::HasExplainedFeature(ExplainableFeature::DailyChallengeMode));
  // A streak of 0 clears the label instead of formatting a zero, and the backdrop below is hidden
  // by the same test.
  SetChannelLabel(streakLabel,
                  streak > 0 ? NewsText::Format("DailyChallengeChannelButton.formatStreak", formatStreak, streak) : "");
  ShowChannelIndicator(streakBackdrop, streak > 0);
  ShowChannelIndicator(checkMark, SaveState::HasCompletedChallengeToday());
  // IsPrizeStreak reads the streak from SaveState again, so it too depends on the check at the
  // top. At 7 the marker shows until today's challenge is completed; at 6 it does not.
  ShowChannelIndicator(prizeStreakIndicator, IsPrizeStreak());
}

void DailyChallengeChannelButton::OnClick() {
  SaveState::SetGameMode(GameMode::DailyChallengeMode);
  SaveState::SetCity(kChannelFreshCity);
  SaveState::DeleteCity(kChannelFreshCity, 0);
  // Restarts the shared random generator from today's date, so the draws that follow repeat for
  // that date. Any extra draw between this click and the building of the level would shift the
  // result.
  Random::InitState(Seed(DateTime::Now()));
}

void DailyChallengeChannelButton::DescribeType(Reflect::TypeBuilder<DailyChallengeChannelButton>& t) {
  t.Base<Component>();
  t.Field("newIndicator", &DailyChallengeChannelButton::newIndicator);
  t.Field("checkMark", &DailyChallengeChannelButton::checkMark);
  t.Field("streakBackdrop", &DailyChallengeChannelButton::streakBackdrop);
  t.Field("prizeStreakIndicator", &DailyChallengeChannelButton::prizeStreakIndicator);
  t.Field("streakLabel", &DailyChallengeChannelButton::streakLabel);
  t.Field("formatStreak", &DailyChallengeChannelButton::formatStreak);
  t.Method("OnClick", &DailyChallengeChannelButton::OnClick);
}

void SandboxChannelButton::Start() {
  ShowChannelIndicator(newIndicator, !SaveState::HasExplainedFeature(ExplainableFeature::SandboxMode));
}

void SandboxChannelButton::OnClick() { SaveState::SetGameMode(GameMode::SandboxMode); }

void SandboxChannelButton::DescribeType(Reflect::TypeBuilder<SandboxChannelButton>& t) {
  t.Base<Component>();
  t.Field("newIndicator", &SandboxChannelButton::newIndicator);
  t.Method("OnClick", &SandboxChannelButton::OnClick);
}

// A fixed offset maps the disaster to its feature, so both enumerations must keep the disasters in
// the same order. Inserting or renumbering a value in one of them alone breaks the link.
ExplainableFeature SetpieceDisasterChannelButton::NewFeature(DisasterType type) {
  return static_cast<ExplainableFeature>(static_cast<int>(type) + 29);
}

void SetpieceDisasterChannelButton::Start() {
  // The volcano and the values ordered before it need no purchase: the button stays, and its
  // marker is left as the scene set it.
  if (disasterType <= DisasterType::Volcano) return;
  if (SaveState::GetUpgradeLevel(Helpers::GetUpgradeType(disasterType)) <= 0) {
    // A disaster not yet bought hides the whole button, so its marker needs no update.
    gameObject()->SetActive(false);
    return;
  }
  ShowChannelIndicator(newIndicator, !SaveState::HasExplainedFeature(NewFeature(disasterType)));
}

void SetpieceDisasterChannelButton::OnClick() {
  SaveState::SetSetpieceDisaster(disasterType);
  // Choosing the disaster is what clears its new marker, which is next read in Start. The test
  // matches the one in Start, as NewFeature is used only for disasters past the volcano.
  if (disasterType > DisasterType::Volcano) SaveState::MarkFeatureExplained(NewFeature(disasterType));
}

void SetpieceDisasterChannelButton::DescribeType(Reflect::TypeBuilder<SetpieceDisasterChannelButton>& t) {
  t.Base<Component>();
  t.Field("newIndicator", &SetpieceDisasterChannelButton::newIndicator);
  t.Field("disasterType", &SetpieceDisasterChannelButton::disasterType);
  t.Method("OnClick", &SetpieceDisasterChannelButton::OnClick);
}

REGISTER_TYPE(StoryChannelButton)
REGISTER_TYPE(ArcadeChannelButton)
REGISTER_TYPE(DailyChallengeChannelButton)
REGISTER_TYPE(SandboxChannelButton)
REGISTER_TYPE(SetpieceDisasterChannelButton)
