// The property tweens, one table per family: labels, transforms, interface
// elements, physics bodies, scene floats and life-cycle hooks. Samples are
// taken with Play(f): the fixture's frames carry no time, so Play's own
// step samples exactly at f.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AimConstraint.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/Validation.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraEffects.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Projector.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundation/rules/Constants.h"
#include "toolkit/TweenFixture.h"
#include "toolkit/tween/PhysicsTweens.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TextTweens.h"
#include "toolkit/tween/TransformTweens.h"
#include "toolkit/tween/UiTweens.h"

namespace {

// The water library's modifier as the toolkit sees it.
class WaterModifier : public Component, public HYDRIX::HydrixModifierRecord {};

// The sample is written within the call itself, so a test can read the target on the very next
// line. Only the rigidbody and vehicle tests need a physics step in between, as their tweens
// merely request a move.
void SampleAt(TweenBase& tween, float f) { tween.Play(f, TweenBase::Direction::Forward); }

// Angles compared on the circle.
float AngleGap(float a, float b) {
  // The difference is first reduced to less than one turn, then the shorter way round is taken, so
  // the result lies in 0..180. For 350 and 10 the remainder is 340 and the gap min(340, 20) = 20.
  float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

// Compares component by component, so a failure names the axis that is off. An eps of 0 demands
// equal values.
void ExpectNear(const Vector3& got, const Vector3& want, float eps, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, eps) << what;
  EXPECT_NEAR(got.y, want.y, eps) << what;
  EXPECT_NEAR(got.z, want.z, eps) << what;
}

}  // namespace

class PropertyTweenTest : public TweenTest {
 protected:
  // Puts the component on an object of its own, so tweens made one after another in a test cannot
  // find each other's targets. The name matters where a log message is expected to quote it.
  template <class T>
  T* Make(const char* name = "Tweened") {
    return GameObject::Create(name)->AddComponent<T>();
  }
  // The text goes on the tween's own object but is not assigned to the tween; the caller does
  // that, since the field is called label in one class and target in the other.
  Text* Label(TweenBase* tween) { return tween->gameObject()->AddComponent<Text>(); }
};

// ---- labels --------------------------------------------------------------------

TEST_F(PropertyTweenTest, PopulationLabelHidesItsLeadingZerosAndShowsTheOverride) {
  struct Case {
    int value;
    const char* text;
  };
  auto* pop = Make<PopulationLabel>();
  // The label has to be in place before Tween, because the loop reads the text straight after
  // Tween without taking a sample.
  pop->label = Label(pop);
  // The number is padded to five digits and the padding is drawn in a fully transparent colour,
  // which keeps the width steady. 42 has two digits and gets three hidden zeros; 0 counts as no
  // digit at all and gives five; 123456 is already wider than five, so the colour tag stays but is
  // empty.
  for (Case c : {Case{42, "Pop: <color=\"#0000\">000</color>42"}, Case{0, "Pop: <color=\"#0000\">00000</color>"},
                 Case{123456, "Pop: <color=\"#0000\"></color>123456"}}) {
    // With equal ends the value shown does not depend on how far the tween has played.
    pop->Tween(c.value, c.value);
    EXPECT_EQ(pop->label->text, c.text) << c.value;
  }
  // An override replaces the whole text, the "Pop: " prefix included. Without an argument the text
  // is "unknown".
  pop->Override();
  EXPECT_EQ(pop->label->text, "unknown");
  pop->Override("Ghost town");
  EXPECT_EQ(pop->label->text, "Ghost town");
  // Between values the number is the float, rounded by the format: 0 → 3 at a half is 1.5, shown as 2.
  pop->Tween(0, 3, true);
  // The padding is worked out from the rounded number: 2 is one digit, so four hidden zeros come
  // before it.
  SampleAt(*pop, 0.5f);
  EXPECT_EQ(pop->label->text, "Pop: <color=\"#0000\">0000</color>2");
}

// Unlike the population label, which rounds, this one drops the fraction, so a number appears only
// once it has been fully reached.
TEST_F(PropertyTweenTest, TextValueTruncatesAndCountsOnFromTheNumberShown) {
  auto* tv = Make<TweenTextValue>();
  tv->target = Label(tv);
  tv->Tween(0, 3);
  struct Step {
    float f;
    const char* text;
  };
  // The samples sit on either side of each whole number: 0.33 * 3 = 0.99 still shows 0 and 0.34 *
  // 3 = 1.02 shows 1; 0.66 gives 1.98 and 0.67 gives 2.01. The end value 3 shows only at f = 1, as
  // 0.99 gives 2.97.
  for (Step s : {Step{0.0f, "0"}, Step{0.33f, "0"}, Step{0.34f, "1"}, Step{0.66f, "1"}, Step{0.67f, "2"},
                 Step{0.99f, "2"}, Step{1.0f, "3"}}) {
    SampleAt(*tv, s.f);
    EXPECT_EQ(tv->target->text, s.text) << s.f;
  }

  // Leaves the tween standing at 7, which TweenTo then has to pick up as its start. From there
  // 0.34 of the way to 10 is 8.02, shown as 8, and 0.67 is 9.01, shown as 9.
  tv->Tween(7, 7);
  tv->TweenTo(10);
  EXPECT_EQ(tv->from, 7);
  for (Step s : {Step{0.0f, "7"}, Step{0.34f, "8"}, Step{0.67f, "9"}, Step{1.0f, "10"}}) {
    SampleAt(*tv, s.f);
    EXPECT_EQ(tv->target->text, s.text) << s.f;
  }

  tv->format = "{0:N0} people";
  // The widest range there is. Its span of 4294967295 does not fit an int, and a float cannot hold
  // 2147483647 but rounds it to 2147483648, so the end is only met if neither the subtraction nor
  // the interpolation is done carelessly in those types.
  tv->Tween(INT_MIN, INT_MAX);
  SampleAt(*tv, 1.0f);
  EXPECT_EQ(tv->value(), INT_MAX);
  // N0 groups the thousands and shows no decimals, hence "1,234".
  tv->Set(1234);
  EXPECT_EQ(tv->target->text, "1,234 people");
  EXPECT_EQ(tv->value(), INT_MAX);  // Set shows, it does not remember
}

