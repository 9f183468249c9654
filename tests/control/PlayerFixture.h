#pragma once
// The disaster cursor over the disasters' flat test world (33 x 33, dry at
// height 1): a hand-set level for strikes and the end, the effect recorder
// with the view's nod and shake, a defense registry, a camera rig looking
// obliquely at the centre, the picking, the play field's input area with a
// drop area along the bottom edge, and the touch driver.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../disasters/DisasterFixture.h"
#include "PlayRig.h"
#include "control/camera/OrbitCamera.h"
#include "control/camera/RaycastManager.h"
#include "control/input/InputHandler.h"
#include "control/input/PlayerController.h"
#include "control/input/PlayerTouchHandler.h"
#include "disasters/defenses/ObstacleManager.h"
#include "disasters/records/ILightningRod.h"
#include "engine/animation/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Display.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "foundation/rules/Constants.h"
#include "foundation/rules/GameExtensions.h"
#include "play/records/GameStateRecord.h"
#include "play/records/IGameState.h"
#include "toolkit/tween/TransformTweens.h"
#include "world/generation/SupplementaryData.h"

// The level as the cursor and the editor see it: strikes spent by the
// test's spender, energy added by plantings, its end and its objective, its
// mode and edit mode, and the saves asked of it.
struct HandSetLevel : Component, IGameState, GameStateRecord {
  struct Saved {
    int city = 0, level = 0;
    SaveFlags flags{};
    std::optional<City::SupplementaryData> supplementary;
  };
  const FakeStrikes* spender = nullptr;
  int strikes = 3;
  int maxStrikes = 3;
  std::vector<int> added;
  GameEndType end = GameEndType::None;
  ObjectiveType objective = ObjectiveType::General;
  bool editing = false;
  ::AvailableDisasters available = ::AvailableDisasters::Default;
  std::vector<Saved> saves;

  int MaxStrikeCount() const override { return maxStrikes; }
  void SetMaxStrikeCount(int v) override { maxStrikes = v; }
  bool MassPlantTrees() const override { return false; }
  void SetMassPlantTrees(bool) override {}
  ::AvailableDisasters AvailableDisasters() const override { return available; }
  void SetAvailableDisasters(::AvailableDisasters v) override {
    if (v == available) return;
    available = v;
    AvailableDisastersChanged.Invoke(v);
  }
  bool IsDisasterAvailable(::DisasterType t) const override { return GameExtensions::IsAvailable(available, t); }
  int SetpieceDisasterCharge() const override { return 0; }
  void SetSetpieceDisasterCharge(int) override {}
  int SetpieceDisasterCost() const override { return 100; }
  int StrikeCount() const override {
    int left = strikes;
    if (spender)
      for (int v : spender->spent) left -= v;
    return std::max(left, 0);
  }
  void AddStrike(int n) override { strikes += n; }
  void AddStrikeEnergy(int energy) override { added.push_back(energy); }
  int GetPowerupOpportunityCount(UpgradeType) const override { return 0; }
  bool IsGameEnded() const override { return end != GameEndType::None; }
  GameEndType GameEndState() const override { return end; }
  ObjectiveType ActiveObjectiveType() const override { return objective; }
  bool EditMode() const override { return editing; }
  void SetEditMode(bool v) override {
    if (v == editing) return;
    editing = v;
    EditModeChanged.Invoke(v);
  }
  void SaveCity(int city, int level, SaveFlags flags, const City::SupplementaryData* extra) override {
    saves.push_back({city, level, flags, extra ? std::optional(*extra) : std::nullopt});
  }
};

// The cursor with its sounds written down.
struct ListeningPlayer : PlayerController {
  std::vector<std::pair<std::string, float>> clips;

 protected:
  void PlayClip(const std::shared_ptr<AudioClip>& clip, float volume) override {
    clips.emplace_back(clip ? clip->name() : "", volume);
  }
};

// A working defense of a type covering `radius` about its place; a
// lightning one has its pinnacle above it.
struct StandInDefense : Component, ILightningRod {
  ::DisasterType type = ::DisasterType::Tree;
  Vector3 at;
  float radius = 6.0f;
  Vector3 Position() const override { return at; }
  ::DisasterType DisasterType() const override { return type; }
  float InfluenceRadius() const override { return radius; }
  float Integrity() const override { return 1.0f; }
  bool Disabled() const override { return false; }
  void RespondToDisaster(Disaster&) override {}
  void TakeDamage(float, ::DamageType) override {}
  void Destroy(const Vector3&) override {}
  Vector3 PinnaclePosition() const override { return at + Vector3(0, 8, 0); }
  void Strike(int) override {}
};

class PlayerTest : public DisasterTest {
 protected:
  void BeforeWorld() override {
    engine->AddSystem<PlatformSystem>(std::make_unique<NullDisplay>(1280, 720));
    input = &engine->AddSystem<InputSystem>();
    ui = &engine->AddSystem<UiSystem>();
  }

