#pragma once
// What a meteor does to the disasters' own targets that are not disasters
// of its manager: a defense missile it hits is dismissed, a kaiju takes the
// hit. Each is found on the collider's object or a parent.
class IMissile {
 public:
  virtual ~IMissile() = default;
  virtual void Dismiss() = 0;
};

class IKaiju {
 public:
  virtual ~IKaiju() = default;
  virtual void TakeHit() = 0;
};
