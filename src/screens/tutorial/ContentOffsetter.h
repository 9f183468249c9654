#pragma once
// A strip of content (the toolbar's) that slides sideways to show its
// focused entry: after every frame's updates its horizontal position is its
// start plus how far the focus lies from home, at most the part of the
// content that does not fit its parent. The vertical position stays.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/rules/Enumerations.h"

class RectTransform;

class ContentOffsetter : public Component {
 public:
  Handle<RectTransform> parentTransform;
  Handle<RectTransform> homeTransform;
  Handle<RectTransform> focusTransform;
  float width = 0.0f;  // the content's full width

  // startX + min(home.x - focus.x, width - the parent's visible width).
  static float OffsetX(float startX, float homeX, float focusX, float width, float visibleWidth);

  static void DescribeType(Reflect::TypeBuilder<ContentOffsetter>& t);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  RectTransform* own_ = nullptr;
  float startX_ = 0.0f;
  bool started_ = false;
};

// Slides the offsetter home when the cursor holds a tree or nothing.
class OffsetContentManager : public BindableSerializedBehaviour {
 public:
  Handle<ContentOffsetter> contentOffsetter;
  ObservableDisasterType disasterType{DisasterType::None};

  static void DescribeType(Reflect::TypeBuilder<OffsetContentManager>& t);

 private:
  void OnDisasterTypeChanged(DisasterType value);
};
