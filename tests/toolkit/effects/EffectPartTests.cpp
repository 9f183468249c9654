// Effect parts, scalable systems and the stack pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Projector.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "toolkit/effects/AudioSourceManager.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/EffectFixture.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/effects/ImpactExplosion.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/ScalableSystem.h"
#include "toolkit/effects/SimplePoolManager.h"
#include "toolkit/effects/TweenSubsystemManager.h"

namespace {

// Builds small object trees, adds effect components to them and steps the engine by hand to see
// when each part is dismissed, deactivated or destroyed. A test usually sets the fields first,
// then calls Initiate or Dismiss, then passes game time with Frame or Run just short of an
// expected end and just beyond it. Where an object is expected to disappear, a Handle taken
// beforehand answers IsAlive, since the raw pointer can't be used afterwards. Tests that need to
// look at a part after its end turn destroy off, so that the end shows as an inactive object
// instead.
class PartTest : public EffectTest {
 protected:
  // An owner under `grandparent` (or at the root) with one child part of kind P.
  template <class P>
  P* PartUnder(GameObject* grandparent, GameObject*& owner) {
    // The owner goes back through the reference, so that a caller can destroy it later and see
    // whether the part goes with it.
    owner = grandparent ? GameObject::CreateChild("Owner", *grandparent) : GameObject::Create("Owner");
    GameObject* g = GameObject::CreateChild("Part", *owner);
    // The particle system is added before its manager, whose particleSystems list is read as
    // filled right after AddComponent in a later test. The 1 s lifetime keeps the wait after a
    // dismissal short.
    if constexpr (std::is_same_v<P, ParticleSystemManager>)
      g->AddComponent<ParticleSystem>()->main.startLifetime = 1.0f;
    if constexpr (std::is_same_v<P, AudioSourceManager>) g->AddComponent<AudioSource>();
    return g->AddComponent<P>();
  }
};

TEST_F(PartTest, ADismissedPartMovesUnderItsGrandparentOnceAndOutlivesItsOwner) {
  GameObject* world = GameObject::Create("World");
  world->transform().SetPosition({5, 0, 0});
  GameObject* owner = nullptr;
  // This call runs before the next line, so owner is already set when it is copied into owners[0].
  // The other three calls write straight into their array slots.
  std::vector<SubsystemManager*> parts = {PartUnder<GeneralSubsystemManager>(world, owner)};
  GameObject* owners[4] = {owner};
  parts.push_back(PartUnder<ParticleSystemManager>(world, owners[1]));
  parts.push_back(PartUnder<TweenSubsystemManager>(world, owners[2]));
  parts.push_back(PartUnder<AudioSourceManager>(world, owners[3]));
  for (size_t i = 0; i < parts.size(); ++i) {
    // With destroy off the parts outlive their wait, so the checks at the end can still read their
    // objects.
    parts[i]->destroy = false;
    // World stands at (5, 0, 0) and the owner at its origin, so this offset puts the part at (5,
    // 1, 0). A move that kept the local position instead of the world one would only match while
    // the owner sits at that origin.
    parts[i]->transform().SetLocalPosition({0, 1, 0});
    parts[i]->Dismiss();
    EXPECT_TRUE(parts[i]->isDismissed) << i;
    EXPECT_EQ(parts[i]->transform().parent(), &world->transform()) << i;
    EXPECT_EQ(parts[i]->transform().position(), Vector3(5, 1, 0)) << i << ": the world placement is kept";
    parts[i]->Dismiss();  // acts once: it does not climb further
    EXPECT_EQ(parts[i]->transform().parent(), &world->transform()) << i;
    // A part that was still a child would be destroyed along with its owner. The Frame after the
    // loop lets the destruction take effect before the parts are checked.
    Object::Destroy(owners[i]);
  }
  Frame();
  for (size_t i = 0; i < parts.size(); ++i) EXPECT_NE(parts[i]->gameObject(), nullptr) << i;
  // 1.2 s is more than the 1 s lifetime of the particle part, so its wait is over too when its
  // object is found still active.
  Run(1.2f);
  // With destroy off, the general part is only deactivated after its wait.
  EXPECT_FALSE(parts[0]->gameObject()->activeSelf());
  EXPECT_TRUE(parts[1]->gameObject()->activeSelf()) << "particles with destroy off stay for good";
}

// The owner has no parent here, so climbing one level leaves the part at the root. The lone part
// has nothing to climb from, yet its dismissal still runs to the end.
TEST_F(PartTest, APartOfARootOwnerBecomesARootAndAPartWithoutParentStays) {
  GameObject* owner = nullptr;
  auto* part = PartUnder<GeneralSubsystemManager>(nullptr, owner);
  Handle<GameObject> partObject(part->gameObject());
  part->Dismiss();
  EXPECT_EQ(part->transform().parent(), nullptr);
  auto* lone = GameObject::Create("Lone")->AddComponent<GeneralSubsystemManager>();
  Handle<GameObject> loneObject(lone->gameObject());
  lone->Dismiss();
  EXPECT_EQ(lone->transform().parent(), nullptr);
  // Neither part has destroy turned off, so both objects are gone within 0.6 s. The check joins
  // them with "or", so one survivor is enough to fail it.
  Run(0.6f);
  EXPECT_FALSE(partObject.IsAlive() || loneObject.IsAlive()) << "both ended after their wait";
}

TEST_F(PartTest, ParticlesWaitTheLongestLifetimeOverTheSpeedAndASpeedOfZeroCountsAsOne) {
  struct Case {
    float lifetime, speed, ends;
  };
  // The expected end is lifetime / speed: 2 / 0.5 = 4 s and 1 / 2 = 0.5 s. A speed of 0 can't
  // divide, so it counts as 1 and 2 / 1 = 2 s remains.
  const Case cases[] = {{2.0f, 0.5f, 4.0f}, {2.0f, 0.0f, 2.0f}, {1.0f, 2.0f, 0.5f}};
  std::vector<Handle<GameObject>> parts;
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Particles");
    auto* p = g->AddComponent<ParticleSystem>();
    p->main.startLifetime = c.lifetime;
    p->main.simulationSpeed = c.speed;
    auto* m = g->AddComponent<ParticleSystemManager>();
    ASSERT_EQ(m->particleSystems.size(), 1u);
    m->Dismiss();
    EXPECT_FALSE(p->emission.enabled);
    EXPECT_FALSE(p->main.loop);
    parts.emplace_back(g);
  }
  float elapsed = 0.0f;
  // Each time lies 0.05 s before one of the ends. At 0.45 all three objects live, at 1.95 the
  // third is gone, and at 3.95 only the first is left.
  for (float t : {0.45f, 1.95f, 3.95f}) {
    // Run takes a span, not a point in time, so only the difference is stepped: 0.45, then 1.5,
    // then 2.0 s.
    Run(t - elapsed);
    elapsed = t;
    for (size_t i = 0; i < parts.size(); ++i)
      EXPECT_EQ(parts[i].IsAlive(), cases[i].ends > t) << "case " << i << " at " << t;
  }
  // This brings the total to 4.05 s, just past the last end at 4 s.
  Run(0.1f);
  for (auto& h : parts) EXPECT_FALSE(h.IsAlive());
}

