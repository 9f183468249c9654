// The developer tools: the --dev switch, the save buttons, the debug and
// resolution keys, the screenshots (plain, transparent, at every size, of a
// render target) and their scaling, the scripted texts, the spawner, the
// random force, the colour blends, the reload of the authoring scene and
// the map authoring keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../ControlFixture.h"
#include "control/devtools/CustomCityAuthoring.h"
#include "control/devtools/CustomMapAuthoring.h"
#include "control/devtools/DebugHooks.h"
#include "control/devtools/DebugResolution.h"
#include "control/devtools/DebugSaveButtons.h"
#include "control/devtools/DeveloperSwitch.h"
#include "control/devtools/SaveRenderTextureOutput.h"
#include "control/devtools/ScaleScreenshotComponents.h"
#include "control/devtools/ScriptedTextPlayer.h"
#include "control/devtools/TakeScreenshotScript.h"
#include "control/devtools/TestComponents.h"
#include "control/input/PlayerController.h"
#include "engine/core/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveData.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Colors.h"
#include "screens/records/MapAuthoringView.h"
#include "screens/records/ResolutionList.h"
#include "toolkit/app/ApplicationHelpers.h"
#include "world/props/PropManager.h"

namespace {

// Named sizes; applying one sets the window to it and is written down.
struct DevFakeResolutions : Component, IResolutionList {
  // Runs in step with names: the same index reads both, and Resolutions() pushes one entry to each
  // per size.
  std::vector<Vector2Int> sizes;
  std::vector<std::string> names;
  // Set and Preview are const in the interface, so the records they write have to be mutable.
  mutable std::vector<int> applied;    // stored as the player's choice
  mutable std::vector<int> previewed;  // shown only
  int Count() const override { return static_cast<int>(sizes.size()); }
  // A Set also shows the size but adds nothing to previewed, so a test can tell a stored choice
  // from a passing one by which record grew.
  void Set(int index) const override {
    applied.push_back(index);
    Show(index);
  }
  void Preview(int index) const override {
    previewed.push_back(index);
    Show(index);
  }
  // The index must lie within sizes, as nothing here checks it. The keys and the screenshot script
  // have to keep to Count() themselves, which the empty list in the resolution key test relies on.
  void Show(int index) const {
    Screen::SetResolution(sizes[static_cast<size_t>(index)].x, sizes[static_cast<size_t>(index)].y,
                          FullScreenMode::Windowed);
  }
  std::string GetName(int index) const override { return names[static_cast<size_t>(index)]; }
};

// The story map's editing view: its flags as last written, and a camera.
struct DevFakeMapView : Component, IMapAuthoringView {
  bool paintWater = false, editCity = false;
  // Counts the SetPaintWater calls alone, so that one update of the authoring keys adds one.
  int writes = 0;
  Camera* camera = nullptr;
  void SetPaintWater(bool value) override {
    paintWater = value;
    ++writes;
  }
  void SetEditCity(bool value) override { editCity = value; }
  Camera* AuthoringCamera() const override { return camera; }
};

// Counts the renders of its camera that go off screen.
struct DevOffScreenRenders : Component, CameraRenderCallbacks {
  int count = 0;
  // Depth bits of the last off-screen target seen; it stays 0 until there has been one.
  int depth = 0;
  // A camera without a target texture is drawing to the screen, so ordinary frames return early
  // and leave the count alone.
  void OnPreRender(Camera& camera) override {
    if (!camera.targetTexture) return;
    ++count;
    depth = camera.targetTexture->depth();
  }
};

// A file that can't be read gives an empty vector, so the caller's size check or decode fails
// instead of an exception ending the test. The text goes byte by byte into uint8_t, which brings a
// negative char back to its value: -119 becomes 137.
std::vector<uint8_t> DevReadBytes(const std::filesystem::path& file) {
  const std::string text = Files::TryReadAllText(file).value_or("");
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Replaces the scene reload with a count, so ReloadScene can be called for several modes in one
// test while the objects of the test stay alive.
struct ReloadRecordingAuthoring : CustomCityAuthoring {
  int reloads = 0;

 protected:
  void ReloadActiveScene() override { ++reloads; }
};

class DevToolsTest : public ControlTest {
 protected:
  // The base fixture comes first, because the engine it makes must exist before a system is added.
  // The backend draws nothing to a real window; its 1280 x 720 is the screen size that the
  // transparent screenshot is later measured against.
  void SetUp() override {
    ControlTest::SetUp();
    engine->AddSystem<RenderSystem>(std::make_unique<NullRenderBackend>(1280, 720));
  }
  // The developer switch is static and outlives the test, so it goes back to off before the next
  // test can inherit it.
  void TearDown() override {
    Application::SetDeveloperMode(false);
    ControlTest::TearDown();
  }
  // The press and the release get a frame each. Without the second frame the key would still count
  // as held, and a following tap of the same key would not be a new press.
  void Tap(KeyCode key) {
    Key(key, true);
    Frame();
    Key(key, false);
    Frame();
  }
  // Entry i is 640 + 160i by 360 + 90i, so three entries are 640 x 360, 800 x 450 and 960 x 540. A
  // count of 0 gives an empty list, not a null one.
  DevFakeResolutions* Resolutions(int count) {
    auto* r = GameObject::Create("Resolutions")->AddComponent<DevFakeResolutions>();
    for (int i = 0; i < count; ++i) {
      r->sizes.push_back(Vector2Int(640 + 160 * i, 360 + 90 * i));
      // The quotation marks are there on purpose: a label shows them, while the screenshot files
      // must come out without them.
      r->names.push_back("Size \"" + std::to_string(i) + "\"");
    }
    return r;
  }
};

// Runs the same set-up with the switch off and then on. The objects are made anew in each pass, so
// the second starts with an empty record of applied sizes.
TEST_F(DevToolsTest, DeveloperObjectsWakeOnlyWithTheSwitch) {
  for (bool on : {false, true}) {
    Application::SetDeveloperMode(on);
    GameObject* developer = GameObject::Create("Developer");
    // It starts asleep, so being active after the frame can be the work of the switch alone.
    developer->SetActive(false);
    auto* hooks = developer->AddComponent<DebugResolution>();
    hooks->resolutions = Resolutions(3);
    GameObject* holder = GameObject::Create("Switch");
    // The holder sleeps while its target list is filled, so the list is complete when
    // SetActive(true) wakes the component.
    holder->SetActive(false);
    holder->AddComponent<DeveloperSwitch>()->targets.push_back(developer);
    holder->SetActive(true);
    Frame();
    EXPECT_EQ(developer->activeSelf(), on);
    Tap(KeyCode::Alpha2);
    // The list is present and filled in both passes, so an empty record with the switch off means
    // that the key went unheard, not that there was nothing to apply.
    EXPECT_EQ(hooks->resolutions.Get()->Count(), 3);
    EXPECT_EQ(static_cast<const DevFakeResolutions*>(hooks->resolutions.Get())->applied.size(), on ? 1u : 0u);
  }
}

// Both buttons are checked against the disk. Each click is followed by an Unload, without which
// values left in memory would satisfy the checks even if the file had never been written.
TEST_F(DevToolsTest, UnlockWritesEveryKeyToDiskAndClearKeepsTheVersion) {
  GameObject* menu = GameObject::Create("Menu");
  // A static setting, put on here so that the outcome doesn't hang on what an earlier test left
  // behind.
  SaveState::automaticallySaveChanges = true;
  Files::CreateDirectory(Files::PersistentDataPath());  // as the game makes it at start
  menu->AddComponent<DebugUnlockOnClick>()->OnClick();
  SaveData::Unload();  // what follows is read from the file
  EXPECT_EQ(SaveData::GetInt("HighestLevelUnlocked"), 5);
  // The key is the level number followed by the suffix, from 1_HighestCityUnlocked to
  // 5_HighestCityUnlocked, and each of the five must hold 12.
  for (int level = 1; level <= 5; ++level)
    EXPECT_EQ(SaveData::GetInt(std::to_string(level) + "_HighestCityUnlocked"), 12) << level;
  EXPECT_EQ(SaveData::GetInt("2_Upgrade"), 1);
  EXPECT_EQ(SaveData::GetInt("3_Upgrade"), 1);
  EXPECT_EQ(SaveData::GetInt("1_Upgrade"), 4);

  // The second Unload shows that the clearing reached the file as well: keys deleted in memory
  // alone would come back with the next read.
  menu->AddComponent<ClearSaveDataOnClick>()->OnClick();
  SaveData::Unload();
  EXPECT_FALSE(SaveData::HasKey("HighestLevelUnlocked"));
  EXPECT_FALSE(SaveData::HasKey("1_Upgrade"));
  EXPECT_EQ(SaveData::GetInt("VersionNumber"), ApplicationHelpers::Version());
  // Pins the number itself, since the comparison above would hold for whatever version both sides
  // agreed on.
  EXPECT_EQ(ApplicationHelpers::Version(), 950);
}

// Number keys apply an entry directly, while Equals and Minus step the index. The two are
// separate: a number key leaves the index where it was.
TEST_F(DevToolsTest, ResolutionKeysApplyEntriesAndStepTheIndex) {
  Application::SetDeveloperMode(true);
  auto* keys = GameObject::Create("Keys")->AddComponent<DebugResolution>();
  DevFakeResolutions* list = Resolutions(3);
  keys->resolutions = list;
  keys->label = GameObject::Create("Label")->AddComponent<Text>();
  // Alpha3 applies entry 2 without moving the index, so Equals then steps from 0 to 1. Had the
  // index followed the number key, the step would have started from 2.
  Tap(KeyCode::Alpha3);
  Tap(KeyCode::Equals);
  EXPECT_EQ(list->applied, (std::vector<int>{2, 1}));
  EXPECT_EQ(keys->label.Get()->text, "Size \"1\"");
  // Put back to the first entry to try the lower end: Minus has nowhere to go, keeps the index at
  // 0 and still applies entry 0.
  keys->index = 0;
  Tap(KeyCode::Minus);
  EXPECT_EQ(list->applied.back(), 0);
  EXPECT_EQ(keys->index, 0);
  Tap(KeyCode::Alpha4);  // no fourth entry
  // The three are entries 2, 1 and 0 from the taps before; Alpha4 must add nothing, as an index of
  // 3 would read past the end of the list.
  EXPECT_EQ(list->applied.size(), 3u);

  // A second set of keys over an empty list. The first one is still alive and hears the same taps,
  // but it has entries to apply, so the warning counted below belongs to this one.
  auto* empty = GameObject::Create("Empty Keys")->AddComponent<DebugResolution>();
  empty->resolutions = Resolutions(0);
  log->Clear();
  Tap(KeyCode::Equals);
  Tap(KeyCode::Alpha1);
  // One warning for the two taps together; the log was cleared just before, so earlier messages
  // don't count.
  EXPECT_EQ(log->Count(LogLevel::Warning), 1);
  EXPECT_EQ(empty->index, 0);
}

// One press with takeMultiResolution set yields a base picture and one more for each listed size,
// after which the window must be as it was.
TEST_F(DevToolsTest, MultiResolutionScreenshotWritesEverySizeAndRestoresTheWindow) {
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  // Neither the size nor the mode is one the list would leave behind: its entries are 640, 800 and
  // 960 wide and Show() sets Windowed. The checks at the end can therefore pass only through a
  // real restore.
  Screen::SetResolution(1024, 600, FullScreenMode::FullScreenWindow);
  Frame();
  // Read back after a frame, so the comparison uses the values in force and not the ones asked
  // for.
  const int width = Screen::width(), height = Screen::height();
  auto* shot = GameObject::Create("Screenshots")->AddComponent<City::TakeScreenshotScript>();
  shot->takeMultiResolution = true;
  DevFakeResolutions* list = Resolutions(3);
  shot->resolutions = list;
  int finished = 0;
  shot->OnScreenshotFinished.Add([&] { ++finished; });
  Tap(KeyCode::F10);
  // The pictures are not all taken within the frames of the tap, so the run gets ten more to work
  // through the sizes and put the window back.
  Frames(10);
  const std::filesystem::path folder = Files::PersistentDataPath() / "Screenshots";
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  // One base picture and three sizes. The search is recursive because the sizes lie in a
  // subfolder.
  ASSERT_EQ(files.size(), 4u);
  std::filesystem::path base;
  for (const auto& f : files)
    if (f.parent_path() == folder) base = f;
  ASSERT_FALSE(base.empty());
  // rfind with position 0 can match only at the very start, so a result of 0 means that the name
  // begins with the product name and a space.
  EXPECT_EQ(base.filename().string().rfind(Application::productName() + " ", 0), 0u);
  // The subfolder carries the base file's name without its extension, which keeps the sizes of one
  // run together and apart from those of another.
  const std::filesystem::path sizes = base.parent_path() / base.stem();
  for (const char* name : {"Size 0.png", "Size 1.png", "Size 2.png"})
    EXPECT_TRUE(std::filesystem::exists(sizes / name)) << name;
  EXPECT_EQ(Screen::width(), width);
  EXPECT_EQ(Screen::height(), height);
  EXPECT_EQ(Screen::fullScreenMode(), FullScreenMode::FullScreenWindow);
  // Raised once for the whole run, not once per picture.
  EXPECT_EQ(finished, 1);
  // Sizes the player never chose are only shown, never stored.
  EXPECT_EQ(list->previewed, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(list->applied.empty());
}

// The times of a script entry count from Begin(), not from the end of the entry before. Entry two
// starts at 1.5 s while entry one lasts until 2 s, so it is already due when its turn comes. Read
// as a wait after entry one, it would appear at about 3.5 s.
TEST_F(DevToolsTest, ScriptTimesAreOffsetsFromOneStart) {
  GameObject* g = GameObject::Create("Script");
  auto* player = g->AddComponent<ScriptedTextPlayer>();
  player->labelTop = GameObject::Create("Top")->AddComponent<Text>();
  player->labelBottom = GameObject::Create("Bottom")->AddComponent<Text>();
  player->script = {{0.0f, "one", 1.0f, "uno", 2.0f}, {1.5f, "two", 2.0f, "dos", 3.0f}};
  // Equal to the end of the last entry, so completion is expected shortly after 3 s.
  player->finalTime = 3.0f;
  Frame();
  player->Begin();
  player->Begin();  // once only
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Info, "ScriptedTextPlayer initiated @ "));
  Run(1.9f);
  // The second entry has been due since 1.5 s, yet it may not cut the first one short.
  EXPECT_EQ(player->labelTop.Get()->text, "one");
  // The first entry hides just after 2 s and the second shows at once.
  for (int i = 0; i < 12 && player->labelTop.Get()->text == "one"; ++i) Frame();
  EXPECT_EQ(player->labelTop.Get()->text, "two");
  // Rules out a further wait after the first entry, which would have put the change well beyond
  // 2.1 s.
  EXPECT_LT(Time::timeSinceLevelLoad(), 2.1f);
  EXPECT_FALSE(log->Contains(LogLevel::Info, "ScriptedTextPlayer complete"));
  // Takes the clock to about 3.2 s, past the final time.
  Run(1.2f);
  EXPECT_TRUE(log->Contains(LogLevel::Info, "ScriptedTextPlayer complete"));
}

// A long frame leaves the spawner behind its schedule. It makes up the copies over the following
// frames, so a hitch doesn't bring a burst of new objects.
TEST_F(DevToolsTest, SpawnerCatchesUpOneCopyAFrame) {
  GameObject* original = GameObject::Create("Original");
  original->SetActive(false);
  GameObject* parent = GameObject::Create("Copies");
  auto* spawner = GameObject::Create("Spawner")->AddComponent<Spawner>();
  spawner->templateObject = original;
  spawner->instanceParent = parent;
  spawner->waitTime = 0.1f;
  spawner->wake = true;
  // 1.0 s at 0.1 s a copy makes ten due at once. This frame and the next two make three copies,
  // where catching up in one go would already show ten.
  Frame(1.0f);  // ten copies behind
  Frame();
  Frame();
  EXPECT_EQ(parent->childCount(), 3);
  // The original is asleep, so an active copy shows that the spawner woke it, as wake asks.
  EXPECT_TRUE(parent->GetChild(0)->activeSelf());
}

// Level and city given to ReloadScene are kept in the story mode alone; the other three modes
// replace them with fixed numbers of their own.
TEST_F(DevToolsTest, ReloadSceneSetsTheRunOfTheMode) {
  struct Case {
    GameMode mode;
    int level, city, wantLevel, wantCity;
  };
  auto* authoring = GameObject::Create("Authoring")->AddComponent<ReloadRecordingAuthoring>();
  // The values passed in differ from the expected ones in the first three rows, so a mode that
  // merely handed them on would fail. Sandbox turns 4 and 7 into -2 and -2, for example, whereas
  // story keeps 2 and 5.
  const Case cases[] = {{GameMode::SandboxMode, 4, 7, -2, -2},
                        {GameMode::ArcadeMode, 3, 3, -1, 0},
                        {GameMode::DailyChallengeMode, 2, 2, -3, 0},
                        {GameMode::StoryMode, 2, 5, 2, 5}};
  for (const Case& c : cases) {
    authoring->ReloadScene(c.mode, c.level, c.city);
    EXPECT_EQ(SaveState::Level(), c.wantLevel);
    EXPECT_EQ(SaveState::City(), c.wantCity);
  }
  EXPECT_EQ(authoring->reloads, 4);
  // Level and city are static, so they are put back for the tests that follow.
  SaveState::SetLevel(0);
  SaveState::SetCity(0);
}

// Follows one key press at a time through DebugHooks: a disaster key writes to the player, and a
// prop key adds a copy under the props' parent, but only with Shift held.
TEST_F(DevToolsTest, DebugKeysChooseTheDisasterAndWithShiftAddProps) {
  auto* player = GameObject::Create("Player")->AddComponent<PlayerController>();
  GameObject* copies = GameObject::Create("Props");
  GameObject& truck = Templates::CreateEmpty("DevTools/Truck");
  truck.transform().SetLocalPositionAndRotation(Vector3(2, 1, 4), Quaternion::Euler(0, 90, 0));
  GameObject& shark = Templates::CreateEmpty("DevTools/Shark");
  shark.transform().SetLocalPosition(Vector3(3, 7, 5));
  GameObject* propObject = GameObject::Create("Prop Manager");
  // Asleep until every reference and key table is filled in, because both components sit on this
  // object and wake with it.
  propObject->SetActive(false);
  auto* props = propObject->AddComponent<City::PropManager>();
  props->propTemplates.entries = {{City::PropType::Truck, &truck}, {City::PropType::Shark, &shark}};
  props->instanceParent = copies;
  auto* hooks = propObject->AddComponent<DebugHooks>();
  hooks->playerController = player;
  hooks->propManager = props;
  hooks->category = 3;
  hooks->disasterKeyBindings.entries = {{DisasterType::Tornado, KeyCode::T}, {DisasterType::Meteor, KeyCode::Y}};
  // Billboard is bound to a key although propTemplates has no entry for it; its tap below ends at
  // the warning about buildings.
  hooks->propKeyBindings.entries = {{City::PropType::Truck, KeyCode::I},
                                    {City::PropType::Shark, KeyCode::Period},
                                    {City::PropType::Billboard, KeyCode::Comma}};
  propObject->SetActive(true);
  Frame();

  Tap(KeyCode::Y);
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Meteor);
  // The category set on the hooks goes to the player along with the disaster.
  EXPECT_EQ(player->category.Value(), 3);
  Tap(KeyCode::I);  // a prop key without Shift
  EXPECT_EQ(copies->childCount(), 0);

