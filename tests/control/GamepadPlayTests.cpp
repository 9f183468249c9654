// The gamepad's play driver over the cursor's flat test world: the button
// table in each game state, stick zoom and aim at the screen's edge, the
// toolbar glyphs, the set-piece bumpers, and a script's pad.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "control/input/GamepadHelper.h"
#include "control/input/GamepadSetpieceManager.h"
#include "control/input/GamepadSpriteGroupManager.h"
#include "control/input/GamepadSpriteView.h"
#include "control/input/PlayerGamepadInputManager.h"
#include "engine/core/Time.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Image.h"
#include "screens/records/DisasterToolbar.h"
#include "screens/records/SetpieceDisasterButton.h"
#include "toolkit/app/PauseManager.h"

namespace {

// A toolbar toggle as the driver sees one.
struct PadToggle : Component, IDisasterToggle {
  ::DisasterType type = ::DisasterType::None;
  bool on = false, interactable = true;
  ::DisasterType Type() const override { return type; }
  bool IsOn() const override { return on; }
  void SetIsOn(bool v) override { on = v; }
  bool Interactable() const override { return interactable; }
  void SetInteractable(bool v) override { interactable = v; }
  // Reads the object's own flag, so switching off a parent does not make a toggle count as
  // disabled.
  bool Enabled() const override { return gameObject()->activeSelf(); }
  void SetEnabled(bool v) override { gameObject()->SetActive(v); }
};

// The toolbar's kinds in order; stepping only as far as the driver needs it.
struct PadToolbar : Component, IDisasterToolbar {
  std::vector<PadToggle*> toggles;
  std::vector<IDisasterToggle*> Toggles() const override { return {toggles.begin(), toggles.end()}; }
  // Nothing is filtered here: disabled and non-interactable toggles are returned too, so a caller
  // has to check those flags itself.
  std::vector<IDisasterToggle*> ActiveToggles() const override { return Toggles(); }
  // Steps from the current toggle by increment and wraps at both ends. An empty bar gives back the
  // fallback, which also keeps the modulo below from dividing by zero.
  IDisasterToggle* SelectNextToggle(int increment, bool, IDisasterToggle* fallback, bool activate) override {
    if (toggles.empty()) return fallback;
    int pos = 0;
    // The scan does not stop at the first match, so of several toggles that are on, or equal to
    // the fallback, the last one sets the start. With no match the start is index 0.
    for (size_t i = 0; i < toggles.size(); ++i)
      if (toggles[i]->on || toggles[i] == fallback) pos = static_cast<int>(i);
    const int n = static_cast<int>(toggles.size());
    // C++ keeps the sign of a remainder, hence the second n. With 5 toggles, position 0 and
    // increment -1, -1 % 5 is -1, plus 5 is 4, so the step lands on the last toggle.
    PadToggle* next = toggles[static_cast<size_t>(((pos + increment) % n + n) % n)];
    if (activate) next->on = true;
    return next;
  }
};

// A set-piece button that counts its presses.
struct PadSetpiece : Component, ISetpieceDisasterButton {
  bool interactable = true;
  int clicks = 0;
  int Category() const override { return interactable ? 1 : 0; }
  bool Interactable() const override { return interactable; }
  // Counts even when the button is not interactable. A count of zero therefore shows that the
  // caller held the press back, not that the button refused it.
  void Click() override { ++clicks; }
};

// Puts the pad driver on top of the player world, wired by hand to the stub toolbar. Tests reach
// it through Press, which calls the driver directly, or through the engine's input as the scripted
// test does.
class GamepadPlayTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    GameObject* g = GameObject::Create("Gamepad");
    helper = g->AddComponent<GamepadHelper>();
    pause = g->AddComponent<PauseManager>();
    toolbar = GameObject::Create("Toolbar")->AddComponent<PadToolbar>();
    // One toggle for each kind, in the order of the constants, since the toolbar steps through the
    // list by index.
    for (::DisasterType t : Constants::DisasterTypes) {
      auto* toggle =
          GameObject::CreateChild(std::string(Reflect::EnumName(t)), *toolbar->gameObject())->AddComponent<PadToggle>();
      toggle->type = t;
      toolbar->toggles.push_back(toggle);
    }
    // Starts inactive, so the driver's buttons are open until a case switches the tutorial on.
    tutorial = GameObject::Create("Tutorial Manager");
    tutorial->SetActive(false);
    pad = g->AddComponent<PlayerGamepadInputManager>();
    pad->gamepadHelper = helper;
    pad->gameState = level;
    pad->pauseManager = pause;
    pad->playerController = player;
    pad->world = world;
    pad->raycastManager = picking;
    pad->disasterToggleGroup = toolbar;
    pad->orbitCamera = rig;
    // AddComponent ran before the references above were set. Switching the component off and on
    // gives it a fresh enable with all of them in place.
    pad->SetEnabled(false);
    pad->SetEnabled(true);
    player->transform().SetPosition(Ground(0, 0));
    Frames(2);
  }
  // Between cases: a running general level with strikes and the default kinds.
  void Reset() {
    pause->Pause(false);
    // Undoes the case that turns the pause toggle off; otherwise start would stay dead in the
    // cases after it.
    pad->SetTogglePause(true);
    level->end = GameEndType::None;
    level->objective = ObjectiveType::General;
    level->strikes = 3;
    level->SetAvailableDisasters(AvailableDisasters::Default);
    level->gameMode = GameMode::StoryMode;
    level->editing = false;
    tutorial->SetActive(false);
    player->disasterType.SetValue(DisasterType::None);
    // Press adds to this set and nothing here takes a control out again, so without the clear a
    // button from one case would still count as held in the next.
    helper->pressedInputControls.clear();
    spawned.clear();
  }
  // A press as the pad's poll reports it, the control then held.
  void Press(GamepadControl c) {
    // Marked as held before the driver is told, so that code asking the helper during the call
    // sees the same state as a real press. No release is sent afterwards.
    helper->pressedInputControls.insert(c);
    pad->OnInputControlPressed(c, true);
  }

  GamepadHelper* helper = nullptr;
  PauseManager* pause = nullptr;
  PadToolbar* toolbar = nullptr;
  GameObject* tutorial = nullptr;
  PlayerGamepadInputManager* pad = nullptr;
};

