#pragma once
// Obsolete: one binding on its own component. Its authoring check moves the
// binding into a Binder on the same scene object.
#include "foundation/binding/Binder.h"

class SingleBinding : public Component {
 public:
  Binding binding;

  static void DescribeType(Reflect::TypeBuilder<SingleBinding>& t);

 protected:
  void OnEnable() override { binding.Bind(); }
  void OnDisable() override { binding.Unbind(); }
  void OnValidate() override;
};