TEST_F(PropertyTweenTest, AFormatThatCannotBeUsedIsLoggedAndLeavesTheLabel) {
  auto* tv = Make<TweenTextValue>("Counter");
  tv->target = Label(tv);
  tv->target->text = "before";
  // The brace is never closed, so this format cannot be parsed at all.
  tv->format = "{0";
  auto* pop = Make<PopulationLabel>("Population");
  pop->label = Label(pop);
  pop->label->text = "before";
  // This one is well formed but asks for a second argument, and a label supplies a single number.
  // Both kinds of failure have to end the same way.
  pop->numberFormat = "{1}";
  tv->Tween(0, 5);
  pop->Tween(0, 5);
  // The texts are compared after several frames, so neither the call to Tween nor a later update
  // may have touched them. The messages must name both the component and its object, so that the
  // faulty label can be found in a scene.
  Frames(3);
  EXPECT_EQ(tv->target->text, "before");
  EXPECT_EQ(pop->label->text, "before");
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "TweenTextValue on Counter"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "PopulationLabel on Population"));
}

// ---- transforms ------------------------------------------------------------------

TEST_F(PropertyTweenTest, RotationsTurnTheShortOrTheLongWayAndBezierBends) {
  // One row per way of interpolating. The position type is ignored by rotation rows and the
  // rotation type by position rows, but each row fills in both.
  struct Case {
    const char* what;
    TweenTransform::Property property;
    TweenTransform::RotationType rotation;
    TweenTransform::PositionType position;
    bool slerp;
    Vector3 from, to, halfway;
  };
  using P = TweenTransform::Property;
  using R = TweenTransform::RotationType;
  using B = TweenTransform::PositionType;
  // Plain angles average to (350 + 10) / 2 = 180, the long way round, while quaternions cross the
  // 20 degrees through 0. The two quaternion rows agree because half-way is the same for both
  // blends by symmetry. The Bezier point is 0.25 * from + 0.5 * control + 0.25 * to, so (0, 2, 0)
  // between 0 and (2, 0, 0) gives (0.5, 1, 0).
  const Case cases[] = {
      {"vector angles", P::Rotation, R::Vector, B::Lerp, false, {0, 350, 0}, {0, 10, 0}, {0, 180, 0}},
      {"quaternion", P::Rotation, R::Quaternion, B::Lerp, false, {0, 350, 0}, {0, 10, 0}, {0, 0, 0}},
      {"quaternion slerp", P::Rotation, R::Quaternion, B::Lerp, true, {0, 350, 0}, {0, 10, 0}, {0, 0, 0}},
      {"bezier", P::Position, R::Quaternion, B::Bezier, false, {0, 0, 0}, {2, 0, 0}, {0.5f, 1, 0}},
      {"lerp", P::Position, R::Quaternion, B::Lerp, false, {0, 0, 0}, {2, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    auto* tt = Make<TweenTransform>();
    tt->property = c.property;
    tt->rotationType = c.rotation;
    tt->positionType = c.position;
    tt->slerp = c.slerp;
    // Set for every row, so the plain lerp row also shows that a control point has no effect
    // there.
    tt->control = {0, 2, 0};
    tt->Tween(c.from, c.to);
    SampleAt(*tt, 0.5f);
    Transform& tr = tt->transform();
    if (c.property == P::Rotation) {
      Vector3 e = tr.localEulerAngles();
      // Half-way may be read back as just above 0 or just below 360, so the angle is compared on
      // the circle. The two checks after it pin the range to 0 up to but not including 360.
      EXPECT_LT(AngleGap(e.y, c.halfway.y), 0.01f) << c.what << " at " << e.y;
      EXPECT_GE(e.y, 0.0f) << c.what;
      EXPECT_LT(e.y, 360.0f) << c.what;
      EXPECT_GE(tt->Current().y, 0.0f) << c.what;
    } else {
      ExpectNear(tr.localPosition(), c.halfway, 1e-5f, c.what);
    }
  }
}

TEST_F(PropertyTweenTest, AWorldScaleIsMetUnderAScaledParentWithoutLeavingItsPlace) {
  GameObject* parent = GameObject::Create("Parent");
  // With a parent scale of 2, a world scale of 1 needs a local scale of 1 / 2 = 0.5.
  parent->transform().SetLocalScale({2, 2, 2});
  GameObject* first = GameObject::Create("First");
  first->transform().SetParent(&parent->transform(), false);
  // A second child makes the sibling index meaningful: if the world scale were set by detaching
  // First and attaching it again, First would come back behind Second, at index 1 instead of 0.
  GameObject::Create("Second")->transform().SetParent(&parent->transform(), false);
  auto* tt = first->AddComponent<TweenTransform>();
  tt->property = TweenTransform::Property::Scale;
  tt->worldSpace = true;
  tt->TweenTo(Vector3(1, 1, 1));
  EXPECT_EQ(tt->from.x, 2.0f);  // read as the world scale
  SampleAt(*tt, 1.0f);
  ExpectNear(first->transform().lossyScale(), {1, 1, 1}, 1e-6f, "world scale");
  ExpectNear(first->transform().localScale(), {0.5f, 0.5f, 0.5f}, 1e-6f, "local scale");
  EXPECT_EQ(first->transform().GetSiblingIndex(), 0);
  EXPECT_EQ(first->transform().parent(), &parent->transform());
}

TEST_F(PropertyTweenTest, QuaternionShortcutsAndTheOtherTransformTweens) {
  auto* tt = Make<TweenTransform>();
  tt->property = TweenTransform::Property::Rotation;
  // Set as -90 on purpose: the tween reads the start back from the transform, where the same
  // rotation is 270. A start left at -90 would fail the check below.
  tt->transform().SetLocalEulerAngles({0, -90, 0});
  tt->TweenTo(Quaternion::Euler({0, 90, 0}));
  EXPECT_NEAR(tt->from.y, 270.0f, 1e-3f);  // read back in 0..360
  EXPECT_NEAR(tt->to.y, 90.0f, 1e-3f);

  auto* target = GameObject::Create("Target");
  // This tween moves another object's transform, so the result is read from Target and not from
  // the object that carries the tween. It turns the short way too, from 350 to 10 through 0.
  auto* old = Make<TweenTargetTransform>();
  old->target = target;
  old->property = TweenTargetTransform::Property::Rotation;
  old->Tween({0, 350, 0}, {0, 10, 0});
  SampleAt(*old, 0.5f);
  EXPECT_LT(AngleGap(target->transform().localEulerAngles().y, 0.0f), 0.01f);

  auto* bez = Make<TweenPositionBezier>();
  bez->worldSpace = true;
  bez->transform().SetPosition({1, 1, 1});
  // The second argument is the control point. Half-way is 0.25 * 1 + 0.5 * 2 + 0.25 * 3 = 2 in x
  // and 0.25 * 1 + 0.5 * 3 + 0.25 * 1 = 2 in y; with the arguments swapped x would be 2.25.
  bez->TweenTo({3, 1, 1}, {2, 3, 1});
  ExpectNear(bez->from, {1, 1, 1}, 0, "from the current position");
  SampleAt(*bez, 0.5f);
  ExpectNear(bez->transform().position(), {2, 2, 1}, 1e-5f, "bezier half-way");
}

// ---- interface -------------------------------------------------------------------

TEST_F(PropertyTweenTest, UvOffsetsWrapTheShortWayRound) {
  struct Case {
    Vector2 from, to;
    bool wrap;
    float t, x;
  };
  // Wrapping keeps only the fraction with its sign, so -1.3 starts at -0.3 and 2.5 ends at 0.5.
  // When the two ends then lie more than half a tile apart, the lower one is raised by 1: 0.9 to
  // 0.1 runs to 1.1 and is at 1.0 half-way, and -0.3 to 0.4 starts at 0.7. The last row asks for t
  // = 2 and must stop at the end, 0.4, instead of running on to 0.6.
  for (Case c : {Case{{0.9f, 0}, {0.1f, 0}, true, 0.5f, 1.0f}, Case{{0.9f, 0}, {0.1f, 0}, false, 0.5f, 0.5f},
                 Case{{-0.3f, 0}, {0.4f, 0}, true, 0.0f, 0.7f}, Case{{-0.3f, 0}, {0.4f, 0}, true, 1.0f, 0.4f},
                 Case{{-1.3f, 0}, {-1.1f, 0}, true, 0.0f, -0.3f}, Case{{2.25f, 0}, {2.5f, 0}, true, 1.0f, 0.5f},
                 Case{{0.2f, 0}, {0.4f, 0}, true, 2.0f, 0.4f}})
    EXPECT_NEAR(TweenUVs::Lerp(c.from, c.to, c.t, c.wrap).x, c.x, 1e-5f)
        << c.from.x << " to " << c.to.x << (c.wrap ? " wrapped" : "") << " at " << c.t;

  GameObject* quad = Primitives::Create(PrimitiveType::Quad, "Quad");
  auto* uv = quad->AddComponent<TweenUVs>();
  uv->renderer = quad->GetComponent<MeshRenderer>();
  uv->wrap = true;
  // The offset is set on the renderer's own material, which is also where TweenTo must read its
  // start of 0.9 and where the sample is checked.
  uv->renderer->material()->SetTextureOffset("_MainTex", {0.9f, 0});
  uv->TweenTo({0.1f, 0});
  SampleAt(*uv, 0.5f);
  EXPECT_NEAR(uv->renderer->material()->GetTextureOffset("_MainTex").x, 1.0f, 1e-5f);
}

TEST_F(PropertyTweenTest, InterfaceTweensWriteOnlyTheirProperty) {
  // A full slider restarts from empty only when asked and when it drops.
  struct SliderCase {
    float current, to;
    bool fromZero;
    float from;
  };
  // Only the first row restarts from 0: the slider is full, the target is lower and the flag is
  // set. At 0.8 it is not full, in the third row the flag is off, and in the last the value rises,
  // so these begin at the current value.
  for (SliderCase c : {SliderCase{1.0f, 0.3f, true, 0.0f}, SliderCase{0.8f, 0.3f, true, 0.8f},
                       SliderCase{1.0f, 0.3f, false, 1.0f}, SliderCase{0.2f, 0.6f, true, 0.2f}}) {
    auto* s = Make<TweenSliderValue>();
    // The slider is added after the tween and never handed to it, so the tween has to look it up
    // on its own object when it is used and not only when it is created.
    auto* slider = s->gameObject()->AddComponent<Slider>();
    slider->SetValue(c.current);
    s->TweenTo(c.to, true, TweenBase::Direction::Forward, c.fromZero);
    EXPECT_EQ(s->from, c.from) << c.current;
    EXPECT_EQ(slider->value(), c.from) << c.current;  // the start is shown at once
    SampleAt(*s, 1.0f);
    EXPECT_FLOAT_EQ(slider->value(), c.to);
  }

  auto* sc = Make<TweenSelectableColor>();
  auto* button = sc->gameObject()->AddComponent<Selectable>();
  // A copy of the whole block is kept so that it can be compared afterwards with just the pressed
  // colour changed; a write to another state's colour would then fail the test.
  const ColorBlock before = button->colors;
  sc->selectable = button;
  sc->type = TweenSelectableColor::SelectableState::Pressed;
  sc->Tween(Color::red(), Color::green());
  SampleAt(*sc, 1.0f);
  ColorBlock expected = before;
  expected.pressedColor = Color::green();
  EXPECT_EQ(button->colors, expected);
  // Disabling the component must also move the tween's own state, which other code may read to
  // tell a stopped tween from a finished one.
  sc->SetEnabled(false);
  EXPECT_EQ(sc->state, TweenBase::State::Disabled);

  auto* sh = Make<TweenShadow>();
  auto* shadow = sh->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
  sh->target = shadow;
  sh->property = TweenShadow::Property::EffectAlpha;
  // The ends are written straight to the fields, without the Tween shortcut. At 0.75 the alpha is
  // 1 - 0.75 = 0.25, and red, green and blue keep the shadow's own values.
  sh->fromAlpha = 1.0f;
  sh->toAlpha = 0.0f;
  sh->Play();
  SampleAt(*sh, 0.75f);
  EXPECT_EQ(shadow->effectColor, Color(0.2f, 0.4f, 0.6f, 0.25f));

  // A material copy leaves the other graphics of the shared material alone.
  auto shared = std::make_shared<Material>("UI/Default");
  shared->SetName("Shared");
  shared->SetFloat("_Glow", 1.0f);
  GameObject* a = GameObject::Create("A");
  a->AddComponent<Image>()->material = shared;
  GameObject* b = GameObject::Create("B");
  b->AddComponent<Image>()->material = shared;
  // Both images start with the same material. The tween must give A a copy before writing, so
  // _Glow becomes 5 there, stays 1 on the shared one, and B still points at the shared material
  // itself.
  auto* mp = a->AddComponent<TweenGraphicMaterialProperty>();
  mp->property = "_Glow";
  mp->Tween(1.0f, 5.0f);
  SampleAt(*mp, 1.0f);
  EXPECT_EQ(a->GetComponent<Image>()->material->GetFloat("_Glow"), 5.0f);
  EXPECT_EQ(shared->GetFloat("_Glow"), 1.0f);
  EXPECT_EQ(b->GetComponent<Image>()->material.get(), shared.get());

  // Alpha tweens keep the colour; defaults keep the image full.
  GameObject* panel = GameObject::Create("Panel");
  auto* image = panel->AddComponent<Image>();
  image->color = Color(0.1f, 0.2f, 0.3f, 1.0f);
  image->fillAmount = 1.0f;
  // Nothing is set on the tween here, so its default ends are what is tested: both have to be 1,
  // or merely adding and playing it would empty the image.
  auto* fill = panel->AddComponent<TweenImageFill>();
  fill->Play();
  SampleAt(*fill, 0.5f);
  EXPECT_EQ(image->fillAmount, 1.0f);
  // Starts from the current amount of 1, so a quarter of the way to 0 leaves 0.75.
  fill->TweenTo(0.0f);
  SampleAt(*fill, 0.25f);
  EXPECT_FLOAT_EQ(image->fillAmount, 0.75f);
  auto* alpha = panel->AddComponent<TweenGraphicAlpha>();
  alpha->Tween(1.0f, 0.0f);
  SampleAt(*alpha, 0.5f);
  EXPECT_EQ(image->color, Color(0.1f, 0.2f, 0.3f, 0.5f));
}

TEST_F(PropertyTweenTest, LayoutGroupAndGlassTweensMoveTheirRectangleAndFade) {
  GameObject* g = GameObject::Create("Panel");
  auto* rt = g->AddComponent<RectTransform>();
  rt->SetSizeDelta({100, 50});
  rt->SetAnchoredPosition({10, 20});
  auto* size = g->AddComponent<TweenRectTransformSize>();
  EXPECT_EQ(size->rectTransform.Get(), rt);  // its own, taken at creation
  // Starts from the rectangle's present 100 by 50. The height is equal at both ends and has to
  // stay put while the width reaches 150.
  size->TweenTo({200, 50});
  SampleAt(*size, 0.5f);
  EXPECT_EQ(rt->sizeDelta(), Vector2(150, 50));
  auto* dims = g->AddComponent<TweenDimensions>();
  dims->Tween({0, 0}, {40, 80});
  SampleAt(*dims, 0.25f);
  EXPECT_EQ(rt->sizeDelta(), Vector2(10, 20));
  auto* pos = g->AddComponent<TweenAnchoredPosition>();
  pos->rectTransform = rt;
  pos->TweenTo({30, 20});
  EXPECT_EQ(pos->from, Vector2(10, 20));
  SampleAt(*pos, 0.5f);
  EXPECT_EQ(rt->anchoredPosition(), Vector2(20, 20));
  auto* anchors = g->AddComponent<TweenAnchors>();
  // The arguments are the starting minimum and maximum, then the final minimum and maximum. The
  // minimum goes from (0, 0) to (0.5, 0) and the maximum from (1, 1) to (1, 0.5), which gives
  // (0.25, 0) and (1, 0.75) half-way. Passing both minimums first would give other values.
  anchors->Tween({0, 0}, {1, 1}, {0.5f, 0}, {1, 0.5f});
  SampleAt(*anchors, 0.5f);
  EXPECT_EQ(rt->anchorMin(), Vector2(0.25f, 0));
  EXPECT_EQ(rt->anchorMax(), Vector2(1, 0.75f));

  auto* group = g->AddComponent<CanvasGroup>();
  auto* fade = g->AddComponent<TweenCanvasGroupAlpha>();
  // No group is assigned, so the tween has to find the one on its own object.
  fade->Tween(0.0f, 1.0f);
  SampleAt(*fade, 0.25f);
  EXPECT_EQ(group->alpha, 0.25f);

  auto shared = std::make_shared<Material>("UI/Default");
  auto* image = g->AddComponent<Image>();
  image->material = shared;
  auto* color = g->AddComponent<TweenGraphicColor>();
  // Halves and quarters have exact binary values, which is why these samples can be compared with
  // EXPECT_EQ instead of a tolerance.
  color->Tween(Color(0, 0, 0, 0), Color(1, 1, 1, 1));
  SampleAt(*color, 0.5f);
  EXPECT_EQ(image->color, Color(0.5f, 0.5f, 0.5f, 0.5f));

  // The glass on a desktop keeps its blur; its material is its own.
  GameObject* pane = GameObject::Create("Glass");
  // Kept inactive while it is put together, so that the glass wakes only after its graphic and
  // group are assigned. The private copy of the material is expected as soon as the object is
  // activated, before any play.
  pane->SetActive(false);
  auto* paneImage = pane->AddComponent<Image>();
  paneImage->material = shared;
  auto* paneGroup = pane->AddComponent<CanvasGroup>();
  auto* glass = pane->AddComponent<TweenGlass>();
  glass->graphic = paneImage;
  glass->canvasGroup = paneGroup;
  pane->SetActive(true);
  EXPECT_EQ(glass->toBlur, 10.0f);
  EXPECT_NE(paneImage->material.get(), shared.get());
  glass->Play();
  // One sample drives two things: the group's alpha is at 0.5 and the radius at half of toBlur, 10
  // * 0.5 = 5. The shared material must still read 0.
  SampleAt(*glass, 0.5f);
  EXPECT_EQ(paneGroup->alpha, 0.5f);
  EXPECT_EQ(paneImage->material->GetFloat("_Radius"), 5.0f);
  EXPECT_EQ(shared->GetFloat("_Radius"), 0.0f);
}

TEST_F(PropertyTweenTest, AuthoringChecksFillTargetsAndSayWhatTheyDid) {
  // Each row builds a faulty object and names the message expected for it. The messages quote the
  // object's name, so every row relies on the loop creating it as "Authored".
  struct Case {
    std::function<void(GameObject*)> build;
    LogLevel level;
    std::string message;
  };
  const Case cases[] = {
      {[](GameObject* g) {
         g->AddComponent<Image>();
         g->AddComponent<TweenGraphicAlpha>();
       },
       LogLevel::Warning,
       "graphic not set on TweenGraphicAlpha attached to Authored, defaulting to local component Image"},
      {[](GameObject* g) {
         g->AddComponent<Text>();
         g->AddComponent<TweenGraphicColor>();
       },
       LogLevel::Warning,
       "graphic not set on TweenGraphicColor attached to Authored, defaulting to local component Text"},
      {[](GameObject* g) {
         auto m = std::make_shared<Material>("UI/Default");
         m->SetName("Frosted");
         g->AddComponent<Image>()->material = m;
         g->AddComponent<TweenGraphicMaterialProperty>()->property = "_Missing";
       },
       LogLevel::Error, "Material Frosted on Graphic Authored does not have property _Missing"},
      {[](GameObject* g) {
         g->AddComponent<RectTransform>();
         g->AddComponent<TweenRectTransformSize>()->rectTransform = nullptr;
       },
       LogLevel::Warning, "rect transform not set, defaulting to local component"},
      {[](GameObject* g) { g->AddComponent<TweenTransform>()->transformTarget = nullptr; }, LogLevel::Warning,
       "Missing transform detected while validating Authored's TweenTransform"},
  };
  for (const Case& c : cases) {
    // Emptied for each row, so that a message left by an earlier row cannot satisfy this one.
    log->Clear();
    GameObject* g = GameObject::Create("Authored");
    g->SetActive(false);  // as authored data is checked: before anything wakes
    c.build(g);
    Validation::RunHierarchy(*g);
    EXPECT_TRUE(log->Contains(c.level, c.message)) << c.message;
    Object::Destroy(g);
  }

  // From here on the object is active, and the subject is defaults: the bump tween has to address
  // its property by name, a fresh shadow tween is still set to EffectColor and is warned about,
  // and the old transform tween is reported for merely being present.
  log->Clear();
  GameObject* g = GameObject::Create("Authored");
  auto* bump = g->AddComponent<TweenMaterialBumpAmount>();
  auto* shadow = g->AddComponent<TweenShadow>();
  auto* old = g->AddComponent<TweenTargetTransform>();
  Validation::RunHierarchy(*g);
  EXPECT_EQ(bump->property, "_BumpAmt");
  EXPECT_EQ(bump->propertyType, TweenMaterialProperty::PropertyType::Named);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "TweenShadow on Authored still uses the property EffectColor"));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "obsolete TweenTargetTransform is still on Authored"));
  // Choosing the alpha property is what silences the shadow warning. The log is cleared first, as
  // the earlier warning would otherwise still be found.
  shadow->property = TweenShadow::Property::EffectAlpha;
  log->Clear();
  Validation::RunHierarchy(*g);
  EXPECT_FALSE(log->ContainsSubstring(LogLevel::Warning, "TweenShadow"));
  (void)old;
}