  void SetUp() override {
    DisasterTest::SetUp();
    Constants::RegisterLayerNames();
    // Spawned kinds stand alone: the merge under test is the cursor's pull.
    for (const auto& entry : manager->disasterTemplates.entries)
      if (GameObject* t = entry.value.Get())
        if (auto* kind = t->GetComponent<TestKind>()) kind->merges = false;
    world->treeTypes.push_back(City::TreeType{});
    manager->OnDisasterSpawned.Add([this](Disaster* d) { spawned.emplace_back(d->DisasterType(), d->position); });

    for (EffectType type : {EffectType::CameraNod, EffectType::CameraShake})
      recorder->Template(type).AddComponent<TweenTransform>()->to = Vector3(2, -1, 0);
    obstacles = GameObject::Create("Defenses")->AddComponent<ObstacleManager>();
    level = services()->AddComponent<HandSetLevel>();
    level->spender = strikes;

    const PlayRig r = MakePlayRig(*world, (1 << 8) | (1 << 10));
    rig = r.rig, cam = r.camera, picking = r.picking;
    // Forty up and forty back, looking down at the centre.
    cam->transform().SetPositionAndRotation(world->Center() + Vector3(0, 40, -40),
                                            Quaternion::LookRotation(Vector3(0, -1, 1)));
    picking->maxPickingDistance = 500.0f;

    GameObject* cursor = GameObject::Create("Cursor");
    player = cursor->AddComponent<ListeningPlayer>();
    player->gameState = level;
    player->world = world;
    player->buildingManager = buildings;
    player->obstacleManager = obstacles;
    player->disasterManager = manager;
    player->effectManager = recorder->service;
    player->spawnDisasterClip = AudioClip::Create("spawn", 10, 1, 44100);
    player->cancelDisasterClip = AudioClip::Create("cancel", 10, 1, 44100);

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<::Canvas>();
    GameObject* field = GameObject::CreateChild("Play Field", *canvas);
    field->AddComponent<RectTransform>()->SetPlacement(Vector2::zero(), Vector2::one(), Vector2::zero(),
                                                       Vector2::zero());
    handler = field->AddComponent<InputHandler>();
    GameObject* drop = GameObject::CreateChild("Drop Area", *canvas);
    // The bottom tenth of the screen.
    drop->AddComponent<RectTransform>()->SetPlacement(Vector2::zero(), Vector2(1.0f, 0.1f), Vector2::zero(),
                                                      Vector2::zero());
    dropAnimator = drop->AddComponent<Animator>();
    for (const char* name : {"IsHovering", "IsWaiting"})
      dropAnimator->controller.parameters.push_back({name, AnimatorControllerParameterType::Bool});
    ui->UpdateCanvases();

    touch = field->AddComponent<PlayerTouchHandler>();
    touch->gameState = level;
    touch->inputHandler = handler;
    touch->raycastManager = picking;
    touch->orbitCamera = rig;
    touch->playerController = player;
    touch->dropAreas.push_back({drop->GetComponent<RectTransform>(), dropAnimator});
    // Hooked again now that its references are set.
    touch->SetEnabled(false);
    touch->SetEnabled(true);
    Frames(2);
  }

  GameObject* services() const { return recorder->service->gameObject(); }
  Vector3 Ground(float dx, float dz) const {
    return world->GetWorldPositionAtSurface(world->Center() + Vector3(dx, 0, dz));
  }
  // A defense registered with the registry.
  StandInDefense* Defense(::DisasterType type, const Vector3& at, float radius = 6.0f) {
    auto* d = GameObject::Create("Defense")->AddComponent<StandInDefense>();
    d->type = type;
    d->at = at;
    d->radius = radius;
    obstacles->Register(*d);
    return d;
  }
  // A disaster standing in the scene where the picking sees it.
  GameObject* Standing(::DisasterType type, const Vector3& at) {
    GameObject* g = GameObject::Create("Standing " + std::string(Reflect::EnumName(type)));
    g->SetLayer(16);
    g->transform().SetPosition(at);
    g->AddComponent<SphereCollider>()->SetTrigger(true);
    auto* kind = g->AddComponent<TestKind>();
    kind->kind = type;
    kind->merges = false;
    Frame();
    return g;
  }
  // Real seconds pass (the stream's pace).
  void Wait(float seconds) { engine->StepSeconds(seconds, 1.0f / 60.0f); }

  static InputHandler::Point At(Vector2 viewport, InputType sender = InputType::Mouse) { return {viewport, sender}; }
  // A finger or the mouse goes down on the play field, as the input area counts it.
  void Press(Vector2 viewport, InputType sender = InputType::Mouse, int id = -1) {
    handler->inputs[id] = viewport;
    touch->OnPress(At(viewport, sender));
  }
  void Lift(Vector2 viewport, InputType sender = InputType::Mouse, int id = -1) {
    handler->inputs.erase(id);
    touch->OnRelease(At(viewport, sender));
  }

  InputSystem* input = nullptr;
  UiSystem* ui = nullptr;
  ObstacleManager* obstacles = nullptr;
  HandSetLevel* level = nullptr;
  Camera* cam = nullptr;
  OrbitCamera* rig = nullptr;
  RaycastManager* picking = nullptr;
  ListeningPlayer* player = nullptr;
  InputHandler* handler = nullptr;
  Animator* dropAnimator = nullptr;
  PlayerTouchHandler* touch = nullptr;
  std::vector<std::pair<::DisasterType, Vector3>> spawned;
};
