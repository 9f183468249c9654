#pragma once
// A pointer-following tooltip panel (one per scene) and the hover component
// that fills it. The panel opens toward the screen's centre, upward from the
// pointer, and stays wholly on screen; it fades in after `popupDelay`, on
// desktop platforms only.
#include <string>

#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "toolkit/ui/BindableTargets.h"

class CanvasGroup;
class LayoutElement;
class RectTransform;
class Text;
class TweenCanvasGroupAlpha;

class Tooltip : public BindableBehaviour {
 public:
  Handle<Text> header;
  Handle<Text> content;
  Handle<LayoutElement> layoutElement;
  Handle<CanvasGroup> canvasGroup;
  Handle<TweenCanvasGroupAlpha> tweenCanvasGroupAlpha;
  Handle<RectTransform> canvasRectTransform;
  int characterWrapLimit = 30;
  float popupDelay = 0.5f;
  bool resetOnMove = false;
  ObservableVector2 position{Vector2(0.0f, 0.0f)};

  void Show(const std::string& headerText, const std::string& contentText);
  void Hide();
  // Fading in, waiting to, or not yet faded out.
  bool IsActive() const;
  static void DescribeType(Reflect::TypeBuilder<Tooltip>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  void OnPositionChanged(Vector2 p);
};

class TooltipTrigger : public BindableHoverTarget {
 public:
  std::string localizationKey;
  std::string fallbackTextHeader;
  Handle<Tooltip> tooltip;
  std::string header;  // the localized header, once found

  static void DescribeType(Reflect::TypeBuilder<TooltipTrigger>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;

 private:
  void OnTouching(bool touching);
  const std::string& Header();
  EventToken token_ = 0;
};
