// The target and task checklists: entries per target within the authored
// ones, marks from the trackers, task icons and counters, and what a win
// or a hidden HUD does to them.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "../../play/objectives/TargetFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/levels/Task.h"
#include "play/objectives/DestructionProgressTracker.h"
#include "play/objectives/TargetObjectiveManager.h"
#include "screens/hud/Checklists.h"

namespace {

// Builds target and task checklist entries by hand, drives them through the trackers, a task's own
// state and the game-over event, then reads back toggles, sprites and labels. The target panel
// fills its entries when its initialized value is set, so the targets have to be in the tracker
// before that. A task entry is bound to one task through Initialize and then follows that task's
// state, while its running count comes from buildings destroyed. Entries share the fixture's pass
// and fail sprites, so a test can name the expected mark by comparing pointers.
class ChecklistTest : public TargetTest {
 protected:
  GameObject* Child(GameObject* parent, const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetParent(&parent->transform(), false);
    g->AddComponent<RectTransform>();
    return g;
  }
  // The mark hangs under the background, so a scale put on the picture reaches the mark too. With
  // the picture at 0.7, the mark needs a local scale of about 1 / 0.7 = 1.43 to keep the overall
  // 1.0 that the test expects.
  TargetToggle* TargetEntry(GameObject* list, int i) {
    GameObject* g = Child(list, "Target " + std::to_string(i));
    auto* entry = g->AddComponent<TargetToggle>();
    entry->toggle = g->AddComponent<Toggle>();
    entry->toggle->SetIsOnWithoutNotify(false);
    entry->background = Child(g, "Background")->AddComponent<Image>();
    // The mark on the kind's picture: it keeps its size as the picture shrinks.
    entry->foreground = Child(entry->background->gameObject(), "Mark")->AddComponent<Image>();
    entry->passForeground = pass;
    entry->failForeground = fail;
    return entry;
  }
  // A task entry as the template makes it, given a task the fixture keeps.
  TaskToggle* TaskEntry(const Task& made) {
    // The entry is given this stored copy, not the argument, so a test that wants to change the
    // task has to go through `tasks`. A deque keeps references to its elements valid when more are
    // added at the end; a vector could move them.
    Task& task = tasks.emplace_back(made);
    GameObject* g = Child(GameObject::Create("Tasks"), "Task");
    auto* entry = g->AddComponent<TaskToggle>();
    entry->toggle = g->AddComponent<Toggle>();
    entry->toggle->SetIsOnWithoutNotify(false);
    entry->instanceParent = Child(g, "Icons");
    // The template sits under the parent whose children Icons counts, so it adds one to the count
    // whenever it is left active.
    entry->elementTemplate = Child(entry->instanceParent.Get(), "Icon")->AddComponent<Image>();
    entry->checkmarkImage = Child(g, "Mark")->AddComponent<Image>();
    entry->currentValueLabel = Child(g, "Current")->AddComponent<Text>();
    entry->targetValueLabel = Child(g, "Target")->AddComponent<Text>();
    entry->destructionProgressTracker = destruction;
    entry->passSprite = pass;
    entry->failSprite = fail;
    // Has to come last: the tests read icons and labels straight after it, with no frame in
    // between, so every reference must already be set.
    entry->Initialize(task);
    return entry;
  }
  // Counts only the icons a player would see: a child waiting to be destroyed can still be in the
  // list, and an inactive one is not drawn.
  static int Icons(const TaskToggle& entry) {
    const Transform& icons = entry.instanceParent->transform();
    int n = 0;
    for (int i = 0; i < icons.childCount(); ++i)
      n += !icons.GetChild(i).gameObject()->isDestroyRequested() && icons.GetChild(i).gameObject()->activeSelf();
    return n;
  }
  void SetUp() override {
    TargetTest::SetUp();
    destruction = GameObject::Create("Destruction")->AddComponent<DestructionProgressTracker>();
    destruction->buildingManager = buildings;
  }

  std::deque<Task> tasks;  // outlive the scene's teardown
  std::shared_ptr<Sprite> pass = std::make_shared<Sprite>();
  std::shared_ptr<Sprite> fail = std::make_shared<Sprite>();
  DestructionProgressTracker* destruction = nullptr;
};

}  // namespace

