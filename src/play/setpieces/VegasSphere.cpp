/*
 * Steers the globe's face by choosing, each frame, one target and one expression. Update takes the
 * first case that applies: recent damage, then the closest disaster, then an idle look when its
 * timer is due. LookAt turns a target's position into a texture offset and TurnTo hands that to
 * the tween, while OnExpressionChanged puts the matching texture on the globe's material. Dismiss
 * ends this by disabling the component.
 */
#include "play/setpieces/VegasSphere.h"

#include "control/camera/OrbitCamera.h"
#include "disasters/kinds/DataPlace.h"
#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/tween/SceneTweens.h"
#include "world/buildings/SimpleBuildingBehaviour.h"

namespace {
constexpr float kVegasShortDirection = 0.00001f;
constexpr float kVegasFullTurn = 360.0f;
}  // namespace

Vector2 VegasSphere::LookAt(const Vector3& position) const {
  const Transform* t = globe.Get() ? &globe->transform() : nullptr;
  const Vector3 from = t ? t->position() : transform().position();
  Vector3 d = position - from;
  if (t) d = t->InverseTransformDirection(d);
  // A target almost on the globe's centre has no usable direction, so it becomes zero and is not
  // scaled up from a tiny length.
  d = d.magnitude() < kVegasShortDirection ? Vector3::zero() : d.normalized();
  const Vector3 up = Vector3::up();
  const Vector3 flat = Vector3::ProjectOnPlane(d, up).normalized();
  const Vector3 axis = Vector3::Cross(up, d).normalized();
  return {Vector3::SignedAngle(Vector3::right(), flat, up) / kVegasFullTurn,
          Vector3::SignedAngle(flat, d, axis) / kVegasFullTurn};
}

Renderer* VegasSphere::GlobeRenderer() const {
  GameObject* g = globe.Get();
  return g ? g->GetComponent<Renderer>() : nullptr;
}

// Falls back from the rig's camera to the rig itself, and then to this object, so callers always
// get a position.
Vector3 VegasSphere::CameraPosition() const {
  const OrbitCamera* rig = orbitCamera.Get();
  if (!rig) return transform().position();
  if (const Camera* camera = rig->camera.Get()) return camera->transform().position();
  return rig->transform().position();
}

void VegasSphere::TurnTo(const Vector2& offset) {
  if (TweenUVs* tween = tweenUVs.Get()) tween->TweenTo(offset, true, TweenBase::Direction::Forward);
}

void VegasSphere::Update() {
  const float now = Time::time();
  const City::SimpleBuildingBehaviour* b = building.Get();
  // No damage counts during the first damageReactionTime seconds of the game. Otherwise a last
  // damage time of 0 would pass as recent: at 1 s, 1 - 0 is less than 2.
  if (b && now > damageReactionTime && now - b->LastDamageTime() < damageReactionTime) {
    TurnTo(LookAt(CameraPosition()));
    expression.SetValue(Expression::Frown);
    return;
  }
  const Vector3 at = globe.Get() ? globe->transform().position() : transform().position();
  if (const ::DisasterManager* disasters = disasterManager.Get())
    if (const Disaster* closest = disasters->GetClosestAny(at)) {
      TurnTo(LookAt(closest->transform().position()));
      expression.SetValue(Expression::Ooo);
      return;
    }
  // The two cases above return without moving idleTimer, so an idle look that fell due meanwhile
  // happens as soon as they end.
  if (now < idleTimer) return;
  TurnTo({Random::Range(0.0f, 1.0f), Random::Range(-0.15f, 0.05f)});
  idleTimer = now + idleTime.Random();
  // The integer range leaves out its upper bound, so the values drawn are 0, 1 and 2.
  expression.SetValue(static_cast<Expression>(Random::Range(0, 3)));
}

void VegasSphere::OnExpressionChanged(Expression value) {
  Renderer* renderer = GlobeRenderer();
  const ::EffectManager* effects = effectManager.Get();
  TextureRef face;
  // Without a renderer or a texture for the value, the globe keeps the face it has.
  if (!renderer || !effects || !effects->TryGetExpressionTexture(value, face)) return;
  const std::shared_ptr<Material> material = renderer->material();
  if (!material) return;
  // The same texture goes into the colour and the emission slot, so the glow matches the visible
  // face.
  material->SetTexture("_MainTex", face.shared());
  material->SetTexture("_EmissionMap", face.shared());
}

void VegasSphere::Dismiss() {
  if (GameObject* g = globe.Get()) {
    if (SphereCollider* ball = g->GetComponent<SphereCollider>()) Object::Destroy(ball);
    if (MeshCollider* mesh = g->GetComponent<MeshCollider>()) mesh->SetEnabled(true);
  }
  SetEnabled(false);
}

void VegasSphere::Start() {
  // Only handles left empty are searched for, so a reference set on the component wins.
  if (!disasterManager) disasterManager = FindFirstObjectOfType<::DisasterManager>();
  if (!effectManager) effectManager = FindFirstObjectOfType<::EffectManager>();
  if (!orbitCamera) orbitCamera = FindFirstObjectOfType<OrbitCamera>();
  const std::string where = DataPlace(*this);
  if (!GlobeRenderer()) Log::Error("{0}: VegasSphere.globe has no renderer; the globe shows no face", where);
  TextureRef face;
  const ::EffectManager* effects = effectManager.Get();
  // A trial lookup for the error message alone; the texture found is not applied here.
  if (!effects || !effects->TryGetExpressionTexture(Expression::Smile, face))
    Log::Error("{0}: VegasSphere.effectManager holds no face textures; the globe keeps its own", where);
  // The first idle look waits the longest interval, 6 s with the default range.
  idleTimer = Time::time() + idleTime.max;
}

void VegasSphere::DescribeType(Reflect::TypeBuilder<VegasSphere>& t) {
  t.Base<BindableBehaviour>();
  t.Field("building", &VegasSphere::building);
  t.Field("globe", &VegasSphere::globe);
  t.Field("tweenUVs", &VegasSphere::tweenUVs);
  t.Field("damageReactionTime", &VegasSphere::damageReactionTime);
  t.Field("idleTime", &VegasSphere::idleTime);
  t.Field("expression", &VegasSphere::expression);
  t.Field("disasterManager", &VegasSphere::disasterManager);
  t.Field("effectManager", &VegasSphere::effectManager);
  t.Field("orbitCamera", &VegasSphere::orbitCamera);
  t.Field("idleTimer", &VegasSphere::idleTimer);
  t.Method("Dismiss", &VegasSphere::Dismiss);
  t.Method("OnExpressionChanged", &VegasSphere::OnExpressionChanged, Reflect::Access::Private);
}

REGISTER_TYPE(ObservableVegasSphereExpression)
REGISTER_TYPE(VegasSphere)
