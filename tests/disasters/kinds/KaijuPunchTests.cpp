// The kaiju's clips: the punch is the "attack1" clip swinging the fist into
// the building, whose contact brings it down; a kaiju authored without its
// animation or one of its clips is an authoring error.
#include <gtest/gtest.h>

#include <string>

#include "../DisasterFixture.h"
#include "KaijuClips.h"
#include "disasters/kinds/Kaiju.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "toolkit/effects/ParticleSystemManager.h"

// Spawns kaiju from templates with a chosen punch length. Built makes a template and Spawn puts it
// in the manager's table as the only kaiju, so each case decides which template its spawn uses.
class KaijuPunch : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    manager->mergeDisasters = false;
  }

  // A kaiju of unit size whose punch reaches `reach` ahead of the fist's rest.
  GameObject& Built(const std::string& name, float reach) {
    GameObject& g = Templates::CreateEmpty(name);
    // BuildTestKaiju runs first because the clips need its Kaiju. The rest of 0.3 equals the z at
    // which it places the fist, so the clips that hold the fist do not shift it.
    AddTestKaijuClips(g, BuildTestKaiju(g, 0.0f), 0.3f, reach);
    return g;
  }

  // Replaces any kaiju entry, so the template from an earlier case cannot be picked. The table is
  // built again after its entries change, before the spawn looks the type up. Returns null if
  // nothing was spawned, which callers assert against.
  Kaiju* Spawn(GameObject& source, const Vector3& at) {
    std::erase_if(manager->disasterTemplates.entries, [](const auto& e) { return e.key == DisasterType::Kaiju; });
    manager->disasterTemplates.entries.push_back({DisasterType::Kaiju, &source});
    manager->disasterTemplates.Build("test");
    // Set on the source before the spawn, so the kaiju starts on the surface instead of rising
    // first.
    source.GetComponent<Kaiju>()->animateSpawn = false;
    auto* k = dynamic_cast<Kaiju*>(manager->SpawnDisaster(DisasterType::Kaiju, 1, at, Vector3::up(), false));
    Frame();
    return k;
  }
};

// The kaiju starts three tiles in front of a building of height 5, which it has to punch. Each
// case uses a column six tiles further on (4, 10, 16, 22), away from what the earlier ones left.
// The slower frame rates check that the contact is not missed when the fist moves further per
// frame.
TEST_F(KaijuPunch, ATallBuildingFallsToTheFistTheAttackClipSwings) {
  struct Case {
    const char* name;
    bool authored;
    float reach;
    bool falls;
    float frame;  // seconds: as headless runs, or a slow window
  };
  const Case cases[] = {
      {"swung fist", false, 1.0f, true, 1.0f / 60.0f},
      {"swung fist, 25 frames a second", false, 1.0f, true, 1.0f / 25.0f},
      {"fist left at rest", false, 0.0f, false, 1.0f / 60.0f},  // the punch is the clip's, nothing else's
      {"authored kaiju, 30 frames a second", true, 0.0f, true, 1.0f / 30.0f},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* source = c.authored ? Templates::Get("Kaiju") : &Built("PunchKaiju" + std::to_string(n), c.reach);
    ASSERT_NE(source, nullptr);
    const int x = 4 + 6 * n;
    City::BuildingInstance record(Direction::North, 0);
    record.constructionState = City::BuildingConstructionState::Complete;
    record.height = 5;
    City::SimpleBuildingBehaviour* b = buildings->InstantiateBuilding(x, 12, record);
    ASSERT_NE(b, nullptr);
    Handle<City::SimpleBuildingBehaviour> building = b;
    Kaiju* k = Spawn(*source, world->GetWorldPositionFromTile(x, 9));
    ASSERT_NE(k, nullptr);
    // Keeps the lifetime from ending the kaiju before the 30 s allowed for the punch.
    k->liveForever = true;
    auto* animation = k->animation.Get();
    ASSERT_NE(animation, nullptr);
    const Transform& fist = k->fist->transform();
    const float rest = fist.localPosition().z;
    bool fell = false, punching = false;
    float fistOut = 0.0f;
    for (float t = 0.0f; t < 30.0f && k->punchCount == 0; t += c.frame) {
      Frame(c.frame);
      punching = punching || animation->IsPlaying("attack1");
      // A fallen building may be destroyed already or still be there with no integrity. The handle
      // is tested first so that a destroyed one is never read. The fist's offset is taken on the
      // first frame that shows the fall.
      if (!fell && (!building.Get() || building->integrity <= 0.0f)) {
        fell = true;
        fistOut = fist.localPosition().z - rest;
      }
    }
    // The clip lasts 0.6 s, so one more second brings the fist back to rest.
    Run(1.0f, c.frame);
    // A fall seen only here leaves fistOut at 0 and fails the check below, so a building that
    // drops after the swing does not pass.
    fell = fell || !building.Get() || building->integrity <= 0.0f;
    EXPECT_EQ(k->punchCount, 1);
    EXPECT_TRUE(punching);
    EXPECT_EQ(fell, c.falls);
    if (c.falls) {
      EXPECT_GT(fistOut, 0.2f);  // it fell while the fist was out
    }
    EXPECT_NEAR(fist.localPosition().z, rest, 1e-3f);  // and the fist came back
    k->Dismiss(true);
    Frame();
    ++n;
  }
}

