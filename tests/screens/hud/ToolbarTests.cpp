// The disaster toolbar: the read-back of the player's choice, following the
// cursor's choice, availability, the strike rule and stepping.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../HudFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "foundation/rules/Enumerations.h"
#include "screens/hud/DisasterToggleGroup.h"
#include "screens/hud/DisasterToggleValue.h"
#include "screens/hud/SelectedDisasterLabelView.h"

namespace {

// Make adds the toggles in this order, which is also the order that Lit reports.
constexpr DisasterType kToolbarKinds[] = {DisasterType::Tornado, DisasterType::Earthquake, DisasterType::Meteor,
                                          DisasterType::Rain,    DisasterType::Lightning,  DisasterType::Tree,
                                          DisasterType::Wind};

// A named null, so the stepping calls show plainly that they pass no fallback.
DisasterToggleValue* const kNoFallback = nullptr;

class Toolbar : public HudTest {
 protected:
  // A toolbar of the given kinds, every one shown and usable, none lit.
  void Make(std::vector<DisasterType> kinds = {std::begin(kToolbarKinds), std::end(kToolbarKinds)}) {
    GameObject* bar = GameObject::Create("Toolbar");
    // The bar stays inactive until the toggles are registered, so the toolbar wakes with its whole
    // list in place.
    bar->SetActive(false);
    group = bar->AddComponent<ToggleGroup>();
    // Lets a click put out the lit toggle. Without it the group would keep one lit, and the choice
    // could not return to None by clicking.
    group->allowSwitchOff = true;
    toolbar = bar->AddComponent<DisasterToggleGroup>();
    toolbar->toggleGroup = group;
    for (DisasterType kind : kinds) {
      GameObject* child = GameObject::CreateChild(std::string(Reflect::EnumName(kind)), *bar);
      auto* toggle = child->AddComponent<Toggle>();
      // Cleared without notice and before joining the group, so building the bar does not count as
      // a player's choice.
      toggle->SetIsOnWithoutNotify(false);
      toggle->SetGroup(group);
      auto* value = child->AddComponent<DisasterToggleValue>();
      value->toggle = toggle;
      value->disasterType = kind;
      toolbar->managedToggles.emplace_back(value);
    }
    bar->SetActive(true);
    toolbar->availableDisasters.SetValue(AvailableDisasters::Default | AvailableDisasters::Wind);
    // 100 energy is exactly one strike, the least at which the core disasters can be used.
    toolbar->strikeEnergy.SetValue(100);
  }
  // Returns null for a kind the bar was not built with. Click and the tests use the result
  // unchecked, so ask only for kinds given to Make.
  DisasterToggleValue* Of(DisasterType kind) const {
    for (const auto& v : toolbar->managedToggles)
      if (v->disasterType == kind) return v.Get();
    return nullptr;
  }
  // Lists the lit kinds in toolbar order and reads the toggles themselves, not the model's choice,
  // so the two can be compared.
  std::vector<DisasterType> Lit() const {
    std::vector<DisasterType> lit;
    for (const auto& v : toolbar->managedToggles)
      if (v->IsOn()) lit.push_back(v->disasterType);
    return lit;
  }
  // The player's click: a usable toggle flips.
  void Click(DisasterType kind) {
    Toggle* t = Of(kind)->toggle.Get();
    // SetIsOn notifies, unlike the silent setter in Make, so the group and the toolbar react as
    // they do to a real click. A toggle that is not interactable ignores the click.
    if (t->IsInteractable()) t->SetIsOn(!t->isOn());
  }

  ToggleGroup* group = nullptr;
  DisasterToggleGroup* toolbar = nullptr;
};

}  // namespace

// The rule turns at 100 energy: at 99 the core kinds refuse, while Tree and Wind remain usable.
// Refusing does not put out a toggle that is already lit, so the Earthquake choice survives the
// frame's read-back.
TEST_F(Toolbar, BelowOneStrikeTheCoreDisastersRefuseWhileTheChosenOneStaysLit) {
  Make();
  Click(DisasterType::Earthquake);
  // The click reaches disasterType only when the frame ends, so a frame must pass before the model
  // is checked.
  Frame();
  ASSERT_EQ(toolbar->disasterType.Value(), DisasterType::Earthquake);
  toolbar->strikeEnergy.SetValue(99);
  for (DisasterType kind : kToolbarKinds) {
    SCOPED_TRACE(Reflect::EnumName(kind));
    EXPECT_EQ(Of(kind)->Interactable(), !DisasterToggleGroup::IsCoreDisaster(kind));
  }
  Frame();
  EXPECT_EQ(Lit(), std::vector<DisasterType>{DisasterType::Earthquake});
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::Earthquake);
  toolbar->strikeEnergy.SetValue(100);
  for (DisasterType kind : kToolbarKinds) EXPECT_TRUE(Of(kind)->Interactable()) << Reflect::EnumName(kind);
}