TEST_F(PartTest, AParticlePartNeverMadeActiveIsDestroyedAtOnce) {
  GameObject* g = GameObject::Create("Dormant");
  // Deactivated before the components are added, the object never wakes them. The dismissal must
  // then work without a running wait, and the object is gone one frame later.
  g->SetActive(false);
  g->AddComponent<ParticleSystem>();
  auto* m = g->AddComponent<ParticleSystemManager>();
  Handle<GameObject> h(g);
  m->Dismiss();
  EXPECT_TRUE(m->isDismissed);
  Frame();
  EXPECT_FALSE(h.IsAlive());
}

TEST_F(PartTest, ASilentSoundPartEndsUndismissedAndAFadeEndsADismissedOne) {
  GameObject* silent = GameObject::Create("Silent");
  silent->AddComponent<AudioSource>()->SetVolume(0.0f);
  silent->AddComponent<AudioSourceManager>();
  Handle<GameObject> s(silent);
  Frame();
  Frame();
  EXPECT_FALSE(s.IsAlive()) << "kept as authored: a sound part at volume 0 ends without being dismissed";

  GameObject* fading = GameObject::Create("Fading");
  fading->AddComponent<AudioSource>()->SetVolume(0.8f);
  auto* f = fading->AddComponent<AudioSourceManager>();
  // Initiate records the current volume as startingVolume, the level from which the fade comes
  // down.
  f->Initiate();
  EXPECT_FLOAT_EQ(f->startingVolume, 0.8f);
  Handle<GameObject> fh(fading);
  f->Dismiss();
  // Half a second halves the volume from 0.8 to 0.4, as an even fade over one second does. One
  // frame of 0.01 s changes it by 0.008, so the tolerance of 0.02 allows for about two frames.
  Run(0.5f);
  EXPECT_TRUE(fh.IsAlive());
  EXPECT_NEAR(fading->GetComponent<AudioSource>()->volume(), 0.4f, 0.02f);
  // 1.05 s have passed in total, so the fade has reached silence and the object has ended.
  Run(0.55f);
  EXPECT_FALSE(fh.IsAlive());

  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<AudioSource>()->SetVolume(0.0f);
  auto* k = kept->AddComponent<AudioSourceManager>();
  k->destroy = false;
  k->disable = false;
  Run(0.1f);
  EXPECT_TRUE(kept->activeSelf()) << "neither destroyed nor disabled: it stays, silent";
}

