// The City scene's HUD played from an input script, as a headless run with
// --script plays it: a click on the toolbar chooses the tornado, the mouse
// aims and lets it go; the meters and the label follow.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../world/LevelStart.h"
#include "../HudFixture.h"
#include "control/editor/EditorController.h"
#include "control/input/PlayerController.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/PlatformSetup.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "foundation/events/DependencyLocator.h"
#include "screens/hud/BorderManager.h"
#include "screens/hud/DisasterToggleGroup.h"
#include "screens/hud/DisasterToggleValue.h"
#include "screens/hud/ProgressPanels.h"
#include "screens/hud/SandboxView.h"
#include "screens/hud/SelectedDisasterLabelView.h"
#include "screens/hud/SetpieceDisasterButton.h"
#include "screens/hud/SetpieceDisasterCharge.h"
#include "screens/hud/StrikeViewModel.h"
#include "screens/hud/WindControlCamera.h"
#include "toolkit/tween/UiTweens.h"

namespace {

// Each test loads a whole scene by name, waits until its level has started and only then looks up
// the live objects by type. For the mouse, the helpers build on one another: Middle turns a HUD
// element into pixel coordinates, At puts a command on a given frame, and Play writes the joined
// lines to a file and adds it as an input source.
class HudScene : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    // The level and city are chosen before a test loads its scene, so the saved selection is the
    // same for each of them.
    SaveState::SetLevel(0);
    SaveState::SetCity(0);
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no scene is loaded on an
    // engine whose platform did not install.
    ASSERT_TRUE(Platform::Install(*engine, PlatformConfig{}, error)) << error;
  }
  // Plays the script's lines, their frames counted from now.
  void Play(const std::string& lines) {
    const std::filesystem::path file = SaveDir() / "input.txt";
    // An ofstream creates a file but not its folder, so the folder has to exist before the next
    // line.
    std::filesystem::create_directories(SaveDir());
    // The stream is a temporary, closed at the end of this statement. The text is therefore on
    // disk before Load opens the file; a named stream could still hold it in its buffer.
    std::ofstream(file) << lines;
    engine->GetSystem<InputSystem>()->AddSource(ScriptedInput::Load(file));
  }
  // At(12, "mouse down 0 640 360") gives "f12 mouse down 0 640 360" with a line break, so several
  // results can simply be added together into one script.
  static std::string At(int64_t frame, const std::string& command) {
    return "f" + std::to_string(frame) + " " + command + "\n";
  }
  // The middle of a HUD element in script pixels (from the bottom left).
  static std::string Middle(const Component& element) {
    Vector2 screen;
    EXPECT_TRUE(RectTransformUtility::WorldToScreenPoint(element.transform().position(), element.gameObject(), screen));
    // The casts cut off fractions: a point at (412.7, 88.3) becomes "412 88", ready to follow a
    // mouse command.
    return std::to_string(static_cast<int>(screen.x)) + " " + std::to_string(static_cast<int>(screen.y));
  }
};

}  // namespace

