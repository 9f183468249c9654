// The small scene behaviours: click runs, the debris layer window, the
// sounds that never repeat and the zone sound's marks, objects kept across
// loads, the game-over reactions.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventData.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/EventAggregator.h"
#include "play/records/GameStateRecord.h"
#include "support/EngineFixture.h"
#include "toolkit/behaviours/AudioBehaviours.h"
#include "toolkit/behaviours/ChangeLayerOnDelay.h"
#include "toolkit/behaviours/SceneBehaviours.h"
#include "toolkit/tween/SceneTweens.h"
#include "water/records/FluidContactHandler.h"

namespace {

// A game state as the toolkit sees one: its mode and its start's end.
class BehaviourGameState : public Component, public GameStateRecord {
 public:
  static void DescribeType(Reflect::TypeBuilder<BehaviourGameState>& t) { t.Base<Component>(); }
};

class BehaviourTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Frame(0.0f);
  }
  // Steps in slices of 0.01 s by default, so a delay that ends inside the run is met close to its
  // own time and not at one large step's end.
  void Run(float seconds, float dt = 0.01f) { engine->StepSeconds(seconds, dt); }
};

// The target starts active, so each completed run of five clicks shows as a change: the first run
// switches it off, four clicks leave it off, and the second run switches it on again.
TEST_F(BehaviourTest, AClickRunFlipsTheTargetWithinItsWindow) {
  GameObject* target = GameObject::Create("Debug Menu");
  auto* clicks = GameObject::Create("Logo")->AddComponent<ToggleOnCustomClicks>();
  clicks->target = target;
  PointerEventData click;
  // Time passes after each click, so n clicks use up n x 0.1 s of the window: tap(3) clicks at 0,
  // 0.1 and 0.2 s and returns at 0.3 s.
  auto tap = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clicks->OnPointerClick(click);
      Run(0.1f);
    }
  };
  tap(5);
  Run(2.0f);
  EXPECT_FALSE(target->activeSelf());
  tap(4);
  Run(2.0f);
  EXPECT_FALSE(target->activeSelf()) << "four clicks do nothing";
  // The count falls back to 0 when the window closes; if the four clicks were carried over, the
  // first click of the next run would already complete a set of five.
  EXPECT_EQ(clicks->clickCount, 0);
  tap(5);
  Run(2.0f);
  EXPECT_TRUE(target->activeSelf()) << "a second run flips it back";

  // The window runs from the first click on real time: clicks later than
  // clickTime after it belong to the next window.
  Time::SetTimeScale(0.0f);
  // Scaled time now stands still, so only a window counted on real time can close during the runs
  // below.
  tap(3);
  Run(1.75f);
  tap(2);  // 2.05 s after the first: this run is over
  Run(2.0f);
  // Three and two clicks make five, but they fall in two windows. Had they been counted together,
  // the target would have flipped to inactive here.
  EXPECT_TRUE(target->activeSelf());
}

// The first case lets the delay run its course; the second calls for the change early and then
// checks that the delay has been cancelled.
TEST_F(BehaviourTest, DebrisChangesLayerInItsWindowOrAtOnceWhenAsked) {
  // A fixed seed makes the draws from Random the same on every run, so a failure here can be
  // repeated.
  Random::InitState(7);
  struct Case {
    bool early;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    GameObject* debris = GameObject::Create("Debris");
    debris->SetLayer(13);
    auto* change = debris->AddComponent<ChangeLayerOnDelay>();
    Frame();  // started
    if (c.early) {
      change->ChangeLayer();
      EXPECT_EQ(debris->layer(), 14);
      // Without putting the old layer back, a delayed change that still fired would go unseen,
      // because the layer would be 14 either way.
      debris->SetLayer(13);  // the delayed change never comes
      // Longer than the 7.55 s after which the waiting case expects its change, so a delay that
      // was still running would have ended by now.
      Run(8.0f);
      EXPECT_EQ(debris->layer(), 13);
      continue;
    }
    // The two runs bracket a delay of 5 s: 2.45 s is just short of 0.5 x 5 = 2.5, and 2.45 + 5.1 =
    // 7.55 s is just past 1.5 x 5 = 7.5.
    Run(2.45f);
    EXPECT_EQ(debris->layer(), 13) << "not before 0.5 x delay";
    Run(5.1f);
    EXPECT_EQ(debris->layer(), 14) << "by 1.5 x delay";
    // The object is expected to be destroyed below, so it is watched through a handle, which can
    // still be asked afterwards; the raw pointer could not.
    Handle<GameObject> alive(debris);
    Run(1.0f);
    EXPECT_TRUE(alive.IsAlive()) << "resting above the floor of the world";
    debris->transform().SetPosition({0.0f, -129.0f, 0.0f});
    Frames(2);
    EXPECT_FALSE(alive.IsAlive());
  }
}

