/*
 * Moves the figure by sliding its rectangle's anchors. TweenTo is the way in: it records both end
 * points, plays this tween forward and starts the tilt, after which Tween turns progress into an
 * anchor position. currentLocation names the destination from the moment a walk starts, not from
 * arrival.
 */
#include "screens/tutorial/TweenFieldAnchor.h"

#include <algorithm>

#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/RectTransform.h"
#include "screens/tutorial/TutorialManager.h"
#include "toolkit/tween/TransformTweens.h"

RectTransform* TweenFieldAnchor::Rect() const {
  if (RectTransform* r = rectTransform.Get()) return r;
  return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

Vector2 TweenFieldAnchor::CurrentAnchor() const {
  const RectTransform* r = Rect();
  return r ? r->anchorMin() : Vector2{};
}

void TweenFieldAnchor::SetAnchor(Vector2 point) {
  if (RectTransform* r = Rect()) {
    r->SetAnchorMin(point);
    r->SetAnchorMax(point);
  }
}

// The exits (4 and 5) lie outside the left-to-right order of L to R (0 to 3), so they are decided
// first. ExitLeft to L gives Right, where comparing 4 with 0 would give Left; CL to R compares 1
// with 3 and gives Right.
TweenFieldAnchor::Side TweenFieldAnchor::GetDirection(Location from, Location to) {
  if (from == Location::ExitLeft) return Side::Right;
  if (from == Location::ExitRight || to == Location::ExitLeft) return Side::Left;
  if (to == Location::ExitRight) return Side::Right;
  return static_cast<int>(from) < static_cast<int>(to) ? Side::Right : Side::Left;
}

bool TweenFieldAnchor::TweenTo(Location location) {
  if (location == currentLocation) return false;
  anchorFrom = CurrentAnchor();
  const TutorialManager* manager = tutorialManager.Get();
  // Without a manager the target equals the start, so the tween plays but the figure stays put.
  anchorTo = manager ? manager->GetAnchorFromLocation(location) : anchorFrom;
  Play(true, Direction::Forward);
  if (TweenTransform* tilt = rotationTween.Get()) {
    tilt->duration = 0.9f * duration;
    tilt->Tween(Vector3::zero(), GetDirection(currentLocation, location) == Side::Left ? movingLeft : movingRight, true,
                Direction::Forward);
  }
  // Updated after the tilt is started, because GetDirection needs the place being left.
  currentLocation = location;
  return true;
}

void TweenFieldAnchor::Tween(float t) {
  // Clamped, so progress outside 0 to 1 cannot carry the figure past either end point.
  t = std::clamp(t, 0.0f, 1.0f);
  SetAnchor(anchorFrom + (anchorTo - anchorFrom) * t);
}

void TweenFieldAnchor::DescribeType(Reflect::TypeBuilder<TweenFieldAnchor>& t) {
  t.Base<TweenBase>();
  t.Field("tutorialManager", &TweenFieldAnchor::tutorialManager);
  t.Field("rotationTween", &TweenFieldAnchor::rotationTween);
  t.Field("rectTransform", &TweenFieldAnchor::rectTransform);
  t.Field("movingLeft", &TweenFieldAnchor::movingLeft);
  t.Field("movingRight", &TweenFieldAnchor::movingRight);
  t.Field("currentLocation", &TweenFieldAnchor::currentLocation);
  t.Field("anchorFrom", &TweenFieldAnchor::anchorFrom);
  t.Field("anchorTo", &TweenFieldAnchor::anchorTo);
}

REGISTER_TYPE(TweenFieldAnchor)
