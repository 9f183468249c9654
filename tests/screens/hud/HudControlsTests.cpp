// The wind control's camera and its switch, the sandbox editor's panels and
// the border that shows what the cursor holds.
#include <gtest/gtest.h>

#include <vector>

#include "../HudFixture.h"
#include "disasters/wind/WindControl.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "screens/hud/BorderManager.h"
#include "screens/hud/SandboxView.h"
#include "screens/hud/WindControlCamera.h"
#include "toolkit/tween/UiTweens.h"

namespace {

// Checks HUD controls that turn one value into what shows: a state into the wind camera's layer
// and enabling, an editor tool into panels, a disaster type into a border colour. For the wind
// camera, the switch and the game-over event change the control's state, and the control then
// changes the camera. Panels and camera react as soon as the value is set, while the border
// reaches its colour through a tween and needs time to pass.
constexpr int kHudUiLayerBit = 1 << 5;

class WindCameraTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    GameObject* c = GameObject::Create("Wind Camera");
    c->transform().SetPosition(Vector3(0.0f, 10.0f, 0.0f));
    view = c->AddComponent<Camera>();
    // Only layer 0 is in the mask, so the tests can tell the added UI bit, 32, from what was
    // there: 1 becomes 33 and falls back to 1.
    view->cullingMask = LayerMask(1);
    view->SetEnabled(false);
    control = c->AddComponent<WindControlCamera>();
    control->camera = view;
    control->gameState = state;
    GameObject* w = GameObject::Create("Wind");
    wind = w->AddComponent<WindController>();
    GameObject* s = GameObject::Create("Switch");
    toggle = s->AddComponent<ToggleWindControlCamera>();
    toggle->windControlCamera = control;
    toggle->windController = wind;
    Frame();
  }
  Camera* view = nullptr;
  WindControlCamera* control = nullptr;
  WindController* wind = nullptr;
  ToggleWindControlCamera* toggle = nullptr;
};

TEST_F(WindCameraTest, EachStateSetsTheLayerAndTheCamera) {
  using S = WindControlCamera::State;
  // The rows run in order on one camera. Disabled turns the camera off but leaves the layer as it
  // was: set after Active, unset after Suspended. That is why both states appear twice, and why
  // reordering the rows would change the expected values.
  const struct {
    S state;
    bool layer;
    bool enabled;
  } cases[] = {{S::Idle, true, true},      {S::Suspended, false, true}, {S::Active, true, true},
               {S::Disabled, true, false}, {S::Suspended, false, true}, {S::Disabled, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    control->state.SetValue(c.state);
    EXPECT_EQ((view->cullingMask.value & kHudUiLayerBit) != 0, c.layer);
    EXPECT_EQ(view->enabled(), c.enabled);
    EXPECT_TRUE(view->cullingMask.Contains(0)) << "the other layers stay";
  }
  // The wind control drives it through its interface.
  control->SetState(IWindControlCamera::State::Active);
  EXPECT_EQ(control->GetState(), IWindControlCamera::State::Active);
  EXPECT_TRUE(view->enabled());
}

TEST_F(WindCameraTest, AChallengeSwitchesItOffAtThePlainWinOrLose) {
  control->state.SetValue(WindControlCamera::State::Active);
  auto& over = GlobalEventAggregator::GetEvent<GameOverEvent>();
  state->levelConfiguration.city.objective = ObjectiveType::General;
  over.Publish(GameEndType::Win);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Active) << "not a Challenge";
  state->levelConfiguration.city.objective = ObjectiveType::Challenge;
  over.Publish(GameEndType::WinComplete);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Active);
  over.Publish(GameEndType::Win);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Disabled);
  EXPECT_FALSE(view->enabled());
  // Moves the state away from Disabled, so that the loss has something to change.
  control->state.SetValue(WindControlCamera::State::Idle);
  over.Publish(GameEndType::Lose);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Disabled);
}

TEST_F(WindCameraTest, TheDirectionPointsToThePositionFromUnderTheFingerOrFromTheHorizon) {
  // Looking straight down, the offset viewport point is the camera's foot.
  view->transform().SetRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
  // The ray through the offset point meets the ground at the origin, below the camera, so the
  // direction is (5, 0, 0) - (0, 0, 0). It keeps its length of 5 and is not normalised.
  const Vector3 down = control->GetDirection(0.5f, 0.75f, Vector3(5.0f, 0.0f, 0.0f));
  EXPECT_NEAR(down.x, 5.0f, 1e-3f);
  EXPECT_NEAR(down.y, 0.0f, 1e-6f);
  EXPECT_NEAR(down.z, 0.0f, 1e-3f);
  // Looking level or up, the ray never meets the ground.
  for (float pitch : {0.0f, -30.0f}) {
    SCOPED_TRACE(pitch);
    view->transform().SetRotation(Quaternion::Euler(pitch, 0.0f, 0.0f));
    const Vector3 d = control->GetDirection(0.5f, 0.75f, Vector3(5.0f, 0.0f, 0.0f));
    // A level ray runs parallel to the ground, where a plain intersection divides by zero. The
    // result must not be NaN and has to stay flat.
    EXPECT_FALSE(std::isnan(d.x) || std::isnan(d.z));
    EXPECT_EQ(d.y, 0.0f);
    EXPECT_LT(d.z, -0.5f) << "from far ahead, back toward the point";
  }
}