TEST_F(HudScene, AClickOnTheToolbarChoosesTheTornadoAndTheMouseReleasesIt) {
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* player = FindFirstObjectOfType<PlayerController>();
  auto* disasters = FindFirstObjectOfType<DisasterManager>();
  auto* toolbar = FindFirstObjectOfType<DisasterToggleGroup>();
  auto* meter = FindFirstObjectOfType<StrikeViewModel>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(disasters, nullptr);
  ASSERT_NE(toolbar, nullptr);
  ASSERT_NE(meter, nullptr);
  DisasterToggleValue* tornado = toolbar->managedToggles[0].Get();
  // The script clicks whatever sits in the first slot, so the slot's kind is checked before the
  // position is used.
  ASSERT_EQ(tornado->disasterType, DisasterType::Tornado);
  ASSERT_TRUE(tornado->Enabled());
  // Below a whole strike the core disasters refuse input; a strike gained
  // frees them.
  auto* level = FindFirstObjectOfType<GameState>();
  ASSERT_NE(level, nullptr);
  // With a whole strike already saved up, the refusal checked next would prove nothing.
  ASSERT_LT(level->strikeEnergy.Value(), 100);
  EXPECT_FALSE(tornado->Interactable());
  EXPECT_TRUE(toolbar->managedToggles[5]->Interactable()) << "planting trees needs no strike";
  // A whole strike is 100, so adding 100 reaches it from whatever smaller amount the level began
  // with.
  level->AddStrikeEnergy(100);
  // This has to hold before the script is played, since its click must land on a toggle that
  // accepts input.
  ASSERT_TRUE(tornado->Interactable());
  EXPECT_EQ(static_cast<int>(meter->strikeViews.size()), meter->maxStrikes);
  EXPECT_GT(meter->maxStrikes, 0);

  // The script names absolute frames, so the current count is read here and each command is placed
  // a few frames after it.
  const int64_t now = Time::frameCount();
  // The click comes at +5, the press on the map at +15, the drag at +20 and the release at +25.
  // The gap between +5 and +15 leaves room to check the selection before the strike begins.
  Play(At(now + 5, "mouse click 0 " + Middle(*tornado)) + At(now + 15, "mouse down 0 640 360") +
       At(now + 20, "mouse move 700 360") + At(now + 25, "mouse up 0 700 360"));
  // Stops around +10: the toolbar click has been played, the press on the map has not.
  Frames(10);
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Tornado);
  EXPECT_TRUE(tornado->IsOn());
  EXPECT_EQ(meter->disaster.Value(), DisasterType::Tornado);
  EXPECT_EQ(player->category.Value(), meter->category.Value() + 1) << "the pips' index is the category less one";
  auto* label = FindFirstObjectOfType<SelectedDisasterLabelView>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->label->text, "Tornado");
  // Runs on to about +30, past the release at +25, which lets the tornado go.
  Frames(20);
  EXPECT_TRUE(disasters->HasSpawned(DisasterType::Tornado));

  // A kind without a toggle, chosen by the developer keys: nothing lit, and
  // the cursor keeps it.
  player->disasterType.SetValue(DisasterType::Volcano);
  // The kind was set on the player directly, so the toolbar gets two frames to follow and, just as
  // important, a chance to wrongly write its own choice back.
  Frames(2);
  EXPECT_FALSE(tornado->IsOn());
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Volcano);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(HudScene, TheSetpieceChargeArmsTheButtonWhichLetsTheDisasterGoUntilTheGameHasEnded) {
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* level = FindFirstObjectOfType<GameState>();
  auto* meter = FindFirstObjectOfType<SetpieceDisasterChargeViewModel>();
  auto* button = FindFirstObjectOfType<SetpieceDisasterButton>();
  auto* border = FindFirstObjectOfType<BorderManager>();
  auto* wind = FindFirstObjectOfType<WindControlCamera>();
  auto* disasters = FindFirstObjectOfType<DisasterManager>();
  ASSERT_TRUE(level && meter && button && border && wind && disasters);
  EXPECT_EQ(DependencyLocator::Locate<ISetpieceDisasterButton>().Get(), button) << "the level end reads it";
  EXPECT_EQ(DependencyLocator::Locate<IWindControlCamera>().Get(), wind) << "the wind control drives it";
  EXPECT_FALSE(wind->camera->enabled());
  EXPECT_FALSE(button->button->interactable());

  // With these costs a charge of 12 pays the first 10 in full, which counts 1, and leaves 2 of the
  // next 20, which counts 0.1. That is the fill of 1.1 expected below.
  level->setpieceDisasterCosts = {10, 20, 30};
  button->SetDisasterType(DisasterType::Volcano);
  level->setpieceDisasterCharge.SetValue(12);
  EXPECT_FLOAT_EQ(meter->fill.Value(), 1.1f);
  // The fill changes at once, but the category is raised only when the bar's animation has filled
  // up, so the meter needs time before the button can be armed.
  Frames(90);
  EXPECT_EQ(meter->category.Value(), 1);
  EXPECT_EQ(button->Category(), 1);
  EXPECT_TRUE(button->button->interactable());
  EXPECT_GT(meter->canvasGroup->alpha, 0.5f) << "the meter shows as it charges";

  // The border follows the cursor.
  auto* player = FindFirstObjectOfType<PlayerController>();
  // The tool is set on the player without a click, which shows that the border listens to the
  // player's choice and not to the toolbar.
  player->disasterType.SetValue(DisasterType::Tree);
  Frames(30);
  EXPECT_EQ(border->borderGraphics[0]->target->color, border->treeColor);

  level->EndGame(GameEndType::Lose);
  // 30 pays the costs 10 and 20 exactly: 1 for the first and 2 for the second make category 3.
  level->setpieceDisasterCharge.SetValue(30);
  Frames(90);
  EXPECT_EQ(button->Category(), 3) << "the meter still counts";
  EXPECT_TRUE(button->button->interactable()) << "but the button no longer listens";
  // The handlers are invoked directly, so neither a script nor a pointer position is needed. One
  // click both spawns the volcano and turns the button off.
  button->button->onClick.Invoke();
  EXPECT_TRUE(disasters->HasSpawned(DisasterType::Volcano));
  EXPECT_FALSE(button->button->interactable());
}

