/*
 * Runs fountains, sprinklers, sound loops, clouds and turning decorations frame by frame and
 * checks their positions, volumes and playback. Sounds use generated clips of known length, so
 * playback times can be compared as plain numbers. Where a component reads its settings on
 * activation, its object is built inactive, filled in and only then switched on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "toolkit/tween/SceneTweens.h"
#include "world/props/CloudPlacer.h"
#include "world/props/Decorations.h"
#include "world/props/EnvironmentalSoundManager.h"
#include "world/props/FountainController.h"
#include "world/props/Sprinkler.h"
#include "world/records/AutoRotate.h"

using City::FountainController;
using City::Sprinkler;

namespace {

// Counts the plays of a source by watching it start.
AudioSource* Source(const char* name, float seconds = 10.0f) {
  auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
  // At 1000 samples a second the sample count equals the length in milliseconds, so 10 s gives
  // 10000.
  s->SetClip(AudioClip::Create(name, static_cast<int>(seconds * 1000), 1, 1000));
  s->loop = true;
  return s;
}

class Ambience : public PropTest {
 protected:
  GameObject& FountainTemplate() {
    GameObject& t = Templates::CreateEmpty("TestFountain");
    t.AddComponent<Sprinkler>();
    return t;
  }
  FountainController* Row(int n) {
    props->propTemplates.entries.push_back({City::PropType::Fountain, &FountainTemplate()});
    props->propTemplates.Build("test props");
    GameObject* g = GameObject::Create("Fountains");
    // Inactive until the fields are set, so the component does not wake with an empty
    // configuration.
    g->SetActive(false);
    auto* f = g->AddComponent<FountainController>();
    f->propManager = props;
    f->count = n;
    // This is the length of the whole row, not the gap: four fountains stand at 0, 2.67, 5.33 and
    // 8.
    f->lineOffset = Vector3(8, 0, 0);
    f->SetEnabled(false);  // plays no patterns of its own
    g->SetActive(true);
    f->PlaceRow();
    return f;
  }
  // The fountains on at each step of a pattern.
  std::vector<std::string> Trace(FountainController& f, FountainController::Pattern p) {
    // A step is added only when the set of running fountains changes. Each is written as its
    // index, so "13" means fountains 1 and 3; this is clear only for rows of up to ten.
    std::vector<std::string> steps;
    f.StartRoutine(f.StartPattern(p));
    // 600 frames of 0.05 s allow a pattern 30 seconds to finish.
    for (int frame = 0; frame < 600; ++frame) {
      std::string on;
      for (size_t i = 0; i < f.instances.size(); ++i)
        if (f.instances[i].Get()->IsOn()) on += std::to_string(i);
      if (!on.empty() && (steps.empty() || steps.back() != on)) steps.push_back(on);
      // The dash marks all fountains off, but only after some have run, so a delay before the
      // first step leaves no trace.
      if (on.empty() && !steps.empty() && steps.back() != "-") steps.push_back("-");
      Frame(0.05f);
    }
    return steps;
  }
};

TEST_F(Ambience, FountainRowsAndTheirSpreadingPatterns) {
  FountainController* four = Row(4);
  ASSERT_EQ(four->instances.size(), 4u);
  EXPECT_NEAR(four->instances[3].Get()->transform().position().x, 8.0f, 1e-4f);
  EXPECT_NEAR(four->instances[1].Get()->transform().position().x, 8.0f / 3.0f, 1e-4f);
  // With an even count the centre is index 4 / 2 = 2. The next pair is 1 and 3, then 0 runs alone
  // because index 4 does not exist.
  EXPECT_EQ(Trace(*four, FountainController::Pattern::CenterToSides), (std::vector<std::string>{"2", "13", "0", "-"}));
  EXPECT_EQ(Trace(*four, FountainController::Pattern::SidesToCenter), (std::vector<std::string>{"0", "13", "2", "-"}));
  // Six names no pattern, and the call itself throws, before there is a routine to start.
  EXPECT_THROW(four->StartPattern(static_cast<FountainController::Pattern>(6)), std::out_of_range);
}

TEST_F(Ambience, FiveFountainsSpreadInPairsAndARowOfOneStandsAtTheComponent) {
  FountainController* five = Row(5);
  EXPECT_EQ(Trace(*five, FountainController::Pattern::CenterToSides), (std::vector<std::string>{"2", "13", "04", "-"}));
  // The wall fills from the left until all five run, then empties from the left in the same order.
  EXPECT_EQ(Trace(*five, FountainController::Pattern::LeftToRightWall),
            (std::vector<std::string>{"0", "01", "012", "0123", "01234", "1234", "234", "34", "4", "-"}));
  FountainController* one = Row(1);
  ASSERT_EQ(one->instances.size(), 1u);
  // One fountain leaves no gaps to divide the row's length by, as n - 1 is zero, so it must stay
  // at the component's own position.
  EXPECT_NEAR((one->instances[0].Get()->transform().position() - one->transform().position()).magnitude(), 0, 1e-4f);
}

TEST_F(Ambience, SwitchingASprinklerOnTwiceStartsItsSoundOnce) {
  auto* s = GameObject::Create("Sprinkler")->AddComponent<Sprinkler>();
  AudioSource* sound = Source("Spray", 1.0f);
  s->audioSource = sound;
  auto* fade = sound->gameObject()->AddComponent<TweenAudioVolume>();
  fade->audioSource = sound;
  fade->from = 0.0f;
  fade->to = 1.0f;
  fade->duration = 0.5f;
  fade->SetEnabled(false);
  s->tweenAudioVolume = fade;
  // The sprinkler was already enabled when the fade was assigned, so it is switched off and on
  // again to notice it.
  s->SetEnabled(false);
  s->SetEnabled(true);  // listens to the fade
  s->SetIsOn(true);
  Frames(10);
  const float played = sound->time();
  s->SetIsOn(true);
  // No frame passes between the two readings, so any difference would mean that playback was
  // started anew.
  EXPECT_NEAR(sound->time(), played, 1e-4f) << "not restarted";
  EXPECT_TRUE(sound->isPlaying());
  s->SetIsOn(false);
  EXPECT_TRUE(sound->isPlaying()) << "fading out";
  // The fade lasts 0.5 s and the clip loops, so the sound can end only because the finished fade
  // stops it.
  Frames(60);
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(Ambience, FireVolumeFollowsTheBurningTilesAndFadesAfterTheLast) {
  auto* m = GameObject::Create("Sound")->AddComponent<City::EnvironmentalSoundManager>();
  AudioSource* fire = Source("Fire");
  m->fireAudioSource = fire;
  m->startTimeRandomRange = Range(1.0f, 2.0f);
  m->fireCount.SetValue(40);
  // 40 burning tiles reach full volume, while 8 lie a quarter of the way from 0.33 up to 1.
  EXPECT_FLOAT_EQ(fire->volume(), 1.0f);
  EXPECT_TRUE(fire->isPlaying());
  EXPECT_GE(fire->time(), 1.0f);
  m->fireCount.SetValue(8);
  EXPECT_NEAR(fire->volume(), 0.33f + 0.25f * 0.67f, 1e-5f);  // 0.4975
  // The clip lasts 10 s, so 9.5 is beyond the 9 s mark. The next change of the count must then
  // pick a new position in the start range of 1 to 2 s.
  fire->SetTime(9.5f);
  m->fireCount.SetValue(9);
  EXPECT_LE(fire->time(), 2.0f) << "moved back from past 90 %";
  m->fireCount.SetValue(0);
  EXPECT_FLOAT_EQ(fire->volume(), 0.33f);
  // From 0.33 the fade needs 0.33 x 2.5 = 0.825 s. After 0.75 s about 0.03 is left and the fire
  // still plays; after 0.95 s it has stopped.
  Run(0.75f);
  EXPECT_TRUE(fire->isPlaying());
  EXPECT_NEAR(fire->volume(), 0.33f - 0.75f / 2.5f, 0.01f) << "fading by frame time / 2.5 s";
  Run(0.2f);
  EXPECT_FALSE(fire->isPlaying());
}

TEST_F(Ambience, CityLoopsFollowTheTileStatistics) {
  auto* m = GameObject::Create("Sound")->AddComponent<City::EnvironmentalSoundManager>();
  m->world = world;
  AudioSource* city = Source("City");
  AudioSource* nature = Source("Nature");
  AudioSource* building = Source("Construction");
  m->cityAudioSource = city;
  m->natureAudioSource = nature;
  m->constructionAudioSource = building;
  m->cityVolumeRange = RangeCurve(0.2f, 1.0f);
  m->natureVolumeRange = RangeCurve(1.0f, 0.1f);
  m->constructionVolumeRange = RangeCurve(0.0f, 1.0f);
  TileStatistics s;
  s.buildingCompletedTiles = 0;
  m->tileStatistics.SetValue(s);
  s.landTiles = 1;
  m->tileStatistics.SetValue(s);
  // With nothing completed the city is at its low end and nature at its high end, since nature's
  // range runs downwards.
  EXPECT_FLOAT_EQ(city->volume(), 0.2f);
  EXPECT_FLOAT_EQ(nature->volume(), 1.0f);
  EXPECT_TRUE(city->isPlaying());
  // The loop starts at a random place between a tenth and nine tenths of its 10 s.
  EXPECT_GE(city->time(), 1.0f);
  EXPECT_LE(city->time(), 9.0f);
  // 32 tiles a side: A = 1024 x 0.33.
  s.buildingCompletedTiles = 169;
  // Integer division gives 42. Construction is measured against a quarter of A, 84.48, so its
  // volume is about 0.497, while the city has 169 of 337.92, about half.
  s.buildingUnderConstructionTiles = 169 / 4;
  m->tileStatistics.SetValue(s);
  EXPECT_NEAR(city->volume(), 0.2f + 0.8f * (169.0f / 337.92f), 1e-4f);
  EXPECT_NEAR(building->volume(), (42.0f / 84.48f), 1e-4f);
}

TEST_F(Ambience, NineCloudsFromOneHundredToNineHundred) {
  GameObject& cloud = Templates::CreateEmpty("TestCloud");
  GameObject* sky = GameObject::Create("Sky");
  sky->SetActive(false);
  auto* placer = sky->AddComponent<City::CloudPlacer>();
  placer->cloudTemplates.push_back(&cloud);
  placer->radiusRange = Range(50.0f, 100.0f);
  placer->scaleRange = Range(1.0f, 3.0f);
  // This child must be gone once the clouds are placed; otherwise the count below would be 10.
  GameObject::CreateChild("Old", *sky);
  sky->SetActive(true);
  Frame();
  ASSERT_EQ(sky->transform().childCount(), 9);
  for (int i = 0; i < 9; ++i) {
    const Transform& c = sky->transform().GetChild(i);
    EXPECT_NEAR(c.localPosition().y, 100.0f * static_cast<float>(i + 1), 1e-3f);
    // The radius is measured on the ground plane only; height is checked separately.
    const float r = Vector2(c.localPosition().x, c.localPosition().z).magnitude();
    EXPECT_GE(r, 50.0f - 1e-3f);
    // Scale grows with the radius: a cloud at 75 is halfway through the range and has scale 2.
    EXPECT_NEAR(c.localScale().x, 1.0f + 2.0f * (r - 50.0f) / 50.0f, 1e-3f);
  }
}

TEST_F(Ambience, ATurningDecorationClicksAtOneHundredFiftyThenEveryHundredTwenty) {
  auto* fan = GameObject::Create("Fan")->AddComponent<City::AutoRotate>();
  fan->randomizeStartPosition = false;
  fan->speed = 60.0f;
  AudioSource* click = Source("Click", 0.05f);
  click->loop = false;
  fan->audioSource = click;
  int clicks = 0;
  bool was = false;
  for (int i = 0; i < 60 * 6; ++i) {  // 360 degrees
    Frame();
    // The click lasts 0.05 s, longer than one frame, so only the change from silent to playing is
    // counted.
    if (click->isPlaying() && !was) ++clicks;
    was = click->isPlaying();
    // At 60 degrees a second a frame turns one degree, so frame 144 ends at about 145 degrees,
    // just short of the first click.
    if (i == 60 * 2.4) {
      EXPECT_EQ(clicks, 0) << "not before 150 degrees";
    }
  }
  // A third click would come at 390 degrees, after the loop has ended.
  EXPECT_EQ(clicks, 2);  // at 150 and 270
  fan->speed = 0.0f;
  fan->angle = 0.0f;
  Frames(100);
  // With no speed the angle must stay exactly zero, so the comparison has no tolerance.
  EXPECT_EQ(fan->angle, 0.0f);
}

}  // namespace

namespace {

TEST_F(Ambience, AMetronomeSwingsFasterDuringAnEarthquake) {
  GameObject* g = GameObject::Create("Metronome");
  g->SetActive(false);
  auto* m = g->AddComponent<City::MetronomeAnimator>();
  m->disasterManager = disasters;
  m->from = Vector3(0, -30, 0);
  m->to = Vector3(0, 30, 0);
  m->defaultSpeed = 1.0f;
  m->maxSpeed = 1.5f;
  m->randomizeStartPosition = false;
  g->SetActive(true);
  Frame(0.1f);
  EXPECT_FLOAT_EQ(m->speed, 1.0f);
  disasters->earthquake = true;
  // The speed moves by one frame time per frame, so the rise from 1 to 1.5 takes about five frames
  // of 0.1 s and ten are enough.
  Frames(10, 0.1f);
  // At the top it drops one frame time on every other frame and returns on the next.
  Frame(0.1f);
  // Which of the two frames holds the top is not fixed, so two in a row are read and compared as
  // larger and smaller.
  const float a = m->speed;
  Frame(0.1f);
  const float b = m->speed;
  EXPECT_NEAR(std::max(a, b), 1.5f, 1e-5f);
  EXPECT_NEAR(std::min(a, b), 1.4f, 1e-5f);
  disasters->earthquake = false;
  Frames(10, 0.1f);
  // After the earthquake the speed falls back at the same pace and must settle at the default
  // without passing below it.
  EXPECT_FLOAT_EQ(m->speed, 1.0f);
}

}  // namespace