// Runs a table over one shared world: each row sets up a game state, presses its controls in order
// and checks the result. Pairs of rows differ in a single condition, such as the objective or the
// game mode, so that a failure points at the rule that broke.
TEST_F(GamepadPlayTest, ButtonsActOnlyWhereTheGameLetsThem) {
  using C = GamepadControl;
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<C> presses;
    std::function<void()> check;
  };
  // Reads the kind when called, not when the table is built, so the check sees what the presses
  // left behind.
  const auto type = [this] { return player->disasterType.Value(); };
  const std::vector<Case> cases = {
      {"paused, start resumes",
       [this] { pause->Pause(true); },
       {C::RightCommand},
       [this] { EXPECT_FALSE(pause->isPaused.Value()); }},
      {"paused, action 3 does nothing",
       [this] { pause->Pause(true); },
       {C::Action3},
       [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"paused, pause toggle off",
       [this] {
         // Pauses first and then takes the toggle away, so the level has to stay paused when start
         // is pressed.
         pause->Pause(true);
         pad->SetTogglePause(false);
       },
       {C::RightCommand},
       [this] { EXPECT_TRUE(pause->isPaused.Value()); }},
      {"the aliases act on nothing",
       [] {},
       {C::Start, C::Command, C::Back, C::DPadX},
       [this] { EXPECT_FALSE(pause->isPaused.Value()); }},
      {"win under the general objective",
       [this] { level->end = GameEndType::Win; },
       {C::Action3},
       [&] { EXPECT_EQ(type(), DisasterType::Tree); }},
      {"win under a challenge",
       [this] {
         // The same win as in the row above, but under a challenge the tree button has to stay
         // dead. The objective alone makes the difference.
         level->end = GameEndType::Win;
         level->objective = ObjectiveType::Challenge;
       },
       {C::Action3},
       [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"win complete",
       [this] { level->end = GameEndType::WinComplete; },
       {C::Action3},
       [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"tutorial",
       [this] { tutorial->SetActive(true); },
       {C::Action3, C::RightCommand},
       [&] {
         // Both presses have to be swallowed while the tutorial object is active: no tree is
         // chosen and the game goes on running.
         EXPECT_EQ(type(), DisasterType::None);
         EXPECT_FALSE(pause->isPaused.Value());
       }},
      {"action 3 twice", [] {}, {C::Action3, C::Action3}, [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"action 3 without trees",
       [this] { level->available = AvailableDisasters::Tornado | AvailableDisasters::Wind; },
       {C::Action3},
       [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"action 4 in the default set", [] {}, {C::Action4}, [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"action 4 with wind",
       [this] { level->available = AvailableDisasters::Default | AvailableDisasters::Wind; },
       {C::Action4},
       [&] { EXPECT_EQ(type(), DisasterType::Wind); }},
      {"no strikes, core disaster",
       [this] {
         // A chosen tornado with no strikes left must not spawn. Trees are exempt from this, as
         // ActionOnePlantsATreeAndAimsAgain shows with the same strike count.
         level->strikes = 0;
         player->disasterType.SetValue(DisasterType::Tornado);
       },
       {C::Action1},
       [this] { EXPECT_TRUE(spawned.empty()); }},
      {"d-pad left",
       [this] { player->disasterType.SetValue(DisasterType::Meteor); },
       {C::DPadLeft},
       [&] { EXPECT_EQ(type(), DisasterType::None); }},
      {"back outside the sandbox", [] {}, {C::LeftCommand}, [this] { EXPECT_FALSE(level->editing); }},
      {"back in the sandbox",
       [this] { level->gameMode = GameMode::SandboxMode; },
       {C::LeftCommand},
       [this] { EXPECT_TRUE(level->editing); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset has to come before arrange, because it writes the same fields that arrange changes.
    Reset();
    c.arrange();
    for (C control : c.presses) Press(control);
    c.check();
  }
}

TEST_F(GamepadPlayTest, ActionOnePlantsATreeAndAimsAgain) {
  std::vector<City::MapTile> planted;
  // Counts plantings through the player's own event, so the test sees the finished act and not
  // just the button press.
  player->OnTreePlanted.Add([&](City::MapTile tile) { planted.push_back(tile); });
  // With no strikes at all, the planting below shows that a tree does not need one.
  level->strikes = 0;
  Press(GamepadControl::Action3);
  ASSERT_EQ(player->disasterType.Value(), DisasterType::Tree);
  Press(GamepadControl::Action1);
  EXPECT_EQ(planted.size(), 1u);
  // The player has to be active again after the planting, ready to aim the next tree.
  EXPECT_TRUE(player->isActive.Value());
}

TEST_F(GamepadPlayTest, TheRightStickZoomsQuadratically) {
  // The default view is the rig's offset (the camera at its local zero): a
  // zoom reaches forward of it, never behind, so it goes in before it backs.
  rig->positionOffset.Get()->transform().SetPositionAndRotation(cam->transform().position(),
                                                                cam->transform().rotation());
  cam->transform().SetLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
  // In first, then out. At 0.5 the camera covers 0.25 of the distance d to the target. At -0.5 it
  // backs off 0.25 of the remaining 0.75 d, about 0.19 d, and so ends still forward of the default
  // view.
  for (float y : {0.5f, -0.5f}) {
    SCOPED_TRACE(y);
    // Taken anew on each pass, since the pass before has moved the camera.
    const Vector3 c = rig->Position();
    // The point seen where the world's centre appears on screen; the zoom is expected to run along
    // the line from the camera to it.
    const Vector3 w = rig->GetWorldPosition(rig->GetViewportPoint(world->Center()));
    pad->RotateCamera(Vector2(0.0f, y), false);
    // The product y * |y| squares the stick but keeps its sign: 0.5 gives 0.25 and -0.5 gives
    // -0.25. A plain square would zoom in both ways.
    const Vector3 expected = c + (w - c) * (y * std::fabs(y));
    EXPECT_NEAR((rig->Position() - expected).magnitude(), 0.0f, 1e-3f);
  }
}

TEST_F(GamepadPlayTest, TheAimStopsAtTheScreensEdge) {
  // Close over the ground, so that the whole view lies on the map.
  cam->transform().SetPositionAndRotation(world->Center() + Vector3(0, 4, -4),
                                          Quaternion::LookRotation(Vector3(0, -1, 1)));
  Vector3 n;
  // Seeds the aim just inside the right edge, at 0.995 of the width, so that one push of the stick
  // is enough to reach the limit.
  picking->RecalculatePositionAndNormal(Vector2(0.995f, 0.5f), true, pad->aimPositionWorld, n, false);
  Vector3 p;
  // A full push to the right from there would carry the aim off the view; it has to come to rest
  // at 1.0, within 0.002.
  pad->UpdatePositionAndNormal(Vector2(1.0f, 0.0f), p, n, true);
  EXPECT_NEAR(rig->GetViewportPoint(pad->aimPositionWorld).x, 1.0f, 2e-3f);
}

// No control is pressed here: changing the level's set is enough to make the driver pick a toggle.
TEST_F(GamepadPlayTest, TheLastChosenKindFollowsTheAvailableOnes) {
  level->SetAvailableDisasters(AvailableDisasters::Meteor | AvailableDisasters::Rain);
  ASSERT_NE(pad->lastSelectedDisasterToggle.Get(), nullptr);
  EXPECT_EQ(pad->lastSelectedDisasterToggle.Get()->Type(), DisasterType::Meteor);
  // Adding a tornado must not move the choice, because the meteor is still on offer. The order of
  // the flags means nothing, as they are joined with a bitwise or.
  level->SetAvailableDisasters(AvailableDisasters::Rain | AvailableDisasters::Meteor | AvailableDisasters::Tornado);
  EXPECT_EQ(pad->lastSelectedDisasterToggle.Get()->Type(), DisasterType::Meteor);
}

// Glyph images over a dataset of the D-pad and bumpers.
class GamepadGlyphTest : public GamepadPlayTest {
 protected:
  // The dataset goes in and a pad is attached before the closing frame, so views made by the tests
  // start with both. Only five controls have a sprite; a view set to None has none to show.
  void SetUp() override {
    GamepadPlayTest::SetUp();
    sprites = GameObject::Create("Glyphs")->AddComponent<GamepadSpriteManager>();
    GamepadSpriteDataset d;
    for (GamepadControl c : {GamepadControl::DPadUp, GamepadControl::DPadDown, GamepadControl::DPadLeft,
                             GamepadControl::DPadRight, GamepadControl::RightBumper}) {
      // Each sprite is its own object, named after its control, so a wrong glyph can be recognised
      // when debugging.
      auto s = std::make_shared<Sprite>();
      s->name = std::string(Reflect::EnumName(c));
      d.content.entries.push_back({c, s});
    }
    sprites->SetDataset(d);
    Pad(InputEventType::GamepadAttached, 1);
    Frame();
  }
  // Builds one glyph element. The Image is there before the view component that drives it, and the
  // sprite manager is handed over last.
  GamepadSpriteView* View(GameObject& parent, const std::string& name) {
    GameObject* g = GameObject::CreateChild(name, parent);
    g->AddComponent<RectTransform>();
    g->AddComponent<Image>();
    auto* v = g->AddComponent<GamepadSpriteView>();
    v->spriteManager = sprites;
    return v;
  }
  void Pad(InputEventType type, int64_t id) {
    InputEvent e;
    e.type = type;
    e.id = id;
    e.text = "Pad";
    input->Inject(std::move(e));
  }
  GamepadSpriteManager* sprites = nullptr;
};

// Checks which D-pad direction each toolbar kind shows for a given cursor and last choice. Kinds
// left out of a row's map are not checked.
TEST_F(GamepadGlyphTest, ToolbarNeighboursShowTheirDirections) {
  using C = GamepadControl;
  using D = DisasterType;
  struct Case {
    AvailableDisasters available;
    D cursor;
    D last;  // None: no toggle chosen with the pad
    std::map<D, C> expected;
  };
  // In the first row the chosen tornado carries left, the press that drops a kind, and the
  // unavailable earthquake carries nothing. In the second the cursor holds a tree, and right marks
  // the last chosen kind, Lightning.
  const std::vector<Case> cases = {
      {AvailableDisasters::Tornado | AvailableDisasters::Meteor,
       D::Tornado,
       D::None,
       {{D::Tornado, C::DPadLeft}, {D::Meteor, C::DPadDown}, {D::Earthquake, C::None}}},
      {AvailableDisasters::Default,
       D::Tree,
       D::Lightning,
       {{D::Lightning, C::DPadRight}, {D::Rain, C::DPadUp}, {D::Tornado, C::None}, {D::Meteor, C::None}}},
  };
  for (const Case& c : cases) {
    auto* group = GameObject::Create("Toolbar Glyphs")->AddComponent<GamepadSpriteGroupManager>();
    group->gameState = level;
    group->playerController = player;
    group->playerGamepadInputManager = pad;
    std::map<D, GamepadSpriteView*> views;
    for (D t : Constants::DisasterTypes) {
      views[t] = View(*group->gameObject(), std::string(Reflect::EnumName(t)));
      group->spriteViews.entries.push_back({t, views[t]});
    }
    // Has to come before the last toggle is set, because a change of the available set can make
    // the driver choose that toggle itself.
    level->SetAvailableDisasters(c.available);
    for (PadToggle* t : toolbar->toggles)
      if (t->type == c.last) pad->lastSelectedDisasterToggle = t;
    player->disasterType.SetValue(c.cursor);
    // Called by hand once the set, the last toggle and the cursor are all in place, so the glyphs
    // reflect the whole row.
    group->Refresh();
    for (const auto& [type, control] : c.expected) {
      SCOPED_TRACE(std::string(Reflect::EnumName(c.cursor)) + " " + std::string(Reflect::EnumName(type)));
      EXPECT_EQ(views[type]->inputControlType, control);
      // A control without a glyph hides the image.
      EXPECT_EQ(views[type]->GetComponent<Image>()->enabled(), control != C::None);
    }
    // The group goes before the next row builds its own, and the frame lets the removal take
    // effect. Otherwise two groups would follow the same level and player.
    Object::Destroy(group->gameObject());
    Frame();
  }
}

// The left bumper moves the selection and the right bumper fires it. The right bumper's glyph
// marks the selected button, so one button at a time may show it.
TEST_F(GamepadGlyphTest, TheBumpersCycleAndFireTheSetpieces) {
  GameObject* parent = GameObject::Create("Setpieces");
  auto* manager = parent->AddComponent<GamepadSetpieceManager>();
  std::vector<PadSetpiece*> buttons;
  std::vector<GamepadSpriteView*> glyphs;
  for (int i = 0; i < 3; ++i) {
    GameObject* b = GameObject::CreateChild("Button " + std::to_string(i), *parent);
    buttons.push_back(b->AddComponent<PadSetpiece>());
    glyphs.push_back(View(*b, "Glyph"));
  }
  // The manager was added before its buttons existed and is handed no list; these frames let it
  // settle on the first button.
  Frames(2);
  EXPECT_EQ(glyphs[0]->inputControlType, GamepadControl::RightBumper);
  // From index 0, three presses over three buttons give 1, 2 and then 0 again, which covers the
  // wrap.
  for (int expected : {1, 2, 0}) {
    Press(GamepadControl::LeftBumper);
    EXPECT_EQ(manager->index, expected);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(glyphs[static_cast<size_t>(i)]->inputControlType,
                i == expected ? GamepadControl::RightBumper : GamepadControl::None);
  }
  // An uncharged button is not spent.
  buttons[0]->interactable = false;
  // The loop ended on index 0, so this press is aimed at the button that was just made
  // unavailable.
  Press(GamepadControl::RightBumper);
  EXPECT_EQ(buttons[0]->clicks, 0);
  buttons[0]->interactable = true;
  // The same press counts once the button is ready, which rules out that the first was lost for
  // another reason.
  Press(GamepadControl::RightBumper);
  EXPECT_EQ(buttons[0]->clicks, 1);
}

TEST_F(GamepadPlayTest, AScriptedStartPausesOnce) {
  // Script times are on the unscaled clock, which the world's setup has
  // already run on: the lines are timed from now.
  const double now = Time::unscaledTime();
  const auto at = [now](double seconds) { return std::to_string(now + seconds); };
  // The taps are spaced so that start is handled well before the edit switch arrives, and the 0.6
  // seconds run below cover both.
  input->AddSource(ScriptedInput::Parse(
      at(0.0) + " pad attach 1\n" + at(0.1) + " pad tap 1 Start\n" + at(0.3) + " pad tap 1 LeftCommand\n", "pad"));
  // Only in the sandbox does the left command switch editing, so without this the last check would
  // pass for the wrong reason.
  level->gameMode = GameMode::SandboxMode;
  Run(0.6f);
  // Pause is a toggle: were one tap heard twice, for instance under two control names, the game
  // would be running again here.
  EXPECT_TRUE(pause->isPaused.Value());
  // Paused, the edit switch is not heard.
  EXPECT_FALSE(level->editing);
}

}  // namespace