  Key(KeyCode::LeftShift, true);
  Tap(KeyCode::I);
  ASSERT_EQ(copies->childCount(), 1);
  const Transform& added = copies->GetChild(0)->transform();
  EXPECT_EQ(added.localPosition(), Vector3(2, 1, 4));
  // Compared by angle, since a quaternion and its negative are the same rotation but differ in
  // every component.
  EXPECT_NEAR(Quaternion::Angle(added.localRotation(), truck.transform().localRotation()), 0.0f, 0.01f);
  Tap(KeyCode::Period);
  ASSERT_EQ(copies->childCount(), 2);
  // No world here: the water line is the template's own height.
  EXPECT_EQ(copies->GetChild(1)->transform().localPosition(), Vector3(3, 7, 5));
  log->Clear();
  Tap(KeyCode::Comma);  // a billboard needs a wide building; there is none
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "no suitable buildings for billboard"));
  Tap(KeyCode::T);  // disaster keys act whether Shift is held or not
  EXPECT_EQ(player->disasterType.Value(), DisasterType::Tornado);
  Key(KeyCode::LeftShift, false);
  Frame();
}

// One random number scales all three axes of the force and a second one those of the torque. The
// push therefore varies along a line between minimum and maximum, not within a box.
TEST_F(DevToolsTest, RandomForceDrawsOnceForTheForceAndOnceForTheTorque) {
  GameObject* g = GameObject::Create("Pushed");
  g->AddComponent<BoxCollider>();
  auto* body = g->AddComponent<Rigidbody>();
  // With gravity and both drags off, the velocity after a single step is the push and nothing
  // else.
  body->SetUseGravity(false);
  body->SetDrag(0.0f);
  body->SetAngularDrag(0.0f);
  auto* force = g->AddComponent<RandomForce>();
  force->maxForce = Vector3(1, 2, 3);
  force->minTorque = Vector3(0, 0, 1);
  force->maxTorque = Vector3(0, 0, 5);
  // VelocityChange adds to the velocity regardless of mass, so the drawn force can be read
  // straight from the body.
  force->forceMode = ForceMode::VelocityChange;
  // A frame of no length lets the component start without a physics step, so no force has been
  // drawn when the generator's state is copied.
  Frame(0.0f);
  RandomGenerator expected;
  // A generator in the same state gives the same sequence, so this copy foretells what the
  // component is about to draw.
  expected.SetState(Random::Generator().GetState());
  Frame(Time::fixedDeltaTime());
  // The initialisers run from left to right: u is the force's draw and v the torque's, in the
  // order in which the component takes them.
  const float u = expected.Value(), v = expected.Value();
  EXPECT_EQ(Random::Generator().GetState(), expected.GetState()) << "two draws a step";
  const Vector3 velocity = body->velocity();
  // The minimum force was left alone, so the axes are u, 2u and 3u: a draw of 0.5 gives (0.5, 1,
  // 1.5).
  EXPECT_NEAR(velocity.x, u, 1e-4f);
  EXPECT_NEAR(velocity.y, 2 * u, 1e-4f);
  EXPECT_NEAR(velocity.z, 3 * u, 1e-4f);
  // Between 1 and 5 the torque is 1 + 4v, so a draw of 0.5 turns the body at 3.
  EXPECT_NEAR(body->angularVelocity().z, 1 + 4 * v, 1e-3f);
}

