// The building-sized defense base: frozen in its first frame, destroyed once
// shoved or tilted past ten times an ordinary building's limits.
#include <gtest/gtest.h>

#include "../DisasterFixture.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Records what reaches it instead of acting on it, so a test can read the strikes, the disabled
// changes and the number of destructions afterwards.
struct TestDefense : ObstacleBuilding {
  int destroyed = 0;
  std::vector<int> strikes;
  std::vector<bool> changes;
  ::DisasterType DisasterType() const override { return ::DisasterType::Tree; }

 protected:
  void HandleStrike(int category) override { strikes.push_back(category); }
  void OnDisabledChanged(bool value) override { changes.push_back(value); }
  // Counting calls, not setting a flag, lets a test tell one destruction from a repeated one.
  void DestroyBuilding(const Vector3&) override {
    ++destroyed;
    integrity = 0.0f;
  }
};

class ObstacleBuildingTest : public DisasterTest {
 protected:
  // Returns a finished defense with full integrity 10 and leaves its Rigidbody in body, which a
  // later call overwrites.
  TestDefense* Place(const Vector3& at) {
    GameObject* g = GameObject::Create("Defense");
    g->transform().SetPosition(at);
    body = g->AddComponent<Rigidbody>();
    auto* d = g->AddComponent<TestDefense>();
    d->isSceneBuilding = true;
    d->maxIntegrity = 10.0f;
    d->instanceData.constructionState = City::BuildingConstructionState::Complete;
    d->Setup(nullptr);  // standing on its own: the manager's maintenance never sees it
    d->buildingManager = buildings;
    return d;
  }
  Rigidbody* body = nullptr;
};

TEST_F(ObstacleBuildingTest, FrozenInItsFirstFrameOnly) {
  TestDefense* d = Place({10, 1, 10});
  // Freezing Y rotation only marks the body with a value unlike FreezeAll, so the second frame
  // shows that the earlier constraints come back and are not just cleared.
  body->SetConstraints(RigidbodyConstraints::FreezeRotationY);
  Frame();
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeAll);
  Frame();
  EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotationY);
  EXPECT_EQ(d->destroyed, 0);
}

TEST_F(ObstacleBuildingTest, ShovedOrTiltedPastTenTimesTheLimitsItDies) {
  struct Case {
    const char* name;
    Vector3 move;
    float degrees;
    bool dies;
  };
  // Limits 0.02 and 2 degrees: 0.2 of horizontal travel, 20 degrees.
  const Case cases[] = {{"shoved 0.25", {0.25f, 0, 0}, 0, true},
                        {"shoved 0.15", {0, 0, 0.15f}, 0, false},
                        {"lifted 1.0", {0, 1.0f, 0}, 0, false},
                        {"tilted 21", {}, 21.0f, true},
                        {"tilted 19", {}, 19.0f, false}};
  for (const Case& c : cases) {
    TestDefense* d = Place({10, 1, 10});
    // The defense has its first frames at the starting pose, so the move below counts as a
    // displacement from there.
    Run(0.1f);
    // A shove of 0.25 exceeds 0.2 and kills, while a lift of 1.0 does not, because height is left
    // out of the travel.
    d->transform().SetPosition(Vector3(10, 1, 10) + c.move);
    d->transform().SetRotation(Quaternion::AngleAxis(c.degrees, Vector3::right()));
    Run(1.2f);
    // Expecting exactly 1 also catches a defense destroyed twice while it stays past the limit.
    EXPECT_EQ(d->destroyed, c.dies ? 1 : 0) << c.name;
    // The next case places its defense on the same spot, so this one has to go first.
    Object::Destroy(d->gameObject());
    Frame();
  }
}

TEST_F(ObstacleBuildingTest, StrikesAndDisabledChangesReachTheKind) {
  TestDefense* d = Place({10, 1, 10});
  Frame();
  // Place sets no influence radius, so this is the default of 6, converted by the world.
  EXPECT_FLOAT_EQ(d->InfluenceRadius(), world->GetWorldRadius(6));
  d->Strike(2);
  EXPECT_EQ(d->strikes, std::vector<int>{2});
  d->disabled.SetValue(true);
  EXPECT_TRUE(d->Disabled());
  d->gameObject()->SetActive(false);
  d->disabled.SetValue(false);  // not listened to while switched off
  EXPECT_EQ(d->changes, std::vector<bool>{true});
}

}  // namespace
