// The effect service: requests, pools, pins, popups, sounds.
#include <gtest/gtest.h>

#include <set>

#include "disasters/records/FactoryStartup.h"
#include "disasters/records/ILightningRod.h"
#include "disasters/records/IObstacle.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/platform/QualitySettings.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Templates.h"
#include "play/records/ArcadePopupScale.h"
#include "toolkit/effects/AutoDestruct.h"
#include "toolkit/effects/EffectFixture.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/OneOffSoundEffect.h"
#include "toolkit/effects/ParticleSystemManager.h"
#include "toolkit/effects/WorldspacePopup.h"
#include "water/records/HydrixModifierRecord.h"

namespace {

// A defense of the given interface, standing where its object stands.
template <class Interface>
class ObstacleOf : public Component, public Interface {
 public:
  ::DisasterType type = ::DisasterType::Meteor;
  // Public fields let a test set up the defense directly, while the service reads them only
  // through the interface.
  float integrity = 1.0f;
  Vector3 Position() const override { return this->transform().position(); }
  ::DisasterType DisasterType() const override { return type; }
  float InfluenceRadius() const override { return 6.5f; }
  float Integrity() const override { return integrity; }
  bool Disabled() const override { return false; }
  // The damage calls do nothing, because these tests only place, activate and pin defenses.
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, DamageType) override {}
  void Destroy(const Vector3&) override {}
};

using Obstacle = ObstacleOf<IObstacle>;

// A defense that also has a top, needed because a lightning pin is placed from the pinnacle and
// not from the base.
class Rod : public ObstacleOf<ILightningRod> {
 public:
  // 20 units above the base. The lightning case expects its pin at 14.5, which is 5.5 below this
  // point.
  Vector3 PinnaclePosition() const override { return transform().position() + Vector3(0, 20, 0); }
  void Strike(int) override {}
};

// Combines a defense with a startup delay on one component, so that the teleport test can see the
// delay being set to 0.
class TreeClearer : public Obstacle, public FactoryStartup {};

// Its presence in the scene, with a maxPopupScale, is what switches popup texts to scaling their
// size tween.
class Arcade : public Component, public ArcadePopupScale {};

// The water library's modifier as the toolkit sees it.
class Modifier : public Component, public HYDRIX::HydrixModifierRecord {};

// A release source for pooled templates.
class Poolable : public Component, public IPoolable {
 public:
  // Tests invoke this event themselves to play the part of an effect that has finished.
  Event<> Release;
  EventToken SubscribeRelease(std::function<void()> h) override { return Release.Add(std::move(h)); }
  void UnsubscribeRelease(EventToken t) override { Release.Remove(t); }
};

// Gives each test an EffectManager and helpers that register the templates it needs. Templates are
// entered per test, so a type that was not registered can be used to check the error paths.
class ServiceTest : public EffectTest {
 protected:
  // The service is created after the base fixture has run its frame, so it has not had a first
  // frame of its own when a test begins. Several tests count on that, because instances made until
  // then stand at the scene root.
  void SetUp() override {
    EffectTest::SetUp();
    service = GameObject::Create("Effects")->AddComponent<EffectManager>();
  }
  // Registers an empty template under the type and returns it, so that the test can add components
  // before the first request copies it.
  GameObject& Template(EffectType type, const std::string& name) {
    GameObject& t = Templates::CreateEmpty("ServiceTest/" + name);
    service->effectTemplates.TryAdd(type, &t);
    return t;
  }
  // Adds the release source through which the service learns that an instance may go back to its
  // pool.
  GameObject& PooledTemplate(EffectType type, const std::string& name) {
    GameObject& t = Template(type, name);
    t.AddComponent<Poolable>();
    return t;
  }
  // Builds a popup text that returns to its pool when it has played. With sizeTween it also gets a
  // tween towards (100, 40), linked as the popup's graphicTween.
  GameObject& PopupTextTemplate(bool sizeTween = false) {
    GameObject& t = Template(EffectType::PopupText, "PopupText");
    if (sizeTween) t.AddComponent<ValueTween<Vector2>>()->to = Vector2(100, 40);
    auto* popup = t.AddComponent<WorldspacePopupText>();
    popup->cleanup = EffectCleanupType::Pool;
    if (sizeTween) popup->graphicTween = t.GetComponent<ValueTween<Vector2>>();
    t.SetActive(false);
    return t;
  }
  // Works only on instances of a PooledTemplate: without a Poolable the lookup has no component to
  // raise the event on.
  static void ReleaseInstance(GameObject* g) { g->GetComponent<Poolable>()->Release.Invoke(); }
  EffectManager* service = nullptr;
};

