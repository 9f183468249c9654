/*
 * Covers what the manager does for disasters of any kind: spawning, announcing, merging, finding
 * and dismissing them, and validating its own settings. The disasters are mostly simple test kinds
 * that record what happened to them, such as their category on waking and the frames they ran. A
 * spawn goes through the template lookup, is placed and registered, and is then announced to the
 * handlers. A dismissal takes the disaster off the manager's lists at once, while its object lasts
 * until the next frame. Strikes spent and counters show whether a spawn was charged.
 */
#include <gtest/gtest.h>

#include "DisasterFixture.h"
#include "foundation/persistence/Counter.h"
#include "toolkit/effects/SubsystemManager.h"

REGISTER_TYPE(TestKind)

using Lifecycle = DisasterTest;

TEST_F(Lifecycle, NoneAndTreeSpawnNothing) {
  int announced = 0;
  manager->OnDisasterSpawned.Add([&](Disaster*) { ++announced; });
  // The last argument asks for a spawn that is charged, yet no strike is spent. No error is logged
  // either, unlike a kind whose template is missing.
  EXPECT_EQ(manager->SpawnDisaster(DisasterType::None, 3, Vector3(10, 0, 10), Vector3::up(), true), nullptr);
  EXPECT_EQ(manager->SpawnDisaster(DisasterType::Tree, 3, Vector3(10, 0, 10), Vector3::up(), true), nullptr);
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(strikes->spent.empty());
  EXPECT_TRUE(manager->SpawnedDisasterTypes().empty());
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(Lifecycle, ASpawnIsConfiguredBeforeItWakesAndAnnouncedLast) {
  // -1 tells a handler that never ran from one that found nothing active.
  int seenActive = -1;
  manager->OnDisasterSpawned.Add([&](Disaster* d) {
    // Read inside the handler to prove that the disaster is registered before it is announced. The
    // test for rain below ends the nesting: the rain's own announcement finds it active already
    // and spawns no more.
    seenActive = manager->ActiveCount(d->DisasterType());
    // A handler that spawns again nests.
    if (manager->ActiveCount(DisasterType::Rain) == 0) Spawn(DisasterType::Rain, 1, Vector3(4, 0, 4));
  });
  // Noted first, because only the change matters and the counter need not start at zero.
  const int counted = Counter::Read("Earthquake");
  TestKind* quake = Spawn(DisasterType::Earthquake, 3, Vector3(20, 5, 20));
  ASSERT_NE(quake, nullptr);
  EXPECT_EQ(quake->categoryAtAwake, 3);
  EXPECT_TRUE(quake->activeAtAwake);
  EXPECT_EQ(quake->transform().parent(), &disasterParent->transform());
  EXPECT_EQ(seenActive, 1);
  EXPECT_EQ(quake->position.y, world->GetHeight(Vector3(20, 0, 20)));  // onto the surface
  EXPECT_TRUE(manager->HasSpawned(DisasterType::Earthquake));
  EXPECT_TRUE(manager->HasAnyActive());
  EXPECT_TRUE(strikes->spent.empty());
  EXPECT_EQ(Counter::Read("Earthquake"), counted);

  const int tornadoes = Counter::Read("Tornado");
  // The only charged spawn here: it spends a strike of its category, 2, and raises the counter by
  // one. The earthquake above did neither.
  Spawn(DisasterType::Tornado, 2, Vector3(5, 0, 5), true);
  ASSERT_EQ(strikes->spent, std::vector<int>{2});
  EXPECT_EQ(Counter::Read("Tornado"), tornadoes + 1);
  // In the order of their first spawns, the nested rain after its quake.
  EXPECT_EQ(manager->SpawnedDisasterTypes(),
            (std::vector<DisasterType>{DisasterType::Earthquake, DisasterType::Rain, DisasterType::Tornado}));
}

TEST_F(Lifecycle, AMissingOrWrongTemplateLogsItsTypeAndGivesNone) {
  int announced = 0;
  manager->OnDisasterSpawned.Add([&](Disaster*) { ++announced; });
  // Flood is given a template of another kind and Kaiju has none at all. Both must fail in the
  // same way.
  manager->disasterTemplates.entries.push_back({DisasterType::Flood, &KindTemplate(DisasterType::Meteor)});
  manager->disasterTemplates.Build("test");
  // Compared at the end to prove that a failed spawn leaves no half-made object under the parent.
  const size_t objects = disasterParent->transform().childCount();
  for (DisasterType t : {DisasterType::Kaiju, DisasterType::Flood}) {
    // Cleared for each type, so an error about one cannot pass for an error about the other.
    log->Clear();
    EXPECT_EQ(manager->SpawnDisaster(t, 2, Vector3(10, 0, 10), Vector3::up(), true), nullptr);
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, Reflect::EnumName(t)));
  }
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(strikes->spent.empty());
  EXPECT_EQ(disasterParent->transform().childCount(), objects);
  EXPECT_TRUE(manager->SpawnedDisasterTypes().empty());
}

