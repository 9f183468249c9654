/*
 * Fills a dropdown with the manager's supported sizes and passes the player's choice back to the
 * manager. When the manager announces a new list, the options are rebuilt in the same order, the
 * popup is resized to hold them, and the best match for the window is selected. That selection is
 * announced on purpose, so it returns through SetIndex to the manager's Set. Options and supported
 * sizes therefore have to share their indices.
 */
#include "screens/settings/ResolutionDropdown.h"

#include <cstdlib>

#include "engine/reflect/TypeBuilder.h"
#include "engine/text/Format.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "screens/settings/ResolutionManager.h"

// Only the height is handed over; the manager finds the width for the mode in force. An index
// outside the list, such as -1 for no choice, is ignored.
void ResolutionDropdown::SetIndex(int index) {
  ResolutionManager* manager = resolutionManager.Get();
  if (!manager || index < 0 || index >= static_cast<int>(manager->supportedResolutions.size())) return;
  manager->Set(manager->supportedResolutions[static_cast<size_t>(index)].y);
}

void ResolutionDropdown::OnSupportedResolutionsChanged() {
  ResolutionManager* manager = resolutionManager.Get();
  Dropdown* d = dropdown.Get();
  if (!manager || !d) return;
  // Each rebuild starts from nothing; otherwise the new options would follow the old ones and the
  // indices would no longer match the manager's list.
  d->ClearOptions();
  // Asks the screen directly, as the manager's `height` observable is only refreshed in its Update
  // and may lag behind.
  const int windowHeight = manager->CurrentResolution().y;
  int chosen = -1;
  for (size_t i = 0; i < manager->supportedResolutions.size(); ++i) {
    const Vector2Int r = manager->supportedResolutions[i];
    Dropdown::OptionData option;
    option.text = ::Format(format, r.y);
    // The warning is tested first, so a size with the native height but too wide for the display
    // gets the warning, not the native mark.
    if (!ResolutionManager::IsSafeResolution(r))
      option.image = warningSprite;
    else if (ResolutionManager::IsNativeResolution(r))
      option.image = defaultSprite;
    d->options.push_back(std::move(option));
    // The list ascends by height, so the last match is the largest that fits: a 900 high window
    // with 720, 1080 and 1440 offered selects index 0.
    if (r.y <= windowHeight) chosen = static_cast<int>(i);
  }
  if (RectTransform* list = d->templateRect.Get())
    if (RectTransform* item = contentItemTemplate.Get()) {
      // The popup becomes exactly as tall as its options: five items of 40 make 200. Its width is
      // kept.
      Vector2 size = list->sizeDelta();
      size.y = item->rect().height * static_cast<float>(d->options.size());
      list->SetSizeDelta(size);
    }
  // Through another value first, so that the change is announced even when
  // the choice is the one shown already.
  d->SetValueWithoutNotify(std::abs(chosen - 1));
  // The value passed through always differs from the choice: 1 for a choice of 0, 0 for 1, 2 for
  // 3.
  d->SetValue(chosen);
}

// Subscribed only while enabled, so a disabled dropdown is not rebuilt and cannot re-apply a size.
void ResolutionDropdown::OnEnable() {
  if (ResolutionManager* manager = resolutionManager.Get())
    manager->OnSupportedResolutionsChanged.Add(this, &ResolutionDropdown::OnSupportedResolutionsChanged);
}

void ResolutionDropdown::OnDisable() {
  if (ResolutionManager* manager = resolutionManager.Get())
    manager->OnSupportedResolutionsChanged.Remove(this, &ResolutionDropdown::OnSupportedResolutionsChanged);
}

void ResolutionDropdown::DescribeType(Reflect::TypeBuilder<ResolutionDropdown>& t) {
  t.Base<Component>();
  t.Field("dropdown", &ResolutionDropdown::dropdown);
  t.Field("contentItemTemplate", &ResolutionDropdown::contentItemTemplate);
  t.Field("resolutionManager", &ResolutionDropdown::resolutionManager);
  t.Field("format", &ResolutionDropdown::format);
  t.Field("defaultSprite", &ResolutionDropdown::defaultSprite);
  t.Field("warningSprite", &ResolutionDropdown::warningSprite);
  t.Method("SetIndex", &ResolutionDropdown::SetIndex);
  t.Method("OnSupportedResolutionsChanged", &ResolutionDropdown::OnSupportedResolutionsChanged);
}

REGISTER_TYPE(ResolutionDropdown)
