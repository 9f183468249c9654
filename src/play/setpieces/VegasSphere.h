#pragma once
// The globe landmark's face. Each frame it frowns at the camera while the
// globe was damaged within `damageReactionTime`, else watches the closest
// disaster with an "Ooo", else looks about idly now and then with a random
// face. The face turns by scrolling its texture (two turns of the texture
// are a full turn of the head), and each expression is its own texture.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/ObservableEnum.h"
#include "foundation/util/Range.h"
#include "world/records/VegasSphereExpression.h"

class DisasterManager;
class EffectManager;
class OrbitCamera;
class Renderer;
class TweenUVs;
namespace City {
class SimpleBuildingBehaviour;
}

OBSERVABLE_ENUM_CLASS(ObservableVegasSphereExpression, VegasSphereExpression);

class VegasSphere : public BindableBehaviour {
 public:
  using Expression = VegasSphereExpression;

  Handle<City::SimpleBuildingBehaviour> building;
  Handle<GameObject> globe;  // carries the face's renderer and the colliders
  Handle<TweenUVs> tweenUVs;
  float damageReactionTime = 2.0f;  // seconds
  Range idleTime{3.0f, 6.0f};       // seconds between idle looks
  ObservableVegasSphereExpression expression{Expression::Smile};
  // The scene's when not set.
  Handle<::DisasterManager> disasterManager;
  Handle<::EffectManager> effectManager;
  Handle<OrbitCamera> orbitCamera;
  float idleTimer = 0.0f;  // game time of the next idle look

  // The face texture offset that turns the face towards the point.
  Vector2 LookAt(const Vector3& position) const;
  // Swaps the ball's collider for the mesh's and stops the face.
  void Dismiss();
  void OnExpressionChanged(Expression value);

  static void DescribeType(Reflect::TypeBuilder<VegasSphere>& t);

 protected:
  void Start() override;
  void Update() override;

 private:
  Renderer* GlobeRenderer() const;
  Vector3 CameraPosition() const;
  void TurnTo(const Vector2& offset);
};
