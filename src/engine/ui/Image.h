#pragma once
// A sprite drawn in the element's rectangle: whole (simple), nine-sliced,
// tiled, or filled to a fraction from one side or as a sweep around a
// point. Without a sprite it is a plain rectangle of its colour.
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/reflect/ReflectExtern.h"

class Image : public Graphic, public ILayoutElement {
 public:
  REFLECT_NESTED_ENUM(Type, int, Simple = 0, Sliced = 1, Tiled = 2, Filled = 3)
  REFLECT_NESTED_ENUM(FillMethod, int, Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4)
  // The meanings of fillOrigin per fill method.
  REFLECT_NESTED_ENUM(OriginHorizontal, int, Left = 0, Right = 1)
  REFLECT_NESTED_ENUM(OriginVertical, int, Bottom = 0, Top = 1)
  REFLECT_NESTED_ENUM(Origin90, int, BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3)
  REFLECT_NESTED_ENUM(Origin180, int, Bottom = 0, Left = 1, Top = 2, Right = 3)
  REFLECT_NESTED_ENUM(Origin360, int, Bottom = 0, Right = 1, Top = 2, Left = 3)

  SpriteRef sprite;
  SpriteRef overrideSprite;  // shown instead of `sprite` while set (state sprites)
  Type type = Type::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1.0f;
  // Rays pass where the sprite's alpha is below this (0: everywhere hits).
  float alphaHitTestMinimumThreshold = 0.0f;

  const SpriteRef& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  // Texels of the sprite per unit of the canvas.
  float pixelsPerUnit() const;
  // The rectangle actually drawn (narrowed when the aspect is preserved).
  Rect DrawingRect() const;

  std::shared_ptr<Texture> mainTexture() const override;
  bool IsRaycastLocationValid(Vector2 localPoint) const override;

  float GetMinSize(int) const override { return 0.0f; }
  float GetPreferredSize(int axis) const override;
  float GetFlexibleSize(int) const override { return -1.0f; }

  static void DescribeType(Reflect::TypeBuilder<Image>& t);

 protected:
  void PopulateMesh(UiMesh& mesh) override;

 private:
  void AddSimple(UiMesh& mesh, const Rect& r, const Rect& uv) const;
  void AddSliced(UiMesh& mesh, const Rect& r) const;
  void AddTiled(UiMesh& mesh, const Rect& r, const Rect& uv) const;
  void AddFilled(UiMesh& mesh, const Rect& r, const Rect& uv) const;
};

REFLECT_EXTERN(Image)
