// The authored megastructures, the launch pad's rocket and the rocket toy's
// scene: they load clean, and authoring mistakes name the file and field.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "MegastructureFixture.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/megastructures/DamMegastructure.h"
#include "disasters/megastructures/LaunchPadMegastructure.h"
#include "disasters/megastructures/PlantMegastructure.h"
#include "disasters/megastructures/Rocket.h"
#include "disasters/megastructures/RocketPart.h"
#include "disasters/megastructures/SecretCamera.h"
#include "disasters/megastructures/SecretRocket.h"
#include "disasters/megastructures/ShipMegastructure.h"
#include "disasters/megastructures/StadiumMegastructure.h"
#include "disasters/megastructures/TowerMegastructure.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/SceneManager.h"

namespace {

using MegastructureData = MegastructureTest;

TEST_F(MegastructureData, TheSixMegastructuresLoadClean) {
  for (const char* name : {"Plant", "Stadium", "Tower", "Ship", "Dam", "LaunchPad"}) {
    SCOPED_TRACE(name);
    // Cleared before the template is fetched, so that an error logged during the fetch counts and
    // one from the previous name does not.
    log->Clear();
    GameObject* t = Templates::Get(std::string("Megastructures/") + name);
    ASSERT_NE(t, nullptr);
    auto* m = t->GetComponent<Megastructure>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->body.IsAssigned());
    // A meteor knows a megastructure by the rigid body it strikes; only the
    // ship's moves.
    const Rigidbody* own = t->GetComponent<Rigidbody>();
    ASSERT_NE(own, nullptr);
    // The comparison is true for the five others and false for the ship, so one line checks both
    // sides.
    EXPECT_EQ(own->isKinematic(), std::string(name) != "Ship");
    EXPECT_NEAR(m->damageModifierRange.Lerp(0.5f), 1.5f, 1e-3f);
    // Inactive children are included, since their mistakes would otherwise stay hidden until
    // something switched them on.
    for (const auto& c : t->GetComponentsInChildren<Component>(true)) c->Validate();
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
  }
  auto* pad = Templates::Get("Megastructures/LaunchPad")->GetComponent<LaunchPadMegastructure>();
  // Asserts the count first, because an empty list would pass the volume loop without checking
  // anything.
  ASSERT_EQ(pad->rocket->rocketParts.size(), 3u);
  for (const Handle<RocketPart>& p : pad->rocket->rocketParts) EXPECT_GT(p->Volume(), 0.0f);
}