TEST_F(ServiceTest, OnlyFiveTypesArePooled) {
  std::set<EffectType> pooled;
  // Walks through all values of the enum, so a type that is pooled by mistake is caught as well as
  // one that is left out.
  for (EffectType t : Reflect::EnumValues<EffectType>())
    if (EffectManager::IsPooled(t)) pooled.insert(t);
  EXPECT_EQ(pooled, (std::set<EffectType>{EffectType::SmokePuff, EffectType::Splash, EffectType::PopupText,
                                          EffectType::LeafBurst, EffectType::SimpleHit}));
}

TEST_F(ServiceTest, PooledInstancesComeBackLastInFirstOutAndADoubleReleaseIsRefused) {
  PooledTemplate(EffectType::Splash, "Splash");
  GameObject* a = service->RequestEffect(EffectType::Splash);
  GameObject* b = service->RequestEffect(EffectType::Splash);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  ReleaseInstance(a);
  ReleaseInstance(b);
  EXPECT_FALSE(a->activeSelf());
  // b is already at rest. Accepting it again would list it twice and hand the same object to two
  // requesters.
  ReleaseInstance(b);
  EXPECT_EQ(service->RestingCount(EffectType::Splash), 2u) << "b is at rest once";
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "already at rest in the Splash pool"));
  // b was released last and so comes out first. Both requests are served from the pool, which is
  // then empty.
  EXPECT_EQ(service->RequestEffect(EffectType::Splash), b);
  EXPECT_EQ(service->RequestEffect(EffectType::Splash), a);
  // Each instance was subscribed once: one release puts it back once.
  ReleaseInstance(a);
  EXPECT_EQ(service->RestingCount(EffectType::Splash), 1u);
  // An instance destroyed at rest is skipped.
  Object::Destroy(a);
  Frame();
  GameObject* c = service->RequestEffect(EffectType::Splash);
  EXPECT_NE(c, nullptr);
  // b is still handed out and a is destroyed, so c has to be a new instance.
  EXPECT_NE(c, b);
}

