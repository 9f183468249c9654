#pragma once
// Base of everything the interface draws (images, raw images, text): a
// colour, a material, whether pointer rays stop at it, and the geometry it
// builds in its rectangle. Apart from its colour a graphic carries a tint,
// which controls fade between their interaction colours; what is drawn is
// colour x tint x the opacity of the canvas groups above.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawList2D.h"
#include "engine/ui/AssetRef.h"
#include "engine/ui/UiMesh.h"
#include "engine/reflect/ReflectExtern.h"

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::white();
  MaterialRef material;  // none: the default interface material
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // The material drawn with: its own, or the interface's default (a shared
  // material of the "UI/Default" shader, to be copied, not changed).
  std::shared_ptr<Material> materialForRendering() const;
  static std::shared_ptr<Material> DefaultMaterial();

  Color tint() const { return tint_; }
  // Fades the tint to `target` over `duration` seconds (real time when
  // ignoreTimeScale); useAlpha / useRGB choose which channels change.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  bool isFading() const { return fade_.active; }
  // Moves a running fade on; the interface system calls it every frame.
  void AdvanceFade(float scaledDelta, float unscaledDelta);

  // Geometry in the rectangle's space, effects applied.
  void BuildMesh(UiMesh& mesh);
  virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }
  virtual TextureMode2D textureMode() const { return TextureMode2D::Color; }
  // Whether a ray at this point of the rectangle hits (transparent texels of
  // an image may let it through).
  virtual bool IsRaycastLocationValid(Vector2 localPoint) const;

  static void DescribeType(Reflect::TypeBuilder<Graphic>& t);

 protected:
  virtual void PopulateMesh(UiMesh& mesh);

 private:
  struct Fade {
    Color from, to;
    float duration = 0.0f, elapsed = 0.0f;
    bool ignoreTimeScale = true;
    bool active = false;
  };
  Color tint_ = Color::white();
  Fade fade_;
};

// A component that edits the geometry of the graphic on its object
// (shadows, outlines).
class BaseMeshEffect : public Component {
 public:
  virtual void ModifyMesh(UiMesh& mesh) = 0;
};

REFLECT_EXTERN(Graphic)
