/*
 * Checks that badly authored fires, winds and fans are reported by data file and field, and that a
 * high meteor template comes down onto the terrain. The first test builds a template in memory for
 * each mistake, runs Validate on its components and searches the log. The second works on the
 * spawning path, registering its own meteor template before it spawns.
 */
#include <gtest/gtest.h>

#include <functional>

#include "DisasterFixture.h"
#include "disasters/wind/Fan.h"
#include "disasters/wind/WindStreaks.h"

using Authoring = DisasterTest;

// Each authored mistake names the data file, the component and its field.
TEST_F(Authoring, FiresWindsAndFansCheckTheirFields) {
  // The field is text that must occur in the log, and make adds a component with one wrong value
  // to an otherwise empty template.
  struct Case {
    const char* name;
    const char* field;
    std::function<void(GameObject&)> make;
  };
  const Case cases[] = {
      {"reversed lifetime", "Fire.lifetimeVariabilityRange",
       [](GameObject& g) { g.AddComponent<Fire>()->lifetimeVariabilityRange = Range(1.5f, 0.5f); }},
      {"reversed spread time", "Fire.spreadTimeRange",
       [](GameObject& g) { g.AddComponent<Fire>()->spreadTimeRange = Range(0.7f, 0.3f); }},
      {"zero change interval", "WindState.changeDirectionRange",
       [](GameObject& g) { g.AddComponent<WindState>()->changeDirectionRange = Range(0.0f, 5.0f); }},
      {"reversed change interval", "WindState.changeDirectionRange",
       [](GameObject& g) { g.AddComponent<WindState>()->changeDirectionRange = Range(9.0f, 5.0f); }},
      {"no wind speed", "WindState.windSpeed", [](GameObject& g) { g.AddComponent<WindState>()->windSpeed = 0.0f; }},
      {"streak period", "WindEffectManager.windSpawnPeriod",
       [](GameObject& g) { g.AddComponent<WindEffectManager>()->windSpawnPeriod = Range(3.0f, 1.0f); }},
      {"fan time", "Fan.commands[1].time",
       [](GameObject& g) {
         // The first command is valid and only the second has a negative time, so the index in the
         // message must be 1, counting from zero.
         g.AddComponent<Fan>()->commands = {{15.0f, 90.0f}, {-1.0f, 90.0f}};
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The number makes each template's name unique, from Authored1 on, and the file name expected
    // below is built from the same number.
    GameObject& t = Templates::CreateEmpty("Authored" + std::to_string(++n));
    c.make(t);
    // Without this, an error from an earlier case could satisfy the search; two cases expect the
    // same field.
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/Authored" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
  // The good defaults say nothing.
  GameObject& good = Templates::CreateEmpty("AuthoredWell");
  good.AddComponent<Fire>();
  good.AddComponent<WindState>();
  good.AddComponent<WindEffectManager>();
  good.AddComponent<Fan>()->commands = {{15.0f, 90.0f}};
  log->Clear();
  for (const auto& component : good.components()) component->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
}

TEST_F(Authoring, AMeteorFromAboveLandsWhereItsLineMeetsTheGround) {
  GameObject& meteor = Templates::CreateEmpty("HighMeteor");
  // The height in the template is an offset: the spawned object hangs 50 above the point it is
  // aimed at.
  meteor.transform().SetLocalPosition(Vector3(0, 50, 0));
  meteor.AddComponent<TestKind>()->kind = DisasterType::Meteor;
  // Placed at the front, ahead of any meteor entry already listed, and followed by a rebuild.
  manager->disasterTemplates.entries.insert(manager->disasterTemplates.entries.begin(),
                                            {DisasterType::Meteor, &meteor});
  manager->disasterTemplates.Build("test");
  Frame();
  TestKind* hit = Spawn(DisasterType::Meteor, 1, Vector3(30, 40, 30));
  ASSERT_NE(hit, nullptr);
  // The requested point is at height 40, yet the target drops to the terrain while the object
  // stays 50 above it.
  EXPECT_NEAR(hit->position.y, world->GetHeight(Vector3(30, 0, 30)), 0.05f);
  EXPECT_NEAR(hit->transform().position().y, hit->position.y + 50.0f, 0.05f);
  // Far off the map the line meets nothing: onto the surface there.
  TestKind* miss = Spawn(DisasterType::Meteor, 1, Vector3(-900, 40, -900));
  EXPECT_FLOAT_EQ(miss->position.y, world->GetHeight(Vector3(-900, 0, -900)));
}