TEST_F(HudScene, TheSandboxPanelFollowsTheEditorsTool) {
  std::filesystem::create_directories(SaveDir());
  SaveState::SetHighestLevelUnlocked(3);
  SceneManager::LoadScene("Sandbox");
  ASSERT_TRUE(RunUntilLevelStarted(*engine, 900));
  auto* editor = FindFirstObjectOfType<EditorController>();
  auto* panel = FindFirstObjectOfType<SandboxView>();
  ASSERT_TRUE(editor && panel);
  // The set-piece buttons at the highest level; without upgrades only the
  // volcano's is shown.
  auto* setpieces = FindFirstObjectOfType<ProgressFeedbackSandbox>();
  ASSERT_NE(setpieces, nullptr);
  // The first entry is used by index after the loop, so a wrong size must end the test here.
  ASSERT_EQ(setpieces->setpieceDisasterButtons.size(), 5u);
  for (const auto& button : setpieces->setpieceDisasterButtons) {
    SCOPED_TRACE(static_cast<int>(button->setpieceDisaster));
    EXPECT_EQ(button->Category(), 3);
    // Comparing the two truth values checks both directions at once: the volcano's button is
    // active, and a button of another kind is not.
    EXPECT_EQ(button->gameObject()->activeSelf(), button->setpieceDisaster == DisasterType::Volcano);
  }
  EXPECT_TRUE(setpieces->setpieceDisasterButtons[0]->button->interactable());
  EXPECT_TRUE(panel->saveButton->activeSelf());
  EXPECT_TRUE(panel->settingsPanel->activeSelf());
  // Editing, by the edit switch: the palette shows; its land toggle, as a
  // click on it, is read back at the end of the frame.
  Transform* palette = panel->transform().Find("Palette");
  ASSERT_NE(palette, nullptr);
  EXPECT_FALSE(palette->gameObject()->activeSelf()) << "no palette while playing";
  panel->transform().Find("Edit")->gameObject()->GetComponent<Button>()->onClick.Invoke();
  Frames(1);
  ASSERT_TRUE(palette->gameObject()->activeSelf());
  Transform* land = palette->Find("EditLand");
  ASSERT_NE(land, nullptr);
  // The toggle is switched through its own method, so the panel has to notice the change by itself
  // and pass it to the editor.
  land->gameObject()->GetComponent<Toggle>()->SetIsOn(true);
  Frames(2);
  EXPECT_EQ(editor->tool.Value(), EditorTool::EditLand);
  EXPECT_FALSE(panel->saveButton->activeSelf());
  EXPECT_TRUE(panel->landPanel->activeSelf());
  EXPECT_TRUE(panel->terrainUndoButton->gameObject()->activeSelf());
  // Compared with the editor's own flag instead of a fixed value, so the check holds whether or
  // not there is something to undo.
  EXPECT_EQ(panel->terrainUndoButton->interactable(), editor->hasTerrainUndoStack.Value());
  EXPECT_NE(FindFirstObjectOfType<BorderManager>(), nullptr);
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(HudScene, OnlyTheLevelsOwnProgressPanelStaysAndTheGrowthBarFollowsTheCity) {
  SceneManager::LoadScene("City");
  ASSERT_TRUE(RunUntilLevelStarted(*engine));
  auto* level = FindFirstObjectOfType<GameState>();
  ASSERT_NE(level, nullptr);
  // The panels below are judged by this objective; under another one the growth panel would be
  // expected to hide.
  ASSERT_EQ(level->ActiveObjectiveType(), ObjectiveType::General);
  Frames(5);
  // The progress panels are siblings of the toolbar, so its parent is the root from which they are
  // found by name.
  const Transform& hud = *FindFirstObjectOfType<DisasterToggleGroup>()->transform().parent();
  for (const char* name : {"Arcade Progress", "Target Checklist", "Task Checklist"}) {
    const Transform* panel = hud.Find(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << name;
  }
  const Transform* growth = hud.Find("Growth Progress");
  ASSERT_NE(growth, nullptr);
  ASSERT_TRUE(growth->gameObject()->activeSelf());
  EXPECT_TRUE(hud.Find("Growth Progress/Lower Line")->gameObject()->activeSelf());
  auto* panel = growth->gameObject()->GetComponent<ProgressFeedbackGeneral>();
  EXPECT_TRUE(panel->initialized.Value());
  // A maximum of zero would make the ratio zero, and the bar would never leave its least height.
  EXPECT_GT(panel->maxBuildingValue, 0.0f);
  // The bar's height is animated, so it is read only after a second or so of frames at the usual
  // rate.
  Frames(60);
  const float height =
      hud.Find("Growth Progress/Building/Solid")->gameObject()->GetComponent<RectTransform>()->sizeDelta().y;
  // The city's growth is not fixed by the test, so only the range is checked: 30 is the least
  // height a bar takes and 120 the top.
  EXPECT_GE(height, 30.0f);
  EXPECT_LE(height, 120.0f);
  // The HUD hidden and shown again mid-level: the panel stays the level's.
  hud.gameObject()->SetActive(false);
  Frames(2);
  // Showing the HUD enables its panels again, and each must decide anew whether it belongs to the
  // level. The growth panel has to stay and the arcade panel has to hide a second time.
  hud.gameObject()->SetActive(true);
  Frames(2);
  EXPECT_TRUE(growth->gameObject()->activeSelf());
  EXPECT_FALSE(hud.Find("Arcade Progress")->gameObject()->activeSelf());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}
