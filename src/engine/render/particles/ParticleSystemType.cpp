// Authored descriptions of particle systems, their renderer and projectors,
// so that effect templates can be written as data. Only the modules that
// effects tune are described; the others keep their defaults.
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemRenderer.h"
#include "engine/ui/AssetRef.h"

using Reflect::TypeBuilder;

namespace {
// The particle enumerations predate the described ones; their names are
// given here, where their fields are described.
const Reflect::EnumDescriptionData& ShapeTypes() {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemShapeType",
      "Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Mesh = 6, Circle = 10, Edge = 12, Rectangle = 18", false);
  return d;
}
}  // namespace

const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemShapeType*) { return ShapeTypes(); }
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemSimulationSpace*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemSimulationSpace", "Local = 0, World = 1", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemCollisionType*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemCollisionType", "Planes = 0, World = 1", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemCurveMode*) {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemCurveMode", "Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemRenderMode*) {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemRenderMode",
      "Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4, None = 5", false);
  return d;
}

void DescribeType(TypeBuilder<MinMaxCurve>& t, MinMaxCurve*) {
  t.Field("mode", &MinMaxCurve::mode);
  t.Field("scalar", &MinMaxCurve::scalar);
  t.Field("minScalar", &MinMaxCurve::minScalar);
  t.Field("curve", &MinMaxCurve::curve);
  t.Field("curveMin", &MinMaxCurve::curveMin);
}
void DescribeType(TypeBuilder<ParticleSystem::MainModule>& t, ParticleSystem::MainModule*) {
  using M = ParticleSystem::MainModule;
  t.Field("duration", &M::duration);
  t.Field("loop", &M::loop);
  t.Field("prewarm", &M::prewarm);
  t.Field("startDelay", &M::startDelay);
  t.Field("startLifetime", &M::startLifetime);
  t.Field("startSpeed", &M::startSpeed);
  t.Field("startSize", &M::startSize);
  t.Field("startRotation", &M::startRotation);
  t.Field("gravityModifier", &M::gravityModifier);
  t.Field("simulationSpace", &M::simulationSpace);
  t.Field("simulationSpeed", &M::simulationSpeed);
  t.Field("useUnscaledTime", &M::useUnscaledTime);
  t.Field("playOnAwake", &M::playOnAwake);
  t.Field("maxParticles", &M::maxParticles);
}
void DescribeType(TypeBuilder<ParticleSystem::Burst>& t, ParticleSystem::Burst*) {
  using B = ParticleSystem::Burst;
  t.Field("time", &B::time);
  t.Field("count", &B::count);
  t.Field("cycleCount", &B::cycleCount);
  t.Field("repeatInterval", &B::repeatInterval);
}
void DescribeType(TypeBuilder<ParticleSystem::EmissionModule>& t, ParticleSystem::EmissionModule*) {
  using E = ParticleSystem::EmissionModule;
  t.Field("enabled", &E::enabled);
  t.Field("rateOverTime", &E::rateOverTime);
  t.Field("rateOverDistance", &E::rateOverDistance);
  t.Field("bursts", &E::bursts);
}
void DescribeType(TypeBuilder<ParticleSystem::ShapeModule>& t, ParticleSystem::ShapeModule*) {
  using S = ParticleSystem::ShapeModule;
  t.Field("enabled", &S::enabled);
  t.Field("shapeType", &S::shapeType);
  t.Field("radius", &S::radius);
  t.Field("angle", &S::angle);
  t.Field("arc", &S::arc);
  t.Field("position", &S::position);
  t.Field("rotation", &S::rotation);
  t.Field("scale", &S::scale);
  t.Field("randomDirectionAmount", &S::randomDirectionAmount);
}
// Sprays that put things out need to hear what they hit.
void DescribeType(TypeBuilder<ParticleSystem::CollisionModule>& t, ParticleSystem::CollisionModule*) {
  using C = ParticleSystem::CollisionModule;
  t.Field("enabled", &C::enabled);
  t.Field("type", &C::type);
  t.Field("dampen", &C::dampen);
  t.Field("bounce", &C::bounce);
  t.Field("lifetimeLoss", &C::lifetimeLoss);
  t.Field("minKillSpeed", &C::minKillSpeed);
  t.Field("radiusScale", &C::radiusScale);
  t.Field("collidesWith", &C::collidesWith);
  t.Field("sendCollisionMessages", &C::sendCollisionMessages);
}
void DescribeType(TypeBuilder<ParticleSystem>& t, ParticleSystem*) {
  t.Base<Component>();
  t.Field("main", &ParticleSystem::main);
  t.Field("emission", &ParticleSystem::emission);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("collision", &ParticleSystem::collision);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
  t.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
  t.Method("Play", &ParticleSystem::Play);
}
void DescribeType(TypeBuilder<ParticleSystemRenderer>& t, ParticleSystemRenderer*) {
  t.Base<Component>();
  t.Field("renderMode", &ParticleSystemRenderer::renderMode);
  t.Field("lengthScale", &ParticleSystemRenderer::lengthScale);
  t.Field("velocityScale", &ParticleSystemRenderer::velocityScale);
  t.Property(
      "material", [](const ParticleSystemRenderer& r) { return MaterialRef(r.sharedMaterial()); },
      [](ParticleSystemRenderer& r, const MaterialRef& m) { r.SetSharedMaterial(m.shared()); });
}
void DescribeType(TypeBuilder<Projector>& t, Projector*) {
  t.Base<Component>();
  t.Property(
      "material", [](const Projector& p) { return MaterialRef(p.material); },
      [](Projector& p, const MaterialRef& m) { p.material = m.shared(); });
  t.Field("nearClipPlane", &Projector::nearClipPlane);
  t.Field("farClipPlane", &Projector::farClipPlane);
  t.Field("fieldOfView", &Projector::fieldOfView);
  t.Field("aspectRatio", &Projector::aspectRatio);
  t.Field("orthographic", &Projector::orthographic);
  t.Field("orthographicSize", &Projector::orthographicSize);
  t.Field("ignoreLayers", &Projector::ignoreLayers);
}

REGISTER_TYPE(ParticleSystem)
REGISTER_TYPE(ParticleSystemRenderer)
REGISTER_TYPE(Projector)