// A tweened part as a template copy has it: the tween is set before it wakes.
TweenSubsystemManager* TweenPart(const char* name, bool oneShot, ValueTween<float>*& tween) {
  GameObject* g = GameObject::Create(name);
  g->SetActive(false);
  tween = g->AddComponent<ValueTween<float>>();
  tween->duration = 0.5f;
  auto* p = g->AddComponent<TweenSubsystemManager>();
  p->tween = tween;
  p->oneShot = oneShot;
  // The end then shows as a deactivated object, and the returned pointer stays valid for the
  // checks.
  p->destroy = false;
  g->SetActive(true);
  return p;
}

TEST_F(PartTest, ATweenPartEndsWhenItsForwardPlayFinishesOrAfterPlayingBack) {
  ValueTween<float>* t1 = nullptr;
  auto* p1 = TweenPart("OneShot", true, t1);
  GameObject* g1 = p1->gameObject();
  Frame();
  p1->Initiate();
  // 0.6 s outlasts the tween's 0.5 s, so the forward play has finished.
  Run(0.6f);
  EXPECT_FALSE(g1->activeSelf()) << "one-shot: ended by its forward play, never dismissed";

  ValueTween<float>* t2 = nullptr;
  auto* p2 = TweenPart("Shown", false, t2);
  GameObject* g2 = p2->gameObject();
  Frame();
  p2->Initiate();
  Run(0.6f);
  EXPECT_TRUE(g2->activeSelf());
  // A part that is not one-shot stays up after its forward play. Dismissing it plays the tween
  // backwards, and the part ends only when that is done.
  p2->Dismiss();
  EXPECT_EQ(p2->direction, TweenBase::Direction::Reverse);
  // 0.3 s of the 0.5 s backward play have passed: the value is on its way down, below half, but
  // the part must still be active. The next 0.3 s carry it past the end.
  Run(0.3f);
  EXPECT_TRUE(g2->activeSelf());
  EXPECT_LT(t2->last, 0.5f);
  Run(0.3f);
  EXPECT_FALSE(g2->activeSelf());
}

TEST_F(PartTest, AHighlightTakesItsFootprintAndKeepsItsAspectForANonPositiveLength) {
  GameObject* g = GameObject::Create("Highlight");
  auto* projector = g->AddComponent<Projector>();
  auto* h = g->AddComponent<HighlightManager>();
  h->destroy = false;
  // A footprint of 3 by 2 gives the aspect ratio 3 / 2 = 1.5.
  h->Initiate(3, 2);
  EXPECT_NEAR(projector->orthographicSize, 2.03f, 1e-5f);
  EXPECT_FLOAT_EQ(projector->aspectRatio, 1.5f);
  h->Dismiss();
  EXPECT_FALSE(projector->enabled());
  EXPECT_TRUE(h->isDismissed);
  // A second Initiate revives a dismissed highlight: it clears isDismissed and enables the
  // projector again. 4 / 0 would make the aspect infinite, so the 1.5 from the first call stays
  // and a warning is logged.
  h->Initiate(4, 0);
  EXPECT_FALSE(h->isDismissed);
  EXPECT_TRUE(projector->enabled());
  EXPECT_FLOAT_EQ(projector->aspectRatio, 1.5f);
  EXPECT_TRUE(std::isfinite(projector->aspectRatio));
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "the previous one is kept"));
}