TEST_F(MegastructureData, MistakesNameTheFileAndTheField) {
  struct Case {
    const char* name;
    const char* field;
    std::function<void(GameObject&)> make;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Apart from the bare components, each maker fills in what its kind needs and leaves one flaw,
  // so the field named in the log can be tied to that flaw.
  const Case cases[] = {
      {"no body", "Megastructure.body", [](GameObject& g) { g.AddComponent<Megastructure>(); }},
      {"non-finite curve", "Megastructure.damageModifierRange",
       [&](GameObject& g) {
         auto* m = g.AddComponent<Megastructure>();
         m->body = &g;
         // A single key whose value is NaN. The body is set just above, so the curve is what is
         // left to complain about.
         m->damageModifierRange.curve = AnimationCurve({{0.0f, nan, 0.0f, 0.0f}});
       }},
      {"no timeout cues", "LaunchPadMegastructure.loseByTimeoutCues",
       [](GameObject& g) {
         auto* m = g.AddComponent<LaunchPadMegastructure>();
         m->body = &g;
         m->rocket = g.AddComponent<Rocket>();
         // The rocket gets a part so that it is complete itself and the missing cues are the point
         // of the case.
         m->rocket->rocketParts.emplace_back(g.AddComponent<RocketPart>());
       }},
      {"rocket without parts", "Rocket.rocketParts", [](GameObject& g) { g.AddComponent<Rocket>(); }},
      {"toy without stages", "SecretRocket.stages", [](GameObject& g) { g.AddComponent<SecretRocket>(); }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The running number gives each case its own template name, so the log must mention
    // templates/AuthoredMega1.json for the first case, and so on.
    GameObject& t = Templates::CreateEmpty("AuthoredMega" + std::to_string(++n));
    c.make(t);
    // Errors raised while the template was being put together are dropped; those from Validate
    // alone are judged.
    log->Clear();
    for (const auto& component : t.components()) component->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/AuthoredMega" + std::to_string(n) + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.field));
  }
}

TEST_F(MegastructureData, TheRocketToySceneFollowsItsStagesWithItsCameras) {
  SceneManager::LoadScene("RocketToy");
  Frames(2);
  auto* rocket = FindFirstObjectOfType<SecretRocket>();
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(rocket->stages.size(), 3u);
  EXPECT_EQ(rocket->stage.Value(), 0);
  auto* rig = FindFirstObjectOfType<CameraRig>();
  ASSERT_NE(rig, nullptr);
  ASSERT_NE(rig->Shown(), nullptr);
  EXPECT_EQ(rig->Shown()->name(), "Camera Ground");
  // The press comes from the scene's input through its binding; here it
  // is held by hand, between the input's own updates.
  auto* input = FindFirstObjectOfType<SecretRocketInput>();
  ASSERT_NE(input, nullptr);
  // Setting the input's value must reach the rocket through the binding at once, without a frame
  // in between.
  input->isHeld.SetValue(true);
  EXPECT_TRUE(rocket->isPressing.Value());
  // The input is switched off while its value is held, or its next update would replace the press
  // with the real state of the keys. The rocket then climbs for 30 frames.
  input->SetEnabled(false);
  Frames(30);
  EXPECT_GT(rocket->altitude.Value(), 0.0f);
  // With the input off, the release is written to the rocket directly. Letting go is what moves it
  // from stage 0 to 1, and the camera's stage and the shown camera have to follow.
  rocket->isPressing.SetValue(false);
  Frames(2);
  EXPECT_EQ(rocket->stage.Value(), 1);
  EXPECT_EQ(FindFirstObjectOfType<SecretCamera>()->stage.Value(), 1);
  EXPECT_EQ(rig->Shown()->name(), "Camera Stage 1");
}

TEST_F(MegastructureData, TheCityRegistryPlacesEachMegastructureOnAGeneratedCity) {
  SceneManager::LoadScene("City");
  auto* registry = FindFirstObjectOfType<ObstacleManager>();
  ASSERT_NE(registry, nullptr);
  bool finished = false;
  // Registered before any frame is run, so the signal cannot be missed. It writes to a local,
  // which therefore has to outlive the frames below.
  registry->OnFinishedDistributingObstacles.Add([&finished] { finished = true; });
  Frames(32);
  Run(0.2f);
  ASSERT_TRUE(finished);
  struct Case {
    MegastructureType type;
    std::function<bool(const GameObject&)> isKind;
  };
  // The kind is recognised by its component, so a placed object with the right name but the wrong
  // class would fail.
  const Case cases[] = {
      {MegastructureType::Plant, [](const GameObject& g) { return g.GetComponent<PlantMegastructure>() != nullptr; }},
      {MegastructureType::Stadium,
       [](const GameObject& g) { return g.GetComponent<StadiumMegastructure>() != nullptr; }},
      {MegastructureType::Tower, [](const GameObject& g) { return g.GetComponent<TowerMegastructure>() != nullptr; }},
      {MegastructureType::Ship, [](const GameObject& g) { return g.GetComponent<ShipMegastructure>() != nullptr; }},
      {MegastructureType::Dam, [](const GameObject& g) { return g.GetComponent<DamMegastructure>() != nullptr; }},
      {MegastructureType::LaunchPad,
       [](const GameObject& g) { return g.GetComponent<LaunchPadMegastructure>() != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Reflect::EnumName(c.type));
    // The registry still holds the megastructure of the city or of the previous case. It is
    // destroyed and given a frame to go before the next is placed, and the log is cleared after
    // that so its removal is not held against the new one.
    if (GameObject* old = registry->MegastructureObject()) Object::Destroy(old);
    Frame();
    log->Clear();
    MegastructureDefinition d;
    GameObject* placed = nullptr;
    // True means that the definition is filled in but nothing stands yet, so the test spawns it
    // itself. False means that the registry may already have placed one, which is fetched instead;
    // if there is none, the assertion below catches the null.
    if (registry->PlaceAndTrySpawnMegastructure(c.type, d))
      placed = registry->SpawnMegastructure(d);  // the forced centre, without waiting for its levelling
    else
      placed = registry->MegastructureObject();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(c.isKind(*placed));
    EXPECT_NE(registry->Megastructure(), nullptr);
    // A second of play brings out errors that appear only once it is running, and the integrity
    // check then shows that it has survived.
    Run(1.0f);
    EXPECT_EQ(log->Count(LogLevel::Error), 0);
    ASSERT_NE(placed->GetComponent<Megastructure>(), nullptr);
    EXPECT_GT(placed->GetComponent<Megastructure>()->integrity, 0.0f);
  }
}

}  // namespace
