/*
 * Keeps a chosen index in step with its caption, and opens a temporary list of the options. Show
 * records where the item, its label and its picture sit inside the template, copies the template,
 * and finds the same places in each copy by path. Each copied item carries a DropdownItem that
 * reports its index to ChooseOption, which sets the value and then calls Hide. The open list and
 * its blocker are held in two handles that are set and cleared together, and a live list handle is
 * what makes the dropdown count as expanded.
 */
#include "engine/ui/Dropdown.h"

#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

// The path of `g` below `root` ("" for the root), or false when it is not below.
bool RelativePath(const GameObject& root, const GameObject* g, std::string& out) {
  std::string path;
  // The climb goes from child to parent, so each name is put in front: for root/A/B the path is
  // "B", then "A/B". Running out of parents leaves g null, which the next test reports as not
  // below.
  for (; g && g != &root; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  if (g != &root) return false;
  out = path;
  return true;
}

template <class T>
T* AtPath(GameObject& root, const std::string& path) {
  GameObject* g = &root;
  // An empty path means the root itself, matching what RelativePath yields when both objects are
  // the same.
  if (!path.empty()) {
    Transform* t = root.transform().Find(path);
    g = t ? t->gameObject() : nullptr;
  }
  return g ? g->GetComponent<T>() : nullptr;
}

// Added to each item of an open list: choosing it (click or submit) picks
// its option, cancel closes the list.
class DropdownItem : public Component, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler {
 public:
  // A handle rather than a pointer, so an item that outlives its dropdown does nothing when chosen
  // or cancelled.
  Handle<Dropdown> owner;
  int index = 0;
  void OnPointerClick(PointerEventData& e) override {
    if (e.button == PointerEventData::InputButton::Left) Choose();
  }
  void OnSubmit(BaseEventData&) override { Choose(); }
  void OnCancel(BaseEventData&) override {
    if (Dropdown* d = owner.Get()) d->Hide();
  }

 private:
  void Choose() {
    if (Dropdown* d = owner.Get()) d->ChooseOption(index);
  }
};

}  // namespace

void Dropdown::OptionData::DescribeType(Reflect::TypeBuilder<OptionData>& t) {
  t.Field("text", &OptionData::text);
  t.Field("image", &OptionData::image);
}