TEST_F(PartTest, IntensityFollowsTheCategoryOnceAndIsCached) {
  // The values follow (category - 1) / 4, held between 0 and 1: 2 gives 0.25 and 3 gives 0.5,
  // while 0 would fall to -0.25 and 7 would rise to 1.5.
  const std::pair<int, float> table[] = {{0, 0.0f}, {1, 0.0f}, {2, 0.25f}, {3, 0.5f}, {5, 1.0f}, {7, 1.0f}};
  for (auto [category, expected] : table) {
    auto* s = GameObject::Create("System")->AddComponent<TimedEffect>();
    s->category = category;
    EXPECT_FLOAT_EQ(s->Intensity(), expected) << category;
    // The first read fixed the intensity, so a category must be set before anything asks for it.
    s->category = 5;
    EXPECT_FLOAT_EQ(s->Intensity(), expected) << "cached at the first read";
  }
}

TEST_F(PartTest, ATimedEffectDismissesItsPartsAfterItsDurationAndMaySelfDestruct) {
  GameObject* g = GameObject::Create("Timed");
  auto* part = GameObject::CreateChild("Part", *g)->AddComponent<GeneralSubsystemManager>();
  auto* t = g->AddComponent<TimedEffect>();
  t->duration = 1.0f;
  t->destroySelf = true;
  // The null entry checks that dismissing the list passes over empty slots.
  t->subsystemManagers = {part, nullptr};
  Handle<GameObject> h(g);
  // The duration is 1 s: at 0.9 s nothing has happened yet, and at 1.1 s the part is dismissed and
  // the owner gone.
  Run(0.9f);
  EXPECT_FALSE(part->isDismissed);
  Run(0.2f);
  EXPECT_TRUE(part->isDismissed);
  EXPECT_FALSE(h.IsAlive());
  EXPECT_NE(part->gameObject(), nullptr) << "the dismissed part left the owner before it went";
}

TEST_F(PartTest, AnExplosionScalesItsShockWaveTweensByIntensity) {
  GameObject* g = GameObject::Create("Explosion");
  auto* wave = g->AddComponent<ValueTween<Vector3>>();
  auto* bump = g->AddComponent<ValueTween<float>>();
  auto* light = g->AddComponent<ValueTween<float>>();
  auto* e = g->AddComponent<ImpactExplosion>();
  // Category 1 means intensity 0, so the scale and light ranges give their lower ends, 10 and 3.
  e->category = 1;
  e->shockwaveScaleRange = {10, 50};
  e->shockwaveBumpRange = {48, 96};
  e->lightIntensityRange = {3, 8};
  e->shockwaveTransformTween = wave;
  e->shockwaveBumpTween = bump;
  e->lightTween = light;
  Handle<GameObject> h(g);
  // The explosion applies its values to the tweens in its first frame, so the fields above have to
  // be set before it.
  Frame();
  EXPECT_FLOAT_EQ(wave->duration, 10.0f / 133.0f);
  EXPECT_EQ(wave->to, Vector3(10, 10, 10));
  EXPECT_FLOAT_EQ(bump->duration, 10.0f / 133.0f);
  EXPECT_FLOAT_EQ(bump->from, 0.5f);
  EXPECT_FLOAT_EQ(light->to, 3.0f);
  Run(1.65f);
  EXPECT_FALSE(h.IsAlive());
}

TEST_F(PartTest, ASplashSlowsItsParticlesByTheRootOfItsCategoryAndCategoryZeroByNothing) {
  // The speed is 1 / sqrt(category): 1 / 2 = 0.5 for category 4. Category 0 would divide by zero
  // and takes 1 instead.
  const std::pair<int, float> table[] = {{4, 0.5f}, {1, 1.0f}, {0, 1.0f}};
  for (auto [category, speed] : table) {
    GameObject* g = GameObject::Create("Splash");
    auto* p = g->AddComponent<ParticleSystem>();
    auto* s = g->AddComponent<ImpactSplash>();
    s->category = category;
    s->scaleRange = {1, 3};
    Frame();
    EXPECT_FLOAT_EQ(p->main.simulationSpeed, speed) << category;
    EXPECT_TRUE(std::isfinite(p->main.simulationSpeed));
    // The scale runs from 1 to 3 with the intensity: category 4 has intensity 0.75 and so the
    // scale 1 + 2 * 0.75 = 2.5.
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 1.0f + 2.0f * s->Intensity());
  }
}

