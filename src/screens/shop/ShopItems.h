#pragma once
// The pieces of the star shop's carousel: an item with its picture and
// cameras, the offer's panel, the buy button and the frame's intro.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "foundation/rules/Enumerations.h"

class Button;
class Camera;
class GameObject;
class Image;
class ParticleSystem;
class Renderer;
class Text;
class Texture;
class TweenBase;

// A flat picture's two faces.
class QuadProxy : public Component {
 public:
  Handle<Renderer> frontMesh;
  Handle<Renderer> backMesh;

  void ApplyTexture(const std::shared_ptr<Texture>& texture);
  static void DescribeType(Reflect::TypeBuilder<QuadProxy>& t);
};

class PurchasableSku : public Component {
 public:
  UpgradeType upgradeType = UpgradeType::None;
  Handle<ParticleSystem> particleSystem;
  Handle<Camera> camera;
  Handle<GameObject> closeUpCamera;
  Vector3 closeUpOffset;
  Handle<QuadProxy> quadProxy;

  void OverrideUpgrade(UpgradeType type, const std::shared_ptr<Texture>& picture);
  void Focus();
  void Unfocus();
  bool focused() const { return focused_; }

  static void DescribeType(Reflect::TypeBuilder<PurchasableSku>& t);

 private:
  bool focused_ = false;
};

class PurchasableSpriteSku : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<PurchasableSpriteSku>& t);
};

// The focused offer: its name in capitals, description, price and whether
// it is sold out.
class SkuView : public Component {
 public:
  Handle<Text> headerLabel;
  Handle<Text> descriptionLabel;
  Handle<Text> costLabel;
  Handle<GameObject> soldOutIndicator;
  std::string costFormat = "★ x {0}";

  void Set(const std::string& name, const std::string& description, int cost, bool soldOut);
  static void DescribeType(Reflect::TypeBuilder<SkuView>& t);

 protected:
  void Start() override;

 private:
  bool set_ = false;
};

// The buy button: shown (with its tween) when it can be used, else hidden.
class PurchaseSkuButton : public Component {
 public:
  Handle<Button> button;
  Handle<TweenBase> tween;

  bool Interactable() const;
  void SetInteractable(bool value);
  static void DescribeType(Reflect::TypeBuilder<PurchaseSkuButton>& t);
};

// The shop frame's intro, `delay` seconds after it is shown.
class ShoppingView : public Component {
 public:
  Handle<TweenBase> tween;
  Handle<Image> image;
  float delay = 0.0f;

  static void DescribeType(Reflect::TypeBuilder<ShoppingView>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Routine IntroSequence();
  RoutineHandle intro_;
};
