/*
 * Drives two independent gauges: a text label rewritten from the system clock every frame, and a
 * needle moved when the power grid announces a new power. The needle's path runs from the grid's
 * event through OnPowerChanged to AngleFor, which maps power to degrees. The subscription lasts
 * from OnEnable to OnDisable, and Start sets a first angle.
 */
#include "screens/hud/HudGauges.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "play/setpieces/SpecialSetpiecePowerGrid.h"

void ClockView::Start() {
  if (!label) label = GetComponent<Text>();
}

void ClockView::Update() {
  if (Text* text = label.Get()) text->text = DateTime::Now().ToShortTimeString();
}

void ClockView::DescribeType(Reflect::TypeBuilder<ClockView>& t) {
  t.Base<Component>();
  t.Field("label", &ClockView::label);
}

REGISTER_TYPE(ClockView)

float PowerGridView::AngleFor(float power) const {
  const SpecialSetpiecePowerGrid* grid = specialSetpiecePowerGrid.Get();
  const float maximum = grid ? grid->maximumPower.Value() : 0.0f;
  // A missing grid gives a maximum of 0, which ends as ratio 0 instead of a division by zero. With
  // a maximum of 200 and the default range, a power of 50 gives 0.25 and so -45 degrees.
  const float ratio = maximum > 0.0f ? Mathf::Clamp01(power / maximum) : 0.0f;
  return angleRange.Lerp(ratio);
}

void PowerGridView::OnEnable() {
  if (!specialSetpiecePowerGrid) specialSetpiecePowerGrid = FindFirstObjectOfType<SpecialSetpiecePowerGrid>();
  if (SpecialSetpiecePowerGrid* grid = specialSetpiecePowerGrid.Get()) {
    // Kept apart from the public handle, so that OnDisable removes the token from the grid it was
    // added to even if that handle has changed since.
    listened_ = grid;
    token_ = grid->power.OnValueChanged.Add([this](const float& power) { OnPowerChanged(power); });
  }
}

void PowerGridView::OnDisable() {
  if (SpecialSetpiecePowerGrid* grid = listened_.Get()) grid->power.OnValueChanged.Remove(token_);
  listened_ = nullptr;
}

void PowerGridView::Start() { OnPowerChanged(0.0f); }

void PowerGridView::OnPowerChanged(float power) {
  // About the view axis: the needle turns in the dial's own plane.
  if (RectTransform* needle = dialTransform.Get())
    needle->transform().SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, AngleFor(power)));
}

void PowerGridView::DescribeType(Reflect::TypeBuilder<PowerGridView>& t) {
  t.Base<Component>();
  t.Field("dialTransform", &PowerGridView::dialTransform);
  t.Field("angleRange", &PowerGridView::angleRange);
  t.Field("specialSetpiecePowerGrid", &PowerGridView::specialSetpiecePowerGrid);
  t.Method("OnPowerChanged", &PowerGridView::OnPowerChanged);
}

REGISTER_TYPE(PowerGridView)
