#pragma once
// Walks the tutorial's anchor figure between its places: both anchor
// corners of the figure's rectangle slide from where it stands to the
// manager's point for the place, while a second tween tilts the figure
// towards where it walks. Unscaled time, so it walks under a paused game.
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "screens/tutorial/TutorialContent.h"
#include "toolkit/tween/TweenBase.h"

class RectTransform;
class TutorialManager;
class TweenTransform;

class TweenFieldAnchor : public TweenBase {
 public:
  using Location = TutorialContent::Location;
  using Side = TutorialContent::Side;

  Handle<TutorialManager> tutorialManager;
  Handle<TweenTransform> rotationTween;
  Handle<RectTransform> rectTransform;  // the figure's; its own when unset
  Vector3 movingLeft{0.0f, 0.0f, 8.0f};
  Vector3 movingRight{0.0f, 0.0f, -8.0f};
  Location currentLocation = Location::ExitLeft;
  Vector2 anchorFrom;
  Vector2 anchorTo;

  // Starts a walk there; false when the figure stands there already.
  bool TweenTo(Location location);
  static Side GetDirection(Location from, Location to);
  void SetAnchor(Vector2 point);
  // The anchor point the figure stands at now (its lower anchor corner).
  Vector2 CurrentAnchor() const;

  static void DescribeType(Reflect::TypeBuilder<TweenFieldAnchor>& t);

 protected:
  void Tween(float t) override;

 private:
  RectTransform* Rect() const;
};
