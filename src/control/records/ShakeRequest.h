#pragma once
// A camera shake as the disasters ask for one: a disaster gives it its
// category and the span of seconds it may last, then sets it going. The
// player control's ShakeEffect answers it; the pattern and the player's
// screen-shake preference stay there.
class IShakeRequest {
 public:
  virtual ~IShakeRequest() = default;
  virtual void SetCategory(int category) = 0;
  virtual void SetDurationRange(float minSeconds, float maxSeconds) = 0;
  // Switches the shake on (its object too); a shake already running starts over.
  virtual void Activate() = 0;
};
