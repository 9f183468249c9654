// The sandbox palette and the editor's gamepad driver: stepping the tool
// toggles, the read-back of a lit toggle, the defense level on the
// bumpers, water only while action 1 is held, and the palette's glyphs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "control/editor/EditorGamepadInputManager.h"
#include "control/editor/EditorToggleGroup.h"
#include "control/editor/GamepadEditorSpriteGroupManager.h"
#include "control/input/GamepadHelper.h"
#include "control/input/GamepadSpriteView.h"
#include "control/input/PlayerGamepadInputManager.h"
#include "engine/io/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "toolkit/app/PauseManager.h"

namespace {

// A small tool palette and a gamepad are built by hand on top of the editor objects that
// EditorTest supplies, and the editor's reactions are checked. SetUp makes one switch group with
// three tool toggles, then a pad object whose editor driver steers that group and whose play
// driver is wired up but switched off. Tests put the toggles in a known state, send a control
// through Press, and read the result from the toggles, the editor or the fluid brush. Toggles are
// addressed by their index in values, so the creation order in SetUp fixes the numbers the tests
// expect.
class PaletteTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    GameObject* palette = GameObject::Create("Palette");
    group = palette->AddComponent<ToggleGroup>();
    // Without this the group could insist on one lit toggle, and AllOff and the cases that start
    // with none lit depend on an empty selection.
    group->allowSwitchOff = true;
    tools = palette->AddComponent<EditorToggleGroup>();
    tools->toggleGroup = group;
    // This order gives the indexes used below: 0 is Generate, 1 is EditLand, 2 is EditFluid.
    for (EditorTool t : {EditorTool::Generate, EditorTool::EditLand, EditorTool::EditFluid}) {
      GameObject* g = GameObject::CreateChild(std::string(Reflect::EnumName(t)), *palette);
      auto* toggle = g->AddComponent<Toggle>();
      toggle->SetGroup(group);
      auto* value = g->AddComponent<EditorToggleValue>();
      value->toggle = toggle;
      value->tool = t;
      values.push_back(value);
      tools->managedToggles.push_back(value);
    }
    // The component was added before its group and toggles were assigned, so it is switched off
    // and on again to be enabled with them in place.
    tools->SetEnabled(false);
    tools->SetEnabled(true);

    GameObject* pads = GameObject::Create("Gamepad");
    helper = pads->AddComponent<GamepadHelper>();
    pause = pads->AddComponent<PauseManager>();
    play = pads->AddComponent<PlayerGamepadInputManager>();
    play->gamepadHelper = helper;
    play->gameState = level;
    play->pauseManager = pause;
    play->playerController = player;
    play->world = world;
    play->raycastManager = picking;
    play->orbitCamera = rig;
    pad = pads->AddComponent<EditorGamepadInputManager>();
    pad->editorController = editor;
    pad->editorToggleGroup = tools;
    pad->playerGamepadInputManager = play;
    // Editing: the editor's driver hears the pad, the play driver does not.
    play->SetEnabled(false);
    // Off and on again for the same reason as the palette: the references were assigned after the
    // component was added.
    pad->SetEnabled(false);
    pad->SetEnabled(true);
    Frames(2);
  }
  // Updates the helper's held set before calling the driver, so a handler that asks what is held
  // sees the new state. The driver is called directly and no frame passes, so tests can check the
  // effect at once. A control stays held until it is passed again with down false.
  void Press(GamepadControl c, bool down = true) {
    if (down)
      helper->pressedInputControls.insert(c);
    else
      helper->pressedInputControls.erase(c);
    pad->OnInputControlPressed(c, down);
  }
  // Gives the lowest lit index, or -1 when none is lit.
  int Lit() const {
    for (size_t i = 0; i < values.size(); ++i)
      if (values[i]->IsOn()) return static_cast<int>(i);
    return -1;
  }
  // The driver's remembered toggle is cleared as well, so one case's selection does not carry over
  // into the next.
  void AllOff() {
    for (EditorToggleValue* v : values) v->SetIsOn(false);
    pad->lastSelectedEditorToggle = nullptr;
  }

  ToggleGroup* group = nullptr;
  EditorToggleGroup* tools = nullptr;
  std::vector<EditorToggleValue*> values;
  GamepadHelper* helper = nullptr;
  PauseManager* pause = nullptr;
  PlayerGamepadInputManager* play = nullptr;
  EditorGamepadInputManager* pad = nullptr;
};

TEST_F(PaletteTest, TheDPadStepsThroughTheUsableToolsAndWraps) {
  using C = GamepadControl;
  struct Case {
    const char* name;
    int lit;     // -1: none
    int locked;  // -1: none
    C press;
    int expected;
  };
  // With none lit, down gives 1 and up gives 2, as if stepping from index 0, while right lights 0
  // itself. From 2, down wraps to 0; from 0 with 1 locked, down skips to 2.
  for (Case c : {Case{"none lit, down", -1, -1, C::DPadDown, 1}, Case{"none lit, up", -1, -1, C::DPadUp, 2},
                 Case{"none lit, right", -1, -1, C::DPadRight, 0}, Case{"last, down wraps", 2, -1, C::DPadDown, 0},
                 Case{"first, up wraps", 0, -1, C::DPadUp, 2}, Case{"a locked one is passed", 0, 1, C::DPadDown, 2}}) {
    SCOPED_TRACE(c.name);
    AllOff();
    // Sets every toggle each time, which also undoes the previous case's lock; with locked at -1
    // no index matches and all stay usable.
    for (size_t i = 0; i < values.size(); ++i) values[i]->SetInteractable(static_cast<int>(i) != c.locked);
    if (c.lit >= 0) values[static_cast<size_t>(c.lit)]->SetIsOn(true);
    Press(c.press);
    EXPECT_EQ(Lit(), c.expected);
    EXPECT_EQ(pad->lastSelectedEditorToggle.Get(), values[static_cast<size_t>(c.expected)]);
  }
  // With none usable the fallback comes back and nothing is switched.
  AllOff();
  for (EditorToggleValue* v : values) v->SetInteractable(false);
  // The second argument is the fallback, so getting values[1] back means no usable toggle was
  // found.
  EXPECT_EQ(tools->SelectNextToggle(1, values[1], true), values[1]);
  EXPECT_EQ(Lit(), -1);
}