TEST_F(KaijuPunch, AKaijuWithoutItsAnimationOrOneOfItsClipsIsAnAuthoringError) {
  struct Case {
    const char* missing;  // a clip, or "" for the whole animation
    const char* text;
  };
  const Case cases[] = {
      {"", "Kaiju.animation: no animation"},
      {"idle", "Kaiju.animation: no clip \"idle\""},
      {"run", "Kaiju.animation: no clip \"run\""},
      {"attack1", "Kaiju.animation: no clip \"attack1\""},
      {"damage", "Kaiju.animation: no clip \"damage\""},
      {"die", "Kaiju.animation: no clip \"die\""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string name = "ClipKaiju" + std::to_string(++n);
    // Every case gets a fresh template under its own name, since the name is part of the expected
    // file path.
    GameObject& g = Built(name, 1.0f);
    auto* k = g.GetComponent<Kaiju>();
    if (*c.missing) {
      auto& clips = k->animation->clips;
      std::erase_if(clips, [&](const AnimationState& s) { return s.Name() == c.missing; });
    } else {
      k->animation = nullptr;
    }
    // Cleared so that the count of exactly one error belongs to Validate alone: one missing clip
    // must not set off further errors.
    log->Clear();
    k->Validate();
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "templates/" + name + ".json"));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, c.text));
    EXPECT_EQ(log->Count(LogLevel::Error), 1);
  }
  // The authored kaiju has them all.
  log->Clear();
  GameObject* authored = Templates::Get("Kaiju");
  ASSERT_NE(authored, nullptr);
  authored->GetComponent<Kaiju>()->Validate();
  EXPECT_EQ(log->Count(LogLevel::Error), 0);
  for (Kaiju::AnimationType t : Reflect::EnumValues<Kaiju::AnimationType>())
    EXPECT_TRUE(authored->GetComponent<Kaiju>()->animation->HasClip(Reflect::EnumName(t)));
}

TEST_F(KaijuPunch, EachStatePlaysItsClipAndAHitBlendsTheDamageInAtHalfSpeed) {
  Kaiju* k = Spawn(Built("StateKaiju", 1.0f), world->GetWorldPositionFromTile(16, 16));
  ASSERT_NE(k, nullptr);
  k->liveForever = true;
  Animation* a = k->animation.Get();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->IsPlaying("idle"));
  EXPECT_FLOAT_EQ(a->GetClip("damage")->speed, 0.5f);
  // Twelve tiles away, so the kaiju is still walking when the run clip is checked.
  City::SimpleBuildingBehaviour* b = Build(16, 28);
  ASSERT_NE(b, nullptr);
  k->target = b->gameObject();
  k->SetState(Kaiju::State::Move);
  Run(0.5f);  // the cross-fade is over
  EXPECT_TRUE(a->IsPlaying("run"));
  EXPECT_FALSE(a->IsPlaying("idle"));
  // The damage clip plays over the running one, so both must report playing. At half speed its 0.6
  // s last 1.2 s, far longer than the one frame run here.
  k->TakeHit();
  Frame();
  EXPECT_TRUE(a->IsPlaying("damage"));
  EXPECT_TRUE(a->IsPlaying("run"));
  k->SetState(Kaiju::State::Dismiss);
  // Time for the death clip to replace the run clip completely.
  Run(0.5f);
  EXPECT_TRUE(a->IsPlaying("die"));
  EXPECT_FALSE(a->IsPlaying("run"));
}
