// The two strike meters: pip states, fills and sizes from the energy held,
// the chosen category, the plain meter's pips, locks and gain chime.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../HudFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/scene/Templates.h"
#include "engine/ui/EventData.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/rules/Enumerations.h"
#include "screens/hud/SimpleStrikeViewModel.h"
#include "screens/hud/StrikeViewModel.h"
#include "toolkit/tween/UiTweens.h"

namespace {

using State = StrikeViewModel::StrikeState;

// The look a pip is heading for: its tweens' ends.
struct PipLook {
  float fill;
  Vector2 size;
  Color color;
};

// Reads the tweens' ends rather than the image's present values, so a test can check a pip right
// after a change, before a frame has moved it.
template <class View>
PipLook LookOf(const View& pip) {
  return {pip.tweenImageFill->to, pip.tweenRectTransform->to, pip.tweenGraphicColor->to};
}

// The pip's parts, on one template object.
template <class View>
View* AddPipParts(GameObject& t) {
  // The parts sit on the same object as the view, and the view's pointers are set here by hand.
  // LookOf follows the three tween pointers without a check, so a view built without this helper
  // would crash it.
  t.AddComponent<RectTransform>();
  auto* image = t.AddComponent<Image>();
  auto* view = t.AddComponent<View>();
  view->image = image;
  view->tweenImageFill = t.AddComponent<TweenImageFill>();
  view->tweenRectTransform = t.AddComponent<TweenRectTransformSize>();
  view->tweenGraphicColor = t.AddComponent<TweenGraphicColor>();
  return view;
}

class StrikeMeter : public HudTest {
 protected:
  // The level's energy, as the scene's bindings carry it to the meter.
  template <class Meter>
  void SetEnergy(Meter& meter, int energy) {
    // Nothing binds the state to the meter in these tests, so both get the amount. The state goes
    // first: a meter that reads it while reacting to its own value then sees the new energy, not
    // the old.
    state->strikeEnergy.SetValue(energy);
    meter.strikeEnergy.SetValue(energy);
  }
  AudioSource* Chime(GameObject& g) {
    // The clip lasts one second, 44100 samples at 44100 Hz, and does not play on awake. A playing
    // source therefore means that the meter started it.
    auto* source = g.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->SetClip(AudioClip::Create("Chime", 44100, 1, 44100));
    return source;
  }
};

class SelectableMeter : public StrikeMeter {
 protected:
  void SetUp() override {
    StrikeMeter::SetUp();
    GameObject& pip = Templates::CreateEmpty("StrikeMeterTest/Pip");
    AddPipParts<StrikeView>(pip);
    state->maxStrikeCount.SetValue(5);
    GameObject* g = GameObject::Create("Meter");
    // The object stays inactive until the template, state, layout group and colours are set, so
    // the meter's start finds them in place.
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    meter = g->AddComponent<StrikeViewModel>();
    meter->strikeTemplate = &pip;
    meter->gameState = state;
    meter->layoutGroup = g->AddComponent<HorizontalLayoutGroup>();
    // Each state gets a colour of its own, so a pip's colour also tells which state it was painted
    // for.
    meter->colors.entries = {{State::Empty, Color::black()},
                             {State::Full, Color::white()},
                             {State::CouldSelect, Color::gray()},
                             {State::Selectable, Color::yellow()},
                             {State::Selected, Color::red()}};
    g->SetActive(true);
    Frame();  // its start makes the pips
  }
  // Lists the pips' states in meter order, index 0 being the first strike, so one comparison
  // covers the whole row.
  std::vector<State> States() const {
    std::vector<State> out;
    for (const auto& pip : meter->strikeViews) out.push_back(pip->state);
    return out;
  }
  StrikeViewModel* meter = nullptr;
};

}  // namespace

// One strike is worth 100 energy. With 250 held, pips 0 and 1 are whole, pip 2 is charging at 50 /
// 100 = 0.5, and the last two are empty.
TEST_F(SelectableMeter, PipsFillWithTheEnergyHeldAndGrowWithTheirFill) {
  ASSERT_EQ(meter->strikeViews.size(), 5u);
  // The names count from 1 while the indices count from 0.
  EXPECT_EQ(meter->layoutGroup->transform().GetChild(0).gameObject()->name().back(), '1');
  SetEnergy(*meter, 250);
  // The charging pip counts as Full as well; only its fill tells it from a whole one.
  EXPECT_EQ(States(), (std::vector<State>{State::Full, State::Full, State::Full, State::Empty, State::Empty}));
  const float fills[] = {1.0f, 1.0f, 0.5f, 0.0f, 0.0f};
  // The side grows from 100 to 150 with the fill: 100 + 50 * 0.5 = 125 for the half-filled pip.
  const float sizes[] = {150.0f, 150.0f, 125.0f, 100.0f, 100.0f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const PipLook look = LookOf(*meter->strikeViews[i]);
    EXPECT_FLOAT_EQ(look.fill, fills[i]);
    EXPECT_FLOAT_EQ(look.size.x, sizes[i]);
    EXPECT_FLOAT_EQ(look.size.y, sizes[i]);
  }
  EXPECT_EQ(LookOf(*meter->strikeViews[0]).color, Color::white());
  EXPECT_EQ(LookOf(*meter->strikeViews[4]).color, Color::black());
  // The tweens get there.
  Run(1.5f);
  // Only the tweens move the image, so its own fill can be checked only after they have run.
  EXPECT_FLOAT_EQ(meter->strikeViews[2]->image->fillAmount, 0.5f);
}

