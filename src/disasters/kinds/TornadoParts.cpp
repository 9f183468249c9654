/*
 * Keeps a tornado's particles in step with its form, speed and size, and lays out the short burst
 * of wind streaks. The view gathers its systems and renderers in Awake where none were set, then
 * recolours itself through an event of the tornado it listens to while enabled; speed and scale
 * are pushed in from outside. The spawner needs one Initialize call, which starts a routine that
 * places the streaks one by one and then destroys its own object.
 */
#include "disasters/kinds/TornadoParts.h"

#include "disasters/kinds/Tornado.h"
#include "disasters/wind/WindStreaks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/util/Helpers.h"
#include "toolkit/effects/EffectManager.h"

// ------------------------------------------------------------------ view

void TornadoView::Awake() {
  if (particleSystems.empty())
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
      particleSystems.emplace_back(p);
  if (particleSystemRenderers.empty())
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) particleSystemRenderers.emplace_back(r);
  if (!viewModel.Get()) viewModel = GetComponentInParent<Tornado>(true);
}

void TornadoView::OnEnable() {
  Tornado* t = viewModel.Get();
  // listenedTo_ marks a live subscription, so a second call adds no second callback.
  if (!t || listenedTo_.Get()) return;
  token_ = t->tornadoType.OnValueChanged.Add([this](const TornadoType& type) { ApplyType(type); });
  listenedTo_ = t;
}

// Unsubscribes from the tornado that was subscribed to, not from viewModel, which can have been
// set to another one since.
void TornadoView::OnDisable() {
  if (Tornado* t = listenedTo_.Get()) t->tornadoType.OnValueChanged.Remove(token_);
  listenedTo_ = nullptr;
}

void TornadoView::ApplyType(TornadoType type) {
  EffectManager* effects = effectManager.Get();
  if (!effects) effects = DependencyLocator::Locate<EffectManager>().Get();
  Color colour;
  if (!effects || !effects->TryGetTornadoColor(type, colour)) return;
  for (const Handle<ParticleSystem>& h : particleSystems)
    if (ParticleSystem* p = h.Get()) {
      // Alpha is the system's own and is kept; only red, green and blue come from the form.
      const float alpha = p->main.startColor.color.a;
      p->main.startColor = Color(colour.r, colour.g, colour.b, alpha);
    }
}

void TornadoView::SetSimulationSpeed(float speed) {
  for (const Handle<ParticleSystem>& h : particleSystems)
    if (ParticleSystem* p = h.Get()) p->main.simulationSpeed = speed;
}

void TornadoView::SetScale(float value) {
  for (const Handle<Renderer>& h : particleSystemRenderers)
    if (Renderer* r = h.Get())
      for (const std::shared_ptr<Material>& m : r->materials()) {
        if (!m) continue;
        Vector4 v = m->GetVector(ScaleProperty);
        // The factor multiplies the current value, so calls compound: 2 and then 1.5 leave the
        // size at 3 times its start.
        v.y *= value;
        m->SetVector(ScaleProperty, v);
      }
}

void TornadoView::DescribeType(Reflect::TypeBuilder<TornadoView>& t) {
  t.Base<Component>();
  t.Field("effectManager", &TornadoView::effectManager);
  t.Field("viewModel", &TornadoView::viewModel);
  t.Field("particleSystems", &TornadoView::particleSystems);
  t.Field("particleSystemRenderers", &TornadoView::particleSystemRenderers);
}

// --------------------------------------------------------- wind spawner

void WindSpawner::Initialize(int category, float radius, float height, const Vector3& direction) {
  if (!windEffectManager.Get()) windEffectManager = DependencyLocator::Locate<WindEffectManager>();
  StartRoutine(SpawnWindSequence(category, radius, height, direction));
}

// The direction is taken by value, because the routine outlives the reference handed to
// Initialize.
Routine WindSpawner::SpawnWindSequence(int category, float radius, float height, Vector3 direction) {
  const int count = baseCount + category;
  float r = Random::value();
  for (int i = 0; i < count; ++i) {
    r = Helpers::ForcedRandom(r, 0.25f);
    const Vector3 d = Quaternion::AngleAxis(r * 360.0f, Vector3::up()) * direction;
    // t climbs from 1/count to 1, so each streak starts higher and further out. With 10 streaks,
    // radius 6, height 20 and a direction of length 1, the fifth has t = 0.5 and starts 0.99 out
    // and 10 up.
    const float t = static_cast<float>(i + 1) / static_cast<float>(count);
    if (WindEffectManager* winds = windEffectManager.Get()) {
      const Vector3 at = transform().position() + d * (t * radius * 0.33f) + Vector3::up() * (t * height);
      if (WindViewModel* streak = winds->SpawnWind(at)) streak->direction = d;
    }
    ++spawned;
    // Divided by count, the waits add up to between 0.125 and 0.375 seconds however many streaks
    // there are.
    co_await WaitForSeconds(Random::Range(0.125f, 0.375f) / static_cast<float>(count));
  }
  // The burst is out: nothing of the spawner is left to do.
  if (GameObject* g = gameObject()) Object::Destroy(g);
}

void WindSpawner::DescribeType(Reflect::TypeBuilder<WindSpawner>& t) {
  t.Base<Component>();
  t.Field("windEffectManager", &WindSpawner::windEffectManager);
  t.Field("baseCount", &WindSpawner::baseCount);
  t.Field("spawned", &WindSpawner::spawned).serialized = false;
}

REGISTER_TYPE(TornadoView)
REGISTER_TYPE(WindSpawner)
