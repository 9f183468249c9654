#pragma once
// Screen-space messages over the game: a single notification with an
// authored show/hide animation, a centred stack of notifications revealed
// one after another, a two-line title card, a view that writes one text into
// several labels, the announcer of the current disaster type or editor
// tool, and the scene-wide switch that shows or hides every popup. The
// views keep no game state; all their waits run in game time.
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"
#include "foundation/util/StringHelpers.h"

class ActivableAnimation;
class CanvasGroup;
class Text;

class PopupGraphicView : public Component {
 public:
  std::vector<Handle<Text>> labels;
  void Show(const std::string& text);
  static void DescribeType(Reflect::TypeBuilder<PopupGraphicView>& t);
};

class PopupNotificationView : public Component {
 public:
  Handle<ActivableAnimation> activableAnimation;
  Handle<PopupGraphicView> popupGraphicView;
  StringCase stringCase = StringCase::Upper;
  StringHelpers::FormattingOptions formattingOptions = StringHelpers::FormattingOptions::None;

  // Cancels a pending show; a notification still showing replays from the
  // start with the new text.
  void Show(const std::string& text, float delay = 0.0f);
  void Hide();
  static void DescribeType(Reflect::TypeBuilder<PopupNotificationView>& t);

 private:
  Routine ShowSequence(std::string text, float delay);
};

class PopupSequenceView : public Component {
 public:
  // One notification: an ActivableAnimation and a PopupGraphicView at its
  // root, whose rectangle's height is the row height.
  Handle<GameObject> templateObject;
  StringCase stringCase = StringCase::Upper;
  StringHelpers::FormattingOptions formattingOptions = StringHelpers::FormattingOptions::None;
  std::vector<Handle<ActivableAnimation>> activeAnimations;

  // Rows centred on the view, the first highest; `iterationTime` apart.
  void Show(const std::vector<std::string>& texts, float iterationTime, float delay = 0.0f);
  void Hide();
  static void DescribeType(Reflect::TypeBuilder<PopupSequenceView>& t);

 private:
  Routine ShowSequence(std::vector<std::string> texts, float iterationTime, float delay);
  void DismissAll();
};

class TitleCardView : public Component {
 public:
  Handle<Text> topText;
  Handle<Text> bottomText;
  void Show(const std::string& top, const std::string& bottom);
  static void DescribeType(Reflect::TypeBuilder<TitleCardView>& t);
};

// Shows the name of a new disaster type or editor tool (not None).
class StatePopupManager : public BindableBehaviour {
 public:
  Handle<PopupNotificationView> popupNotificationView;
  ObservableDisasterType disasterType{DisasterType::None};
  ObservableEditorTool editorTool{EditorTool::None};

  void ShowPopup(const std::string& text);
  static void DescribeType(Reflect::TypeBuilder<StatePopupManager>& t);

 private:
  void OnDisasterTypeChanged(DisasterType type);
  void OnEditorToolChanged(EditorTool tool);
};

class TogglePopups : public Component {
 public:
  Bool visible{true};
  void Toggle() { visible.SetValue(!visible.Value()); }
  static void DescribeType(Reflect::TypeBuilder<TogglePopups>& t);
};

// A popup's canvas group, shown and hidden with the scene's TogglePopups.
class PopupCanvasGroup : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<PopupCanvasGroup>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void Apply(bool visible);
  Handle<CanvasGroup> canvasGroup_;
  Handle<TogglePopups> togglePopups_;
  EventToken token_ = 0;
};
