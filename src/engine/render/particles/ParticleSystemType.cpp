// Authored descriptions of particle systems, their renderer and projectors,
// so that effect templates can be written as data: every module an effect
// tunes, its colours (constant, random between two, gradients) and the
// renderer's look. Values a system cannot run with are refused with the
// field's place.
#include <stdexcept>

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/particles/ParticleSystemRenderer.h"
#include "engine/ui/AssetRef.h"

using Reflect::TypeBuilder;

namespace {
// The particle enumerations predate the described ones; their names are
// given here, where their fields are described.
const Reflect::EnumDescriptionData& ShapeTypes() {
  // The numbers are written out because they have gaps (Sphere is 0, Hemisphere 2, Cone 4), so a
  // value cannot be taken from a name's position in the list. The static is built on the first
  // call and returned again after that.
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemShapeType",
      "Sphere = 0, Hemisphere = 2, Cone = 4, Box = 5, Mesh = 6, Circle = 10, Edge = 12, Rectangle = 18", false);
  return d;
}
}  // namespace

// The parameter is unnamed and its value is never read: its type alone picks the overload, so a
// null pointer of that type is enough to ask for the description. These overloads stand outside
// the unnamed namespace so that other translation units can link to them.
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemShapeType*) { return ShapeTypes(); }
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemSimulationSpace*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemSimulationSpace", "Local = 0, World = 1", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemCollisionType*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemCollisionType", "Planes = 0, World = 1", false);
  return d;
}
// Here 2 is the pair of curves and 3 the pair of constants, whereas in ParticleSystemGradientMode
// 2 is the pair of colours and 3 the pair of gradients, so numbers must not be carried over
// between the two.
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemCurveMode*) {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemCurveMode", "Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3", false);
  return d;
}
// Names and numbers repeat the enum in ParticleSystemRenderer.h by hand. The compiler does not
// compare the text with the enum, so an enumerator added or renumbered there needs the same change
// here; this holds for the blend and sort modes below too.
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemRenderMode*) {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemRenderMode",
      "Billboard = 0, Stretch = 1, HorizontalBillboard = 2, VerticalBillboard = 3, Mesh = 4, None = 5", false);
  return d;
}

const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemGradientMode*) {
  static const auto d = Reflect::ParseEnumDescription(
      "ParticleSystemGradientMode", "Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemStopAction*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemStopAction",
                                                      "None = 0, Disable = 1, Destroy = 2, Callback = 3", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemBlendMode*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemBlendMode", "Alpha = 0, Additive = 1", false);
  return d;
}
const Reflect::EnumDescriptionData& DescribeEnum(ParticleSystemSortMode*) {
  static const auto d = Reflect::ParseEnumDescription("ParticleSystemSortMode", "None = 0, Distance = 1", false);
  return d;
}

namespace {
// A setter for a number that may not be negative.
template <class M, class F>
auto ParticleNonNegative(F M::*member, const char* what) {
  // The lambda keeps the pointer and not a copy of the text, so callers must pass a string that
  // outlives the setter, as the literals below do.
  return [member, what](M& m, F value) {
    // The negated >= also refuses NaN, which a test for value < 0 would let through. Zero passes:
    // a duration of 0 is stored, while -0.5 throws before the assignment and leaves the old value
    // in place.
    if (!(value >= 0)) throw std::invalid_argument(std::string(what) + " must not be negative");
    m.*member = value;
  };
}
template <class M, class F>
auto ParticleGetter(F M::*member) {
  // The return type is deduced as a plain value, so the caller gets a copy, a whole vector for
  // gradient keys, and changing it does not reach the object. Writes have to go through the
  // setter, where the checks are.
  return [member](const M& m) { return m.*member; };
}
}  // namespace

void DescribeType(TypeBuilder<GradientColorKey>& t, GradientColorKey*) {
  t.Field("color", &GradientColorKey::color);
  // A single key's time is not checked here, since its order can be judged only against its
  // neighbours; the gradient's setters check the whole list.
  t.Field("time", &GradientColorKey::time);
}
void DescribeType(TypeBuilder<GradientAlphaKey>& t, GradientAlphaKey*) {
  t.Field("alpha", &GradientAlphaKey::alpha);
  t.Field("time", &GradientAlphaKey::time);
}
namespace {
// A gradient's keys run from time 0 to 1 in order, as its lookup assumes.
template <class Key>
auto ParticleGradientKeys(std::vector<Key> Gradient::*member) {
  // The list is stored only after each key has passed, so a bad key leaves the old keys in place.
  // An empty list passes, as the loop finds nothing to refuse.
  return [member](Gradient& g, const std::vector<Key>& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      // The negated form refuses a NaN time as well. It runs before the order test, which
      // therefore compares only numbers within 0..1.
      if (!(keys[i].time >= 0.0f && keys[i].time <= 1.0f)) throw std::invalid_argument("a key's time lies in 0..1");
      // Equal times are allowed: 0, 0.5, 0.5, 1 is stored, while 0, 0.6, 0.5 throws at the third
      // key.
      if (i > 0 && keys[i].time < keys[i - 1].time) throw std::invalid_argument("the keys must be in time order");
    }
    g.*member = keys;
  };
}
}  // namespace