// Category c marks pips 0 to c as Selected, however much energy is held. The pips after them keep
// the state the energy gives them.
TEST_F(SelectableMeter, AChosenDisasterShowsItsCategoryWhateverTheStrikesHeld) {
  SetEnergy(*meter, 250);
  meter->disaster.SetValue(DisasterType::Earthquake);
  EXPECT_EQ(meter->category.Value(), 0) << "a new disaster starts at the first category";
  EXPECT_EQ(States()[0], State::Selected);
  meter->category.SetValue(1);
  // With category 1 over 250 energy, pips 0 and 1 are Selected, pip 2 is still charging and so
  // Full, and pips 3 and 4 are Empty.
  EXPECT_EQ(States(), (std::vector<State>{State::Selected, State::Selected, State::Full, State::Empty, State::Empty}));
  SetEnergy(*meter, 120);
  // Category 3 reaches past the 120 energy held: four pips turn Selected although just one strike
  // is whole.
  meter->category.SetValue(3);
  EXPECT_EQ(States(),
            (std::vector<State>{State::Selected, State::Selected, State::Selected, State::Selected, State::Empty}));
  // Selection changes the state but not the fill, which still follows the energy: 120 gives 1.0,
  // 0.2 and then 0.
  EXPECT_FLOAT_EQ(LookOf(*meter->strikeViews[1]).fill, 0.2f);
  EXPECT_FLOAT_EQ(LookOf(*meter->strikeViews[2]).fill, 0.0f);
  // Trees choose no category.
  meter->disaster.SetValue(DisasterType::Tree);
  // Without a category the row falls back to the energy: one whole strike, one charging at 0.2,
  // the rest Empty.
  EXPECT_EQ(States(), (std::vector<State>{State::Full, State::Full, State::Empty, State::Empty, State::Empty}));
}

// Category 2 over 300 energy makes pips 0 to 2 Selected. Pip 3 is the charging pip with nothing in
// it yet, so it is Full. A pip that takes the pointer sets the category to its own index.
TEST_F(SelectableMeter, OnlySelectablePipsTakeThePointer) {
  SetEnergy(*meter, 300);
  meter->disaster.SetValue(DisasterType::Tornado);
  meter->category.SetValue(2);
  PointerEventData press(nullptr);
  // Pip 1 is Selected at this point, so pressing it lowers the category from 2 to 1.
  meter->strikeViews[1]->OnPointerDown(press);
  EXPECT_EQ(meter->category.Value(), 1);
  // Pip 3 is only full: it ignores the pointer.
  meter->strikeViews[3]->OnPointerDown(press);
  EXPECT_EQ(meter->category.Value(), 1);
  // Dragging over a selected pip chooses it; merely passing does not.
  PointerEventData hover(nullptr);
  meter->strikeViews[0]->OnPointerEnter(hover);
  EXPECT_EQ(meter->category.Value(), 1);
  PointerEventData drag(nullptr);
  // The dragging flag is the sole difference from the hover event above, so it alone decides
  // whether entering the pip chooses it.
  drag.dragging = true;
  meter->strikeViews[0]->OnPointerEnter(drag);
  EXPECT_EQ(meter->category.Value(), 0);
  meter->strikeViews[2]->OnPointerEnter(drag);
  EXPECT_EQ(meter->category.Value(), 0) << "pip 2 is only full now";
}

// At 0 energy the charging pip is index 0 / 100 = 0, so the first pip is Full with a fill of 0.
// Choosing a disaster then starts at category 0 and selects that pip, though no strike is held.
TEST_F(SelectableMeter, NoDisasterAtZeroStrikesStillShowsTheFirstPipFullAndSelectedOnceChosen) {
  SetEnergy(*meter, 0);
  // The charging pip at whole strikes is Full with nothing filled.
  EXPECT_EQ(States()[0], State::Full);
  EXPECT_FLOAT_EQ(LookOf(*meter->strikeViews[0]).fill, 0.0f);
  meter->disaster.SetValue(DisasterType::Meteor);
  EXPECT_EQ(States()[0], State::Selected);
}

