/*
 * SetUp lets the base fixture make its manager and recorder, then edits two tables, the effect
 * templates and the disaster templates, and rebuilds each one. The disaster entries come from
 * builder methods that each assemble an object with its components and children and return a
 * reference, whose address goes into the table. Tests then create a disaster through the manager
 * with SpawnKind and collect the running ones with Live.
 */
#pragma once
// The disaster fixture with the real earthquake, bolt, rain and flood in
// place of the test kinds, a fireball template, a discharge effect that is
// the real one, and a defense registry: templates built here with short,
// fixed tuning so that tests can count seconds.
#include "../DisasterFixture.h"
#include "../RecordingShake.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/kinds/DisperseElectricity.h"
#include "disasters/kinds/Earthquake.h"
#include "disasters/kinds/EarthquakeFaultLine.h"
#include "disasters/kinds/EarthquakeWater.h"
#include "disasters/kinds/Flood.h"
#include "disasters/kinds/Lightning.h"
#include "disasters/kinds/Rain.h"
#include "engine/physics/SphereCollider.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/records/HydrixSample.h"
#include "world/buildings/Fireball.h"

// A derived fixture that overrides SetUp must call this one before using the builders, because
// they read recorder and obstacles.
class KindsTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    for (EffectType t : {EffectType::Tsunami, EffectType::Sparkles, EffectType::SimpleHit}) recorder->Template(t);
    // Authored active, as a collapsing building wakes it by asking for it.
    GameObject& discharge = Templates::CreateEmpty("TestDischarge");
    discharge.AddComponent<EffectMark>()->type = EffectType::DisperseElectricity;
    discharge.AddComponent<DisperseElectricity>()->scaleRange = Range(1.0f, 3.0f);
    auto& effects = recorder->service->effectTemplates;
    // The old entry goes first so that the key does not appear twice, and Build comes last so that
    // it works from the finished list.
    std::erase_if(effects.entries, [](const auto& e) { return e.key == EffectType::DisperseElectricity; });
    effects.entries.push_back({EffectType::DisperseElectricity, &discharge});
    effects.Build("test");
    manager->fireballTemplate = Templates::Get("Fireball");
    // This must come before QuakeTemplate runs, which copies the pointer into the quake; any later
    // and the quake would hold null.
    obstacles = GameObject::Create("Obstacles")->AddComponent<ObstacleManager>();
    auto& entries = manager->disasterTemplates.entries;
    // Entries of other kinds from the base fixture stay in the table; Flood is appended without an
    // erase.
    std::erase_if(entries, [](const auto& e) {
      return e.key == DisasterType::Earthquake || e.key == DisasterType::Lightning || e.key == DisasterType::Rain;
    });
    entries.push_back({DisasterType::Earthquake, &QuakeTemplate()});
    entries.push_back({DisasterType::Lightning, &BoltTemplate()});
    entries.push_back({DisasterType::Rain, &RainTemplate()});
    entries.push_back({DisasterType::Flood, &FloodTemplate()});
    manager->disasterTemplates.Build("test");
  }

  GameObject& QuakeTemplate() {
    GameObject& g = Templates::CreateEmpty("TestQuake");
    g.AddComponent<SphereCollider>()->SetTrigger(true);
    auto* q = g.AddComponent<Earthquake>();
    GameObject* crack = GameObject::CreateChild("Crack", g);
    q->faultLineSubsystem = crack->AddComponent<EarthquakeFaultLineSubsystemManager>();
    GameObject* water = GameObject::CreateChild("Water", g);
    auto* modifier = water->AddComponent<HYDRIX::HydrixModifier>();
    // Switched off in the template, so the modifier stays idle until something enables it.
    modifier->SetEnabled(false);
    auto* part = water->AddComponent<EarthquakeFluidSubsystemManager>();
    part->hydrixModifier = modifier;
    part->effectManager = recorder->service;
    q->fluidSubsystem = part;
    GameObject& shake = Templates::CreateEmpty("TestShake");
    shake.SetActive(false);
    shake.AddComponent<RecordingShake>();
    q->cameraShakeTemplate = &shake;
    q->effectManager = recorder->service;
    q->obstacleManager = obstacles;
    q->scaleRange = Range(4.0f, 8.0f);  // radius 4 .. 8 for a unit sphere
    // Equal ends leave a range nothing to choose from: the quake lasts 2 seconds with a period of
    // 0.5, so 2 / 0.5 = 4 periods fit into it.
    q->durationRange = Range(2.0f, 2.0f);
    q->periodRange = Range(0.5f, 0.5f);
    q->forceRange = Range(10.0f, 10.0f);
    q->damageRange = Range(10.0f, 10.0f);
    // The curve is flat at 1 from time 0 to 1, so scaling by it leaves a value such as the force
    // of 10 unchanged.
    q->strengthDistribution = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    q->randomHits = false;
    return g;
  }
  GameObject& BoltTemplate() {
    GameObject& g = Templates::CreateEmpty("TestBolt");
    auto* b = g.AddComponent<Lightning>();
    GameObject* cloud = GameObject::CreateChild("Cloud", g);
    // The offset is local to the root, so the cloud hangs Height above wherever the bolt is
    // placed.
    cloud->transform().SetLocalPosition(Vector3(0, Lightning::Height, 0));
    b->cloudEffectSubsystem = cloud->AddComponent<ParticleSystemManager>();
    GameObject* probe = GameObject::CreateChild("Probe", g);
    b->hydrixSample = probe->AddComponent<HYDRIX::HydrixSample>();
    b->effectManager = recorder->service;
    GameObject& fizzle = Templates::CreateEmpty("TestNeutralised");
    fizzle.SetActive(false);
    b->neutralizedStrikeTemplate = &fizzle;
    return g;
  }
  GameObject& RainTemplate() {
    GameObject& g = Templates::CreateEmpty("TestRain");
    auto* r = g.AddComponent<Rain>();
    // Each effect is an inactive child with its particle system one level further down, so nothing
    // shows until the child is activated.
    for (int i = 0; i < 3; ++i) {
      GameObject* e = GameObject::CreateChild("Rain" + std::to_string(i), g);
      e->SetActive(false);
      r->effectsManagers.emplace_back(e->AddComponent<ParticleSystemManager>());
      GameObject::CreateChild("Drops", *e)->AddComponent<ParticleSystem>();
    }
    r->scaleRange = Range(10.0f, 30.0f);
    r->durationRange = Range(10.0f, 10.0f);
    return g;
  }
  GameObject& FloodTemplate() {
    GameObject& g = Templates::CreateEmpty("TestFlood");
    auto* f = g.AddComponent<Flood>();
    // Here the modifier sits on the root beside the Flood and is left enabled, unlike the quake's,
    // which has its own child.
    f->hydrixModifier = g.AddComponent<HYDRIX::HydrixModifier>();
    f->waterStrengthRange = Range(10.0f, 50.0f);
    f->waterRadiusRange = Range(2.5f, 6.5f);
    // The curve returns its own time, so a quarter of the way through it gives 0.25, which makes
    // expected values easy to work out.
    f->animationCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    return g;
  }
  // The result is null when the manager returns null or a disaster that is not a T, so tests
  // should check it before use.
  template <class T>
  T* SpawnKind(DisasterType t, int category, const Vector3& at) {
    return dynamic_cast<T*>(manager->SpawnDisaster(t, category, at, Vector3::up(), false));
  }
  // The type is compared as well as the class, since one class could serve several disaster types.
  // The pointers are not owned by the caller.
  template <class T>
  std::vector<T*> Live(DisasterType t) const {
    std::vector<T*> out;
    for (T* d : FindObjectsOfType<T>(false))
      if (d->IsLive() && d->DisasterType() == t) out.push_back(d);
    return out;
  }

  ObstacleManager* obstacles = nullptr;
};
