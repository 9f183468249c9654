// The megastructure base: its damage rule, the city-size modifier, the one
// end of the level it decides and the cranes that show the time left.
#include <gtest/gtest.h>

#include "MegastructureFixture.h"
#include "foundation/rules/Constants.h"
#include "world/buildings/DestroyedBuildingView.h"
#include "world/props/CraneView.h"
#include "world/props/Sprinkler.h"

namespace {

using Megastructures = MegastructureTest;

// A hit doubles when it carries every flag of the weakness. None asks for no flags, so any hit
// meets it, which is why an unconfigured megastructure takes double in the other tests.
TEST_F(Megastructures, DamageIsScaledByWeaknessDefenseAndCitySize) {
  struct Case {
    const char* name;
    DamageType weakness;
    DamageType hit;
    int defenseLevel;
    float citySize;
    float amount;
    float taken;
  };
  const Case cases[] = {
      {"weakness met, level 2, size 1.5", DamageType::Fire, DamageType::Fire, 2, 1.5f, 10.0f, 19.2f},
      {"no weakness doubles all", DamageType::None, DamageType::Ground, 0, 1.0f, 10.0f, 20.0f},
      {"fire alone misses fire and water", DamageType::Fire | DamageType::Water, DamageType::Fire, 0, 1.0f, 10.0f,
       10.0f},
      {"both flags meet it", DamageType::Fire | DamageType::Water, DamageType::Fire | DamageType::Water, 0, 1.0f, 10.0f,
       20.0f},
      {"a heal is never scaled", DamageType::None, DamageType::None, 2, 1.5f, -10.0f, -10.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The building manager is shared by all cases, so the level is set each time and not left over
    // from the case before.
    buildings->defenseLevel.SetValue(c.defenseLevel);
    Megastructure* m = Place();
    m->weakness = c.weakness;
    m->citySizeDamageModifier = c.citySize;
    // Starting halfway leaves room both ways: neither the heal of 10 nor the loss of 20 meets a
    // limit that would hide a wrong factor.
    m->integrity = 50.0f;
    m->TakeDamage(c.amount, c.hit);
    EXPECT_NEAR(50.0f - m->integrity, c.taken, 1e-4f);
    Object::Destroy(m->gameObject());
    Frame();
  }
}

TEST_F(Megastructures, TheTimeoutHealsFullyThenLosesOnce) {
  Megastructure* m = Place();
  m->TakeDamage(30.0f, DamageType::Ground);
  // 30 doubled takes 60 off 100.
  ASSERT_FLOAT_EQ(m->integrity, 40.0f);
  level->SetState(ILevelTimer::Disabled);
  EXPECT_EQ(m->integrity, m->maxIntegrity);
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Lose", "end Lose"}));
  // Ended: damage and further ends are ignored.
  m->TakeDamage(30.0f, DamageType::Ground);
  EXPECT_EQ(m->integrity, m->maxIntegrity);
  level->SetState(ILevelTimer::Disabled);
  // Even a direct call for the other ending is ignored, so the first result stands.
  m->EndGame(GameEndType::Win);
  EXPECT_EQ(level->Ends(), 1);
}

TEST_F(Megastructures, DestroyedItWinsOnceAndStandingItRefusesDestruction) {
  Megastructure* m = Place();
  m->Destroy(Vector3(20, 1, 20));  // standing: refused, and free to die later
  EXPECT_FALSE(m->IsDestroyed());
  EXPECT_EQ(level->Ends(), 0);
  // Taken beforehand, so the checks can still reach the body after it has come off the
  // megastructure.
  GameObject* body = m->body.Get();
  // Doubled to 120, more than the full 100.
  m->TakeDamage(60.0f, DamageType::Meteor);
  EXPECT_TRUE(m->IsDestroyed());
  // The body falls on its own as debris (it is shattered at the end of the frame).
  EXPECT_EQ(body->transform().parent(), m->transform().parent());
  EXPECT_EQ(body->layer(), static_cast<int>(Constants::Layers::Destroyed));
  // A second destruction must not report a second win; the call list below would show it.
  m->Destroy(Vector3::zero());
  Frame();
  EXPECT_EQ(level->calls, (std::vector<std::string>{"setpiece Win", "end Win"}));
}

TEST_F(Megastructures, FireStartsTheSprinklerOnceUntilTheFireIsOut) {
  City::Sprinkler* sprinkler = nullptr;
  Megastructure* m = Place<Megastructure>({20, 1, 20}, [&](Megastructure& s) {
    sprinkler = GameObject::Create("Sprinkler")->AddComponent<City::Sprinkler>();
    s.sprinkler = sprinkler;
  });
  m->TakeDamage(1.0f, DamageType::Ground);
  Frame();
  EXPECT_FALSE(sprinkler->IsOn());
  m->TakeDamage(1.0f, DamageType::Fire);
  Frame();
  EXPECT_TRUE(sprinkler->IsOn());
  EXPECT_TRUE(m->IsExtinguishing());
  // Fire counts even when combined with other flags. A second routine would have its own clock, so
  // the sprinkler going off on time shows there is only one.
  m->TakeDamage(1.0f, DamageType::Fire | DamageType::Wind);  // the one routine goes on
  Run(2.0f);
  EXPECT_TRUE(sprinkler->IsOn());
  Run(2.0f);  // nothing burns: off 1.5 s after its first look
  EXPECT_FALSE(sprinkler->IsOn());
  EXPECT_FALSE(m->IsExtinguishing());
}

// The modifier follows coverage's place between the winning and losing sizes. Halfway is (15 - 10)
// / (20 - 10) = 0.5, giving 1 + 0.5 x 2 = 2; beyond the losing size it holds at 3. When both sizes
// are equal there is no span to divide by, and it stays at 1.
TEST_F(Megastructures, CitySizeFollowsTheTrackerBetweenWinAndLose) {
  struct Case {
    const char* name;
    float coverage, win, lose;
    float modifier;
    bool winning;
  };
  // The range 1..3 along a straight curve.
  const Case cases[] = {{"at the winning size", 10, 10, 20, 1.0f, false},
                        {"below it", 5, 10, 20, 1.0f, true},
                        {"halfway", 15, 10, 20, 2.0f, false},
                        {"past the losing size", 40, 10, 20, 3.0f, false},
                        {"win equals lose", 30, 20, 20, 1.0f, false}};
  Megastructure* m = Place<Megastructure>({20, 1, 20}, [](Megastructure& s) {
    s.damageModifierRange = RangeCurve(1.0f, 3.0f);
    // Slopes of 1 at both keys make the curve a straight line, so the expected values can be
    // worked out by hand.
    s.damageModifierRange.curve = AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}});
  });
  // Coverage starts at 0, under the winning size, yet nothing has been announced: the standing
  // changes only with the tracker's event.
  EXPECT_FALSE(m->isWinning);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->win = c.win;
    level->lose = c.lose;
    level->SetCoverage(c.coverage);
    EXPECT_NEAR(m->citySizeDamageModifier, c.modifier, 1e-4f);
    EXPECT_EQ(m->isWinning, c.winning);
  }
}