TEST_F(BehaviourTest, RandomAudioNeverRepeatsTheLastPickAcrossAllOfThem) {
  engine->AddSystem<AudioSystem>(std::make_unique<NullAudioDevice>());
  auto a = AudioClip::Create("a", 100, 1, 1000), b = AudioClip::Create("b", 100, 1, 1000);
  // The object stays inactive while it is put together, so the clip list is in place before the
  // first activation. With playOnAwake off, the source does not start by itself, and each later
  // SetActive(true) stands for one pick.
  auto make = [&](std::vector<AudioClipRef> clips) {
    GameObject* g = GameObject::Create("Voice");
    g->SetActive(false);
    auto* source = g->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* r = g->AddComponent<RandomizedAudio>();
    r->audioClips = std::move(clips);
    return std::pair{r, source};
  };
  // The last index is static and shared by all instances, so it is reset here. As -1 matches no
  // index, nothing is ruled out for the first pick, whatever ran before.
  RandomizedAudio::lastValue = -1;
  auto [two, twoSource] = make({a, b});
  auto [other, otherSource] = make({a, b});
  auto [one, oneSource] = make({b});
  auto [none, noneSource] = make({});
  std::shared_ptr<AudioClip> last;
  // With two clips, never repeating means strict alternation, so six rounds would expose a plain
  // random choice almost surely. The first round compares with null and so also shows that a clip
  // was set.
  for (int i = 0; i < 6; ++i) {
    two->gameObject()->SetActive(true);
    EXPECT_NE(twoSource->clip(), last) << i;
    last = twoSource->clip();
    // Switching off is what makes the next SetActive(true) a new activation, and so a new pick.
    two->gameObject()->SetActive(false);
  }
  // Another one in between: it too avoids the index played last.
  const int before = RandomizedAudio::lastValue;
  other->gameObject()->SetActive(true);
  EXPECT_NE(RandomizedAudio::lastValue, before);
  // A list of one has no other index to move to, so index 0 is taken even if it was the last one
  // played.
  one->gameObject()->SetActive(true);
  EXPECT_EQ(oneSource->clip(), b);
  EXPECT_EQ(RandomizedAudio::lastValue, 0);
  // An empty list must neither index into the vector nor wait for a different value; the source is
  // simply left without a clip.
  none->gameObject()->SetActive(true);
  EXPECT_EQ(noneSource->clip(), nullptr);
}

// Wires a looping source, its volume tween and the zone component on one object. The object is
// activated only once all three are joined, so the zone wakes with its references and the source's
// volume already set.
class ZoneAudioTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    engine->AddSystem<AudioSystem>(std::make_unique<NullAudioDevice>());
    GameObject* g = GameObject::Create("Water Tower");
    g->SetActive(false);
    source = g->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    // 40 * 1000 samples at 1000 per second give a clip of 40 s, long enough to hold both marks the
    // test expects, 1.5 s and 24.4 s.
    source->SetClip(AudioClip::Create("zone", 40 * 1000, 1, 1000));
    source->SetVolume(0.8f);
    tween = g->AddComponent<TweenAudioVolume>();
    tween->audioSource = source;
    // One second for a full fade makes the volumes in the test easy to work out: half a second
    // covers half the way.
    tween->duration = 1.0f;
    zone = g->AddComponent<ZoneAudio>();
    zone->audioSource = source;
    zone->tweenAudioVolume = tween;
    g->SetActive(true);
    Frame();
  }
  AudioSource* source = nullptr;
  TweenAudioVolume* tween = nullptr;
  ZoneAudio* zone = nullptr;
};

TEST_F(ZoneAudioTest, SwitchingJumpsBetweenTheMarksAndTurnsTheFadeRound) {
  // The default is taken from the source's own volume, set to 0.8 before activation; it is the
  // level that fades in return to.
  EXPECT_FLOAT_EQ(zone->defaultVolume, 0.8f);
  source->Play();
  // A position away from both marks, so that the jump to 1.5 s cannot be mistaken for ordinary
  // playback.
  source->SetTime(30.0f);
  zone->SetShouldPlay(true);
  EXPECT_NEAR(source->time(), 1.5f, 1e-3f);
  EXPECT_TRUE(source->isPlaying());
  Run(0.5f);
  EXPECT_NEAR(source->volume(), 0.8f, 1e-4f);

  source->SetTime(10.0f);
  zone->SetShouldPlay(false);
  EXPECT_NEAR(source->time(), 24.4f, 1e-3f);
  Run(0.5f);
  const float reached = source->volume();
  // Half of the one-second fade from 0.8 towards silence has passed, which leaves 0.8 x 0.5 = 0.4;
  // the tolerance covers the frame steps.
  EXPECT_NEAR(reached, 0.4f, 0.05f);
  EXPECT_TRUE(source->isPlaying()) << "fading out, not stopped";

  zone->SetShouldPlay(true);
  EXPECT_NEAR(source->time(), 1.5f, 1e-3f);
  // One frame of 0.01 s moves a fade of 0.8 per second by only 0.008, so anything beyond 0.02
  // would mean that the fade restarted from an end and not from where it stood.
  Frame(0.01f);
  EXPECT_NEAR(source->volume(), reached, 0.02f) << "no jump to full volume";
  // Going back from about 0.4 to 0.8 takes the remaining half of the fade, 0.5 s, and 0.6 s leaves
  // some room.
  Run(0.6f);
  EXPECT_NEAR(source->volume(), 0.8f, 1e-4f);
  zone->SetShouldPlay(true);  // already on: nothing
  EXPECT_TRUE(zone->isPlaying);
}