void Dropdown::Set(int v, bool notify) {
  // With three options, 7 becomes 2 and -1 becomes 0. With no options the value is 0, which then
  // points at nothing.
  if (!options.empty())
    v = Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
  else
    v = 0;
  bool changed = v != value_;
  value_ = v;
  // The caption is refreshed even when the value is unchanged, and before the event, so listeners
  // see the new value and caption together.
  RefreshShownValue();
  if (notify && changed) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // The range is tested again because options is public and can shrink without passing through
  // Set. Out of range gives null, which blanks the caption.
  const OptionData* o =
      value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (Text* t = captionText.Get()) t->text = o ? o->text : std::string();
  if (Image* i = captionImage.Get()) {
    i->sprite = o ? o->image : SpriteRef();
    i->SetEnabled(static_cast<bool>(i->sprite));
  }
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Assigned directly instead of through Set, so clearing does not raise onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::Start() {
  if (RectTransform* t = templateRect.Get()) t->gameObject()->SetActive(false);
  RefreshShownValue();
}

GameObject* Dropdown::CreateBlocker(GameObject& rootCanvas) {
  GameObject* blocker = GameObject::CreateChild("Blocker", rootCanvas);
  auto* rt = blocker->AddComponent<RectTransform>();
  rt->SetPlacement(Vector2::zero(), Vector2::one(), Vector2::zero(), Vector2::zero());
  auto* canvas = blocker->AddComponent<Canvas>();
  canvas->overrideSorting = true;
  // One below the list, 29999 against 30000: clicks on the list still reach its items, while
  // clicks elsewhere meet the blocker before lower canvases.
  canvas->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<GraphicRaycaster>();
  // The image is fully transparent: it gives the button an area to be hit without changing what is
  // seen.
  auto* image = blocker->AddComponent<Image>();
  image->color = Color::clear();
  auto* button = blocker->AddComponent<Button>();
  button->transition = Selectable::Transition::None;
  Handle<Dropdown> self = this;
  button->onClick.AddListener([self] {
    if (Dropdown* d = self.Get()) d->Hide();
  });
  return blocker;
}

void Dropdown::Show() {
  // A list that is already open makes a second call do nothing, so there is one list and one
  // blocker at most.
  if (!IsActive() || !IsInteractable() || list_) return;
  RectTransform* tmplRect = templateRect.Get();
  Canvas* canvas = Canvas::Of(gameObject());
  if (!tmplRect || !canvas) {
    Log::Error("The dropdown template of {0} is not assigned or not on a canvas.", gameObject()->name());
    return;
  }
  GameObject& tmpl = *tmplRect->gameObject();
  // The argument true includes inactive objects, which is needed because Start switches the
  // template off.
  Toggle* tmplItem = tmpl.GetComponentInChildren<Toggle>(true);
  // The toggle must be below the template's root, since it is copied once per option inside the
  // list; a toggle on the root would be the list itself.
  if (!tmplItem || tmplItem->gameObject() == &tmpl) {
    Log::Error("The dropdown template of {0} has no item: a toggle below the template.", gameObject()->name());
    return;
  }
  // itemText and itemImage refer to objects inside the template, not its copies. Their paths
  // relative to the item are what lets each copy's own label and picture be found.
  std::string itemPath, textPath, imagePath;
  RelativePath(tmpl, tmplItem->gameObject(), itemPath);
  bool hasText = itemText && RelativePath(*tmplItem->gameObject(), itemText->gameObject(), textPath);
  bool hasImage = itemImage && RelativePath(*tmplItem->gameObject(), itemImage->gameObject(), imagePath);

  blocker_ = CreateBlocker(*canvas->rootCanvas()->gameObject());
  GameObject* list = Instantiate(tmpl, &transform(), false);
  list->SetName("Dropdown List");
  list_ = list;
  Canvas* listCanvas = list->GetComponent<Canvas>();
  if (!listCanvas) listCanvas = list->AddComponent<Canvas>();
  listCanvas->overrideSorting = true;
  listCanvas->sortingOrder = kListSortingOrder;
  if (!list->GetComponent<GraphicRaycaster>()) list->AddComponent<GraphicRaycaster>();

  RectTransform* itemRect = AtPath<RectTransform>(*list, itemPath);
  GameObject* item = itemRect ? itemRect->gameObject() : nullptr;
  // The blocker and list already exist here, so Hide is used to remove both before giving up.
  if (!item) {
    Hide();
    return;
  }
  RectTransform* contentRect = itemRect ? itemRect->parentRect() : nullptr;
  float itemHeight = itemRect ? itemRect->rect().height : 0.0f;
  std::vector<Handle<Toggle>> items;
  Handle<Dropdown> self = this;
  // The list's own item serves as the pattern and stands for no option. Copies are placed downward
  // from its position: with a height of 20, item 2 lies 40 below it.
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* copy = Instantiate(*item, item->transform().parent(), false);
    copy->SetName("Item " + std::to_string(i) + ": " + options[i].text);
    if (RectTransform* r = RectTransform::Of(copy))
      r->SetAnchoredPosition(itemRect->anchoredPosition() - Vector2(0.0f, itemHeight * static_cast<float>(i)));
    if (Text* t = hasText ? AtPath<Text>(*copy, textPath) : nullptr) t->text = options[i].text;
    if (Image* im = hasImage ? AtPath<Image>(*copy, imagePath) : nullptr) {
      im->sprite = options[i].image;
      im->SetEnabled(static_cast<bool>(options[i].image));
    }
    Toggle* toggle = copy->GetComponent<Toggle>();
    // Set without notifying, so building the list does not fire the toggles' listeners.
    toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
    auto* chooser = copy->AddComponent<DropdownItem>();
    chooser->owner = self;
    chooser->index = static_cast<int>(i);
    copy->SetActive(true);
    items.emplace_back(toggle);
  }
  // Switched off only after the loop, leaving just the copies visible.
  item->SetActive(false);
  if (contentRect && itemRect) {
    // The content grows by one item per option beyond the template's one.
    Vector2 size = contentRect->sizeDelta();
    // With a height of 20, five options add 80, one adds nothing, and none takes 20 away.
    size.y += itemHeight * (static_cast<float>(options.size()) - 1.0f);
    contentRect->SetSizeDelta(size);
  }
  list->SetActive(true);
  // Selecting the current option's item directs submit and cancel to its DropdownItem. An empty
  // list selects nothing.
  if (EventSystem* es = EventSystem::current(); es && value_ < static_cast<int>(items.size()))
    if (Toggle* t = items[static_cast<size_t>(value_)].Get()) es->SetSelectedGameObject(t->gameObject());
}

void Dropdown::Hide() {
  if (GameObject* list = list_.Get()) Object::Destroy(list);
  if (GameObject* blocker = blocker_.Get()) Object::Destroy(blocker);
  // Clearing the handles makes IsExpanded false at once, however soon Destroy takes effect.
  list_ = nullptr;
  blocker_ = nullptr;
  if (IsActive()) Select();
}

void Dropdown::ChooseOption(int index) {
  // The value is set first, so onValueChanged listeners run while the list is still open.
  SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) Show();
}
void Dropdown::OnSubmit(BaseEventData&) { Show(); }
void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnDisable() {
  // Repeats the teardown in Hide but leaves out Select, since a control being disabled should not
  // take the selection.
  if (GameObject* list = list_.Get()) Object::Destroy(list);
  if (GameObject* blocker = blocker_.Get()) Object::Destroy(blocker);
  list_ = blocker_ = nullptr;
  Selectable::OnDisable();
}

void Dropdown::DescribeType(Reflect::TypeBuilder<Dropdown>& t) {
  t.Base<Selectable>();
  t.Field("template", &Dropdown::templateRect);
  t.Field("captionText", &Dropdown::captionText);
  t.Field("captionImage", &Dropdown::captionImage);
  t.Field("itemText", &Dropdown::itemText);
  t.Field("itemImage", &Dropdown::itemImage);
  t.Field("options", &Dropdown::options);
  // Bound to the member itself, so a value written through this field bypasses Set: no clamping,
  // no event and no caption refresh.
  t.Field("value", &Dropdown::value_);
  t.Field("onValueChanged", &Dropdown::onValueChanged);
  t.Method("Show", &Dropdown::Show);
  t.Method("Hide", &Dropdown::Hide);
  t.Method("RefreshShownValue", &Dropdown::RefreshShownValue);
}

REGISTER_TYPE(Dropdown)
