// The closing scene of a megastructure level and the scripted disasters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../PlayFixture.h"
#include "../TestDisasters.h"
#include "disasters/wind/WindState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "play/setpieces/ScriptedSequence.h"
#include "play/setpieces/SetpieceSequence.h"
#include "world/terrain/WorldBehaviour.h"

namespace {

class SetpieceTest : public PlayTest {
 protected:
  SetpieceCue* Cue(GameObject* on, float before, int iterations, float after) {
    auto* cue = on->AddComponent<SetpieceCue>();
    cue->waitBefore = before;
    cue->iterations = iterations;
    cue->waitAfter = after;
    return cue;
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST_F(SetpieceTest, DurationSumsTheChosenCuesAsAuthored) {
  struct Case {
    std::vector<std::vector<float>> cues;  // waitBefore, iterations, waitAfter
    float duration;
  };
  // A cue lasts waitBefore + iterations * waitAfter: 1 + 3 * 2 = 7, and 0.5 + 0 * 4 = 0.5, which
  // makes 7.5 together. A negative wait is added as it stands and gives -1, but a negative number
  // of iterations counts as none, so the last case is 0 and not -10.
  const Case cases[] = {
      {{{1, 3, 2}, {0.5f, 0, 4}}, 7.5f},
      {{}, 0.0f},
      {{{-1, 1, 0}}, -1.0f},
      {{{0, -2, 5}}, 0.0f},
  };
  for (const Case& c : cases) {
    GameObject* object = GameObject::Create("Closing");
    auto* sequence = object->AddComponent<SetpieceSequence>();
    for (const auto& v : c.cues) sequence->winCues.emplace_back(Cue(object, v[0], static_cast<int>(v[1]), v[2]));
    // The end type picks which list is summed. Only the win list is filled here, so switching to
    // Lose below gives 0.
    sequence->gameEndType = GameEndType::WinComplete;
    EXPECT_FLOAT_EQ(sequence->Duration(), c.duration) << c.cues.size() << " cues";
    sequence->gameEndType = GameEndType::Lose;
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.0f) << "no lose cues";
  }
}

TEST_F(SetpieceTest, TheFirstActivationPlaysTheListItChoseOnceOneLevelUp) {
  GameObject* level = GameObject::Create("Level");
  GameObject* megastructure = GameObject::Create("Megastructure");
  megastructure->transform().SetParent(&level->transform());
  GameObject* closing = GameObject::Create("Closing");
  closing->transform().SetParent(&megastructure->transform());
  // Inactive before the sequence is added, so that Activate is what wakes it.
  closing->SetActive(false);
  auto* sequence = closing->AddComponent<SetpieceSequence>();
  std::vector<float> lost;  // game times of the lose cue's calls
  int others = 0;
  SetpieceCue* win = Cue(closing, 1, 1, 0);
  win->cueEvent.AddListener([&] { ++others; });
  SetpieceCue* lose = Cue(closing, 0.5f, 3, 1);  // 0.5, then three calls 1 s apart
  lose->cueEvent.AddListener([&] { lost.push_back(Time::time()); });
  SetpieceCue* silent = Cue(closing, 0, 0, 9);  // nothing called, no wait
  silent->cueEvent.AddListener([&] { ++others; });
  sequence->winCues = {win};
  // The silent cue stands first on purpose: if its 9 s were waited for, the three calls of the
  // next cue would come late and miss their times below.
  sequence->loseCues = {silent, lose};
  Frame();
  const float start = Time::time();

  // The chosen list lasts 0 + 0.5 + 3 * 1 = 3.5 s. The object also moves from under Megastructure
  // to Level, its parent's parent.
  sequence->Activate(GameEndType::LoseComplete);
  EXPECT_TRUE(closing->activeSelf());
  EXPECT_EQ(closing->transform().parent(), &level->transform());
  EXPECT_FLOAT_EQ(sequence->Duration(), 3.5f);
  sequence->Activate(GameEndType::WinComplete);  // the list stays
  // Duration follows the newest end type and now reads the win list, 1 + 1 * 0 = 1, while playback
  // stays with the lose list chosen first. The two may therefore disagree after a second Activate.
  EXPECT_FLOAT_EQ(sequence->Duration(), 1.0f);
  EXPECT_EQ(closing->transform().parent(), &level->transform()) << "moved once";
  // Longer than the 3.5 s of the lose list, so a late or extra call would be caught too.
  Seconds(5.0f);
  // Counts calls of both the win cue and the silent one; neither may happen.
  EXPECT_EQ(others, 0);
  // The calls are due 0.5, 1.5 and 2.5 s after the start. The tolerance of 0.02 is a little more
  // than one frame.
  ASSERT_EQ(lost.size(), 3u);
  // Each call comes in the first frame past its wait (a frame is 1/60 s).
  for (size_t i = 0; i < lost.size(); ++i) EXPECT_NEAR(lost[i] - start, 0.5f + static_cast<float>(i), 0.02f) << i;

  // A root stays a root.
  GameObject* rootClosing = GameObject::Create("Root Closing");
  rootClosing->SetActive(false);
  // There is no parent to move up from, so Activate must cope with a null one.
  rootClosing->AddComponent<SetpieceSequence>()->Activate(GameEndType::Win);
  EXPECT_EQ(rootClosing->transform().parent(), nullptr);
}

TEST_F(SetpieceTest, ReplacedLoseCuesKeepOnlyCues) {
  GameObject* closing = GameObject::Create("Closing");
  auto* sequence = closing->AddComponent<SetpieceSequence>();
  SetpieceCue* cue = Cue(closing, 2, 1, 0);
  GameObject* other = GameObject::Create("Other");
  // A WindState, which is a Component but not a SetpieceCue, so it fits the handle type and has to
  // be sorted out at run time.
  Component* transformLike = other->AddComponent<WindState>();
  // Takes handles to plain components and keeps those that are cues. The others are dropped with a
  // warning that names their object, and the call goes on.
  sequence->SetLoseCues({Handle<Component>(cue), Handle<Component>(transformLike)});
  ASSERT_EQ(sequence->loseCues.size(), 1u);
  EXPECT_EQ(sequence->loseCues[0].Get(), cue);
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Warning, "Other is no SetpieceCue"));
}

