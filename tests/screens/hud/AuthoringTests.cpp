// Each authored mistake of the HUD names the data file, the component and
// its field.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../HudFixture.h"
#include "engine/scene/Templates.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "screens/hud/BorderManager.h"
#include "screens/hud/Checklists.h"
#include "screens/hud/DisasterToggleGroup.h"
#include "screens/hud/DisasterToggleValue.h"
#include "screens/hud/InterfaceEffects.h"
#include "screens/hud/ProgressBuildingView.h"
#include "screens/hud/ProgressPanels.h"
#include "screens/hud/SandboxView.h"
#include "screens/hud/SetpieceDisasterButton.h"
#include "screens/hud/SetpieceDisasterCharge.h"
#include "screens/hud/SimpleStrikeViewModel.h"
#include "screens/hud/StrikeViewModel.h"
#include "screens/hud/TimerView.h"
#include "screens/hud/WindControlCamera.h"
#include "toolkit/tween/UiTweens.h"

// Each case builds a template with something missing, validates it, and looks in the log for the
// template's file and the field at fault. A new HUD component with a required field needs only
// another row in the table.
TEST_F(HudTest, AuthoredMistakesNameTheFileAndTheField) {
  // A template with neither a pip view nor a checklist entry on it. It stands in for a reference
  // that is set but points to the wrong kind of object, and two of the cases share it.
  GameObject& bare = Templates::CreateEmpty("HudAuthoring/BarePip");
  bare.AddComponent<RectTransform>();
  struct Case {
    // The name serves only to mark a failing case, field is the text the log must contain, and
    // make adds the faulty components to an empty template.
    const char* name;
    const char* field;
    std::function<void(GameObject&)> make;
  };
  // A case may leave more than its named field unset, as the meter without layout group also has
  // no template. That does no harm, because the check asks for one message and not for the absence
  // of others.
  const Case cases[] = {
      {"toolbar without group", "DisasterToggleGroup.toggleGroup",
       [](GameObject& g) { g.AddComponent<DisasterToggleGroup>(); }},
      {"toggle value without toggle", "DisasterToggleValue.toggle",
       [](GameObject& g) { g.AddComponent<DisasterToggleValue>(); }},
      {"meter without template", "StrikeViewModel.strikeTemplate",
       [](GameObject& g) { g.AddComponent<StrikeViewModel>()->layoutGroup = g.AddComponent<HorizontalLayoutGroup>(); }},
      {"meter without layout group", "StrikeViewModel.layoutGroup",
       [](GameObject& g) { g.AddComponent<StrikeViewModel>(); }},
      {"plain meter whose template has no pip view", "SimpleStrikeViewModel.strikeTemplate",
       [&bare](GameObject& g) {
         // Both fields are filled in here, so the complaint about strikeTemplate has to come from
         // what the template lacks and not from an empty reference.
         auto* meter = g.AddComponent<SimpleStrikeViewModel>();
         meter->strikeTemplate = &bare;
         meter->layoutGroup = g.AddComponent<HorizontalLayoutGroup>();
       }},
      {"plain meter without layout group", "SimpleStrikeViewModel.layoutGroup",
       [](GameObject& g) { g.AddComponent<SimpleStrikeViewModel>(); }},
      {"pip without image", "StrikeView.image", [](GameObject& g) { g.AddComponent<StrikeView>(); }},
      {"timer without countdown", "TimerView.gameTimer",
       [](GameObject& g) { g.AddComponent<TimerView>()->label = g.AddComponent<Text>(); }},
      {"timer without label", "TimerView.label", [](GameObject& g) { g.AddComponent<TimerView>(); }},
      {"charge meter without game state", "SetpieceDisasterChargeViewModel.gameState",
       [](GameObject& g) { g.AddComponent<SetpieceDisasterChargeViewModel>(); }},
      {"charge slider without view model", "SetpieceDisasterSlider.viewModel",
       [](GameObject& g) { g.AddComponent<SetpieceDisasterSlider>(); }},
      {"set-piece button without button", "SetpieceDisasterButton.button",
       [](GameObject& g) { g.AddComponent<SetpieceDisasterButton>(); }},
      {"wind camera without camera", "WindControlCamera.camera",
       [](GameObject& g) { g.AddComponent<WindControlCamera>(); }},
      {"wind switch without camera", "ToggleWindControlCamera.windControlCamera",
       [](GameObject& g) { g.AddComponent<ToggleWindControlCamera>(); }},
      {"sandbox panel without save button", "SandboxView.saveButton",
       [](GameObject& g) { g.AddComponent<SandboxView>(); }},
      {"border without pieces", "BorderManager.borderGraphics", [](GameObject& g) { g.AddComponent<BorderManager>(); }},
      {"progress building without bars", "ProgressBuildingView.tweenBuilding",
       [](GameObject& g) { g.AddComponent<ProgressBuildingView>(); }},
      {"burst without pool", "InterfaceEffectManager.pool",
       [](GameObject& g) { g.AddComponent<InterfaceEffectManager>(); }},
      {"counter without tween", "CounterView.tweenTextValue", [](GameObject& g) { g.AddComponent<CounterView>(); }},
      {"growth panel without objective", "ProgressFeedbackGeneral.objectiveManager",
       [](GameObject& g) { g.AddComponent<ProgressFeedbackGeneral>(); }},
      {"arcade panel without popup", "ProgressFeedbackArcade.popupNotificationView",
       [](GameObject& g) { g.AddComponent<ProgressFeedbackArcade>(); }},
      {"target checklist without entries", "ProgressFeedbackSpecific.toggles",
       [](GameObject& g) { g.AddComponent<ProgressFeedbackSpecific>(); }},
      {"task checklist whose template is no entry", "ProgressFeedbackCustom.toggleTemplate",
       [&bare](GameObject& g) { g.AddComponent<ProgressFeedbackCustom>()->toggleTemplate = &bare; }},
      {"target entry without mark sprites", "TargetToggle.passForeground",
       [](GameObject& g) { g.AddComponent<TargetToggle>(); }},
      {"task entry without labels", "TaskToggle.currentValueLabel",
       [](GameObject& g) { g.AddComponent<TaskToggle>(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a file name of its own, such as templates/HudAuthoring/Case1.json for the
    // first. The extension in the search below keeps Case1 from matching Case10.
    const std::string name = "HudAuthoring/Case" + std::to_string(++n);
    GameObject& t = Templates::CreateEmpty(name);
    t.AddComponent<RectTransform>();
    c.make(t);
    // Cleared after the components are made and before they are validated, so neither an earlier
    // case nor the building of this one can satisfy the checks.
    log->Clear();
    // All components of the template are validated, helpers such as the layout group included,
    // because the faulty one is not singled out by the case.
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/" + name + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // A well made toolbar toggle says nothing, and finds its toggle.
  GameObject& good = Templates::CreateEmpty("HudAuthoring/Good");
  good.AddComponent<RectTransform>();
  // The counterpart of the case "toggle value without toggle": the same component, now with a
  // Toggle beside it on the object.
  auto* toggle = good.AddComponent<Toggle>();
  auto* value = good.AddComponent<DisasterToggleValue>();
  log->Clear();
  value->Validate();
  // Here the count must be exactly 0, so validating a sound component may not log an error about
  // any field.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  // The test never assigns this field. The match shows that the component found the Toggle on its
  // own object, which spares the data file an explicit reference.
  EXPECT_EQ(value->toggle.Get(), toggle);
}
