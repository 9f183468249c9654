/*
 * Builds a button's look from two inputs: the colour each graphic had at Awake and a tone looked
 * up by state. Awake must run first, since it builds the lookup and stores the base colours. After
 * that a state arrives either through OnButtonStateChanged or from the BindableButton followed
 * while enabled, and both end in Apply. Disabling ends the following and applies Hidden.
 */
#include "toolkit/ui/BindableButtonView.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/util/Colors.h"
#include "foundation/util/Extensions.h"
#include "toolkit/tween/UiTweens.h"
#include "toolkit/ui/BindableButton.h"

AuthoredDictionary<ButtonState, Color> BindableButtonView::DefaultColors() {
  return {{ButtonState::Enabled, Colors::SemitransparentGray},
          {ButtonState::Selected, Colors::SemitransparentGray},
          {ButtonState::Pressed, Colors::SemitransparentGray},
          {ButtonState::Disabled, Colors::SemitransparentGray},
          {ButtonState::Hidden, Colors::Transparent}};
}

void BindableButtonView::Awake() {
  colors.Build("BindableButtonView.colors on " + name());
  // An authored list is kept as it is; only an empty one is filled from the children, leaving out
  // objects tagged "Ignore".
  if (graphics.empty())
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(false))
      if (!g->gameObject()->CompareTag("Ignore")) graphics.emplace_back(g);
  for (const auto& h : graphics)
    if (Graphic* g = h.Get()) defaultColors.emplace(g->GetInstanceID(), g->color);
}

bool BindableButtonView::TryGetStateColor(const Graphic& graphic, ButtonState value, Color& out) const {
  Color tone;
  if (!colors.TryGetValue(value, tone)) return false;
  // Toning starts from the stored colour, so going through many states never compounds. A graphic
  // not known at Awake has its present colour toned instead.
  auto it = defaultColors.find(graphic.GetInstanceID());
  out = it != defaultColors.end() ? it->second : graphic.color;
  Extensions::Tone(out, tone);
  return true;
}

void BindableButtonView::Apply(ButtonState value) {
  bool animate = gameObject()->activeInHierarchy();
  for (const auto& h : graphics) {
    Graphic* g = h.Get();
    if (!g) continue;
    Color next;
    // The lookup depends on the state alone, so a miss on the first graphic holds for the rest
    // too.
    if (!TryGetStateColor(*g, value, next)) return;  // no colour for this state: leave them
    if (!animate) {
      g->color = next;
      continue;
    }
    TweenGraphicColor* tween = g->GetComponent<TweenGraphicColor>();
    // Settings are written only on creation; a tween component already on the graphic keeps its
    // own curve and duration.
    if (!tween) {
      tween = g->gameObject()->AddComponent<TweenGraphicColor>();
      tween->target = g;
      tween->animationCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
      tween->duration = kTweenDuration;
      tween->ignoreTimeScale = true;
    }
    // Starting from the colour now shown lets a state that arrives mid-tween carry on without a
    // jump.
    tween->Tween(g->color, next, true, TweenBase::Direction::Forward);
  }
}

void BindableButtonView::OnButtonStateChanged(ButtonState value) { Apply(value); }

void BindableButtonView::OnEnable() {
  BindableSerializedBehaviour::OnEnable();
  if (!bindAutomatically) return;
  BindableButton* button = GetComponent<BindableButton>();
  if (!button) return;
  followed_ = button;
  followToken_ = button->state.OnValueChanged.Add([this](ButtonState v) { Apply(v); });
  // The subscription reports later changes only, so the present state has to be applied by hand.
  if (invokeImmediately) Apply(button->state.Value());
}

void BindableButtonView::OnDisable() {
  BindableSerializedBehaviour::OnDisable();
  // The handle is null if nothing was followed or the button is gone; then there is nothing to
  // unsubscribe.
  if (BindableButton* b = followed_.Get()) b->state.OnValueChanged.Remove(followToken_);
  followed_ = nullptr;
  followToken_ = 0;
  Apply(ButtonState::Hidden);
}

void BindableButtonView::DescribeType(Reflect::TypeBuilder<BindableButtonView>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("graphics", &BindableButtonView::graphics);
  t.Field("colors", &BindableButtonView::colors);
  t.Field("bindAutomatically", &BindableButtonView::bindAutomatically);
  t.Field("buttonState", &BindableButtonView::buttonState);
  t.Method("OnButtonStateChanged", &BindableButtonView::OnButtonStateChanged, Reflect::Access::Private);
}

REGISTER_TYPE(BindableButtonView)
