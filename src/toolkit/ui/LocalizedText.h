#pragma once
// A label that shows the localized text of its key: set when enabled and
// again whenever the language changes while it is enabled, so that a menu
// switches language in place. An empty key leaves the label as authored.
#include <string>

#include "engine/core/Component.h"

class Text;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class LocalizedText : public Component {
 public:
  std::string key;
  Handle<Text> label;  // the text on the same object when unset

  // Shows another key at once.
  void SetKey(std::string value);
  void Refresh();

  static void DescribeType(Reflect::TypeBuilder<LocalizedText>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
