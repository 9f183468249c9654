#pragma once
// Turns its forward axis towards a target, at the occasions its flags name.
// Checked in the editor (OnEditorValidate), it may instead face directly
// away (`invert`); at run time `invert` is not read.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class LookAtTransform : public Component {
 public:
  REFLECT_NESTED_FLAGS(UpdateMode, int, None = 0, AtStart = 1, EachFrame = 2, EachPhysicsStep = 4, EachLateFrame = 8,
                       OnEditorValidate = 16)

  Handle<GameObject> target;  // its transform is looked at
  Vector3 up = Vector3::up();
  UpdateMode updateMode = UpdateMode::EachFrame;
  bool invert = false;

  void LookAt();

  static void DescribeType(Reflect::TypeBuilder<LookAtTransform>& t);

 protected:
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnValidate() override;

 private:
  bool Has(UpdateMode mode) const { return (updateMode & mode) != UpdateMode::None; }
};