TEST_F(Toolbar, AnAvailabilityMaskShowsItsKindsAndReappliesTheStrikeRule) {
  Make();
  // The energy is set to 0 before the mask changes, so the new mask has to apply the strike rule
  // again and not simply make all its kinds usable.
  toolbar->strikeEnergy.SetValue(0);
  // Wind, Rain, Meteor, Tornado, Lightning and Earthquake; no Tree.
  toolbar->availableDisasters.SetValue(static_cast<AvailableDisasters>(95));
  EXPECT_FALSE(Of(DisasterType::Tree)->Enabled());
  for (DisasterType kind : kToolbarKinds) {
    if (kind == DisasterType::Tree) continue;
    SCOPED_TRACE(Reflect::EnumName(kind));
    EXPECT_TRUE(Of(kind)->Enabled());
    EXPECT_EQ(Of(kind)->Interactable(), !DisasterToggleGroup::IsCoreDisaster(kind));
  }
  // Active means shown here: the core kinds are counted although they refuse at 0 energy.
  EXPECT_EQ(toolbar->ActiveToggles().size(), 6u);
}

// A change only marks the toolbar dirty, and one read-back at the frame's end writes the choice.
// Rain then Tornado thus gives a single write of Tornado, with Rain never reaching the model.
TEST_F(Toolbar, ChoicesOfOneFrameAreReadBackOnceAtItsEnd) {
  Make();
  std::vector<DisasterType> writes;
  toolbar->disasterType.OnValueChanged.Add([&](const DisasterType& v) { writes.push_back(v); });
  Click(DisasterType::Rain);
  Click(DisasterType::Tornado);
  EXPECT_TRUE(toolbar->isDirty);
  EXPECT_TRUE(writes.empty()) << "nothing before the frame's end";
  Frame();
  EXPECT_EQ(writes, std::vector<DisasterType>{DisasterType::Tornado});
  EXPECT_FALSE(toolbar->isDirty);
  // Switching the lit one off chooses nothing.
  Click(DisasterType::Tornado);
  Frame();
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::None);
}

TEST_F(Toolbar, TheToolbarFollowsAChoiceMadeElsewhereWithoutWritingItBack) {
  Make();
  toolbar->disasterType.SetValue(DisasterType::Rain);
  // The toggles follow the model at once, without waiting for a frame.
  EXPECT_EQ(Lit(), std::vector<DisasterType>{DisasterType::Rain});
  Frame();
  // A setpiece kind has no toggle: nothing lit, and the choice stays.
  toolbar->disasterType.SetValue(DisasterType::Volcano);
  EXPECT_TRUE(Lit().empty());
  // The toggles were changed without marking the toolbar dirty. Otherwise the next read-back would
  // find nothing lit and overwrite Volcano with None.
  EXPECT_FALSE(toolbar->isDirty);
  Frame();
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::Volcano);
  toolbar->disasterType.SetValue(DisasterType::None);
  Frame();
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Toolbar, ALitToggleWithoutAValueIsLoggedAndTheWalkGoesOn) {
  Make();
  // The stray joins the toggle group but has no DisasterToggleValue and is not in managedToggles,
  // so the read-back finds a lit toggle with no kind to report.
  GameObject* stray = GameObject::CreateChild("Stray", *toolbar->gameObject());
  auto* toggle = stray->AddComponent<Toggle>();
  toggle->SetIsOnWithoutNotify(false);
  toggle->SetGroup(group);
  toggle->SetIsOn(true);
  // Called by hand because the toolbar does not manage the stray; this marks the choice for
  // reading back.
  toolbar->OnToggleChanged();
  Frame();
  EXPECT_TRUE(log->Contains(LogLevel::Info, "Stray is missing DisasterToggleValue component"));
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::None);
}