TEST_F(ChecklistTest, EachTargetGetsAnEntryWithinTheAuthoredOnesAndItsVerdict) {
  const struct {
    // Visible follows the targets, with at least one entry and at most the authored ones: 0
    // targets show 1, 3 show 3, and 12 with 10 entries show 10 and log an error.
    int targets, entries, visible;
    bool any, error;
  } cases[] = {{0, 5, 1, true, false}, {3, 5, 3, false, false}, {12, 10, 10, false, true}};
  const std::vector<City::SimpleBuildingBehaviour*> city = Grid(2, 30, 2);
  ASSERT_GE(city.size(), 12u);
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targets);
    tracker->Reset();
    // Each run takes its own stretch of buildings, starting at 0, 12 and 24, so the one removed in
    // the second run is not a target in the third. Only the first target names a single kind of
    // damage, which the checks on entries 0 and 1 depend on.
    for (int i = 0; i < c.targets; ++i)
      tracker->AddTarget(*city[run * 12 + i], i == 0 ? DamageType::Fire : static_cast<DamageType>(31));
    ++run;
    auto* objective = GameObject::Create("Specific")->AddComponent<TargetObjectiveManager>();
    objective->levelConfiguration.city.targetCount = c.targets;
    GameObject* host = GameObject::Create("Target Panel");
    host->SetActive(false);
    auto* panel = host->AddComponent<ProgressFeedbackSpecific>();
    panel->targetObjectiveManager = objective;
    panel->targetProgressTracker = tracker;
    panel->destructionProgressTracker = destruction;
    panel->anyLabel = Child(host, "Any");
    for (int i = 0; i < c.entries; ++i) panel->toggles.emplace_back(TargetEntry(host, i));
    host->SetActive(true);
    // Cleared just before the panel fills, so the error check sees only what this run logs.
    log->Clear();
    panel->initialized.SetValue(true);
    EXPECT_EQ(panel->anyLabel->activeSelf(), c.any);
    int visible = 0;
    for (const auto& entry : panel->toggles) visible += entry->gameObject()->activeSelf();
    EXPECT_EQ(visible, c.visible);
    EXPECT_EQ(log->ContainsSubstring(LogLevel::Error, "12 targets but only 10 entries"), c.error);
    if (c.targets == 0) {
      destruction->OnTargetReached.Invoke(DamageType::None, 1);
      EXPECT_TRUE(panel->toggles[0]->toggle->isOn()) << "any building destroyed";
      EXPECT_EQ(panel->toggles[0]->foreground->sprite, pass);
      continue;
    }
    TargetToggle* first = panel->toggles[0].Get();
    EXPECT_NEAR(first->background->transform().localScale().x, 0.7f, 1e-6f) << "a typed target";
    EXPECT_NEAR(first->foreground->transform().lossyScale().x, 1.0f, 1e-5f) << "the mark keeps its size";
    EXPECT_FLOAT_EQ(panel->toggles[1]->background->transform().localScale().x, 1.0f) << "any damage: as authored";
    EXPECT_NE(first->gameObject()->GetComponent<TargetHighlighter>(), nullptr) << "pressing it shows the building";
    // `run` has already moved on, so (run - 1) * 12 is this run's first target: building 12 in the
    // second case, 24 in the third. It wants fire but goes by water, so its entry is ticked with
    // the fail mark, and its neighbour stays unticked.
    Remove(*city[(run - 1) * 12], DamageType::Water);
    EXPECT_TRUE(first->toggle->isOn());
    EXPECT_EQ(first->foreground->sprite, fail) << "the wrong damage";
    EXPECT_FALSE(panel->toggles[1]->toggle->isOn());
    host->SetActive(false);
  }
}

