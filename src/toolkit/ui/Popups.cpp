/*
 * Writes texts into labels and plays their show and hide animations. The notification and sequence
 * views each run one routine at a time: Show stops the old one and starts another that waits,
 * formats the text, fills a PopupGraphicView and then activates the animation. StatePopupManager
 * feeds enum names into the notification view. PopupCanvasGroup works apart from these and follows
 * the TogglePopups value through its alpha alone, so hiding popups does not stop their routines.
 */
#include "toolkit/ui/Popups.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Extensions.h"
#include "toolkit/activable/ActivableAnimation.h"

// PopupGraphicView

void PopupGraphicView::Show(const std::string& text) {
  for (const auto& label : labels)
    if (Text* l = label.Get()) l->text = text;
}

void PopupGraphicView::DescribeType(Reflect::TypeBuilder<PopupGraphicView>& t) {
  t.Base<Component>();
  t.Field("labels", &PopupGraphicView::labels);
}

// PopupNotificationView

void PopupNotificationView::Show(const std::string& text, float delay) {
  gameObject()->SetActive(true);
  // A show still waiting out its delay would otherwise wake later and replace the new text with
  // its old one.
  StopAllRoutines();
  // Activating this object is not enough when a parent is inactive; the text is then dropped, not
  // kept for later.
  if (gameObject()->activeInHierarchy()) StartRoutine(ShowSequence(text, delay));
}

// Also cancels a show that is still waiting, so nothing appears after the call.
void PopupNotificationView::Hide() {
  StopAllRoutines();
  if (ActivableAnimation* a = activableAnimation.Get(); a && a->IsActive()) a->Deactivate();
}

// Takes the text by value because the routine outlives the call to Show, and the caller's string
// may be gone after the wait.
Routine PopupNotificationView::ShowSequence(std::string text, float delay) {
  if (delay > 0.0f) co_await WaitForSeconds(delay);
  ActivableAnimation* animation = activableAnimation.Get();
  // Deactivated first, the activation below restarts the animation.
  if (animation && animation->IsActive()) animation->gameObject()->SetActive(false);
  const std::string shown = StringHelpers::Format(text, formattingOptions, stringCase);
  // The labels are filled before the activation, so the animation starts with the new text.
  // Without an animation the text is still written.
  if (PopupGraphicView* view = popupGraphicView.Get()) view->Show(shown);
  if (animation) animation->Activate();
}

void PopupNotificationView::DescribeType(Reflect::TypeBuilder<PopupNotificationView>& t) {
  t.Base<Component>();
  t.Field("activableAnimation", &PopupNotificationView::activableAnimation);
  t.Field("popupGraphicView", &PopupNotificationView::popupGraphicView);
  t.Field("stringCase", &PopupNotificationView::stringCase);
  t.Field("formattingOptions", &PopupNotificationView::formattingOptions);
  t.Method("Hide", &PopupNotificationView::Hide);
}

// PopupSequenceView

void PopupSequenceView::Show(const std::vector<std::string>& texts, float iterationTime, float delay) {
  gameObject()->SetActive(true);
  StopAllRoutines();
  if (gameObject()->activeInHierarchy()) StartRoutine(ShowSequence(texts, iterationTime, delay));
}

void PopupSequenceView::Hide() {
  StopAllRoutines();
  DismissAll();
}

// Dead handles are skipped. Clearing the list means a second call does not deactivate the same
// rows again.
void PopupSequenceView::DismissAll() {
  for (const auto& a : activeAnimations)
    if (ActivableAnimation* animation = a.Get(); animation && animation->IsActive()) animation->Deactivate();
  activeAnimations.clear();
}

Routine PopupSequenceView::ShowSequence(std::vector<std::string> texts, float iterationTime, float delay) {
  if (delay > 0.0f) co_await WaitForSeconds(delay);
  // Rows of the previous sequence stay up during the delay and are dismissed just before the first
  // new row.
  DismissAll();
  const float n = static_cast<float>(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const GameObject* source = templateObject.Get();
    // Fetched anew for each row, since the template may be destroyed during the wait between rows;
    // the rows already shown then remain.
    if (!source) co_return;
    const RectTransform* rect = source->GetComponent<RectTransform>();
    // Without a RectTransform the height is 0 and all rows land on the centre.
    const float h = rect ? rect->rect().height : 0.0f;
    // Half the stack's height minus the distance from its top to the row's middle. Three rows 40
    // high give 60 - 20 = 40, 60 - 60 = 0 and 60 - 100 = -40.
    const float offset = h * n * 0.5f - h * (static_cast<float>(i) + 0.5f);
    auto* animation = Extensions::InstantiateChild<ActivableAnimation>(transform(), *source, {0.0f, offset, 0.0f},
                                                                       Quaternion::identity(), false);
    if (animation) {
      if (auto* view = animation->GetComponent<PopupGraphicView>())
        view->Show(StringHelpers::Format(texts[i], formattingOptions, stringCase));
      animation->Activate();
      // Kept so that Hide or the next sequence can dismiss the row; this routine itself takes no
      // row down.
      activeAnimations.emplace_back(animation);
    }
    co_await WaitForSeconds(iterationTime);
  }
}