TEST_F(Lifecycle, AMeteorWithoutADirectionOrAMissLandsOnTheSurface) {
  TestKind* meteor = Spawn(DisasterType::Meteor, 1, Vector3(30, 40, 30));
  EXPECT_FLOAT_EQ(meteor->position.y, world->GetHeight(Vector3(30, 0, 30)));
  // A bolt over no defense keeps its aimed point.
  TestKind* bolt = Spawn(DisasterType::Lightning, 1, Vector3(30, 40, 30));
  EXPECT_EQ(bolt->position, Vector3(30, 40, 30));
}

TEST_F(Lifecycle, QueriesMeasureHorizontallyAndKeepTheFirstOfEquals) {
  // Two disasters on one point, with merging off so that neither is absorbed. The heights of 50
  // and -50 below must not affect any distance.
  for (auto* k :
       {Spawn(DisasterType::Tornado, 1, Vector3(10, 0, 10)), Spawn(DisasterType::Meteor, 1, Vector3(10, 0, 10))})
    k->merges = false;
  TestKind* a = Spawn(DisasterType::Tornado, 1, Vector3(20, 50, 10));
  TestKind* b = Spawn(DisasterType::Tornado, 1, Vector3(0, -50, 10));
  a->merges = b->merges = false;
  Vector3 d;
  struct Case {
    Vector3 from;
    Disaster* expected;
  };
  // From (10, 30) the first tornado is 20 away, the other two about 22.4. The result d runs from
  // the asking point to the disaster, hence -20 in z.
  Disaster* first = manager->GetClosest(DisasterType::Tornado, Vector3(10, 0, 30), d);
  EXPECT_EQ(first->position, Vector3(10, 0, 10));  // 20 away; a and b are farther
  EXPECT_EQ(d, Vector3(0, 0, -20));
  // The last argument is left out of the search. Of the two at equal distance, the one spawned
  // earlier wins.
  EXPECT_EQ(manager->GetClosest(DisasterType::Tornado, Vector3(10, 0, 10), d, first), a);        // a before b at 10
  EXPECT_EQ(manager->GetClosestAny(Vector3(10, 0, 10))->DisasterType(), DisasterType::Tornado);  // 3 before 4
  // Exactly at its radius (2 for category 1) is not inside it.
  EXPECT_EQ(manager->GetClosest(DisasterType::Tornado, Vector3(12, 0, 10), true), nullptr);
  EXPECT_NE(manager->GetClosest(DisasterType::Tornado, Vector3(11.9f, 0, 10), true), nullptr);
  // Gives the newest other disaster of the same type, so the meteor, the only one of its type,
  // gets null.
  EXPECT_EQ(manager->GetLatest(*first), b);
  Disaster* meteor = manager->GetClosest(DisasterType::Meteor, Vector3(), d);
  EXPECT_EQ(manager->GetLatest(*meteor), nullptr);
  // Counts neither the tornado itself nor the meteor on the same point. At a range of exactly 10
  // the others no longer count, as the comparison is strict.
  EXPECT_EQ(manager->NearbyCount(*first, 10.5f), 2);
  EXPECT_EQ(manager->NearbyCount(*first, 10.0f), 0);
}