class ScriptedSequenceTest : public SetpieceTest {
 protected:
  void SetUp() override {
    SetpieceTest::SetUp();
    disasters = MakeTestDisasters({DisasterType::Earthquake, DisasterType::Rain});
    // Type, frame and position are copied at the moment of the spawn, so later changes to the
    // disaster do not affect the checks.
    disasters->OnDisasterSpawned.Add([this](Disaster* d) {
      spawned.push_back({d->DisasterType(), Time::frameCount(), d->transform().position()});
    });
    GameObject* map = GameObject::Create("World");
    // The world stays asleep; the script needs it only to turn tiles into positions.
    map->SetActive(false);
    world = map->AddComponent<City::WorldBehaviour>();
    world->worldData.heightMapSize = 11;
    wind = GameObject::Create("Wind")->AddComponent<WindState>();
    Frame();
  }
  ScriptedSequence* Script(std::vector<ScriptedEvent> events) {
    // The sequence wakes with empty fields and gets them afterwards. Nothing is spawned until the
    // test calls Begin.
    auto* s = GameObject::Create("Script")->AddComponent<ScriptedSequence>();
    s->world = world;
    s->disasterManager = disasters;
    s->windState = wind;
    s->sequence = std::move(events);
    return s;
  }
  struct Spawn {
    DisasterType type;
    int64_t frame;
    Vector3 position;
  };
  DisasterManager* disasters = nullptr;
  City::WorldBehaviour* world = nullptr;
  WindState* wind = nullptr;
  std::vector<Spawn> spawned;
};

TEST_F(ScriptedSequenceTest, EventsFireInListOrderOnceTheClockIsPastTheirTime) {
  // The times are deliberately out of order. Events are taken strictly from the front, so the one
  // due at 1 s waits behind the one due at 2 s. The listener hears one disaster for each event,
  // whatever its count of 2, 1 or 3.
  ScriptedSequence* script = Script({{0.0f, DisasterType::Earthquake, 2, {1, 2}},
                                     {2.0f, DisasterType::Rain, 1, {3, 4}},
                                     {1.0f, DisasterType::Earthquake, 3, {5, 6}}});
  const int64_t begun = Time::frameCount();
  script->Begin();
  EXPECT_TRUE(spawned.empty()) << "not in the frame of Begin";
  Seconds(3.0f);
  ASSERT_EQ(spawned.size(), 3u);
  EXPECT_EQ(spawned[0].type, DisasterType::Earthquake);
  // Due at 0 s, yet fired one frame after Begin, since Begin itself spawns nothing.
  EXPECT_EQ(spawned[0].frame, begun + 1);
  EXPECT_EQ(spawned[1].type, DisasterType::Rain);
  // 2 s at 60 frames a second is 120 frames. One frame of slack is left because an event waits
  // until the clock is past its time.
  EXPECT_NEAR(static_cast<double>(spawned[1].frame - begun), 120.0, 1.0);
  EXPECT_EQ(spawned[2].frame, spawned[1].frame) << "its time had passed";
  // Tile (3, 4) lies at (7, 0, 9), as the log line below shows: twice the tile number plus one
  // along each axis.
  EXPECT_EQ(spawned[1].position, world->GetWorldPositionFromTile(3, 4));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "spawn 1xRain @(7.00, 0.00, 9.00)"));
  EXPECT_TRUE(log->Contains(LogLevel::Info, "ScriptedSequence complete"));
}

TEST_F(ScriptedSequenceTest, OnlyTheFirstBeginRunsAndTurnsTheWind) {
  ScriptedSequence* script = Script({{0.5f, DisasterType::Rain, 1, {0, 0}}});
  script->setWind = true;
  script->windAngle = 90.0f;
  script->Begin();
  // Read without a frame in between, so Begin has to turn the wind at once. An angle of 90 gives
  // +x, which means angles run from +z towards +x.
  const Vector3 turned = wind->prevailingWind.Value();
  EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
  EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
  // A direction the script would not set, so a second turn of the wind would show.
  wind->prevailingWind.SetValue(Vector3(0, 0, -1));
  script->Begin();
  EXPECT_EQ(wind->prevailingWind.Value(), Vector3(0, 0, -1)) << "the second Begin changes nothing";
  Seconds(2.0f);
  // Two running copies of the script would have spawned twice.
  EXPECT_EQ(spawned.size(), 1u);
}

}  // namespace
