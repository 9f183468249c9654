#pragma once
// One-purpose widgets wired to controls in the scenes: texts and pictures
// that alternate, graphics, objects and components that follow a toggle or a
// flag, click helpers, the camera-mode and flag notifications, a label
// formatted once, and a few layout fixes made at start or when validated.
#include <string>

#include "engine/math/Color.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/util/StringHelpers.h"

class Button;
class Graphic;
class Image;
class RectTransform;
class Renderer;
class Text;
class Toggle;
class ToggleGroup;
class TweenGraphicAlpha;
class TweenTransform;

// Shows textB, then textA, and so on, `toggleTime` of game time apart.
class ToggleText : public Component {
 public:
  std::string textA;
  std::string textB;
  float toggleTime = 1.0f;
  bool showingA = false;
  Handle<Text> label;
  static void DescribeType(Reflect::TypeBuilder<ToggleText>& t);

 protected:
  void Start() override;

 private:
  Routine Alternate();
};

// Alternates the own image's picture, beginning with spriteA.
class ToggleImage : public Component {
 public:
  SpriteRef spriteA;
  SpriteRef spriteB;
  float toggleTime = 1.0f;
  bool showingA = false;
  static void DescribeType(Reflect::TypeBuilder<ToggleImage>& t);

 protected:
  void Start() override;

 private:
  Routine Alternate();
};

class OnOffToggle : public Component {
 public:
  Handle<Graphic> onGraphic;
  Handle<Graphic> offGraphic;
  Handle<Toggle> toggle;
  static void DescribeType(Reflect::TypeBuilder<OnOffToggle>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Apply(bool on);
  EventToken token_ = 0;
};

class ToggleCameraControlNotification : public Component {
 public:
  Handle<TweenGraphicAlpha> tweenGraphicAlpha;
  Handle<Text> label;
  std::string automaticCamera;  // localization keys
  std::string manualCamera;
  StringCase stringCase = StringCase::Upper;
  bool initialized = false;
  // Wired to the camera-mode toggle; silent until the first frame has ended.
  void OnToggleChanged(bool automatic);
  static void DescribeType(Reflect::TypeBuilder<ToggleCameraControlNotification>& t);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  Routine Initialize();
};

class ToggleNotification : public BindableBehaviour {
 public:
  Handle<TweenGraphicAlpha> tweenGraphicAlpha;
  Handle<Text> label;
  std::string textTrue;  // localization keys
  std::string textFalse;
  StringCase stringCase = StringCase::Upper;
  Bool value{false};
  static void DescribeType(Reflect::TypeBuilder<ToggleNotification>& t);

 private:
  void OnValueChanged(bool v);
};

// The target is enabled exactly when isEnabled differs from invert.
class ToggleBehaviour : public BindableBehaviour {
 public:
  Handle<Component> target;
  bool invert = false;
  Bool isEnabled{false};
  static void DescribeType(Reflect::TypeBuilder<ToggleBehaviour>& t);

 private:
  void OnIsEnabledChanged(bool v);
};

// The target is active exactly when isEnabled differs from invert.
class ToggleNode : public BindableBehaviour {
 public:
  Handle<GameObject> target;
  bool invert = false;
  Bool isEnabled{false};
  static void DescribeType(Reflect::TypeBuilder<ToggleNode>& t);

 private:
  void OnIsEnabledChanged(bool v);
};

class ToggleNodeOnClick : public Component {
 public:
  Handle<GameObject> target;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ToggleNodeOnClick>& t);
};

class ToggleButtonOnClick : public Component {
 public:
  Handle<Button> button;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ToggleButtonOnClick>& t);

 protected:
  void Start() override;
};

class RegisterWithToggleGroup : public Component {
 public:
  Handle<ToggleGroup> toggleGroup;
  Handle<Toggle> toggle;
  static void DescribeType(Reflect::TypeBuilder<RegisterWithToggleGroup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnValidate() override;
};

class RemoveOnClick : public Component {
 public:
  Handle<Button> button;
  static void DescribeType(Reflect::TypeBuilder<RemoveOnClick>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Handle<Button> subscribed_;
  EventToken token_ = 0;
};

// A short press that no control took raises onClicked on release.
class PressProxy : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  static constexpr float kClickTime = 0.5f;
  SceneEvent onClicked;
  float lastPressTime = 0.0f;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  static void DescribeType(Reflect::TypeBuilder<PressProxy>& t);
};

class ResetColorOnClick : public Component {
 public:
  Handle<Graphic> target;
  Color color;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<ResetColorOnClick>& t);

 protected:
  void Start() override;
};

class TextFormatter : public Component {
 public:
  Handle<Text> text;
  StringHelpers::FormattingOptions formattingOptions = StringHelpers::FormattingOptions::None;
  StringCase stringCase = StringCase::Default;
  static void DescribeType(Reflect::TypeBuilder<TextFormatter>& t);

 protected:
  void Start() override;
  void OnValidate() override;
};

// Raises the construction curtain's tweens by `offset` in world units.
class CurtainConfigurationView : public Component {
 public:
  Handle<TweenTransform> tweenPosition;
  Handle<TweenTransform> tweenScale;
  float offset = 0.1f;
  static void DescribeType(Reflect::TypeBuilder<CurtainConfigurationView>& t);

 protected:
  void Start() override;
};

class FixScalePosition : public Component {
 public:
  float scale = 0.15f;
  // Own local position and every active descendant's, times scale.
  void Fix();
  static void DescribeType(Reflect::TypeBuilder<FixScalePosition>& t);
};

class InstantiateNodeOnClick : public Component {
 public:
  Handle<GameObject> templateObject;
  Handle<GameObject> parent;
  bool activate = false;
  void OnClick();
  static void DescribeType(Reflect::TypeBuilder<InstantiateNodeOnClick>& t);
};

class ChangeTextureOnStart : public Component {
 public:
  Handle<Renderer> renderer;
  TextureRef texture;
  static void DescribeType(Reflect::TypeBuilder<ChangeTextureOnStart>& t);

 protected:
  void Start() override;
};

class LinkFillAmount : public Component {
 public:
  Handle<Image> sourceImage;
  Handle<Image> targetImage;
  static void DescribeType(Reflect::TypeBuilder<LinkFillAmount>& t);

 protected:
  void Update() override;
};

// Only when validated: copies or centres the source's anchors and takes its name.
class LinkAnchorsToSource : public Component {
 public:
  REFLECT_NESTED_ENUM(Mode, int, Direct = 0, Center = 1)
  Handle<RectTransform> source;
  Mode mode = Mode::Direct;
  static void DescribeType(Reflect::TypeBuilder<LinkAnchorsToSource>& t);

 protected:
  void OnValidate() override;
};