TEST_F(Lifecycle, MergesOfTheCoreKinds) {
  struct Case {
    const char* name;
    DisasterType type;
    int older, newer;
    Vector3 newerAt;
    bool mergeOn;
    int expectedCount, expectedCategory;
    bool atOlder;
  };
  // Categories add up, 3 + 2 = 5, and stop at 5. A newer disaster that is stronger than the older
  // one stays separate. An earthquake merges into the older one's place, while rain ends up where
  // the newer fell. A category of 0 here means that no merge is expected.
  const Case cases[] = {
      {"2 inside 3", DisasterType::Earthquake, 3, 2, Vector3(13, 0, 10), true, 1, 5, true},
      {"3 on 2", DisasterType::Earthquake, 2, 3, Vector3(10, 0, 10), true, 2, 0, false},
      {"5 + 5", DisasterType::Earthquake, 5, 5, Vector3(11, 0, 10), true, 1, 5, true},
      {"outside the radius", DisasterType::Earthquake, 1, 1, Vector3(13, 0, 10), true, 2, 0, false},
      {"rain anywhere", DisasterType::Rain, 2, 1, Vector3(50, 0, 50), true, 1, 3, false},
      {"off", DisasterType::Earthquake, 3, 2, Vector3(10, 0, 10), false, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager->mergeDisasters = c.mergeOn;
    const int spent = static_cast<int>(strikes->spent.size());
    TestKind* older = Spawn(c.type, c.older, Vector3(10, 0, 10));
    Run(0.5f);
    TestKind* newer = Spawn(c.type, c.newer, c.newerAt);
    // Copied now, since the newer disaster may be gone after the merge.
    const Vector3 newerPoint = newer->position;
    Frame();
    Frame();
    ASSERT_EQ(manager->ActiveCount(c.type), c.expectedCount);
    // Compared with the count from before the case: neither the spawns nor the merge may be
    // charged.
    EXPECT_EQ(static_cast<int>(strikes->spent.size()), spent);
    if (c.expectedCategory > 0) {
      Vector3 d;
      Disaster* merged = manager->GetClosest(c.type, Vector3(), d);
      EXPECT_EQ(merged->category, c.expectedCategory);
      EXPECT_EQ(merged->position, c.atOlder ? Vector3(10, world->GetHeight(Vector3(10, 0, 10)), 10) : newerPoint);
    }
    // Clear for the next case.
    Vector3 d;
    while (Disaster* left = manager->GetClosest(c.type, Vector3(), d)) left->Dismiss(true);
    (void)older;
    // Lets the dismissed objects go before the next case spawns on the same point.
    Frame();
  }
}

TEST_F(Lifecycle, ADismissedDisasterStopsAtOnceAndItsPartsWindDownDetached) {
  TestKind* quake = Spawn(DisasterType::Earthquake, 1, Vector3(10, 0, 10));
  GameObject* part = GameObject::Create("Part");
  part->transform().SetParent(&quake->transform(), false);
  auto* sub = part->AddComponent<GeneralSubsystemManager>();
  sub->delay = 0.5f;
  // Parts in this list are the ones set free on dismissal. The delay of 0.5 s is how long this one
  // has left to run.
  quake->subsystemManagers.emplace_back(sub);
  Run(0.2f);
  ASSERT_GT(quake->frames, 0);
  const int frames = quake->frames, steps = quake->steps;
  Handle<TestKind> h(quake);
  quake->Dismiss(true);
  // The second call must do nothing, which the single cleanup shows. The object can still be read
  // here, because it is destroyed only in the next frame.
  quake->Dismiss(true);
  EXPECT_EQ(quake->cleanups, 1);
  EXPECT_TRUE(quake->IsDismissed());
  EXPECT_FALSE(quake->isActiveAndEnabled());  // no frame, step, trigger or routine of it runs again
  EXPECT_EQ(manager->ActiveCount(DisasterType::Earthquake), 0);
  EXPECT_EQ(manager->GetClosestAny(Vector3(10, 0, 10)), nullptr);
  EXPECT_EQ(quake->frames, frames);
  EXPECT_EQ(quake->steps, steps);
  // Moved out from under the earthquake, or it would be destroyed together with it.
  EXPECT_EQ(part->transform().parent(), &disasterParent->transform());
  Frame();
  EXPECT_EQ(h.Get(), nullptr);
  Handle<GameObject> p(part);
  EXPECT_NE(p.Get(), nullptr);  // still winding down
  // Longer than the 0.5 s delay, so the part has finished and removed itself.
  Run(0.6f);
  EXPECT_EQ(p.Get(), nullptr);
}

TEST_F(Lifecycle, GetNearbyWalksASnapshotSoDismissingWhatItYieldsIsSafe) {
  std::vector<TestKind*> quakes;
  for (int i = 0; i < 4; ++i) {
    // They stand at x = 10, 11, 12 and 13. From the first, a range of 2.5 reaches those at 11 and
    // 12, so two of the four are dismissed and two remain.
    quakes.push_back(Spawn(DisasterType::Tornado, 1, Vector3(10.0f + static_cast<float>(i), 0, 10)));
    quakes.back()->merges = false;
  }
  int seen = 0;
  for (Disaster* d : manager->GetNearby(DisasterType::Tornado, Vector3(10, 0, 10), 2.5f, quakes[0])) {
    ++seen;
    d->Dismiss(true);
  }
  EXPECT_EQ(seen, 2);  // 1 and 2 away; the reference and 3 away are not
  EXPECT_EQ(manager->ActiveCount(DisasterType::Tornado), 2);
}

TEST_F(Lifecycle, EnvironmentalRainComesBackTheFrameAfterARainEnds) {
  manager->SetEnvironmentalRain(true);
  Frame();
  ASSERT_EQ(manager->ActiveCount(DisasterType::Rain), 1);
  Vector3 d;
  Disaster* rain = manager->GetClosest(DisasterType::Rain, Vector3(), d);
  EXPECT_EQ(rain->category, 1);
  // The dismissal itself brings nothing back: the count is 0 until the next frame, which spawns
  // the new rain.
  rain->Dismiss(true);
  EXPECT_EQ(manager->ActiveCount(DisasterType::Rain), 0);
  Frame();
  EXPECT_EQ(manager->ActiveCount(DisasterType::Rain), 1);
}

TEST_F(Lifecycle, ABurntOutTileCostsABuildingTwoTilesShare) {
  City::SimpleBuildingBehaviour* house = Build(10, 10, 1);  // 2 x 2
  ASSERT_NE(house, nullptr);
  // An odd value, so that the rounding shows: half of 101 is 50.5, which is rounded up to 51 and
  // leaves 50.
  house->maxIntegrity = house->integrity = 101.0f;
  Forest(10, 10);
  const size_t bursts = recorder->Count(EffectType::LeafBurst);
  manager->DestroyTile(City::MapTile(10, 10), DamageType::Fire);
  EXPECT_FLOAT_EQ(house->integrity, 101.0f - std::ceil(101.0f * 2.0f / 4.0f));
  EXPECT_EQ(recorder->Count(EffectType::LeafBurst), bursts + 1);
}

TEST_F(Lifecycle, AuthoredMistakesNameTheFileAndTheField) {
  struct Case {
    const char* field;
    std::function<void(DisasterManager&)> spoil;
  };
  // Tree fails although its template is sound, Bomb because it has none, and Volcano because its
  // template is of another kind.
  const Case cases[] = {
      {"disasterTemplates[Tree]",
       [&](DisasterManager& m) {
         m.disasterTemplates.entries.push_back({DisasterType::Tree, &KindTemplate(DisasterType::Tornado)});
       }},
      {"disasterTemplates[Bomb]: no template",
       [](DisasterManager& m) {
         m.disasterTemplates.entries.push_back({DisasterType::Bomb, nullptr});
       }},
      {"disasterTemplates[Volcano]: template",
       [&](DisasterManager& m) {
         m.disasterTemplates.entries.push_back({DisasterType::Volcano, &KindTemplate(DisasterType::Rain)});
       }},
      {"maxFire", [](DisasterManager& m) { m.maxFire = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // The field becomes part of the template's name, so the log can be checked for the name and
    // the field separately.
    GameObject& t = Templates::CreateEmpty(std::string("Bad") + c.field);
    auto* m = t.AddComponent<DisasterManager>();
    c.spoil(*m);
    log->Clear();
    m->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, std::string("templates/Bad") + c.field));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, std::string("DisasterManager.") + c.field));
    // Expected in all the cases, since none sets a fireball template. It also proves that
    // validation goes on after the first mistake.
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "DisasterManager.fireballTemplate"));  // none anywhere
  }
}