TEST_F(PaletteTest, TheLitToggleIsReadBackAtTheFramesEnd) {
  values[1]->SetIsOn(true);
  // Lighting the toggle does not change the tool at once; the new value is there only after the
  // next frame.
  EXPECT_EQ(tools->editorTool.Value(), EditorTool::None);
  Frame();
  EXPECT_EQ(tools->editorTool.Value(), EditorTool::EditLand);
  // A lit toggle without its value counts as None and says so.
  auto* stray = GameObject::CreateChild("Stray", *tools->gameObject())->AddComponent<Toggle>();
  // Joins the same group but carries no EditorToggleValue and is not among managedToggles, so the
  // change is reported by hand below.
  stray->SetGroup(group);
  LogCapture log;
  stray->SetIsOn(true);
  tools->OnToggleChanged();
  Frame();
  EXPECT_EQ(tools->editorTool.Value(), EditorTool::None);
  bool said = false;
  for (const auto& e : log.entries()) said |= e.message == "Stray is missing EditorToggleValue component";
  EXPECT_TRUE(said);
}

TEST_F(PaletteTest, TheBumpersKeepTheDefenseLevelInRange) {
  struct Case {
    int level;
    GamepadControl press;
    int expected;
  };
  // The level stops at both ends, 0 and 4, instead of wrapping; from 2 the right bumper gives 3.
  for (Case c : {Case{4, GamepadControl::RightBumper, 4}, Case{0, GamepadControl::LeftBumper, 0},
                 Case{2, GamepadControl::RightBumper, 3}}) {
    // The bumpers act on the defense level here because no tool is chosen; with BuildObstacle
    // chosen, the right bumper steps the obstacle type instead.
    editor->tool.SetValue(EditorTool::None);
    buildings->defenseLevel.SetValue(c.level);
    Press(c.press);
    EXPECT_EQ(buildings->defenseLevel.Value(), c.expected) << c.level;
  }
}

TEST_F(PaletteTest, WaterFlowsOnlyWhileActionOneIsHeld) {
  editor->tool.SetValue(EditorTool::EditFluid);
  editor->fluidTool.SetValue(EditFluidTool::Add);
  // Goes straight into the held set without Press, so the driver gets no event for it. Activating
  // with only this control held must leave the brush disabled.
  helper->pressedInputControls.insert(GamepadControl::LeftStickButton);
  pad->Activate();
  EXPECT_EQ(brush->state, FluidModifierTool::State::Disabled);
  Press(GamepadControl::Action1);
  EXPECT_EQ(brush->state, FluidModifierTool::State::Add);
  Press(GamepadControl::Action1, false);
  EXPECT_EQ(brush->state, FluidModifierTool::State::Disabled);
}

TEST_F(PaletteTest, PaletteGlyphsGoByToolNumber) {
  auto* sprites = GameObject::Create("Glyphs")->AddComponent<GamepadSpriteManager>();
  GamepadSpriteDataset d;
  // Only these three controls get a sprite; None has no entry in the dataset.
  for (GamepadControl c : {GamepadControl::DPadUp, GamepadControl::DPadDown, GamepadControl::DPadLeft}) {
    auto s = std::make_shared<Sprite>();
    s->name = std::string(Reflect::EnumName(c));
    d.content.entries.push_back({c, s});
  }
  sprites->SetDataset(d);
  auto* glyphs = GameObject::Create("Palette Glyphs")->AddComponent<GamepadEditorSpriteGroupManager>();
  glyphs->editorController = editor;
  glyphs->editorGamepadInputManager = pad;
  std::map<EditorTool, GamepadSpriteView*> views;
  for (EditorTool t : {EditorTool::Generate, EditorTool::EditLand, EditorTool::EditFluid, EditorTool::BuildLandmark}) {
    GameObject* g = GameObject::CreateChild(std::string(Reflect::EnumName(t)), *glyphs->gameObject());
    g->AddComponent<Image>();
    views[t] = g->AddComponent<GamepadSpriteView>();
    views[t]->spriteManager = sprites;
    glyphs->spriteViews.entries.push_back({t, views[t]});
  }
  editor->tool.SetValue(EditorTool::EditLand);
  glyphs->Refresh();
  // The chosen tool shows the control that puts it away, the tool numbered just before it shows up
  // and the one just after shows down. BuildLandmark is not a neighbour of EditLand, so it gets
  // None.
  EXPECT_EQ(views[EditorTool::EditLand]->inputControlType, GamepadControl::DPadLeft);
  EXPECT_EQ(views[EditorTool::Generate]->inputControlType, GamepadControl::DPadUp);
  EXPECT_EQ(views[EditorTool::EditFluid]->inputControlType, GamepadControl::DPadDown);
  EXPECT_EQ(views[EditorTool::BuildLandmark]->inputControlType, GamepadControl::None);
}

}  // namespace
