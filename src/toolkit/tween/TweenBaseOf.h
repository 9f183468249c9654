#pragma once
// A tween with a typed start and end value (float, int, colour, 2D and 3D
// vectors); subclasses give their own defaults in their constructors.
#include "engine/reflect/TypeBuilder.h"
#include "toolkit/tween/TweenBase.h"

template <class T>
class TweenBaseOf : public TweenBase {
 public:
  T from{};
  T to{};

  // Stores the two values, then plays.
  void Tween(T tweenFrom, T tweenTo, bool resetToBeginning = true, Direction direction = Direction::Forward) {
    from = tweenFrom;
    to = tweenTo;
    Play(resetToBeginning, direction);
  }

  template <class Self>
  static void DescribeType(Reflect::TypeBuilder<Self>& t) {
    if constexpr (std::is_same_v<Self, TweenBaseOf>) {
      t.template Base<TweenBase>();
      t.Field("from", &TweenBaseOf::from);
      t.Field("to", &TweenBaseOf::to);
    } else {
      t.template Base<TweenBaseOf>();
    }
  }

 protected:
  using TweenBase::Tween;
};