namespace {

class PlainMeter : public StrikeMeter {
 protected:
  void SetUp() override {
    StrikeMeter::SetUp();
    GameObject& pip = Templates::CreateEmpty("StrikeMeterTest/PlainPip");
    auto* view = AddPipParts<SimpleStrikeView>(pip);
    // The lock overlay is a child of the template and starts hidden, so a pip looks unlocked until
    // the meter shows it.
    GameObject* lock = GameObject::CreateChild("Lock", pip);
    lock->SetActive(false);
    view->lockOverlay = lock;
    // Saved before the meter exists, so the owned count is settled by the time it first makes
    // pips.
    SaveState::SetUpgradeLevel(UpgradeType::Strike, 2);  // three owned
    GameObject* g = GameObject::Create("Plain Meter");
    g->SetActive(false);
    g->AddComponent<RectTransform>();
    meter = g->AddComponent<SimpleStrikeViewModel>();
    meter->strikeTemplate = &pip;
    meter->gameState = state;
    meter->layoutGroup = g->AddComponent<HorizontalLayoutGroup>();
    meter->audioSource = Chime(*g);
    // The range is 0.8 wide, so a quarter of the way up is 0.8 + 0.25 * 0.8 = 1.0.
    meter->pitchRange = Range(0.8f, 1.6f);
    meter->fullColor = Color::white();
    meter->emptyColor = Color::black();
    g->SetActive(true);
  }
  // Counts the layout's children, locked pips included, whereas strikeViews holds just the
  // unlocked ones.
  int Pips() const { return meter->layoutGroup->transform().childCount(); }
  SimpleStrikeView* Pip(int i) const {
    return meter->layoutGroup->transform().GetChild(i).gameObject()->GetComponent<SimpleStrikeView>();
  }
  SimpleStrikeViewModel* meter = nullptr;
};

}  // namespace

// Three strikes are owned but the maximum is 2, so three pips are made and the third is locked.
TEST_F(PlainMeter, PipsPastTheMaximumUpToTheOwnedStrikesStandLocked) {
  SetEnergy(*meter, 150);
  meter->maxStrikeCount.SetValue(2);
  ASSERT_EQ(Pips(), 3);
  EXPECT_FALSE(Pip(0)->IsLocked());
  EXPECT_FALSE(Pip(1)->IsLocked());
  EXPECT_TRUE(Pip(2)->IsLocked());
  // The locked pip is left out of strikeViews, so energy is shared among the two usable pips: 150
  // gives 1.0 and 0.5.
  ASSERT_EQ(meter->strikeViews.size(), 2u);
  EXPECT_FLOAT_EQ(LookOf(*Pip(0)).fill, 1.0f);
  EXPECT_FLOAT_EQ(LookOf(*Pip(1)).fill, 0.5f);
  // A partly filled pip already heads for the full colour.
  EXPECT_EQ(LookOf(*Pip(1)).color, Color::white());
  // The first strike chimed at the range's low end, the second a quarter of
  // the way up.
  EXPECT_TRUE(meter->audioSource->isPlaying());
  EXPECT_FLOAT_EQ(meter->audioSource->pitch(), 0.8f);
  // Stopped by hand so that a playing source further down can come only from a new chime.
  meter->audioSource->Stop();
  // Going from 150 to 200 completes the second strike, and a newly whole strike is what chimes.
  SetEnergy(*meter, 200);
  EXPECT_TRUE(meter->audioSource->isPlaying());
  EXPECT_FLOAT_EQ(meter->audioSource->pitch(), 1.0f);
  meter->audioSource->Stop();
  // From 200 to 180 the whole strikes drop from two to one.
  SetEnergy(*meter, 180);
  EXPECT_FALSE(meter->audioSource->isPlaying()) << "no chime for a loss";
  // The arcade's power-up raises the maximum: no pip stays locked.
  meter->maxStrikeCount.SetValue(3);
  EXPECT_EQ(Pips(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Pip(i)->IsLocked()) << i;
  EXPECT_EQ(meter->strikeViews.size(), 3u);
}

TEST_F(PlainMeter, UnlimitedStrikesShowNoPipsAndNoChime) {
  meter->maxStrikeCount.SetValue(2);
  ASSERT_EQ(Pips(), 3);
  cursor->consumeStrikes = false;
  // The pips are made again when the maximum changes, so a different number is set to make the
  // meter notice that strikes are no longer consumed.
  meter->maxStrikeCount.SetValue(3);
  EXPECT_EQ(Pips(), 0);
  EXPECT_TRUE(meter->strikeViews.empty());
  // Two whole strikes would chime in the limited case; here the gain stays silent.
  SetEnergy(*meter, 200);
  EXPECT_FALSE(meter->audioSource->isPlaying());
}

// SetState takes no new colour while the fill is unchanged: blue at 0.5 leaves red in place, and
// blue at 0.75 gets through. A caller that changes the colour alone will see no effect.
TEST_F(PlainMeter, TheSameFillTwiceKeepsTheFirstColour) {
  GameObject& pip = Templates::CreateEmpty("StrikeMeterTest/Adapted");
  auto* view = AddPipParts<SimpleStrikeView>(pip);
  view->SetState(Color::red(), 0.5f);
  view->SetState(Color::blue(), 0.5f);
  EXPECT_EQ(LookOf(*view).color, Color::red());
  view->SetState(Color::blue(), 0.75f);
  EXPECT_EQ(LookOf(*view).color, Color::blue());
}
