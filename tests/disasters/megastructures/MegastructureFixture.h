/*
 * Puts a single megastructure in front of a level that the test steers by hand. SetUp makes the
 * level after the base fixture is ready, and Place builds a megastructure wired to it. From then
 * on a test pushes with SetState, SetCoverage or the initialized event, and the megastructure
 * answers through Activate and EndGame, which append to one list so that their order can be
 * compared. The ended flag stays set until a test clears it, so tests that place several
 * megastructures reset it between them.
 */
#pragma once
// A megastructure level in miniature: one fake component is the game's end,
// the level timer, the setpiece sequence, the growth tracker and the level's
// events, recording what the megastructures ask of them.
#include <string>
#include <vector>

#include "../DisasterFixture.h"
#include "disasters/megastructures/Megastructure.h"
#include "foundation/rules/Enumerations.h"
#include "play/records/GameEnd.h"
#include "play/records/GrowthTracker.h"
#include "play/records/LevelEvents.h"
#include "play/records/LevelTimer.h"
#include "play/records/SetpieceSequence.h"

struct FakeLevel : Component, IGameEnd, ILevelTimer, ISetpieceSequence, IGrowthTracker, ILevelEvents {
  std::vector<std::string> calls;  // "setpiece Lose", "end Win", ...
  std::vector<Handle<Component>> loseCues;
  bool ended = false;
  int state = 2;
  float remaining = 120.0f, startDelay = 0.0f;
  // By default coverage is below the winning size, but a megastructure hears of it only when an
  // event fires.
  float coverage = 0.0f, win = 10.0f, lose = 20.0f;
  Event<> initialized, statistics;

  bool IsGameEnded() const override { return ended; }
  bool IsGameEndComplete() const override { return false; }
  void EndGame(GameEndType type) override {
    // Recorded even when the game has already ended, so that a second end shows up in Ends() and
    // is not hidden by the fake.
    calls.push_back("end " + std::string(Reflect::EnumName(type)));
    ended = true;
  }
  GameMode Mode() const override { return GameMode{}; }
  int State() const override { return state; }
  float RemainingTime() const override { return remaining; }
  float StartDelay() const override { return startDelay; }
  void Activate(GameEndType type) override { calls.push_back("setpiece " + std::string(Reflect::EnumName(type))); }
  void SetLoseCues(const std::vector<Handle<Component>>& cues) override { loseCues = cues; }
  float CoveragePercent() const override { return coverage; }
  float WinPercentage() const override { return win; }
  float LosePercentage() const override { return lose; }
  Event<>& Initialized() override { return initialized; }
  Event<>& TileStatisticsChanged() override { return statistics; }

  void SetState(int s) {
    // Stored before the event, so that a listener asking State() gets the new value. SetCoverage
    // keeps the same order.
    state = s;
    OnStateChanged.Invoke(s);
  }
  void SetCoverage(float c) {
    coverage = c;
    statistics.Invoke();
  }
  int Ends() const {
    int n = 0;
    // rfind from position 0 matches only a prefix: "end Win" counts, "setpiece Win" does not.
    for (const std::string& c : calls) n += c.rfind("end ", 0) == 0;
    return n;
  }
};

class MegastructureTest : public DisasterTest {
 protected:
  void SetUp() override {
    DisasterTest::SetUp();
    level = GameObject::Create("Level")->AddComponent<FakeLevel>();
  }

  // A scene megastructure of 100 integrity with a breakable body, built
  // while inactive so that it meets the level once everything is set.
  template <class T = Megastructure>
  T* Place(const Vector3& at = {20, 1, 20}, const std::function<void(T&)>& configure = {}) {
    GameObject* g = GameObject::Create("Megastructure");
    g->SetActive(false);
    g->transform().SetPosition(at);
    GameObject* body = GameObject::Create("Body");
    body->transform().SetParent(&g->transform(), false);
    body->AddComponent<MeshFilter>()->SetPrimitive(PrimitiveType::Cube);
    body->AddComponent<MeshRenderer>();
    auto* m = g->AddComponent<T>();
    m->body = body;
    m->isSceneBuilding = true;
    m->maxIntegrity = 100.0f;
    // Switched off so that destruction goes straight to the body coming loose.
    m->crumble = false;
    m->instanceData.constructionState = City::BuildingConstructionState::Complete;
    m->gameState = static_cast<IGameEnd*>(level);
    m->gameTimer = static_cast<ILevelTimer*>(level);
    m->setpieceSequence = static_cast<ISetpieceSequence*>(level);
    m->growthTracker = static_cast<IGrowthTracker*>(level);
    m->levelEvents = static_cast<ILevelEvents*>(level);
    m->disasterManager = manager;
    m->effectManager = recorder->service;
    // Last before activation, so a test's values override the defaults above and are in place when
    // the megastructure wakes.
    if (configure) configure(*m);
    g->SetActive(true);
    // Setup comes after activation, once the components have had their chance to wake.
    m->Setup(buildings);
    return m;
  }

  FakeLevel* level = nullptr;
};
