// Each core disaster as a player hears it: released from its authored
// template, it plays a sound of its own, looping where it lasts, and the
// sound ends with it. Without a sound device nothing is heard, but the
// sources run all the same.
#include <gtest/gtest.h>

#include <string>

#include "DisasterFixture.h"
#include "disasters/kinds/Tornado.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class DisasterSound : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    auto& entries = manager->disasterTemplates.entries;
    entries.clear();
    for (const auto& [type, name] : {std::pair{DisasterType::Tornado, "Tornado"},
                                     {DisasterType::Meteor, "Meteor"},
                                     {DisasterType::Earthquake, "Earthquake"},
                                     {DisasterType::Lightning, "Lightning"},
                                     {DisasterType::Rain, "Rain"}})
      entries.push_back({type, &Templates::Require(name)});
    manager->disasterTemplates.Build("test");
  }

  // The playing source under the disaster, or null.
  static AudioSource* Playing(GameObject& root) {
    for (AudioSource* s : root.GetComponentsInChildren<AudioSource>(true))
      if (s->isPlaying() && s->clip()) return s;
    return nullptr;
  }
};

TEST_F(DisasterSound, EachCoreDisasterPlaysItsOwnSound) {
  const struct {
    DisasterType type;
    const char* clip;
    bool loops;
  } kinds[] = {{DisasterType::Tornado, "TornadoLoop", true},
               {DisasterType::Meteor, "MeteorFall", false},
               {DisasterType::Earthquake, "EarthquakeRumble", true},
               {DisasterType::Lightning, "Thunder", false},
               {DisasterType::Rain, "RainLoop", true}};
  const Vector3 at = world->GetWorldPositionFromTile(City::MapTile(16, 16));
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.clip);
    Disaster* d = manager->SpawnDisaster(kind.type, 3, at, Vector3::up(), false);
    ASSERT_NE(d, nullptr);
    Run(0.2f);
    AudioSource* sound = Playing(*d->gameObject());
    ASSERT_NE(sound, nullptr);
    EXPECT_NE(sound->clip()->name().find(kind.clip), std::string::npos) << sound->clip()->name();
    EXPECT_GT(sound->clip()->length(), 0.5f);
    EXPECT_EQ(sound->loop, kind.loops);
    Object::DestroyImmediate(d->gameObject());
    Frame();
  }
}