TEST_F(ServiceTest, NewAndReusedInstancesStandAtTheRequestedPlacementUnderAMovedService) {
  GameObject& t = PooledTemplate(EffectType::SimpleHit, "Hit");
  // The template's own offset counts on top of the requested point: (4, 0, 4) plus (0, 1, 0) gives
  // the expected (4, 1, 4).
  t.transform().SetLocalPosition({0, 1, 0});
  t.transform().SetLocalScale({2, 2, 2});
  // The service is moved, turned and scaled so that a placement taken as local to it would land
  // somewhere else.
  service->transform().SetPosition({10, 5, -3});
  service->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  service->transform().SetLocalScale({3, 3, 3});
  Frame();  // the service's first frame: it becomes the parent of its instances
  const Quaternion turn = Quaternion::Euler(0, 30, 0);
  GameObject* fresh = service->RequestEffect(EffectType::SimpleHit, {4, 0, 4}, turn);
  EXPECT_EQ(fresh->transform().parent(), &service->transform());
  EXPECT_LT(Vector3::Distance(fresh->transform().position(), Vector3(4, 1, 4)), 1e-4f);
  EXPECT_LT(Quaternion::Angle(fresh->transform().rotation(), turn), 0.01f);
  // The same request is repeated on a reused instance, because placing an object taken from the
  // pool must give the same result as placing a new copy.
  ReleaseInstance(fresh);
  GameObject* reused = service->RequestEffect(EffectType::SimpleHit, {4, 0, 4}, turn);
  ASSERT_EQ(reused, fresh);
  EXPECT_EQ(reused->transform().parent(), &service->transform());
  EXPECT_LT(Vector3::Distance(reused->transform().position(), Vector3(4, 1, 4)), 1e-4f);
  EXPECT_LT(Quaternion::Angle(reused->transform().rotation(), turn), 0.01f);
  // The local scale remains the template's 2 even though the parent is scaled by 3; only position
  // and rotation are corrected for the parent.
  EXPECT_EQ(reused->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(ServiceTest, AnAllZeroRotationTakesTheTemplatesAndIdentityIsIdentity) {
  GameObject& t = Template(EffectType::Fizzle, "Fizzle");
  t.transform().SetRotation(Quaternion::Euler(0, 45, 0));
  // Without a rotation argument the template's 45 degrees apply. An identity passed explicitly is
  // a real request and must not be mistaken for the omitted one.
  GameObject* a = service->RequestEffect(EffectType::Fizzle, Vector3::zero());
  GameObject* b = service->RequestEffect(EffectType::Fizzle, Vector3::zero(), Quaternion::identity());
  EXPECT_LT(Quaternion::Angle(a->transform().rotation(), Quaternion::Euler(0, 45, 0)), 0.01f);
  EXPECT_LT(Quaternion::Angle(b->transform().rotation(), Quaternion::identity()), 0.01f);
}

TEST_F(ServiceTest, MissingTemplatesAndPoolablesAreReported) {
  // No template has been registered yet, which gives a different message from the one below, where
  // the dictionary has an entry but none for Smoke.
  EXPECT_EQ(service->RequestEffect(EffectType::Smoke), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "was not set up; no Smoke is made"));
  Template(EffectType::Fog, "Fog");
  EXPECT_EQ(service->RequestEffect<ParticleSystem>(EffectType::Smoke), nullptr);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Smoke has no entry in the effect template dictionary"));
  // LeafBurst is a pooled type, but this template has no release source. The instance is handed
  // out all the same, with a warning, as nothing could tell the service to take it back.
  Template(EffectType::LeafBurst, "Leaves");
  GameObject* g = service->RequestEffect(EffectType::LeafBurst);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "No poolable component found on " + g->name()));
  // Smoke still has no template, so the typed request answers with an empty list instead of
  // failing.
  EXPECT_TRUE(service->RequestSmoke(Vector3::zero(), 2, 2).empty());
}

TEST_F(ServiceTest, PinsStandAboveTheirDefenseByDisasterType) {
  GameObject& pin = Template(EffectType::PopupPin, "Pin");
  pin.AddComponent<WorldspacePopup>();
  struct Case {
    DisasterType type;
    bool rod;
    Vector3 expected;
  };
  // The defense stands at height 0, so the y value is the pin's offset for its type. A lightning
  // rod is measured from its pinnacle, 20 - 5.5 = 14.5. The last case has the lightning type
  // without being a rod: it falls back to the base and logs a warning.
  const Case cases[] = {
      {DisasterType::Earthquake, false, {10, 1.5f, 4}}, {DisasterType::Tornado, false, {10, 4.5f, 4}},
      {DisasterType::Rain, false, {10, 3, 4}},          {DisasterType::Lightning, true, {10, 14.5f, 4}},
      {DisasterType::Meteor, false, {10, 0, 4}},        {DisasterType::Lightning, false, {10, 0, 4}}};
  for (const Case& c : cases) {
    GameObject* g = GameObject::Create("Defense");
    g->transform().SetPosition({10, 0, 4});
    IObstacle* o = nullptr;
    if (c.rod) {
      Rod* rod = g->AddComponent<Rod>();
      rod->type = c.type;
      o = rod;
    } else {
      Obstacle* plain = g->AddComponent<Obstacle>();
      plain->type = c.type;
      o = plain;
    }
    WorldspacePopup* popup = service->RequestPin(*o);
    ASSERT_NE(popup, nullptr);
    EXPECT_LT(Vector3::Distance(popup->transform().position(), c.expected), 1e-4f) << Reflect::EnumName(c.type);
  }
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "is no lightning rod"));
}