TEST_F(BehaviourTest, AKeptObjectIsKeptOnceAcrossReloads) {
  // The builder runs on each load, so every load brings a new Music under a new Root, and the
  // three loads below make three candidates of which one may remain.
  SceneManager::RegisterScene("KeptTest", [](Scene&) {
    GameObject* root = GameObject::Create("Root");
    GameObject* music = GameObject::CreateChild("Music", *root);
    music->AddComponent<ReparentForPosterity>();
  });
  SceneManager::LoadScene("KeptTest");
  Frames(2);
  SceneManager::LoadScene("KeptTest");
  Frames(2);
  SceneManager::LoadScene("KeptTest");
  Frames(2);
  int count = 0;
  for (ReparentForPosterity* r : FindObjectsOfType<ReparentForPosterity>(true)) {
    ++count;
    // It has to be a root object: as a child it would go down with Root when the scene is
    // replaced.
    EXPECT_EQ(r->gameObject()->parent(), nullptr);
    // The path is the one it had before it was moved out, so it still names Root although the
    // object no longer has a parent.
    EXPECT_EQ(r->originPath, "Root/Music");
  }
  EXPECT_EQ(count, 1);
}

TEST_F(BehaviourTest, GameOverReactionsFollowTheirMapAndGameModesHideOthers) {
  auto* trigger = GameObject::Create("Ending")->AddComponent<TriggerEventOnGameOver>();
  trigger->options = {{GameEndType::WinComplete, true}};  // the others missing: false
  int runs = 0;
  trigger->event.AddListener([&runs] { ++runs; });
  auto& gameOver = GlobalEventAggregator::GetEvent<GameOverEvent>();
  // None of these three types is a key in the map, and a missing key counts as false, so the
  // listener must stay silent.
  for (GameEndType type : {GameEndType::Win, GameEndType::Lose, GameEndType::LoseComplete}) gameOver.Publish(type);
  EXPECT_EQ(runs, 0);
  gameOver.Publish(GameEndType::WinComplete);
  EXPECT_EQ(runs, 1);

  auto* state = GameObject::Create("Game State")->AddComponent<BehaviourGameState>();
  state->gameMode = GameMode::ArcadeMode;
  auto make = [&](GameMode mode) {
    auto* show = GameObject::Create("Badge")->AddComponent<ShowInGameMode>();
    // A component added to an active object is enabled at once, before its fields are set.
    // Switching it off and on again makes its enabling step run with the game state and mode in
    // place.
    show->SetEnabled(false);
    show->gameState = state;
    show->gameMode = mode;
    show->SetEnabled(true);
    return show->gameObject();
  };
  GameObject* arcade = make(GameMode::ArcadeMode);
  GameObject* story = make(GameMode::StoryMode);
  // Announces that the state is ready. The mode was set before this, so a badge that waits for the
  // signal compares against ArcadeMode.
  state->OnInitialized.Invoke();
  EXPECT_TRUE(arcade->activeSelf());
  EXPECT_FALSE(story->activeSelf());
}

// Three removals are checked through handles: a parent after its last child goes, an object that
// never had a child, and one on a timer.
TEST_F(BehaviourTest, RemovalsWaitForTheirMoment) {
  GameObject* parent = GameObject::Create("Crate");
  GameObject* child = GameObject::CreateChild("Plank", *parent);
  parent->AddComponent<DestroyChildless>();
  Handle<GameObject> crate(parent);
  Frames(3);
  EXPECT_TRUE(crate.IsAlive());
  Object::Destroy(child);
  Frames(3);
  EXPECT_FALSE(crate.IsAlive());

  Handle<GameObject> empty(GameObject::Create("Empty"));
  empty->AddComponent<DestroyChildless>();
  Frames(2);
  EXPECT_FALSE(empty.IsAlive()) << "no children: gone at its first check";

  Handle<GameObject> timed(GameObject::Create("Timed"));
  timed->AddComponent<DestroyOnDelay>()->delay = 1.0f;
  // The runs stand on either side of the 1 s delay: 0.9 s is too early, and 0.9 + 0.2 = 1.1 s is
  // past it.
  Run(0.9f);
  EXPECT_TRUE(timed.IsAlive());
  Run(0.2f);
  EXPECT_FALSE(timed.IsAlive());
}

