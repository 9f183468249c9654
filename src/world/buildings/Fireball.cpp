#include "world/buildings/Fireball.h"

#include "disasters/records/FireService.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Templates.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/WorldExtensions.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/records/HydrixSample.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {
// What the probe read, when the component is one. The water library, which
// the world does not link, owns the probe's type information, so it is read
// without the sanitizer's dynamic type check (the type is checked by name).
struct ProbeReading {
  bool valid = false;
  float fluidDepth = 0.0f;
  Vector3 surface;
};

#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("vptr")))
#endif
ProbeReading
ReadProbe(const Component* c) {
  ProbeReading out;
  if (!c) return out;
  const Reflect::TypeInfo* type = Reflect::Registry::FindFor(*c);
  if (!type || type->fullName != "HYDRIX.HydrixSample") return out;
  const auto* probe = static_cast<const HYDRIX::HydrixSample*>(c);
  out.valid = true;
  out.fluidDepth = probe->fluidDepth;
  out.surface = c->transform().position();
  out.surface.y = probe->groundHeight + probe->fluidDepth;
  return out;
}
}  // namespace

void Fireball::Awake() { StartRoutine(LifeSequence()); }

Routine Fireball::LifeSequence() {
  co_await WaitForSeconds(delay);
  DestroySelf();
}

void Fireball::OnCollisionEnter(const Collision& collision) {
  if (ended_ || !collision.gameObject) return;
  const int layer = collision.gameObject->layer();
  using L = Constants::Layers;
  if (layer != static_cast<int>(L::Terrain) && layer != static_cast<int>(L::Building) &&
      layer != static_cast<int>(L::Construction))
    return;
  const WorldBehaviour* world = DependencyLocator::Locate<WorldBehaviour>().Get();
  const ProbeReading probe = ReadProbe(hydrixSample.Get());
  if (probe.valid && probe.fluidDepth > Constants::HydrixErrorMargin) {
    const Vector3 surface = probe.surface;
    if (const GameObject* s = splashTemplate.Get())
      Instantiate(*s, surface, s->transform().rotation(), transform().parent());
    if (::EffectManager* e = DependencyLocator::Locate<::EffectManager>().Get())
      e->RequestEffect(EffectType::Fizzle, surface);
  } else if (IFireService* fire = disasterManager.Get(); fire && world) {
    fire->RequestFire(world->GetTileFromWorldPosition(transform().position()), fuel);
  }
  DestroySelf();
}

void Fireball::DestroySelf() {
  if (ended_) return;
  ended_ = true;
  // The flame is let go where the ball ended and fades out: it stops
  // emitting and goes with its last particle (a looping flame would burn on
  // for ever).
  if (GameObject* flame = particleSystemManager.Get()) {
    flame->transform().SetParent(transform().parent(), true);
    if (auto* part = flame->GetComponent<::ParticleSystemManager>())
      part->Dismiss();
    else
      Object::Destroy(flame);
  }
  Object::Destroy(gameObject());
}

void Fireball::DescribeType(Reflect::TypeBuilder<Fireball>& t) {
  t.Base<Component>();
  t.FullName("City.Fireball");
  t.Property(
      "splashTemplate",
      [](const Fireball& f) {
        const GameObject* g = f.splashTemplate.Get();
        return g ? g->name() : std::string();
      },
      [](Fireball& f, const std::string& n) { f.splashTemplate = n.empty() ? nullptr : Templates::Get(n); });
  t.Field("hydrixSample", &Fireball::hydrixSample);
  t.Field("particleSystemManager", &Fireball::particleSystemManager);
  t.Field("delay", &Fireball::delay);
  t.Field("fuel", &Fireball::fuel);
}

}  // namespace City

REGISTER_TYPE(City::Fireball)