TEST_F(ChecklistTest, TaskEntriesShowTheirKindsOfDamageAndCountersAsTheyWait) {
  // The two destroy directives split their counter over both labels. The other rows leave the
  // current label empty and put any counter, such as 3/2 or 1/3, into the target label. Water and
  // fire together give two icons, while None still gives one.
  const struct {
    Task task;
    int icons;
    const char* current;
    const char* target;
  } cases[] = {
      {Task(Task::Directive::DestroyMoreThan, 12, TargetRules::Strict, DamageType::Fire, false, 0, Result::Wait, 0, ""),
       1, "0", "≥12"},
      {Task(Task::Directive::DestroyLessThan, 5, TargetRules::Strict, DamageType::None, false, 0, Result::Wait, 0, ""),
       1, "0", "≤5"},
      {Task(Task::Directive::Protect, 4, TargetRules::Strict, DamageType::None, false, 2, Result::Wait, 1, ""), 1, "",
       "3/2"},
      {Task(Task::Directive::Protect, 1, TargetRules::Strict, DamageType::None, false, 2, Result::Wait, 0, ""), 1, "",
       ""},
      {Task(Task::Directive::Target, 3, TargetRules::Strict, DamageType::Water | DamageType::Fire, false, 0,
            Result::Wait, 1, ""),
       2, "", "1/3"},
      {Task(Task::Directive::Custom, 0, TargetRules::Strict, DamageType::Ground, false, 0, Result::Wait, 0, "Do"), 1,
       "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.task.directive));
    TaskToggle* entry = TaskEntry(c.task);
    EXPECT_EQ(Icons(*entry), c.icons);
    EXPECT_EQ(entry->currentValueLabel->text, c.current);
    EXPECT_EQ(entry->targetValueLabel->text, c.target);
    entry->gameObject()->SetActive(false);
  }
}

TEST_F(ChecklistTest, ATaskEntryCountsUntilDecidedAndAWinReappliesItsState) {
  const std::vector<City::SimpleBuildingBehaviour*> city = Grid(2, 12, 2);
  destruction->SetTarget(12, DamageType::Fire);
  TaskToggle* entry = TaskEntry(
      Task(Task::Directive::DestroyMoreThan, 12, TargetRules::Strict, DamageType::Fire, false, 0, Result::Wait, 0, ""));
  // The task the entry listens to, since TaskEntry stored a copy of the temporary passed to it.
  Task& task = tasks.back();
  Remove(*city[0], DamageType::Fire);
  Remove(*city[1], DamageType::Fire);
  // The count is refreshed at intervals, not as each building falls, so some frames have to pass
  // before the label is read.
  Frames(15);
  EXPECT_EQ(entry->currentValueLabel->text, "2") << "refreshed six times a second";

  task.state.SetValue(Result::Pass);
  EXPECT_EQ(entry->currentValueLabel->text, "");
  EXPECT_EQ(entry->targetValueLabel->text, "≥12") << "the sign and count stay";
  EXPECT_TRUE(entry->toggle->isOn());
  EXPECT_EQ(entry->checkmarkImage->sprite, pass);
  // A third matching building: an entry still counting would show 3 here.
  Remove(*city[2], DamageType::Fire);
  Frames(15);
  EXPECT_EQ(entry->currentValueLabel->text, "") << "decided: no more counting";

  // A loss leaves the entry; a win shows its task's state again.
  auto& over = GlobalEventAggregator::GetEvent<GameOverEvent>();
  // Puts the toggle at odds with the task, which is still passed. Only reapplying the task's state
  // can tick it again, so the two events can be told apart.
  entry->toggle->SetIsOnWithoutNotify(false);
  over.Publish(GameEndType::Lose);
  EXPECT_FALSE(entry->toggle->isOn());
  over.Publish(GameEndType::WinComplete);
  EXPECT_TRUE(entry->toggle->isOn());

  // Hidden while the task turns, shown again: it follows.
  entry->gameObject()->SetActive(false);
  // Changed while the entry is inactive, so the fail mark seen later must come from reading the
  // state again on enabling. The change back to Pass then needs a live listener, which enabling
  // has to restore.
  task.state.SetValue(Result::Fail);
  entry->gameObject()->SetActive(true);
  EXPECT_EQ(entry->checkmarkImage->sprite, fail);
  task.state.SetValue(Result::Pass);
  EXPECT_EQ(entry->checkmarkImage->sprite, pass) << "listening again once enabled";
}