TEST_F(Megastructures, CranesRetractLastFirstAsTheTimerRunsDown) {
  std::vector<City::CraneView*> made;
  Megastructure* m = Place<Megastructure>({20, 1, 20}, [&](Megastructure& s) {
    for (int i = 0; i < 4; ++i) {
      auto* c = GameObject::Create("Crane")->AddComponent<City::CraneView>();
      made.push_back(c);
      s.cranes.emplace_back(c);
    }
  });
  Run(4.5f);  // one attaches a second
  for (City::CraneView* c : made) EXPECT_EQ(c->tweenDirection, 1);
  // The four cranes share these 120 seconds, 30 each.
  level->remaining = 120.0f;
  level->initialized.Invoke();
  Run(4.5f);  // waits as long as the cranes took to attach
  const struct {
    float remaining;
    size_t left;
  } steps[] = {{100, 4}, {90, 3}, {61, 3}, {60, 2}, {30, 1}, {0.5f, 1}, {0, 0}};
  for (const auto& s : steps) {
    level->remaining = s.remaining;
    Frames(2);
    EXPECT_EQ(m->cranes.size(), s.left) << s.remaining;
  }
  EXPECT_EQ(made[3]->tweenDirection, -1);
  EXPECT_EQ(made[0]->tweenDirection, -1);
}

// Guards the empty list, where there is no share of time to work out. It also shows that zero
// remaining time does not end the level by itself; the timer's state change does.
TEST_F(Megastructures, WithoutCranesNothingRetracts) {
  Megastructure* m = Place();
  level->initialized.Invoke();
  Run(1.0f);
  level->remaining = 0.0f;
  Frames(2);
  EXPECT_TRUE(m->cranes.empty());
  EXPECT_EQ(level->Ends(), 0);
}

}  // namespace