TEST_F(PartTest, APoolNamesItsInstancesAndHandsThemOutLastInFirstOut) {
  GameObject& original = Templates::CreateEmpty("Puff");
  auto* pool = GameObject::Create("Pool")->AddComponent<SimplePoolManager>();
  pool->templateObject = &original;
  GameObject* a = pool->Get();
  GameObject* b = pool->Get();
  EXPECT_EQ(a->name(), "Puff(0)");
  EXPECT_EQ(b->name(), "Puff(1)");
  // The release order decides the order of reuse: b goes back last, so the next Get returns b and
  // the one after it a.
  pool->Release(a);
  pool->Release(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(a->transform().parent(), &pool->transform());
  EXPECT_EQ(pool->Get(), b);
  EXPECT_EQ(pool->Get(), a);
  // The count covers instances made, not hand-outs: four calls to Get needed only two objects.
  EXPECT_EQ(pool->instanceCount, 2);
}

TEST_F(PartTest, APoolRefusesADoubleOrForeignReleaseAndSkipsInstancesDestroyedAtRest) {
  GameObject& original = Templates::CreateEmpty("Hit");
  auto* pool = GameObject::Create("Pool")->AddComponent<SimplePoolManager>();
  pool->templateObject = &original;
  GameObject* a = pool->Get();
  pool->Release(a);
  pool->Release(a);
  EXPECT_EQ(pool->restingCount(), 1u) << "a double release would hand one object to two requesters";
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "already at rest"));
  GameObject* stranger = GameObject::Create("Stranger");
  pool->Release(stranger);
  EXPECT_EQ(pool->restingCount(), 1u);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "was not made by the pool"));
  // The pool still lists a when it is destroyed. The next Get must pass over it and make a new
  // instance, named Hit(1) because a had used number 0.
  Object::Destroy(a);
  Frame();
  GameObject* c = pool->Get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name(), "Hit(1)");
  // c is still out, so this makes Hit(2). The absent component is logged as an error, yet the
  // caller receives a usable pointer.
  auto* typed = pool->Get<AudioSource>();
  EXPECT_NE(typed, nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "was not found on Hit(2)"));
}

TEST_F(PartTest, SelfEndingComponentsEndTheirObjects) {
  // A particle effect in a pool raises Release once its particles are gone.
  GameObject* g = GameObject::Create("Effect");
  auto* p = g->AddComponent<ParticleSystem>();
  p->main.loop = false;
  // Emission of 0.2 s plus a lifetime of 0.2 s leaves the effect empty by about 0.4 s. The 0.6 s
  // run goes past that, and the count shows that Release is raised once and not on every later
  // frame.
  p->main.duration = 0.2f;
  p->main.startLifetime = 0.2f;
  auto* e = g->AddComponent<AutoDestructParticleEffect>();
  e->cleanup = EffectCleanupType::Pool;
  int released = 0;
  e->SubscribeRelease([&] { ++released; });
  Run(0.6f);
  EXPECT_EQ(released, 1);
  // An auto-dismiss waits its delay, then dismisses the part on its object.
  GameObject* d = GameObject::Create("Dismissed");
  auto* part = d->AddComponent<GeneralSubsystemManager>();
  // With a delay of 0.3 s, the checks at 0.2 s and 0.4 s lie on either side of the dismissal.
  d->AddComponent<AutoDismissSubsystem>()->delay = 0.3f;
  Run(0.2f);
  EXPECT_FALSE(part->isDismissed);
  Run(0.2f);
  EXPECT_TRUE(part->isDismissed);
  // A linked emitter follows its target down and dismisses at height 0.
  GameObject* piece = GameObject::Create("Piece");
  piece->transform().SetPosition({1, 2, 3});
  GameObject* crumbs = GameObject::Create("Crumbs");
  crumbs->AddComponent<ParticleSystem>();
  auto* particles = crumbs->AddComponent<ParticleSystemManager>();
  auto* link = crumbs->AddComponent<LinkParticleEmitterToObject>();
  link->target = piece;
  link->particleSystemManager = particles;
  Run(0.05f);
  EXPECT_EQ(crumbs->transform().position(), Vector3(1, 2, 3));
  EXPECT_FALSE(particles->isDismissed);
  // Only the height drops to 0, which is what ends the link.
  piece->transform().SetPosition({1, 0, 3});
  Run(0.05f);
  EXPECT_TRUE(particles->isDismissed);
}

}  // namespace