// The screenshot is asked for directly, without a key or a frame, and has to render the camera
// itself: once, into a target of its own that is taken off again.
TEST_F(DevToolsTest, TransparentScreenshotRendersTheMainCameraOnceOffScreenInRgba) {
  GameObject* g = GameObject::Create("Main Camera");
  g->SetTag("MainCamera");
  auto* camera = g->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(0.0f, 0.0f, 1.0f, 0.25f);
  auto* renders = g->AddComponent<DevOffScreenRenders>();
  Frame();
  const std::filesystem::path file = Files::PersistentDataPath() / "transparent.png";
  // The file goes straight into this folder, which a fresh test doesn't have yet.
  Files::CreateDirectory(Files::PersistentDataPath());
  const std::shared_ptr<Texture2D> texture = City::TakeScreenshotScript::SaveScreenshotToFile(file);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(renders->count, 1);
  EXPECT_EQ(renders->depth, 32);
  EXPECT_EQ(camera->targetTexture, nullptr) << "the camera draws to the screen again";
  EXPECT_EQ(texture->width(), camera->pixelWidth());
  EXPECT_EQ(texture->height(), camera->pixelHeight());
  const std::vector<uint8_t> bytes = DevReadBytes(file);
  ASSERT_GT(bytes.size(), 26u);
  // A PNG starts with 8 bytes of signature, 4 of length and 4 of chunk type. Width and height fill
  // bytes 16 to 23 and the bit depth byte 24, so byte 25 is the colour type.
  EXPECT_EQ(bytes[25], 6) << "PNG colour type: RGBA";
  TexelBuffer decoded;
  ASSERT_TRUE(ImageCodec::Decode(bytes, decoded));
  EXPECT_EQ(decoded.width(), 1280);
  // In 8 bits 0.25 becomes 64 of 255, or about 0.251, hence the tolerance. An opaque picture would
  // read 1.
  EXPECT_NEAR(decoded.Load(10, 10).w, 0.25f, 0.01f) << "the background's alpha is kept";
}