void DescribeType(TypeBuilder<Gradient>& t, Gradient*) {
  t.Property("colorKeys", ParticleGetter(&Gradient::colorKeys), ParticleGradientKeys(&Gradient::colorKeys));
  t.Property("alphaKeys", ParticleGetter(&Gradient::alphaKeys), ParticleGradientKeys(&Gradient::alphaKeys));
}
void DescribeType(TypeBuilder<MinMaxGradient>& t, MinMaxGradient*) {
  // The mode is stored apart from the values: setting gradient or colorMin leaves it as it was, so
  // data that means another mode has to name it as well. MinMaxCurve below works the same way.
  t.Field("mode", &MinMaxGradient::mode);
  t.Field("color", &MinMaxGradient::color);
  t.Field("colorMin", &MinMaxGradient::colorMin);
  t.Field("gradient", &MinMaxGradient::gradient);
  t.Field("gradientMin", &MinMaxGradient::gradientMin);
}
void DescribeType(TypeBuilder<MinMaxCurve>& t, MinMaxCurve*) {
  t.Field("mode", &MinMaxCurve::mode);
  t.Field("scalar", &MinMaxCurve::scalar);
  t.Field("minScalar", &MinMaxCurve::minScalar);
  t.Field("curve", &MinMaxCurve::curve);
  t.Field("curveMin", &MinMaxCurve::curveMin);
}
// The strings are the names authored data uses and the pointers are the members they reach, so
// renaming a member leaves the data valid, while changing a string breaks templates written with
// the old name.
void DescribeType(TypeBuilder<ParticleSystem::MainModule>& t, ParticleSystem::MainModule*) {
  using M = ParticleSystem::MainModule;
  // This is a property and not a plain field so that its setter can refuse a negative number, as
  // for simulationSpeed and maxParticles. The fields around them are bound straight to their
  // members, with no check in this function.
  t.Property("duration", ParticleGetter(&M::duration), ParticleNonNegative(&M::duration, "duration"));
  t.Field("loop", &M::loop);
  t.Field("prewarm", &M::prewarm);
  t.Field("startDelay", &M::startDelay);
  t.Field("startLifetime", &M::startLifetime);
  t.Field("startSpeed", &M::startSpeed);
  t.Field("startSize", &M::startSize);
  t.Field("startRotation", &M::startRotation);
  t.Field("startColor", &M::startColor);
  t.Field("gravityModifier", &M::gravityModifier);
  t.Field("simulationSpace", &M::simulationSpace);
  t.Property("simulationSpeed", ParticleGetter(&M::simulationSpeed),
             ParticleNonNegative(&M::simulationSpeed, "simulationSpeed"));
  t.Field("useUnscaledTime", &M::useUnscaledTime);
  t.Field("playOnAwake", &M::playOnAwake);
  t.Property("maxParticles", ParticleGetter(&M::maxParticles), ParticleNonNegative(&M::maxParticles, "maxParticles"));
  t.Field("stopAction", &M::stopAction);
}
void DescribeType(TypeBuilder<ParticleSystem::VelocityOverLifetimeModule>& t,
                  ParticleSystem::VelocityOverLifetimeModule*) {
  using V = ParticleSystem::VelocityOverLifetimeModule;
  t.Field("enabled", &V::enabled);
  t.Field("x", &V::x);
  t.Field("y", &V::y);
  t.Field("z", &V::z);
  t.Field("space", &V::space);
}
void DescribeType(TypeBuilder<ParticleSystem::ForceOverLifetimeModule>& t, ParticleSystem::ForceOverLifetimeModule*) {
  using F = ParticleSystem::ForceOverLifetimeModule;
  t.Field("enabled", &F::enabled);
  t.Field("x", &F::x);
  t.Field("y", &F::y);
  t.Field("z", &F::z);
  t.Field("space", &F::space);
}
void DescribeType(TypeBuilder<ParticleSystem::ColorOverLifetimeModule>& t, ParticleSystem::ColorOverLifetimeModule*) {
  t.Field("enabled", &ParticleSystem::ColorOverLifetimeModule::enabled);
  t.Field("color", &ParticleSystem::ColorOverLifetimeModule::color);
}
void DescribeType(TypeBuilder<ParticleSystem::SizeOverLifetimeModule>& t, ParticleSystem::SizeOverLifetimeModule*) {
  t.Field("enabled", &ParticleSystem::SizeOverLifetimeModule::enabled);
  t.Field("size", &ParticleSystem::SizeOverLifetimeModule::size);
}
void DescribeType(TypeBuilder<ParticleSystem::RotationOverLifetimeModule>& t,
                  ParticleSystem::RotationOverLifetimeModule*) {
  t.Field("enabled", &ParticleSystem::RotationOverLifetimeModule::enabled);
  t.Field("z", &ParticleSystem::RotationOverLifetimeModule::z);
}
void DescribeType(TypeBuilder<ParticleSystem::TrailModule>& t, ParticleSystem::TrailModule*) {
  using T = ParticleSystem::TrailModule;
  t.Field("enabled", &T::enabled);
  t.Property("lifetime", ParticleGetter(&T::lifetime), ParticleNonNegative(&T::lifetime, "lifetime"));
  t.Property("minVertexDistance", ParticleGetter(&T::minVertexDistance),
             ParticleNonNegative(&T::minVertexDistance, "minVertexDistance"));
  t.Field("widthOverTrail", &T::widthOverTrail);
  t.Field("colorOverTrail", &T::colorOverTrail);
  t.Field("dieWithParticles", &T::dieWithParticles);
}
void DescribeType(TypeBuilder<ParticleSystem::Burst>& t, ParticleSystem::Burst*) {
  using B = ParticleSystem::Burst;
  t.Field("time", &B::time);
  // A burst of 0 particles is accepted and a negative count throws.
  t.Property("count", ParticleGetter(&B::count), ParticleNonNegative(&B::count, "count"));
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
  // The modules are bound as nested objects with their own descriptions above, so the check on
  // main's duration or the trails' lifetime is made there.
  t.Field("main", &ParticleSystem::main);
  t.Field("emission", &ParticleSystem::emission);
  t.Field("shape", &ParticleSystem::shape);
  t.Field("velocityOverLifetime", &ParticleSystem::velocityOverLifetime);
  t.Field("forceOverLifetime", &ParticleSystem::forceOverLifetime);
  t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
  t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
  t.Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime);
  t.Field("collision", &ParticleSystem::collision);
  t.Field("trails", &ParticleSystem::trails);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
  t.Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed);
  t.Method("Play", &ParticleSystem::Play);
}
void DescribeType(TypeBuilder<ParticleSystemRenderer>& t, ParticleSystemRenderer*) {
  // The base given is Component and not Renderer, so what data needs from Renderer, here
  // sortingOrder and the material, is described below by name.
  t.Base<Component>();
  t.Field("renderMode", &ParticleSystemRenderer::renderMode);
  t.Field("lengthScale", &ParticleSystemRenderer::lengthScale);
  t.Field("velocityScale", &ParticleSystemRenderer::velocityScale);
  // blendMode and texture shape the renderer's own look, so they matter while no material is
  // authored.
  t.Field("blendMode", &ParticleSystemRenderer::blendMode);
  t.Field("sortMode", &ParticleSystemRenderer::sortMode);
  t.Field("sortingOrder", &ParticleSystemRenderer::sortingOrder);
  // The renderer holds shared pointers while data sees references, so the getter wraps and the
  // setter unwraps. This one goes through SetSharedMaterial; trailMaterial and texture are
  // assigned directly.
  t.Property(
      "material", [](const ParticleSystemRenderer& r) { return MaterialRef(r.sharedMaterial()); },
      [](ParticleSystemRenderer& r, const MaterialRef& m) { r.SetSharedMaterial(m.shared()); });
  t.Property(
      "trailMaterial", [](const ParticleSystemRenderer& r) { return MaterialRef(r.trailMaterial); },
      [](ParticleSystemRenderer& r, const MaterialRef& m) { r.trailMaterial = m.shared(); });
  t.Property(
      "texture", [](const ParticleSystemRenderer& r) { return TextureRef(r.texture); },
      [](ParticleSystemRenderer& r, const TextureRef& m) { r.texture = m.shared(); });
}
void DescribeType(TypeBuilder<Projector>& t, Projector*) {
  t.Base<Component>();
  // This property and shadowTexture both write p.material, so whichever is set last wins.
  t.Property(
      "material", [](const Projector& p) { return MaterialRef(p.material); },
      [](Projector& p, const MaterialRef& m) { p.material = m.shared(); });
  // A decal that darkens the ground by the texture's alpha (cracks, scorch
  // marks): the projector's own multiplying material.
  t.Property(
      "shadowTexture",
      [](const Projector& p) { return TextureRef(p.material ? p.material->GetTexture("_ShadowTex") : nullptr); },
      [](Projector& p, const TextureRef& texture) {
        // Each assignment builds a new material instead of changing the current one, so another
        // projector holding the old one keeps its look. An empty reference builds one too, under
        // the name Projector, and does not clear the material.
        auto m = std::make_shared<Material>("Projector/Multiply");
        m->SetName(texture ? texture->name() : "Projector");
        m->SetColor(Color::white());
        // The name must match the one the getter reads, as the projector keeps the texture nowhere
        // else.
        m->SetTexture("_ShadowTex", texture.shared());
        p.material = std::move(m);
      });
  t.Field("nearClipPlane", &Projector::nearClipPlane);
  t.Field("farClipPlane", &Projector::farClipPlane);
  t.Field("fieldOfView", &Projector::fieldOfView);
  t.Field("aspectRatio", &Projector::aspectRatio);
  t.Field("orthographic", &Projector::orthographic);
  t.Field("orthographicSize", &Projector::orthographicSize);
  t.Field("ignoreLayers", &Projector::ignoreLayers);
}

// The three component types are registered by name; the curves, gradients and modules above serve
// as the types of fields and are not registered here.
REGISTER_TYPE(ParticleSystem)
REGISTER_TYPE(ParticleSystemRenderer)
REGISTER_TYPE(Projector)
