#pragma once
// What a meteor does to the disasters' own targets that are not disasters
// of its manager: a defense missile it hits is dismissed, a kaiju takes the
// hit. Each is found on the collider's object or a parent. And what the
// missile launcher asks of a meteor: whether it has come into view (one
// that does not say counts as in view).
class IMissile {
 public:
  virtual ~IMissile() = default;
  virtual void Dismiss() = 0;
};

class IKaiju {
 public:
  virtual ~IKaiju() = default;
  virtual void TakeHit() = 0;
  // Drives it back underground (the sky beam's hit).
  virtual void SendBack() = 0;
};

class IVisibleTarget {
 public:
  virtual ~IVisibleTarget() = default;
  virtual bool IsVisible() const = 0;
};
