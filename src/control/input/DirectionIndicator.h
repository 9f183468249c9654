#pragma once
// A small arrow projected on the ground, shown while a landmark is placed,
// pointing in its facing: the arrow turns about its own forward axis (the
// projection's) by the facing's angle.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "foundation/records/Direction.h"

class Projector;
namespace Reflect {
template <class T>
class TypeBuilder;
}

class DirectionIndicator : public Component {
 public:
  Handle<Projector> projector;  // the own object's, looked up on creation

  void Show(::Direction direction);
  void Hide();

  static void DescribeType(Reflect::TypeBuilder<DirectionIndicator>& t);

 protected:
  void Awake() override;

 private:
  Quaternion rest_ = Quaternion::identity();  // the authored pose the turns start from
};