// Saves twice with the same component: first without a render target, which must leave an error
// and no file, then with one.
TEST_F(DevToolsTest, RenderTargetOutputNeedsATargetAndWritesItsPixels) {
  auto* camera = GameObject::Create("Map Camera")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = Color(1.0f, 0.0f, 0.0f, 0.5f);
  auto* output = GameObject::Create("Output")->AddComponent<SaveRenderTextureOutput>();
  output->camera = camera;
  const std::filesystem::path folder = Files::PersistentDataPath() / "Screenshots";
  output->Save();
  EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "needs a camera with a render target"));
  EXPECT_TRUE(output->LastFile().empty());
  // The folder may exist as long as it is empty. The exists check has to come first, because
  // is_empty throws for a path that isn't there.
  EXPECT_FALSE(std::filesystem::exists(folder) && !std::filesystem::is_empty(folder));

  // 64 x 32 is unlike the screen's 1280 x 720, so the size of the decoded picture tells which of
  // the two was written.
  camera->targetTexture = std::make_shared<RenderTexture>(64, 32, 24);
  // Gives the camera a frame with its new target before the pixels are saved.
  Frame();
  output->Save();
  const std::filesystem::path file = output->LastFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.parent_path(), folder);
  EXPECT_EQ(file.filename().string().rfind(Application::productName() + " map ", 0), 0u) << file;
  TexelBuffer decoded;
  ASSERT_TRUE(ImageCodec::Decode(DevReadBytes(file), decoded));
  EXPECT_EQ(decoded.width(), 64);
  EXPECT_EQ(decoded.height(), 32);
  EXPECT_NEAR(decoded.Load(3, 3).x, 1.0f, 0.01f);
  // Half alpha survives the file: 0.5 is stored as about 128 of 255, which reads back as 0.502.
  EXPECT_NEAR(decoded.Load(3, 3).w, 0.5f, 0.01f);
}