// ---- physics ---------------------------------------------------------------------

class PhysicsTweenTest : public PropertyTweenTest {
 protected:
  void SetUp() override {
    // The base set-up must run first; the layer names are then registered for the terrain that
    // Slope puts on its own layer.
    PropertyTweenTest::SetUp();
    Constants::RegisterLayerNames();
  }
  // The body is kinematic, so gravity and contacts do not move it and any change of place comes
  // from the tween. The name "Truck" is used again by the vehicle test to find and remove the
  // object.
  Rigidbody* Body(const Vector3& at) {
    GameObject* g = GameObject::Create("Truck");
    g->transform().SetPosition(at);
    g->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* body = g->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    return body;
  }
  // A frame of exactly one fixed time step, so that a requested move is carried out before the
  // caller looks.
  void Step() { Frame(Time::fixedDeltaTime()); }
  // A height field rising along +Z: y = z / 2 over 0..16.
  void Slope() {
    GameObject* g = GameObject::Create("Terrain");
    g->SetLayer(static_cast<int>(Constants::Layers::Terrain));
    auto* hf = g->AddComponent<HeightFieldCollider>();
    // Heights are stored as fractions of the vertical size, 8. Seventeen samples over 16 units
    // give one per unit, and the sample at z holds z / 2 / 8: at z = 8 that is 0.5, a height of 4,
    // and at z = 16 it is 1, the full 8. Rows run along z, so the index is z * n + x.
    hf->SetSize({16, 8, 16});
    const int n = 17;
    std::vector<float> h(n * n);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) h[static_cast<size_t>(z * n + x)] = static_cast<float>(z) / 2.0f / 8.0f;
    hf->SetHeights(n, n, h);
  }
};

