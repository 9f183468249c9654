#pragma once
// The small burst of interface pieces the progress building throws off when
// its bar drops: each piece is a pooled image with a 2D body, flung
// outwards and falling while it fades, then handed back to its pool.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "toolkit/activable/FinishSubscription.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

class Image;
class SimplePoolManager;
class TweenGraphicAlpha;

// A point mass for interface pieces, moved in its parent's space at every
// physics step: gravity accelerates it, impulses change its velocity by
// impulse / mass.
class UiBody2D : public Component {
 public:
  Vector2 velocity;
  Vector2 gravity{0.0f, -600.0f};  // units per second squared, in the parent's space
  float mass = 1.0f;

  void AddImpulse(Vector2 impulse);
  // One step of `dt` seconds (what each physics step does).
  void Step(float dt);

  static void DescribeType(Reflect::TypeBuilder<UiBody2D>& t);

 protected:
  void FixedUpdate() override;
};

class InterfaceEffectView : public Component {
 public:
  Handle<SimplePoolManager> pool;
  Handle<TweenGraphicAlpha> tweenGraphicAlpha;  // found on creation
  Handle<Image> image;                          // found on creation
  Color defaultColor;                           // the image's, on creation

  void Initialize(Vector3 localPosition, SimplePoolManager* owner);
  // Fades once; at the end the piece goes back to its pool (or is destroyed
  // without one).
  void Play();

  static void DescribeType(Reflect::TypeBuilder<InterfaceEffectView>& t);

 protected:
  void Awake() override;

 private:
  void OnFaded();
  FinishSubscription finished_;
};

class InterfaceEffectManager : public Component {
 public:
  Handle<SimplePoolManager> pool;  // of InterfaceEffectView pieces, laid out in this object's space

  // Between 6 and 18 pieces along a line at height y, `radius` either side
  // of the middle, each flung away from the middle.
  void Burst(float y, int particles, float radius);
  static int PieceCount(int particles);

  static void DescribeType(Reflect::TypeBuilder<InterfaceEffectManager>& t);

 protected:
  void OnValidate() override;
};