// Collects the popup texts that stand at the scene root, resting ones included. Popups made after
// the service's first frame are its children and would not be found here.
std::vector<WorldspacePopupText*> RootPopups(EffectManager& service) {
  std::vector<WorldspacePopupText*> out;
  for (GameObject* root : service.gameObject()->scene()->GetRootGameObjects())
    if (auto* p = root->GetComponent<WorldspacePopupText>()) out.push_back(p);
  return out;
}

TEST_F(ServiceTest, FiveQueuedPopupsShowAtOnceThenNextFrameThenSteppedApart) {
  PopupTextTemplate();
  // All five are queued before a frame passes: the first is shown at once and four are left
  // waiting.
  for (int i = 0; i < 5; ++i) service->QueuePopup("+" + std::to_string(i), {0, 0, 0});
  // -1 marks a popup that has not been shown yet, so the loop below stores only the first moment
  // for each.
  std::vector<float> shownAt(5, -1.0f);
  const float start = Time::time();
  // Before the service's first frame its instances stand at the root, in order.
  std::vector<WorldspacePopupText*> all = RootPopups(*service);
  ASSERT_EQ(all.size(), 5u);
  for (float t = 0.0f; t < 1.0f; t += 0.01f) {
    // Looking before the frame is stepped catches the popup shown at time 0. A direction of
    // Reverse is taken as the sign that a popup has been shown.
    for (size_t i = 0; i < all.size(); ++i)
      if (shownAt[i] < 0.0f && all[i]->direction == TweenBase::Direction::Reverse) shownAt[i] = Time::time() - start;
    Frame(0.01f);
  }
  // The first at once, the second on the next frame, then 0.25 − 0.01 × waiting apart
  // (a wait resumes on the first frame at or past its end).
  const float expectedGap[] = {0.0f, 0.01f, 0.22f, 0.23f, 0.24f};
  // Each hold is 2.5 - 0.1 × the popups still waiting. The second leaves three behind it and gets
  // 2.2, the next ones 2.3 and 2.4, and the last, with nobody waiting, the full 2.5. The first was
  // shown before the others were queued.
  const float expectedHold[] = {2.5f, 2.2f, 2.3f, 2.4f, 2.5f};
  EXPECT_EQ(shownAt[0], 0.0f);
  // The tolerance is a little more than one frame of 0.01 s, the step in which the times are
  // measured.
  for (size_t i = 1; i < 5; ++i) EXPECT_NEAR(shownAt[i] - shownAt[i - 1], expectedGap[i], 0.011f) << i;
  for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(all[i]->holdTime, expectedHold[i]) << i;
}

TEST_F(ServiceTest, AReusedPopupKeepsItsLoweredHoldAndTheShowRestartsAfterItEnds) {
  PopupTextTemplate();
  // A whole second less per waiting popup makes the lower limit visible: the second popup has two
  // behind it and gets 2.5 - 2 = 0.5, the third gets 1.5 and the fourth 2.5.
  service->queuedPopupHoldTimeModifier = 1.0f;
  for (int i = 0; i < 4; ++i) service->QueuePopup("x", Vector3::zero());
  Run(4.0f);  // shown, held, played back and pooled
  ASSERT_EQ(service->RestingCount(EffectType::PopupText), 4u);
  // A multiset, because the order doesn't matter here while the value 2.5 has to appear twice.
  std::multiset<float> holds;
  for (WorldspacePopupText* p : RootPopups(*service)) holds.insert(p->holdTime);
  EXPECT_EQ(holds, (std::multiset<float>{0.5f, 1.5f, 2.5f, 2.5f})) << "max(0.5, 2.5 - 1 x waiting), kept";

  // Disabling ends the show, and the flag has to be cleared with it, or a popup queued after
  // enabling would wait for a show that no longer runs.
  service->SetEnabled(false);
  Run(0.1f);
  EXPECT_FALSE(service->popupSequenceRunning()) << "the show ends when the service is disabled";
  service->QueuePopup("ignored", Vector3::zero());
  EXPECT_EQ(service->RestingCount(EffectType::PopupText), 4u) << "a disabled service makes no popups";
  service->SetEnabled(true);
  service->QueuePopup("again", Vector3::zero());
  EXPECT_TRUE(service->popupSequenceRunning()) << "a later popup starts the show again";
  // One of the four resting popups was taken out again; no fifth was made.
  EXPECT_EQ(service->RestingCount(EffectType::PopupText), 3u);
}