TEST_F(WindCameraTest, TheSwitchTurnsItOffAndOnOnlyWhileTheWindIsSteerable) {
  control->state.SetValue(WindControlCamera::State::Idle);
  toggle->Toggle();
  EXPECT_FALSE(toggle->isActive);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Disabled);
  toggle->Toggle();
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Disabled) << "the wind control is off";
  // Leaves the switch off whether or not the refused call before it flipped `isActive`, so the
  // next call, with the wind steerable, turns it on.
  toggle->Toggle();
  wind->isActive.SetValue(true);
  toggle->Toggle();
  EXPECT_TRUE(toggle->isActive);
  EXPECT_EQ(control->state.Value(), WindControlCamera::State::Active);
}

class SandboxPanels : public HudTest {
 protected:
  GameObject* Part(const char* name) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<RectTransform>();
    return g;
  }
  Button* UiButton(const char* name) { return Part(name)->AddComponent<Button>(); }
  void SetUp() override {
    HudTest::SetUp();
    GameObject* g = Part("Sandbox");
    g->SetActive(false);
    view = g->AddComponent<SandboxView>();
    view->terrainUndoButton = UiButton("Terrain Undo");
    view->obstacleUndoButton = UiButton("Obstacle Undo");
    view->landmarkUndoButton = UiButton("Landmark Undo");
    view->landmarkRotateButton = UiButton("Landmark Rotate");
    view->saveButton = Part("Save");
    view->landPanel = Part("Land");
    view->fluidPanel = Part("Fluid");
    view->obstaclePanel = Part("Obstacle");
    view->landmarkPanel = Part("Landmark");
    view->settingsPanel = Part("Settings");
    view->coreControls = {Part("Core A"), Part("Core B")};
    g->SetActive(true);
  }
  // Which of the parts show, in field order.
  std::vector<bool> Shown() const {
    // The order of the pushes is the order of the columns in the test's table, so the two have to
    // change together. Of the core controls only the first is read.
    std::vector<bool> out;
    for (const Handle<Button>* b :
         {&view->terrainUndoButton, &view->obstacleUndoButton, &view->landmarkUndoButton, &view->landmarkRotateButton})
      out.push_back((*b)->gameObject()->activeSelf());
    for (const Handle<GameObject>* p : {&view->saveButton, &view->landPanel, &view->fluidPanel, &view->obstaclePanel,
                                        &view->landmarkPanel, &view->settingsPanel, &view->coreControls[0]})
      out.push_back((*p)->activeSelf());
    return out;
  }
  SandboxView* view = nullptr;
};

TEST_F(SandboxPanels, EachToolShowsItsPanelAndOnlyNoToolTheSaveButton) {
  const struct {
    EditorTool tool;
    std::vector<bool> shown;  // 4 buttons, save, land, fluid, obstacle, landmark, settings, core
  } cases[] = {
      {EditorTool::Generate, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {EditorTool::EditLand, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
      {EditorTool::EditFluid, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {EditorTool::BuildObstacle, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {EditorTool::BuildLandmark, {0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0}},
      {EditorTool::None, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}},
  };
  // Relies on None being the last row, index 5; a row added or moved has to keep that in step.
  EXPECT_EQ(Shown(), cases[5].shown) << "no tool at first";
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    view->tool.SetValue(c.tool);
    EXPECT_EQ(Shown(), c.shown);
  }
  // The loop ends on None, which hides the core controls. This reads the second one, which Shown
  // leaves out.
  EXPECT_FALSE(view->coreControls[1]->activeSelf());
  // The undo buttons follow their histories.
  EXPECT_FALSE(view->terrainUndoButton->interactable());
  // No tool is chosen here, so the undo buttons are hidden, yet they still have to follow their
  // values and be right when they next show.
  view->canUndoTerrain.SetValue(true);
  view->canUndoLandmark.SetValue(true);
  EXPECT_TRUE(view->terrainUndoButton->interactable());
  EXPECT_FALSE(view->obstacleUndoButton->interactable());
  EXPECT_TRUE(view->landmarkUndoButton->interactable());
}

TEST_F(HudTest, TheBorderTakesTheColourOfWhatTheCursorHolds) {
  GameObject* g = GameObject::Create("Border");
  g->SetActive(false);
  auto* border = g->AddComponent<BorderManager>();
  border->noColor = Color::clear();
  border->treeColor = Color::green();
  border->windColor = Color::cyan();
  border->disasterColor = Color::red();
  std::vector<Image*> pieces;
  for (const char* side : {"Top", "Bottom"}) {
    GameObject* p = GameObject::Create(side);
    p->AddComponent<RectTransform>();
    pieces.push_back(p->AddComponent<Image>());
    auto* tween = p->AddComponent<TweenGraphicColor>();
    // Half of the 0.2 seconds the test runs after each change, so the tween has ended and the
    // colours can be compared exactly.
    tween->duration = 0.1f;
    border->borderGraphics.emplace_back(tween);
  }
  // A colour other than clear, so the check after activation shows that the border was reset
  // without waiting for a tween.
  pieces[0]->color = Color::white();
  g->SetActive(true);
  EXPECT_EQ(pieces[0]->color, Color::clear()) << "no colour at once";
  // Tree and Wind have colours of their own, None clears the border, and the other types here
  // share the disaster colour. Going from Tornado to Kaiju changes the type but not the colour,
  // and the border has to stay red.
  const struct {
    DisasterType type;
    Color color;
  } cases[] = {{DisasterType::Tree, Color::green()},  {DisasterType::Wind, Color::cyan()},
               {DisasterType::Volcano, Color::red()}, {DisasterType::None, Color::clear()},
               {DisasterType::Tornado, Color::red()}, {DisasterType::Kaiju, Color::red()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    border->disasterType.SetValue(c.type);
    Run(0.2f);
    for (const Image* piece : pieces) EXPECT_EQ(piece->color, c.color);
  }
}

}  // namespace
