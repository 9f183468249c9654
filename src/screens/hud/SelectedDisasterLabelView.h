#pragma once
// The name of the chosen disaster under the toolbar: the authored text of
// the cursor's kind, or nothing for a kind without one.
#include <string>

#include "engine/reflect/AuthoredDictionary.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

class Text;

class SelectedDisasterLabelView : public BindableSerializedBehaviour {
 public:
  Handle<Text> label;
  AuthoredDictionary<DisasterType, std::string> content;
  ObservableDisasterType disasterType{DisasterType::None};

  static void DescribeType(Reflect::TypeBuilder<SelectedDisasterLabelView>& t);

 protected:
  void Awake() override;
  void OnValidate() override;

 private:
  void OnDisasterTypeChanged(DisasterType value);
};