TEST_F(ServiceTest, ArcadeTextsScaleTheirSizeTweenInsteadOfTheirLabel) {
  GameObject::Create("Arcade")->AddComponent<Arcade>()->maxPopupScale = 5.0f;
  PopupTextTemplate(true);
  auto* popup = service->RequestEffect<WorldspacePopupText>(EffectType::PopupText);
  ASSERT_NE(popup, nullptr);
  popup->Set("+200", 2.0f);
  auto* tween = popup->GetComponent<ValueTween<Vector2>>();
  // The size is the remembered one times scale / maxPopupScale: 100 × 2 / 5 = 40 and 40 × 2 / 5 =
  // 16.
  EXPECT_LT(Vector2::Distance(tween->to, Vector2(40, 16)), 1e-4f);
  popup->Set("+200", 1.0f);
  // 100 × 1 / 5 = 20 and 40 × 1 / 5 = 8. Starting from the size left by the first call would give
  // (8, 3.2), so repeated calls would shrink the text.
  EXPECT_LT(Vector2::Distance(tween->to, Vector2(20, 8)), 1e-4f) << "measured from the remembered size";
}

TEST_F(ServiceTest, DebrisClipsNeverRepeatAndTheFirstPickIsNeverTheFirstClip) {
  for (int i = 0; i < 3; ++i)
    service->impactClips.emplace_back(AudioClip::Create("impact" + std::to_string(i), 10, 1, 44100));
  std::shared_ptr<AudioClip> previous;
  std::shared_ptr<AudioClip> first = service->RandomImpactSound();
  // The first pick behaves as if clip 0 had just been played.
  EXPECT_NE(first, service->impactClips[0].shared());
  previous = first;
  std::set<AudioClip*> seen;
  // Each pick is compared with the one before it. 200 rounds are plenty for all three clips to
  // turn up, which the set confirms.
  for (int i = 0; i < 200; ++i) {
    auto clip = service->RandomImpactSound();
    EXPECT_NE(clip, previous);
    seen.insert(clip.get());
    previous = clip;
  }
  EXPECT_EQ(seen.size(), 3u);
  // With a single clip there is no other to change to, so the rule against repeats gives way and
  // the same clip comes back each time.
  service->scrapeClips.emplace_back(AudioClip::Create("scrape", 10, 1, 44100));
  EXPECT_EQ(service->RandomScrapeSound(), service->scrapeClips[0].shared());
  EXPECT_EQ(service->RandomScrapeSound(), service->scrapeClips[0].shared());
  // An empty list gives null, so a caller has to expect no clip.
  service->scrapeClips.clear();
  EXPECT_EQ(service->RandomScrapeSound(), nullptr);
}

TEST_F(ServiceTest, AOneOffPlayerNeverPlayedWarnsAndGoes) {
  GameObject& t = Template(EffectType::OneOffSoundEffect, "OneOff");
  t.AddComponent<AudioSource>()->playOnAwake = false;
  t.AddComponent<OneOffSoundEffect>()->audioSource = t.GetComponent<AudioSource>();
  // This player is requested but never told to play, so it has to remove itself after its timeout.
  auto* idle = service->RequestEffect<OneOffSoundEffect>(EffectType::OneOffSoundEffect);
  Handle<GameObject> h(idle->gameObject());
  // A clip of 100 samples at 44100 Hz lasts about 2 ms, so it is over long before the run ends and
  // its player must not warn.
  service->PlaySoundEffect(AudioClip::Create("bleep", 100, 1, 44100), {1, 2, 3}, 0.5f, 1.5f);
  service->PlaySoundEffect(OneOffSoundEffectType::EnableObstacle, Vector3::zero());  // no clip: no sound
  Run(1.1f);
  EXPECT_FALSE(h.IsAlive());
  // Counts exact matches instead of searching for one, since a second warning would mean that one
  // of the other two calls had left an idle player behind.
  int warnings = 0;
  for (const auto& e : log->entries()) warnings += e.message == "Play not called before timeout." ? 1 : 0;
  EXPECT_EQ(warnings, 1) << "only the player nobody played; a type without a clip makes none";
}