// The first Validate stores the values it finds as the base, and later ones multiply that base.
// Scaling the current state instead would compound: 100 at 1.5 and then at 2 would end at 300, not
// 200.
TEST_F(DevToolsTest, ScreenshotScalingStoresTheBaseOnceAndScalesFromIt) {
  GameObject* widget = GameObject::Create("Widget");
  auto* rect = widget->AddComponent<RectTransform>();
  rect->SetAnchoredPosition(Vector2(10, -20));
  rect->SetSizeDelta(Vector2(100, 40));
  auto* text = widget->AddComponent<Text>();
  text->fontSize = 15;
  auto* outline = widget->AddComponent<Outline>();
  outline->effectDistance = Vector2(2, -2);
  auto* scaler = GameObject::Create("Scaler")->AddComponent<ScaleScreenshotComponents>();
  // The three parts are scaled together: the rect's position and size, the text's font size and
  // the outline's distance.
  scaler->components.push_back({rect, text, {outline}});
  scaler->scale = 1.5f;
  scaler->Validate();
  ASSERT_EQ(scaler->storedValues.size(), 1u);
  EXPECT_EQ(scaler->storedValues[0].fontSize, 15);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(15, -30));
  EXPECT_EQ(rect->sizeDelta(), Vector2(150, 60));
  // 15 x 1.5 is 22.5, and a tie goes to the even neighbour; rounding halves up would give 23.
  EXPECT_EQ(text->fontSize, 22) << "22.5, halves to even";
  EXPECT_EQ(outline->effectDistance, Vector2(3, -3));
  scaler->scale = 2.0f;
  scaler->Validate();  // from the stored base, not from the scaled state
  EXPECT_EQ(rect->sizeDelta(), Vector2(200, 80));
  // 15 x 2 from the base; starting from the rounded 22 it would have been 44.
  EXPECT_EQ(text->fontSize, 30);
  // Clear takes the present 200 x 80 as the new base and scales from it, so a factor of 1 leaves
  // the widget as it stands.
  scaler->scale = 1.0f;
  scaler->Clear();  // the current state is the new base
  EXPECT_EQ(scaler->storedValues[0].size, Vector2(200, 80));
  EXPECT_EQ(rect->sizeDelta(), Vector2(200, 80));
}