TEST_F(PhysicsTweenTest, ABodyMovesAtTheNextPhysicsStep) {
  Rigidbody* body = Body({0, 0, 0});
  auto* tween = body->gameObject()->AddComponent<TweenRigidbody>();
  tween->TweenTo(Vector3(4, 0, 0));
  // Even at the end of the tween the transform has not moved, because the body is moved through
  // physics. Reading the transform before Step gives the old place.
  SampleAt(*tween, 1.0f);
  EXPECT_EQ(body->transform().position().x, 0.0f);  // only requested
  Step();
  EXPECT_NEAR(body->transform().position().x, 4.0f, 1e-4f);

  tween->property = TweenRigidbody::Property::Rotation;
  // The same component is switched from position to rotation, so TweenTo must take its start from
  // the newly chosen property.
  tween->TweenTo(Quaternion::Euler({0, 90, 0}));
  SampleAt(*tween, 1.0f);
  Step();
  EXPECT_NEAR(body->rotation().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PhysicsTweenTest, AVehiclePitchesOnASlopeAndDrivesStraightOverNoTerrain) {
  struct Case {
    const char* what;
    bool terrain;
  };
  for (Case c : {Case{"over the slope", true}, Case{"over nothing", false}}) {
    // The terrain is created and a step is run before the truck exists, so the collider is known
    // to physics when the vehicle looks for ground.
    if (c.terrain) Slope();
    Step();
    Rigidbody* body = Body({8, 5, 4});
    auto* truck = body->gameObject()->AddComponent<TweenVehiclePosition>();
    // A frame without time lets the new component start up without moving anything.
    Frame(0.0f);
    // Half-way from z = 4 to z = 12 is z = 8. With terrain the height comes from the ground there,
    // 8 / 2 = 4, and not from the 5 given at both ends; without it the straight line is kept, at y
    // = 5 with no pitch.
    truck->TweenTo({8, 5, 12}, Quaternion::identity());  // heading +Z, up the slope
    SampleAt(*truck, 0.5f);
    Step();
    const Vector3 p = body->transform().position();
    const Vector3 e = body->rotation().eulerAngles();
    if (c.terrain) {
      EXPECT_NEAR(p.y, 4.0f, 1e-3f) << c.what;  // on the ground at z = 8
      EXPECT_NEAR(p.z, 8.0f, 1e-3f) << c.what;
      // Nose up: a pitch about X of atan(1/2), negative in a left-handed turn.
      EXPECT_LT(AngleGap(e.x, 360.0f - std::atan(0.5f) * Mathf::Rad2Deg), 0.05f) << c.what << " " << e.x;
      EXPECT_LT(AngleGap(e.y, 0.0f), 0.05f) << c.what;
    } else {
      ExpectNear(p, {8, 5, 8}, 1e-4f, c.what);
      ExpectNear(e, {0, 0, 0}, 1e-4f, c.what);
    }
    // The objects must be gone before the next row, which expects no ground and must not find a
    // second truck. In that row no terrain exists, hence the null check, and the frame after the
    // loop lets the destruction take effect.
    for (GameObject* g : {GameObject::Find("Truck"), GameObject::Find("Terrain")})
      if (g) Object::Destroy(g);
    Frame();
  }
}

// ---- scene floats ----------------------------------------------------------------

TEST_F(PropertyTweenTest, FloatTweensWriteTheirOneProperty) {
  struct Case {
    const char* what;
    // Makes the target and the tween on one object; returns the tween and a reader.
    std::function<std::pair<TweenFloat*, std::function<float()>>(GameObject*)> make;
  };
  // Some rows hand the target to the tween and others only put it on the same object, where the
  // tween has to find it. The readers hold plain pointers, which stay valid because the object is
  // not destroyed within the loop.
  const Case cases[] = {
      {"projector fov",
       [](GameObject* g) {
         auto* p = g->AddComponent<Projector>();
         return std::pair<TweenFloat*, std::function<float()>>{g->AddComponent<TweenProjector>(),
                                                               [p] { return p->fieldOfView; }};
       }},
      {"projector size",
       [](GameObject* g) {
         auto* p = g->AddComponent<Projector>();
         // The same tween as in the row above now has to write the size instead of the field of
         // view; the projector's own mode decides which.
         p->orthographic = true;
         auto* t = g->AddComponent<TweenProjector>();
         return std::pair<TweenFloat*, std::function<float()>>{t, [p] { return p->orthographicSize; }};
       }},
      {"projector aspect",
       [](GameObject* g) {
         auto* p = g->AddComponent<Projector>();
         return std::pair<TweenFloat*, std::function<float()>>{g->AddComponent<TweenProjectorAspectRatio>(),
                                                               [p] { return p->aspectRatio; }};
       }},
      {"projector material",
       [](GameObject* g) {
         auto* p = g->AddComponent<Projector>();
         p->material = std::make_shared<Material>("Projector/Light");
         auto* t = g->AddComponent<TweenProjectorMaterialProperty>();
         // In this mode the tween drives the alpha of the material's colour, so no property name
         // is given.
         t->propertyType = TweenMaterialProperty::PropertyType::Alpha;
         return std::pair<TweenFloat*, std::function<float()>>{t, [p] { return p->material->color().a; }};
       }},
      {"renderer material",
       [](GameObject* g) {
         auto* r = g->AddComponent<MeshRenderer>();
         // The material is set as shared but read through material(), the renderer's own, because
         // that is the one the tween writes.
         r->SetSharedMaterial(std::make_shared<Material>("Standard"));
         auto* t = g->AddComponent<TweenMaterialProperty>();
         t->property = "_Glossiness";
         return std::pair<TweenFloat*, std::function<float()>>{t,
                                                               [r] { return r->material()->GetFloat("_Glossiness"); }};
       }},
      {"light",
       [](GameObject* g) {
         auto* l = g->AddComponent<Light>();
         return std::pair<TweenFloat*, std::function<float()>>{g->AddComponent<TweenLightIntensity>(),
                                                               [l] { return l->intensity; }};
       }},
      {"field of view",
       [](GameObject* g) {
         auto* c = g->AddComponent<Camera>();
         auto* t = g->AddComponent<TweenFieldOfView>();
         t->camera = c;
         return std::pair<TweenFloat*, std::function<float()>>{t, [c] { return c->fieldOfView; }};
       }},
      {"orthographic size",
       [](GameObject* g) {
         auto* c = g->AddComponent<Camera>();
         auto* t = g->AddComponent<TweenOrthographicCameraSize>();
         t->camera = c;
         return std::pair<TweenFloat*, std::function<float()>>{t, [c] { return c->orthographicSize; }};
       }},
      {"constraint weight (0..1)",
       [](GameObject* g) {
         // A weight cannot exceed 1, so the sample of 5 is held at 1. The reader multiplies by 10,
         // which gives the 10 expected for this row.
         auto* c = g->AddComponent<AimConstraint>();
         return std::pair<TweenFloat*, std::function<float()>>{g->AddComponent<TweenConstraintWeight>(),
                                                               [c] { return c->weight() * 10.0f; }};
       }},
      {"crt fade",
       [](GameObject* g) {
         auto* e = g->AddComponent<CrtEffect>();
         auto* t = g->AddComponent<TweenCRT>();
         t->crtEffect = e;
         return std::pair<TweenFloat*, std::function<float()>>{t, [e] { return e->fade; }};
       }},
      {"rotor",
       [](GameObject* g) {
         auto* r = g->AddComponent<City::AutoRotate>();
         auto* t = g->AddComponent<TweenRotorSpeed>();
         t->rotator = r;
         return std::pair<TweenFloat*, std::function<float()>>{t, [r] { return r->speed; }};
       }},
      {"shaker",
       [](GameObject* g) {
         auto* s = g->AddComponent<ShakerRecord>();
         auto* t = g->AddComponent<TweenShake>();
         t->shaker = s;
         return std::pair<TweenFloat*, std::function<float()>>{t, [s] { return s->intensity; }};
       }},
      {"bindable float",
       [](GameObject* g) {
         // This tween has no target component: the value it holds is itself the result.
         auto* t = g->AddComponent<TweenBindableFloat>();
         return std::pair<TweenFloat*, std::function<float()>>{t, [t] { return t->value.Value(); }};
       }},
  };
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create(c.what);
    auto [tween, read] = c.make(g);
    tween->Tween(0.0f, 10.0f);
    SampleAt(*tween, 0.5f);
    // Half of 0..10 is 5 for every row but the constraint. The name is turned into a std::string
    // because comparing two character pointers would compare addresses and not the text.
    EXPECT_NEAR(read(), c.what == std::string("constraint weight (0..1)") ? 10.0f : 5.0f, 1e-5f) << c.what;
  }
}