TEST_F(ServiceTest, ATeleportedDefenseGetsItsPinUnlessItWasDestroyedMeanwhile) {
  Template(EffectType::Teleport, "Teleport");
  Template(EffectType::PopupPin, "Pin").AddComponent<WorldspacePopup>();
  service->teleportInDelay = 0.5f;
  service->obstaclePinDelay = 0.25f;
  // Searches below every root and includes inactive objects, because pins made after the service's
  // first frame are its children.
  auto pins = [&] {
    int n = 0;
    for (GameObject* root : service->gameObject()->scene()->GetRootGameObjects())
      n += static_cast<int>(root->GetComponentsInChildren<WorldspacePopup>(true).size());
    return n;
  };
  GameObject* factory = GameObject::Create("Factory");
  factory->SetActive(false);
  auto* clearer = factory->AddComponent<TreeClearer>();
  clearer->type = DisasterType::Tree;
  service->StartRoutine(service->TeleportObstacle(factory));
  // Checked before a frame passes: starting the routine runs it up to its first wait, and the
  // startup delay is already cleared by then.
  EXPECT_FLOAT_EQ(clearer->startupDelay, 0.0f);
  // The defense appears after 0.5 s, between the checks at 0.45 and 0.55 s. Its pin follows 0.25 s
  // later, at 0.75 s, before the check at 0.85 s.
  Run(0.45f);
  EXPECT_FALSE(factory->activeSelf());
  Run(0.1f);
  EXPECT_TRUE(factory->activeSelf());
  Run(0.3f);
  EXPECT_EQ(pins(), 1);

  GameObject* doomed = GameObject::Create("Doomed");
  doomed->SetActive(false);
  doomed->AddComponent<Obstacle>();
  service->StartRoutine(service->TeleportObstacle(doomed));
  // At 0.6 s the defense has appeared, but its pin is not due until 0.75 s. Destroying it in
  // between makes the routine resume with an object that is gone.
  Run(0.6f);
  Object::Destroy(doomed);
  Run(0.5f);
  EXPECT_EQ(pins(), 1) << "no pin for a defense destroyed during the wait";
}

TEST_F(ServiceTest, SmokeTakesTheFootprintAndFluidTheDiameter) {
  GameObject& smoke = Template(EffectType::Smoke, "Smoke");
  auto* p = smoke.AddComponent<ParticleSystem>();
  p->main.startSize = 1.5f;
  // The template is inactive, so the check on activeSelf below shows that the service turns the
  // finished copy on.
  smoke.SetActive(false);
  // The footprint of 3 by 1 becomes the emitter's shape scale (3, 1, 1), and the last argument
  // becomes the start delay.
  auto systems = service->RequestSmoke({1, 0, 1}, 3, 1, 0.25f);
  ASSERT_EQ(systems.size(), 1u);
  EXPECT_FLOAT_EQ(systems[0]->main.startSize.constantMax(), 3.0f);
  EXPECT_EQ(systems[0]->shape.scale, Vector3(3, 1, 1));
  EXPECT_FLOAT_EQ(systems[0]->main.startDelay.constantMax(), 0.25f);
  EXPECT_TRUE(systems[0]->gameObject()->activeSelf());

  GameObject& fluid = Template(EffectType::HydrixAddFluid, "Fluid");
  auto* m = fluid.AddComponent<Modifier>();
  m->size = {1, 2, 3};
  m->strength = 2.0f;
  fluid.SetActive(false);
  // The last argument multiplies the template's size, (1, 2, 3) × 2 = (2, 4, 6), and the one
  // before it the strength, 2 × 3 = 6.
  service->AddFluid({0, 0, 0}, 3.0f, 2.0f);
  Modifier* added = nullptr;
  for (GameObject* root : service->gameObject()->scene()->GetRootGameObjects())
    if (auto* x = root->GetComponent<Modifier>()) added = x;
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->size, Vector3(2, 4, 6));
  EXPECT_FLOAT_EQ(added->strength, 6.0f);
  EXPECT_TRUE(added->gameObject()->activeSelf());
}

