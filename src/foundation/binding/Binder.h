#pragma once
// Makes its bindings while enabled: Bind each in list order on enabling (a
// binding that fails to bind stops the rest, which stay unbound), Unbind
// each on disabling. The list is not changed while the binder is enabled.
//
// Its authoring check reports bindings whose converter does not fit them,
// and types named by an endpoint that carry the "Obsolete" class attribute.
#include <vector>

#include "engine/math/Color.h"
#include "foundation/binding/Binding.h"

class Binder : public Component {
 public:
  std::vector<Binding> bindings;

  // For authored reactions: Invoke each binding in list order.
  void InvokeAll();

  // The colour of the line the editor draws from a binding's source to its
  // target: by direction, darkened when no converter is configured.
  static Color BindingGizmoColor(const Binding& binding);

  static void DescribeType(Reflect::TypeBuilder<Binder>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
};

// The class attribute that marks a type as obsolete.
inline constexpr std::string_view ObsoleteAttributeName = "Obsolete";