TEST_F(PropertyTweenTest, ShortcutsStartFromTheCurrentValue) {
  GameObject* g = GameObject::Create("Rig");
  auto* rig = g->AddComponent<OrbitCameraRecord>();
  rig->rotationRate = 12.0f;
  auto* orbit = g->AddComponent<TweenOrbitSpeed>();
  orbit->target = rig;
  orbit->TweenTo(30.0f);
  EXPECT_EQ(orbit->from, 0.0f);  // not turning by itself: from a standstill
  rig->isAutoRotating = true;
  // Set again, because the first TweenTo may already have written its start of 0 into the rate.
  // Now that the rig turns by itself, the rate counts as the current value.
  rig->rotationRate = 12.0f;
  orbit->TweenTo(30.0f);
  EXPECT_EQ(orbit->from, 12.0f);

  auto* water = g->AddComponent<WaterModifier>();
  water->SetStrength(3.0f);
  auto* strength = g->AddComponent<TweenHydrixModifierStrength>();
  // The tween is given the modifier and reads and writes its strength through the record that
  // WaterModifier inherits: from 3 towards 0 it is 1.5 half-way.
  strength->hydrixModifier = water;
  strength->TweenTo(0.0f);
  EXPECT_EQ(strength->from, 3.0f);
  SampleAt(*strength, 0.5f);
  EXPECT_EQ(water->Strength(), 1.5f);

  auto* light = g->AddComponent<Light>();
  light->intensity = 2.0f;
  auto* li = g->AddComponent<TweenLightIntensity>();
  li->TweenTo(4.0f);
  EXPECT_EQ(li->from, 2.0f);

  auto* source = g->AddComponent<AudioSource>();
  source->SetVolume(0.5f);
  // Volume and pitch get different values on one source, so a tween that read the wrong one would
  // start from the wrong number.
  source->SetPitch(1.5f);
  auto* volume = g->AddComponent<TweenAudioVolume>();
  volume->audioSource = source;
  volume->TweenTo(1.0f);
  EXPECT_EQ(volume->from, 0.5f);
  auto* pitch = g->AddComponent<TweenAudioPitch>();
  pitch->audioSource = source;
  pitch->TweenTo(1.0f);
  EXPECT_EQ(pitch->from, 1.5f);
}