TEST_F(ServiceTest, CrumbsFollowTheirPieceUnlessIgnoredOrBelowTheQualityLevel) {
  GameObject& crumble = Template(EffectType::Crumble, "Crumble");
  crumble.AddComponent<ParticleSystem>()->shape.shapeType = ParticleSystemShapeType::Mesh;
  crumble.AddComponent<ParticleSystemManager>();
  crumble.AddComponent<LinkParticleEmitterToObject>();
  // Counts the emitters at the scene root. No frame is run in this test, so the copies are not
  // placed under the service.
  auto count = [&] {
    int n = 0;
    for (GameObject* root : service->gameObject()->scene()->GetRootGameObjects())
      if (root->GetComponent<LinkParticleEmitterToObject>()) ++n;
    return n;
  };
  GameObject* piece = GameObject::Create("Piece");
  piece->transform().SetPosition({2, 3, 4});
  // An uneven scale shows that it is carried over to the emitter's shape along with the mesh, so
  // that crumbs come from the piece's real outline.
  piece->transform().SetLocalScale({2, 1, 1});
  auto* filter = piece->AddComponent<MeshFilter>();
  filter->SetSharedMesh(std::make_shared<Mesh>());
  service->Crumble(filter);
  ASSERT_EQ(count(), 1);
  for (GameObject* root : service->gameObject()->scene()->GetRootGameObjects())
    if (auto* link = root->GetComponent<LinkParticleEmitterToObject>()) {
      EXPECT_EQ(link->target.Get(), piece);
      auto* ps = root->GetComponent<ParticleSystem>();
      EXPECT_EQ(ps->shape.mesh, filter->sharedMesh());
      EXPECT_EQ(ps->shape.scale, Vector3(2, 1, 1));
    }
  piece->SetTag("Ignore");
  service->Crumble(filter);
  // The tag is put back so that only the quality level can stop the next call. The level required
  // is set one above the current one.
  piece->SetTag("Untagged");
  service->crumbleParticlesEnabledLevel = QualitySettings::GetQualityLevel() + 1;
  service->Crumble(filter);
  // Still the one emitter from the first call: neither the ignored piece nor the low quality level
  // added another.
  EXPECT_EQ(count(), 1);
}

TEST_F(ServiceTest, LookupsAnswerFromTheirDictionariesAndRefuseAnUnknownSpriteKind) {
  service->tornadoColors.TryAdd(TornadoType::Firewhirl, Color(1, 0.5f, 0, 1));
  Color c;
  EXPECT_TRUE(service->TryGetTornadoColor(TornadoType::Firewhirl, c));
  EXPECT_EQ(c, Color(1, 0.5f, 0, 1));
  // A key without an entry is an ordinary answer, false, and not an error.
  EXPECT_FALSE(service->TryGetTornadoColor(TornadoType::Waterspout, c));
  SpriteRef s;
  EXPECT_FALSE(service->TryGetSprite(DisasterType::Rain, s));
  EXPECT_FALSE(service->TryGetSprite(DamageType::Fire, s, EffectManager::DamageSpriteType::Obstacle));
  // 7 is cast to a value the enum does not name. That is a caller's mistake and throws, unlike a
  // sprite that merely has no entry.
  EXPECT_THROW(service->TryGetSprite(DamageType::Fire, s, static_cast<EffectManager::DamageSpriteType>(7)),
               std::invalid_argument);
}

}  // namespace