TEST_F(Toolbar, AReadBackCutOffByDisablingRunsWhenEnabledAgain) {
  Make();
  toolbar->disasterType.SetValue(DisasterType::Rain);
  Click(DisasterType::Meteor);
  // Disabling comes after the click but before the frame's end, so the read-back stays pending:
  // isDirty holds while the model still says Rain.
  toolbar->SetEnabled(false);
  Frame();
  EXPECT_TRUE(toolbar->isDirty);
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::Rain);
  // Enabling shows the model's choice first; the read-back then settles on it.
  toolbar->SetEnabled(true);
  EXPECT_EQ(Lit(), std::vector<DisasterType>{DisasterType::Rain});
  Frame();
  EXPECT_FALSE(toolbar->isDirty);
  EXPECT_EQ(toolbar->disasterType.Value(), DisasterType::Rain);
}

// The step is added to the lit toggle's index, and a result past either end lands on the opposite
// end toggle, however far it overshoots. With five toggles, 4 + 2 = 6 gives index 0, not 1. With
// none lit the count starts at index 0, so +1 gives Earthquake and -1 gives Lightning.
TEST_F(Toolbar, SteppingWrapsOnceAtEitherEnd) {
  using T = DisasterType;
  struct Case {
    const char* name;
    T lit;  // None: nothing lit
    int increment;
    T expected;
  } const cases[] = {
      {"+1 from the last", T::Lightning, 1, T::Tornado},
      {"-1 from the first", T::Tornado, -1, T::Lightning},
      {"+1 with none lit", T::None, 1, T::Earthquake},
      {"-1 with none lit", T::None, -1, T::Lightning},
      {"+2 from the last", T::Lightning, 2, T::Tornado},
      {"-2 from the first", T::Tornado, -2, T::Lightning},
      {"0 stays", T::Meteor, 0, T::Meteor},
  };
  // Tree and Wind are left out, so Tornado is first, Lightning is last and each kind's index is
  // its place in this list.
  Make({T::Tornado, T::Earthquake, T::Meteor, T::Rain, T::Lightning});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the choice left by the case before; the frame lets it settle before the step.
    toolbar->disasterType.SetValue(c.lit);
    Frame();
    DisasterToggleValue* next = toolbar->SelectNextToggle(c.increment, true, kNoFallback, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->disasterType, c.expected);
    Frame();
    EXPECT_EQ(toolbar->disasterType.Value(), c.expected) << "the choice reaches the model";
  }
}

TEST_F(Toolbar, SteppingWithEveryToggleRefusingReturnsTheFallback) {
  Make();
  toolbar->strikeEnergy.SetValue(0);
  // Meteor refuses at 0 energy too, yet it is returned: the fallback is handed back as it is,
  // without checking that it can be used.
  DisasterToggleValue* fallback = Of(DisasterType::Meteor);
  EXPECT_EQ(toolbar->SelectNextToggle(1, true, fallback, true), fallback);
  EXPECT_TRUE(Lit().empty());
  // Through the interface as the gamepad driver calls it; Tree and Wind
  // still count when not skipped.
  // Candidates Tree and Wind, the fallback not among them: one on from the first.
  IDisasterToggle* next = static_cast<IDisasterToolbar*>(toolbar)->SelectNextToggle(1, false, fallback, false);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->Type(), DisasterType::Wind);
  EXPECT_TRUE(Lit().empty()) << "not activated";
  toolbar->LockAllToggles();
  // With all toggles locked there is no candidate left, and with no fallback given the result is
  // null, which callers must expect.
  EXPECT_EQ(toolbar->SelectNextToggle(1, false, kNoFallback, true), nullptr);
}

TEST_F(Toolbar, TheLabelNamesTheChosenKind) {
  GameObject* g = GameObject::Create("Label");
  g->SetActive(false);
  auto* text = g->AddComponent<Text>();
  auto* view = g->AddComponent<SelectedDisasterLabelView>();
  view->label = text;
  view->content.entries = {{DisasterType::Tornado, "Tornado"}, {DisasterType::Tree, "Plant trees"}};
  g->SetActive(true);
  view->disasterType.SetValue(DisasterType::Tree);
  EXPECT_EQ(text->text, "Plant trees");
  // Volcano has no entry in the content, so the label is cleared and does not keep the text of the
  // kind before.
  view->disasterType.SetValue(DisasterType::Volcano);
  EXPECT_EQ(text->text, "");
}
