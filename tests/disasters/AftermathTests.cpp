// Fifty disasters of one kind, released in waves over a small city and run to
// their end, leave nothing behind: the live objects, components and bodies,
// the running routines and repeating calls, the sounds and the listeners on
// the city's services are back to what they were once the city is rebuilt.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <typeinfo>

#include "DisasterFixture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/RepeatingCalls.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "toolkit/effects/EffectManager.h"
#include "toolkit/effects/IPoolable.h"

namespace {

struct AftermathCase {
  const char* name;
  DisasterType type;
  int category;
};

// What one kind may leave behind, counted.
struct AftermathCounts {
  size_t objects = 0, routines = 0, calls = 0, voices = 0, listeners = 0;
  std::map<std::string, size_t> components;  // by class
  size_t bodies = 0;

  // What grew, or nothing (what fades on its own time, a crater, may be
  // fewer).
  std::string Growth(const AftermathCounts& later) const {
    std::ostringstream out;
    auto note = [&](const std::string& what, size_t was, size_t now) {
      if (now > was) out << what << " " << was << " -> " << now << "; ";
    };
    note("objects", objects, later.objects);
    note("bodies", bodies, later.bodies);
    note("routines", routines, later.routines);
    note("repeating calls", calls, later.calls);
    note("voices", voices, later.voices);
    note("listeners", listeners, later.listeners);
    std::map<std::string, std::pair<size_t, size_t>> both;
    for (const auto& [type, n] : components) both[type].first = n;
    for (const auto& [type, n] : later.components) both[type].second = n;
    for (const auto& [type, n] : both) note(type, n.first, n.second);
    return out.str();
  }
};

void PrintTo(const AftermathCase& c, std::ostream* out) { *out << c.name; }

class Aftermath : public DisasterTest, public ::testing::WithParamInterface<AftermathCase> {
 protected:
  static constexpr int kWave = 10;
  static constexpr int kWaves = 5;
  static constexpr int kSide = 8;  // the city: kSide x kSide buildings round the centre

  void SetUp() override {
    DisasterTest::SetUp();
    auto& entries = manager->disasterTemplates.entries;
    entries.clear();
    for (DisasterType t : {DisasterType::Tornado, DisasterType::Meteor, DisasterType::Earthquake,
                           DisasterType::Lightning, DisasterType::Rain, DisasterType::Flood, DisasterType::Fire})
      entries.push_back({t, &Templates::Require(Reflect::EnumName(t))});
    manager->disasterTemplates.Build("test");
    manager->fireballTemplate = &Templates::Require("Fireball");
    manager->mergeDisasters = false;
    // The authored effects, pooled as in play, in place of the recorder's.
    Object::Destroy(recorder->service);
    Instantiate(Templates::Require("Effects/EffectManager"));
    City::SimpleBuildingType type = Type("Building1x1", 1, 1);
    type.templateObject = &Templates::Require("Building1x1");
    type.templateName = "Building1x1";
    buildings->buildingTypes.push_back(type);
    buildingType_ = static_cast<int>(buildings->buildingTypes.size()) - 1;
    RebuildCity();
  }

  // Every plot of the city holds a standing building again.
  void RebuildCity() {
    const int from = (world->tileMapSize() - kSide) / 2;
    for (int x = from; x < from + kSide; ++x)
      for (int y = from; y < from + kSide; ++y)
        if (!buildings->DoesTileHaveBuilding(x, y)) Build(x, y, buildingType_);
    Frame();
  }

  // One wave at seeded places over the city, run until it, its fires and
  // its debris are gone.
  void RunWave(const AftermathCase& c) {
    const float side = static_cast<float>(world->tileMapSize()) * world->worldData.tileWidth;
    for (int i = 0; i < kWave; ++i) {
      const Vector3 at(Random::Range(0.3f, 0.7f) * side, 0.0f, Random::Range(0.3f, 0.7f) * side);
      if (c.type == DisasterType::Fire)
        manager->RequestFire(world->GetTileFromWorldPosition(at), 0.0f);
      else
        ASSERT_NE(
            manager->SpawnDisaster(c.type, c.category, world->GetWorldPositionAtSurface(at), Vector3::up(), false),
            nullptr);
    }
    const float step = 1.0f / 30.0f;
    float waited = 0.0f;
    while ((manager->HasAnyActive() || manager->BurningCount() > 0 || manager->QueuedFireCount() > 0) &&
           waited < 240.0f) {
      Frame(step);
      waited += step;
    }
    ASSERT_FALSE(manager->HasAnyActive()) << "still running after " << waited << " s";
    ASSERT_EQ(manager->BurningCount(), 0);
    // Debris moves to the no-collide layer within 7.5 s and falls out of the world.
    Run(15.0f, step);
  }

