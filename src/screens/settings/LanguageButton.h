#pragma once
// A language's button: a click makes it the current language (and stores
// it); the selection mark follows the current language, the default mark
// shows the device's own.
#include <string>

#include "engine/core/Component.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class LanguageButton : public Component {
 public:
  Handle<GameObject> selectionIndicator;
  Handle<GameObject> defaultIndicator;
  std::string language;  // a language code with a table, as "de"
  bool markDefaultLanguage = true;
  bool highlightCurrentLanguage = true;

  void Click();
  void ApplyLanguage();
  void OnLocalize();

  static void DescribeType(Reflect::TypeBuilder<LanguageButton>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Unset marks are the children "Button Image/Content Fitter/Content
  // Image" (selection) and "Button Image/Item Icon" (default).
  void OnValidate() override;
};