void PopupSequenceView::DescribeType(Reflect::TypeBuilder<PopupSequenceView>& t) {
  t.Base<Component>();
  // Registered as "template", which the member cannot be called because it is a C++ keyword.
  t.Field("template", &PopupSequenceView::templateObject);
  t.Field("stringCase", &PopupSequenceView::stringCase);
  t.Field("formattingOptions", &PopupSequenceView::formattingOptions);
  t.Method("Hide", &PopupSequenceView::Hide);
}

// TitleCardView

void TitleCardView::Show(const std::string& top, const std::string& bottom) {
  if (Text* l = topText.Get()) l->text = top;
  if (Text* l = bottomText.Get()) l->text = bottom;
}

void TitleCardView::DescribeType(Reflect::TypeBuilder<TitleCardView>& t) {
  t.Base<Component>();
  t.Field("topText", &TitleCardView::topText);
  t.Field("bottomText", &TitleCardView::bottomText);
}

// StatePopupManager

void StatePopupManager::ShowPopup(const std::string& text) {
  // An empty text leaves a popup that is already showing untouched.
  if (text.empty()) return;
  if (PopupNotificationView* view = popupNotificationView.Get()) view->Show(text, 0.0f);
}

void StatePopupManager::OnDisasterTypeChanged(DisasterType type) {
  if (type != DisasterType::None) ShowPopup(std::string(Reflect::EnumName(type)));
}

void StatePopupManager::OnEditorToolChanged(EditorTool tool) {
  if (tool != EditorTool::None) ShowPopup(std::string(Reflect::EnumName(tool)));
}

void StatePopupManager::DescribeType(Reflect::TypeBuilder<StatePopupManager>& t) {
  t.Base<BindableBehaviour>();
  t.Field("popupNotificationView", &StatePopupManager::popupNotificationView);
  t.Field("disasterType", &StatePopupManager::disasterType);
  t.Field("editorTool", &StatePopupManager::editorTool);
  t.Method("OnDisasterTypeChanged", &StatePopupManager::OnDisasterTypeChanged, Reflect::Access::Private);
  t.Method("OnEditorToolChanged", &StatePopupManager::OnEditorToolChanged, Reflect::Access::Private);
}

// TogglePopups, PopupCanvasGroup

void TogglePopups::DescribeType(Reflect::TypeBuilder<TogglePopups>& t) {
  t.Base<Component>();
  t.Field("visible", &TogglePopups::visible);
  t.Method("Toggle", &TogglePopups::Toggle);
}

void PopupCanvasGroup::Awake() { canvasGroup_ = GetComponent<CanvasGroup>(); }

void PopupCanvasGroup::OnEnable() {
  // If no TogglePopups is found the group keeps its authored alpha, and the search is not repeated
  // until the next enable.
  if (!DependencyLocator::TryLocate(togglePopups_)) return;
  token_ = togglePopups_->visible.OnValueChanged.Add([this](bool v) { Apply(v); });
  Apply(togglePopups_->visible.Value());
}

// The token belongs to the located object, so both are cleared together and the next enable
// searches again.
void PopupCanvasGroup::OnDisable() {
  if (TogglePopups* t = togglePopups_.Get()) t->visible.OnValueChanged.Remove(token_);
  togglePopups_ = nullptr;
  token_ = 0;
}

// Changes nothing but alpha, which is why OnValidate reports a group that is interactable or
// blocks raycasts: those flags would stay set on an invisible popup.
void PopupCanvasGroup::Apply(bool visible) {
  if (CanvasGroup* g = canvasGroup_.Get()) g->alpha = visible ? 1.0f : 0.0f;
}

void PopupCanvasGroup::OnValidate() {
  const CanvasGroup* g = GetComponent<CanvasGroup>();
  if (!g)
    Log::Error("Missing canvas group");
  else if (g->interactable || g->blocksRaycasts)
    Log::Error("Canvas group misconfigured interactable {0} blocks raycasts {1}", g->interactable, g->blocksRaycasts);
}

void PopupCanvasGroup::DescribeType(Reflect::TypeBuilder<PopupCanvasGroup>& t) { t.Base<Component>(); }

REGISTER_TYPE(PopupGraphicView)
REGISTER_TYPE(PopupNotificationView)
REGISTER_TYPE(PopupSequenceView)
REGISTER_TYPE(TitleCardView)
REGISTER_TYPE(StatePopupManager)
REGISTER_TYPE(TogglePopups)
REGISTER_TYPE(PopupCanvasGroup)