TEST_F(BehaviourTest, TheOldWaterTriggerReportsAndHandsOver) {
  GameObject* boat = GameObject::Create("Boat");
  GameObject* hull = GameObject::CreateChild("Hull", *boat);
  auto* trigger = hull->AddComponent<WaterContactTrigger>();
  trigger->Validate();
  EXPECT_TRUE(
      log->Contains(LogLevel::Info, "Boat.Hull still has WaterContactTrigger, replace with FluidContactHandler"));
  // No frame runs between this call and the checks, so the swap must be complete on return. The
  // trigger pointer must not be used after this line, as its component is gone.
  trigger->Replace();
  EXPECT_NE(hull->GetComponent<FluidContactHandler>(), nullptr);
  EXPECT_EQ(hull->GetComponent<WaterContactTrigger>(), nullptr);
}

}  // namespace

#include <filesystem>

#include "engine/io/Files.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "foundation/persistence/SaveData.h"

namespace {

// Two of the three listed keys exist, which tells one flip from one flip per key: two flips would
// leave the target active again.
TEST_F(BehaviourTest, TheFirstSavedKeyFlipsTheTargetOnce) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "toggle_on_save_key";
  std::filesystem::create_directories(dir);
  Files::SetPersistentDataPath(dir);
  // The folder keeps its name between runs, so keys left by an earlier run are cleared before the
  // test writes its own.
  SaveData::DeleteAll();
  // The first listed key stays unsaved, so the search has to go past a miss. The two saved ones
  // hold a string and an int, as it is the presence of a key that counts.
  SaveData::SetString("Tutorial/Second", "done");
  SaveData::SetInt("Tutorial/Third", 1);
  GameObject* target = GameObject::Create("Hint");
  auto* toggle = GameObject::Create("Hint Switch")->AddComponent<ToggleNodeOnSaveKey>();
  toggle->keys = {"Tutorial/First", "Tutorial/Second", "Tutorial/Third"};
  toggle->target = target;
  Frame();
  EXPECT_FALSE(target->activeSelf()) << "flipped exactly once";
  auto* none = GameObject::Create("Other Switch")->AddComponent<ToggleNodeOnSaveKey>();
  none->keys = {"Tutorial/Missing"};
  none->target = target;
  Frame();
  // The target is already inactive, so a flip without any saved key would show up as active.
  EXPECT_FALSE(target->activeSelf());
  SaveData::DeleteAll();
}

TEST_F(BehaviourTest, AnElementBehindTheCameraGoesToTheClampedMirrorPoint) {
  GameObject* eye = GameObject::Create("Camera");
  auto* camera = eye->AddComponent<Camera>();
  GameObject* thing = GameObject::Create("Thing");
  GameObject* marker = GameObject::Create("Marker");
  auto* rect = marker->AddComponent<RectTransform>();
  auto* anchor = marker->AddComponent<AnchorToWorld>();
  anchor->camera = camera;
  anchor->target = thing;
  thing->transform().SetPosition({0.0f, 0.0f, 10.0f});  // straight ahead
  Frame();
  EXPECT_NEAR(rect->anchorMin().x, 0.5f, 1e-4f);
  EXPECT_NEAR(rect->anchorMax().y, 0.5f, 1e-4f);
  // Behind and to the right: mirrored to the left, then clamped.
  thing->transform().SetPosition({50.0f, 0.0f, -10.0f});
  // The test projects the point with the same camera and works out the expected anchor from that,
  // so it does not depend on the field of view or the aspect ratio.
  const Vector3 projected = camera->WorldToViewportPoint(thing->transform().position());
  ASSERT_LT(projected.z, 0.0f);
  anchor->clampViewport = true;
  anchor->clampMin = {0.1f, 0.1f};
  anchor->clampMax = {0.9f, 0.9f};
  Frame();
  EXPECT_NEAR(rect->anchorMin().x, std::clamp(-projected.x, 0.1f, 0.9f), 1e-4f);
  // The point lies at the camera's own height, so it projects to y = 0.5; mirrored that is -0.5,
  // which the clamp lifts to 0.1.
  EXPECT_NEAR(rect->anchorMin().y, std::clamp(-projected.y, 0.1f, 0.9f), 1e-4f);
  // Equal anchors pin the element to a single point; if they differed, it would stretch between
  // them.
  EXPECT_EQ(rect->anchorMin(), rect->anchorMax());

  auto* unset = GameObject::Create("Unset")->AddComponent<AnchorToWorld>();
  unset->Validate();
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "Camera not set, defaulting to main"));
}

}  // namespace