// Each type must give the same colour as the blend function it stands for. The row at 1.5 shows
// that the default blend stops at b instead of running past it.
TEST_F(DevToolsTest, BlendTypesChooseTheirBlend) {
  auto* blend = GameObject::Create("Blend")->AddComponent<TestBlendTypes>();
  const Color a(1, 0, 0, 1), b(0, 0, 1, 0);
  using L = TestBlendTypes::LerpType;
  struct Case {
    L type;
    float t;
    Color want;
  };
  const Case cases[] = {{L::Default, 0.25f, Color::Lerp(a, b, 0.25f)},
                        {L::Default, 1.5f, b},
                        {L::HSV, 0.25f, Colors::LerpHSV(a, b, 0.25f)},
                        {L::LCH, 0.25f, Colors::LerpLCH(a, b, 0.25f)},
                        {L::Luminosity, 0.25f, Colors::LerpLuminosity(a, b, 0.25f)}};
  for (const Case& c : cases) {
    blend->lerpType = c.type;
    EXPECT_EQ(blend->Lerp(a, b, c.t), c.want) << static_cast<int>(c.type) << " at " << c.t;
  }
}

// Waking the component opens all twelve cities of the level in memory, while the file keeps the
// player's real progress. The test writes 2 to disk first, sees 12 while authoring and finds 2
// again after an Unload.
TEST_F(DevToolsTest, MapAuthoringOpensEveryCityUnsavedZoomsAndNamesTheMode) {
  Files::CreateDirectory(Files::PersistentDataPath());  // as the game makes it at start
  SaveState::SetLevel(3);
  SaveState::SetHighestCityUnlocked(3, 2);
  SaveData::Save();
  auto* view = GameObject::Create("Map")->AddComponent<DevFakeMapView>();
  view->camera = GameObject::Create("Map Camera")->AddComponent<Camera>();
  view->camera->orthographicSize = 10.0f;
  GameObject* holder = GameObject::Create("Authoring");
  // The holder sleeps until the view and the zoom keys are set, since waking is what starts the
  // authoring.
  holder->SetActive(false);
  auto* authoring = holder->AddComponent<CustomMapAuthoring>();
  authoring->mapViewModel = view;
  authoring->zoomInKey = KeyCode::Z;
  authoring->zoomOutKey = KeyCode::X;
  holder->SetActive(true);
  Frame();
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(3), 12);
  EXPECT_TRUE(SaveState::automaticallySaveChanges);

  Key(KeyCode::Z, true);
  Frame(0.1f);
  Key(KeyCode::Z, false);
  // Zooming is by proportion: 0.1 s takes a tenth off, so 10 becomes 9. Zooming out then adds a
  // tenth of the current size, 9 x 1.1 = 9.9; fixed steps would have come back to 10.
  EXPECT_NEAR(view->camera->orthographicSize, 9.0f, 1e-4f);
  Key(KeyCode::X, true);
  Frame(0.1f);
  Key(KeyCode::X, false);
  EXPECT_NEAR(view->camera->orthographicSize, 9.9f, 1e-4f);

  // The frames before have already written the flags, so the count is taken relative to this
  // point.
  const int writes = view->writes;
  Key(KeyCode::LeftShift, true);
  Frame();
  EXPECT_TRUE(view->paintWater);
  EXPECT_FALSE(view->editCity);
  Frame();
  EXPECT_EQ(view->writes, writes + 2) << "written every frame";

  GameObject* labelObject = GameObject::Create("State Label");
  auto* text = labelObject->AddComponent<Text>();
  auto* label = labelObject->AddComponent<MapAuthoringStateLabel>();
  // The label has its text before a frame has run, and each SetValue below changes it at once.
  EXPECT_EQ(text->text, "land");
  label->paintWater.SetValue(true);
  EXPECT_EQ(text->text, "water");
  // Both flags are set here, and editing the city wins over painting water.
  label->editCity.SetValue(true);
  EXPECT_EQ(text->text, "edit");
  label->paintWater.SetValue(false);
  label->editCity.SetValue(false);
  EXPECT_EQ(text->text, "land");

  SaveData::Unload();  // the opened cities were never written
  EXPECT_EQ(SaveState::GetHighestCityUnlocked(3), 2);
  Key(KeyCode::LeftShift, false);
  // The level is static and would otherwise carry over into the next test.
  SaveState::SetLevel(0);
}

}  // namespace