  // Everything in the scenes but the effects at rest in the effect service's
  // pools, which keep what the busiest moment needed for the next one.
  AftermathCounts Count() const {
    AftermathCounts n;
    size_t resting = 0, restingObjects = 0;
    for (Scene* scene : SceneManager::SearchOrder())
      for (GameObject* root : scene->GetRootGameObjects()) {
        if (!root->activeSelf() && root->GetComponent<IPoolable>()) {
          ++resting;
          restingObjects += Footprint(*root);
          continue;
        }
        Tally(*root, n);
      }
    size_t pooled = 0;
    if (auto* effects = FindFirstObjectOfType<EffectManager>())
      for (EffectType type : Reflect::EnumValues<EffectType>())
        if (EffectManager::IsPooled(type)) pooled += effects->RestingCount(type);
    EXPECT_EQ(resting, pooled) << "every inactive pooled effect is at rest in its pool";
    n.objects = ObjectTable::LiveCount() - restingObjects;
    n.routines = engine->routines().Count();
    if (RepeatingCalls* calls = RepeatingCalls::Find()) n.calls = calls->count();
    if (AudioSystem* audio = AudioSystem::Find()) n.voices = static_cast<size_t>(audio->voiceCount());
    n.listeners = manager->OnDisasterSpawned.Count() + buildings->OnBuildingRemoved.Count() +
                  buildings->OnBuildingsChanged.Count() + world->OnWorldWasEdited.Count();
    return n;
  }
  static void Tally(const GameObject& g, AftermathCounts& n) {
    for (const auto& component : g.components()) {
      const Component& c = *component;
      ++n.components[typeid(c).name()];
      if (dynamic_cast<const Rigidbody*>(&c)) ++n.bodies;
    }
    for (int i = 0; i < g.childCount(); ++i) Tally(*g.GetChild(i), n);
  }
  // The object and its components, with its children's.
  static size_t Footprint(const GameObject& g) {
    size_t objects = 1 + g.components().size();
    for (int i = 0; i < g.childCount(); ++i) objects += Footprint(*g.GetChild(i));
    return objects;
  }

  std::string FirstError() const {
    for (const LogCapture::Entry& e : log->entries())
      if (e.level == LogLevel::Error) return e.message;
    return "";
  }

  int buildingType_ = 0;
};

TEST_P(Aftermath, FiftyEndedDisastersLeaveNothingBehind) {
  const AftermathCase& c = GetParam();
  // The first wave fills what is made once and kept (pools, the fire queue).
  RunWave(c);
  RebuildCity();
  const AftermathCounts before = Count();
  for (int wave = 0; wave < kWaves; ++wave) RunWave(c);
  RebuildCity();
  const AftermathCounts after = Count();
  EXPECT_EQ(before.Growth(after), "");
  EXPECT_EQ(log->Count(LogLevel::Error), 0) << FirstError();
}

const AftermathCase kAftermathCases[] = {
    {"Tornado", DisasterType::Tornado, 2},
    {"Meteor", DisasterType::Meteor, 2},
    {"Earthquake", DisasterType::Earthquake, 2},
    {"Lightning", DisasterType::Lightning, 3},
    {"Rain", DisasterType::Rain, 2},
    {"TileFire", DisasterType::Fire, 1},
};
INSTANTIATE_TEST_SUITE_P(Kinds, Aftermath, ::testing::ValuesIn(kAftermathCases),
                         [](const ::testing::TestParamInfo<AftermathCase>& info) { return info.param.name; });

}  // namespace
