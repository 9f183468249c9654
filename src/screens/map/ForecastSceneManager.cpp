/*
 * Runs the day selection from the saved progress to the scene that follows. The manager loads the
 * newscast dataset in Awake, unlocks the day buttons in Start, and on a click stores the day and
 * activates one of two scene transitions. Each item passes its own level to the manager's OnClick
 * and fills its star labels from the save. Items read their button's state after the end of the
 * frame, because the manager's Start decides it.
 */
#include "screens/map/ForecastSceneManager.h"

#include "engine/core/GameObject.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringHelpers.h"
#include "screens/news/NewsText.h"
#include "toolkit/app/SceneTransition.h"
#include "toolkit/tween/TransformTweens.h"

namespace {
// Twelve cities of three stars a day.
constexpr int kForecastStarsPerDay = 36;

void ForecastShow(const Handle<GameObject>& object, bool shown) {
  if (GameObject* g = object.Get()) g->SetActive(shown);
}
}  // namespace

void ForecastSceneManager::Awake() {
  if (datasetFile.empty()) return;
  try {
    dataset = NewscastDataset::Load(datasetFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
    // A failed load is logged and leaves a default dataset, so OnClick can still ask it for
    // content.
    dataset = NewscastDataset{};
  }
}

void ForecastSceneManager::Start() {
  // Turns the unlocked level, counted from 1, into a button index: with 3 unlocked, highest is 2
  // and buttons 0 to 2 work. The loop index is cast to int to keep the comparison signed;
  // unsigned, a highest of -1 would become a huge number and unlock every button.
  const int highest = SaveState::HighestLevelUnlocked() - 1;
  for (size_t i = 0; i < levelButtons.size(); ++i)
    if (Button* b = levelButtons[i].Get()) b->SetInteractable(static_cast<int>(i) <= highest);
}

void ForecastSceneManager::OnClick(int day) {
  // The flag is not cleared again, so a second click while the scene is leaving can't change the
  // day or start another transition.
  if (hasClicked_) return;
  hasClicked_ = true;
  // Another day starts at its first city, while choosing the current day again keeps the saved
  // city.
  if (day != SaveState::Level()) {
    SaveState::SetLevel(day);
    SaveState::SetCity(1);
  }
  ForecastShow(fade, true);
  // The newscast needs both conditions: not yet seen, and content for that day. Anything else goes
  // to the map.
  const bool toMap = SaveState::HasPlayedCinematic(day) || !dataset.HasContent(day);
  if (SceneTransition* t = (toMap ? mapSceneTransition : newsSceneTransition).Get()) t->gameObject()->SetActive(true);
}

void ForecastSceneManager::DescribeType(Reflect::TypeBuilder<ForecastSceneManager>& t) {
  t.Base<Component>();
  t.Field("datasetFile", &ForecastSceneManager::datasetFile);
  t.Field("newsSceneTransition", &ForecastSceneManager::newsSceneTransition);
  t.Field("mapSceneTransition", &ForecastSceneManager::mapSceneTransition);
  t.Field("fade", &ForecastSceneManager::fade);
  t.Field("levelButtons", &ForecastSceneManager::levelButtons);
  t.Field("replayBroadcast", &ForecastSceneManager::replayBroadcast);
  t.Method("OnClick", &ForecastSceneManager::OnClick);
}

void ForecastItemView::OnClick() {
  // Level comes from the derived class, so this handler serves any kind of item.
  if (ForecastSceneManager* m = sceneManager.Get()) m->OnClick(Level());
}

void ForecastItemView::DescribeType(Reflect::TypeBuilder<ForecastItemView>& t) {
  t.Base<Component>();
  t.Field("sceneManager", &ForecastItemView::sceneManager);
  t.Field("labelTop", &ForecastItemView::labelTop);
  t.Field("labelBottom", &ForecastItemView::labelBottom);
  t.Field("button", &ForecastItemView::button);
  t.Field("newIndicator", &ForecastItemView::newIndicator);
  t.Field("tweenTransform", &ForecastItemView::tweenTransform);
  t.Field("formatTop", &ForecastItemView::formatTop);
  t.Field("formatBottom", &ForecastItemView::formatBottom);
  t.Method("OnClick", &ForecastItemView::OnClick);
}

void ForecastProgressView::Start() { StartRoutine(StartSequence()); }

Routine ForecastProgressView::StartSequence() {
  // Takes effect only on a label with setAutomatically off, and only when that label's Start
  // writes its text.
  if (DayLabel* label = dayLabel.Get()) label->manualValue = level;
  // The two labels share out the day's 36 stars: with 10 earned, the top shows 10 and the bottom
  // 26.
  const int stars = SaveState::GetStarsEarned(level);
  if (::Text* top = labelTop.Get()) top->text = NewsText::Format("ForecastItemView.formatTop", formatTop, stars);
  if (::Text* bottom = labelBottom.Get())
    bottom->text = NewsText::Format("ForecastItemView.formatBottom", formatBottom, kForecastStarsPerDay - stars);
  const Button* b = button.Get();
  if (newIndicator.IsAlive()) {
    // The day selection sets the buttons' state in its own start.
    co_await WaitForEndOfFrame();
    const bool interactive = b && b->interactable();
    // Marks a day that can be clicked and whose newscast has not been seen; a locked day shows no
    // mark.
    ForecastShow(newIndicator, interactive && !SaveState::HasPlayedCinematic(level));
  }
  // Only a day that can be clicked is animated; a missing button counts as locked.
  if (TweenTransform* tween = tweenTransform.Get()) tween->SetEnabled(b && b->interactable());
}

void ForecastProgressView::DescribeType(Reflect::TypeBuilder<ForecastProgressView>& t) {
  t.Base<ForecastItemView>();
  t.Field("level", &ForecastProgressView::level);
  t.Field("dayLabel", &ForecastProgressView::dayLabel);
}

// The number goes into the localized pattern first, so the space before it is made non-breaking
// too. A pattern of "Day {0}" with day 3 gives "DAY 3" on one line.
std::string DayLabel::Text(int day) {
  return StringHelpers::Format(NewsText::Format("Day", Localization::Get("Day"), day),
                               StringHelpers::FormattingOptions::NonBreakingSpace, StringCase::Upper);
}

// Inside this class a bare Text means the static method, so the UI class needs its leading colons.
// The text is written once, here, and a later change to manualValue does not show.
void DayLabel::Start() {
  ::Text* text = gameObject()->GetComponent<::Text>();
  if (!text) return;
  text->text = Text(setAutomatically ? SaveState::Level() : manualValue);
}

void DayLabel::DescribeType(Reflect::TypeBuilder<DayLabel>& t) {
  t.Base<Component>();
  t.Field("setAutomatically", &DayLabel::setAutomatically);
  t.Field("manualValue", &DayLabel::manualValue);
}

REGISTER_TYPE(ForecastSceneManager)
REGISTER_TYPE(ForecastItemView)
REGISTER_TYPE(ForecastProgressView)
REGISTER_TYPE(DayLabel)
