#pragma once
// The resolution dropdown: one option per supported size, labelled by its
// height ("720p"), pictured with a warning when larger than the display or
// with the native mark. Each rebuild selects the largest size that fits the
// window's height and announces it even when unchanged, so that the size
// is applied again in the new mode.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/AssetRef.h"

class Dropdown;
class RectTransform;
class ResolutionManager;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class ResolutionDropdown : public Component {
 public:
  Handle<Dropdown> dropdown;
  Handle<RectTransform> contentItemTemplate;
  Handle<ResolutionManager> resolutionManager;
  std::string format = "{0}p";
  SpriteRef defaultSprite;
  SpriteRef warningSprite;

  // Wired to the dropdown's change.
  void SetIndex(int index);
  void OnSupportedResolutionsChanged();

  static void DescribeType(Reflect::TypeBuilder<ResolutionDropdown>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