TEST_F(PropertyTweenTest, TheFogFollowsItsAnchorAndTheRotorTurnsFromTheNextFrame) {
  GameObject* camera = GameObject::Create("Camera");
  auto* fog = camera->AddComponent<HeightFog>();
  // Switched off beforehand, so the check after the first sample shows that the tween turns the
  // fog on.
  fog->SetEnabled(false);
  fog->falloff = 4.0f;
  GameObject* anchor = GameObject::Create("Sea");
  anchor->transform().SetPosition({0, 3, 0});
  auto* tf = camera->AddComponent<TweenFog>();
  tf->fog = fog;
  tf->anchor = anchor;
  tf->Tween(0.0f, 0.2f);
  SampleAt(*tf, 0.5f);
  EXPECT_TRUE(fog->enabled());
  EXPECT_EQ(fog->height, 5.0f);
  EXPECT_NEAR(fog->density, 0.1f, 1e-6f);
  // The anchor is moved between samples to show that it is read each time and not just once. The
  // height stays 2 above it: 3 gives 5, and -1 gives 1.
  anchor->transform().SetPosition({0, -1, 0});
  SampleAt(*tf, 1.0f);
  EXPECT_EQ(fog->height, 1.0f);

  GameObject* fan = GameObject::Create("Fan");
  auto* rotor = fan->AddComponent<City::AutoRotate>();
  rotor->axis = {0, 1, 0};
  // A random starting angle would make the final one unpredictable.
  rotor->randomizeStartPosition = false;
  auto* spin = fan->AddComponent<TweenRotorSpeed>();
  spin->rotator = rotor;
  // Equal ends hold the speed at 90 degrees per second however far the tween has played, so a
  // frame of 0.25 seconds turns the fan by 22.5.
  spin->Tween(90.0f, 90.0f);
  Frame(0.25f);
  EXPECT_NEAR(fan->transform().localEulerAngles().y, 22.5f, 1e-3f);

  Frame(0.0f);
  auto* ts = fan->AddComponent<TweenTimeScale>();
  ts->Tween(1.0f, 0.0f);
  SampleAt(*ts, 0.5f);
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

// ---- life cycle ------------------------------------------------------------------

TEST_F(PropertyTweenTest, TheMixerIsRestoredWhenTheTweenGoes) {
  std::shared_ptr<AudioMixer> mixer = AudioMixer::Create("Music");
  GameObject* g = GameObject::Create("Fader");
  auto* fader = g->AddComponent<TweenAudioMixer>();
  fader->mixer = mixer;
  fader->Tween(-80.0f, 0.0f);
  SampleAt(*fader, 0.5f);
  float v = 0.0f;
  // Asserted and not merely expected: when the parameter cannot be read, v says nothing and the
  // checks after it would mislead.
  ASSERT_TRUE(mixer->GetFloat("Volume", v));
  EXPECT_EQ(v, -40.0f);
  // Removing the object in the middle of the tween must not leave the mixer at -40. The frame lets
  // the destruction happen, and the parameter is then back at -80.
  Object::Destroy(g);
  Frame();
  ASSERT_TRUE(mixer->GetFloat("Volume", v));
  EXPECT_EQ(v, -80.0f);
}

TEST_F(PropertyTweenTest, TheCameraZoomsOntoThePivotAndBackToItsPose) {
  GameObject* rigObject = GameObject::Create("Rig");
  auto* rig = rigObject->AddComponent<OrbitCameraRecord>();
  GameObject* cam = GameObject::Create("Camera");
  // The camera is a child of the rig, so the pivot is the local origin: zooming in means bringing
  // the local position to zero and the local rotation to identity.
  cam->transform().SetParent(&rigObject->transform(), false);
  cam->transform().SetLocalPositionAndRotation({0, 5, -10}, Quaternion::Euler({30, 0, 0}));
  rig->camera = cam->AddComponent<Camera>();
  auto* zoom = rigObject->AddComponent<TweenCameraZoom>();
  zoom->orbitCamera = rig;
  Frame(0.0f);  // its start captures the pose
  zoom->Play();
  // Half a second is half of the play, so the pose (0, 5, -10) has shrunk to (0, 2.5, -5). The
  // next 0.6 seconds run past the end, and the position must stop exactly at the pivot.
  Frame(0.5f);
  ExpectNear(cam->transform().localPosition(), {0, 2.5f, -5}, 1e-4f, "half-way in");
  Frame(0.6f);
  ExpectNear(cam->transform().localPosition(), {0, 0, 0}, 1e-6f, "at the pivot");
  EXPECT_NEAR(Quaternion::Angle(cam->transform().localRotation(), Quaternion::identity()), 0.0f, 1e-3f);
  // Played backwards, the tween has to return to the captured pose and not to wherever the camera
  // stood when this play began.
  zoom->Play(true, TweenBase::Direction::Reverse);
  Frame(1.1f);
  ExpectNear(cam->transform().localPosition(), {0, 5, -10}, 1e-5f, "back");
  EXPECT_NEAR(Quaternion::Angle(cam->transform().localRotation(), Quaternion::Euler({30, 0, 0})), 0.0f, 1e-2f);

  // Played on the frame it is made, before its start: the pose is still the camera's.
  auto* early = rigObject->AddComponent<TweenCameraZoom>();
  early->orbitCamera = rig;
  // Without a duration the play is over at once, so the pose is needed before the component's
  // start has had a chance to capture it. An uncaptured pose would throw the camera to some other
  // place.
  early->duration = 0.0f;
  early->Play(true, TweenBase::Direction::Reverse);
  Frame(0.0f);
  ExpectNear(cam->transform().localPosition(), {0, 5, -10}, 1e-5f, "an early reverse play stays");
}

// ---- bad input ---------------------------------------------------------------------

template <class... T>
struct TweenList {};

using AllPropertyTweens =
    TweenList<TweenGraphicAlpha, TweenGraphicColor, TweenGraphicMaterialProperty, TweenCanvasGroupAlpha, TweenImageFill,
              TweenSliderValue, TweenAnchoredPosition, TweenAnchors, TweenDimensions, TweenRectTransformSize,
              TweenSelectableColor, TweenShadow, TweenGlass, TweenTextValue, PopulationLabel, TweenBindableFloat,
              TweenTransform, TweenTargetTransform, TweenPositionBezier, TweenRigidbody, TweenVehiclePosition, TweenUVs,
              TweenMaterialProperty, TweenMaterialBumpAmount, TweenProjector, TweenProjectorAspectRatio,
              TweenProjectorMaterialProperty, TweenLightIntensity, TweenAudioVolume, TweenAudioPitch, TweenAudioMixer,
              TweenFieldOfView, TweenOrthographicCameraSize, TweenConstraintWeight, TweenFog, TweenCRT, TweenTimeScale,
              TweenOrbitSpeed, TweenRotorSpeed, TweenShake, TweenHydrixModifierStrength, TweenCameraZoom>;

// The list argument carries only types, from which the pack is deduced. The fold runs the lambda
// once for each, in order, and every tween gets an object of its own, so none can pick up a target
// from another. The objects are left alive for the caller to run frames on.
template <class... T>
int PlayEachOnABareObject(TweenList<T...>) {
  int played = 0;
  auto one = [&](auto* tween) {
    tween->duration = 0.1f;
    tween->Play();
    ++played;
  };
  (one(GameObject::Create("Bare")->AddComponent<T>()), ...);
  return played;
}

TEST_F(PropertyTweenTest, EveryTweenWithoutATargetPlaysToItsEndAndWritesNothing) {
  // 42 is the length of the type list above, so a tween added to the list needs this number raised
  // as well.
  EXPECT_EQ(PlayEachOnABareObject(AllPropertyTweens{}), 42);
  Frames(12);
  // Only errors are counted; a missing target may still be reported at a lower level.
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  EXPECT_EQ(Time::timeScale(), 0.0f);  // the time-scale tween needs no target: 0 to 0 by default
}
