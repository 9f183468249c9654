#pragma once
// A control that shows one of several options and, when clicked or
// submitted, opens a list of them built from its template: a copy of the
// (inactive) template becomes a child of the dropdown on a canvas of its
// own above everything, with one copy of the template's toggle item per
// option, the current one on and selected. Choosing an item sets the value
// and closes the list; so does cancel, or a click anywhere else (a blocker
// covering the screen under the list takes it).
#include <string>
#include <vector>

#include "engine/reflect/SceneEventImpl.h"
#include "engine/ui/AssetRef.h"
#include "engine/ui/Selectable.h"

class Image;
class RectTransform;
class Text;
class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  struct OptionData {
    std::string text;
    SpriteRef image;
    static void DescribeType(Reflect::TypeBuilder<OptionData>& t);
  };

  Handle<RectTransform> templateRect;
  Handle<Text> captionText;
  Handle<Image> captionImage;
  Handle<Text> itemText;    // inside the template's item
  Handle<Image> itemImage;  // inside the template's item
  std::vector<OptionData> options;
  SceneEventOf<int> onValueChanged;

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the chosen option's text and picture in the caption.
  void RefreshShownValue();
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();

  void Show();
  void Hide();
  // What choosing an item of the open list does.
  void ChooseOption(int index);
  bool IsExpanded() const { return list_.IsAlive(); }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnCancel(BaseEventData& e) override;

  static void DescribeType(Reflect::TypeBuilder<Dropdown>& t);

  static constexpr int kListSortingOrder = 30000;

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  GameObject* CreateBlocker(GameObject& rootCanvas);

  int value_ = 0;
  Handle<GameObject> list_;
  Handle<GameObject> blocker_;
};
