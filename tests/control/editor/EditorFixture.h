#pragma once
// The sandbox editor over the cursor's flat test world (33 x 33, dry at
// height 1): the hand-set level in the sandbox mode, a defense registry with
// a lightning rod and a 2 x 2 meteor defense, landmarks (a 2 x 1 capitol
// and a 2 x 2 ship that moves about), the footprint highlight, the water
// brush with its three boxes and the editor's touch driver on the play
// field in place of the cursor's.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../PlayerFixture.h"
#include "control/editor/EditorController.h"
#include "control/editor/EditorTouchHandler.h"
#include "control/editor/FluidModifierTool.h"
#include "disasters/defenses/LightningRod.h"
#include "disasters/defenses/ObstacleBuilding.h"
#include "engine/render/Projector.h"
#include "screens/records/WindControlCamera.h"
#include "toolkit/effects/HighlightManager.h"
#include "toolkit/ui/Popups.h"
#include "water/hydrix/HydrixModifier.h"
#include "world/buildings/CustomBuildingBehaviour.h"
#include "world/generation/BuildingTemplateManager.h"
#include "world/generation/CityGenerator.h"

// A meteor defense of a 2 x 2 footprint.
struct EditorTestDefense : ObstacleBuilding {
  ::DisasterType DisasterType() const override { return ::DisasterType::Meteor; }

 protected:
  void HandleStrike(int) override {}
  void DestroyBuilding(const Vector3&) override { integrity = 0.0f; }
};

// The editor with its own sound written down.
struct ListeningEditor : EditorController {
  std::vector<std::pair<std::string, float>> clips;  // name, pitch

 protected:
  void PlayOwnClip(const std::shared_ptr<AudioClip>& clip, float, float pitch) override {
    clips.emplace_back(clip ? clip->name() : "", pitch);
  }
};

// The HUD's wind camera as far as the editor switches it.
struct RecordingWindCamera : Component, IWindControlCamera {
  State state = State::Active;
  State GetState() const override { return state; }
  void SetState(State s) override { state = s; }
  Vector3 GetDirection(float, float, const Vector3&) const override { return Vector3::forward(); }
};

class EditorTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    level->gameMode = GameMode::SandboxMode;
    for (EffectType type : {EffectType::Teleport, EffectType::PopupPin}) recorder->Template(type);

    generator = GameObject::Create("City Generator")->AddComponent<City::CityGenerator>();
    generator->world = world;
    generator->buildingManager = buildings;
    generator->maxBuildingType = 1;
    obstacles->world = world;
    obstacles->buildingManager = buildings;
    obstacles->disasterManager = manager;
    obstacles->cityGenerator = generator;
    GameObject& rod = Templates::CreateEmpty("EditorTestRod");
    rod.AddComponent<LightningRod>();
    GameObject& defense = Templates::CreateEmpty("EditorTestDefense");
    auto* d = defense.AddComponent<EditorTestDefense>();
    d->width = d->length = 2;
    d->maxIntegrity = 10.0f;
    obstacles->obstacleTemplates.entries.push_back({::DisasterType::Lightning, &rod});
    obstacles->obstacleTemplates.entries.push_back({::DisasterType::Meteor, &defense});
    obstacles->obstacleTemplates.Build("test");

    landmarks = GameObject::Create("Landmarks")->AddComponent<City::BuildingTemplateManager>();
    landmarks->world = world;
    landmarks->buildingManager = buildings;
    landmarks->templates.push_back(
        {LandmarkType::CapitolBuilding, &Landmark<City::SimpleBuildingBehaviour>("Capitol", 2, 1)});
    landmarks->templates.push_back(
        {LandmarkType::CargoShip, &Landmark<City::CustomNonStationaryBuildingBehaviour>("Ship", 2, 2)});

    GameObject* highlightObject = GameObject::Create("Highlight");
    highlightObject->transform().SetPosition(Vector3(0, 30, 0));
    highlightObject->AddComponent<Projector>();
    highlight = highlightObject->AddComponent<HighlightManager>();
    highlight->destroy = false;

    GameObject* brushObject = GameObject::Create("Brush");
    brushObject->SetActive(false);
    brush = brushObject->AddComponent<FluidModifierTool>();
    for (Handle<HYDRIX::HydrixModifier>* box : {&brush->addFluid, &brush->removeFluid, &brush->addFoam}) {
      auto* m = GameObject::CreateChild("Box", *brushObject)->AddComponent<HYDRIX::HydrixModifier>();
      m->size = Vector3(1, 0, 1);
      m->SetEnabled(false);
      *box = m;
    }
    brush->radius = 4.0f;
    brush->addFluidStrength = 2.0f;
    brush->removeFluidStrength = 3.0f;
    brushObject->SetActive(true);

    windCamera = GameObject::Create("Wind Camera")->AddComponent<RecordingWindCamera>();

    GameObject* editorObject = GameObject::Create("Editor");
    editorObject->SetActive(false);
    editor = editorObject->AddComponent<ListeningEditor>();
    editor->gameState = level;
    editor->world = world;
    editor->fluidModifierTool = brush;
    editor->disasterManager = manager;
    editor->buildingManager = buildings;
    editor->cityGenerator = generator;
    editor->obstacleManager = obstacles;
    editor->buildingTemplateManager = landmarks;
    editor->playerController = player;
    editor->effectManager = recorder->service;
    editor->windCamera = windCamera;
    editor->highlightManager = highlight;
    editor->editLandClip = AudioClip::Create("land", 10, 1, 44100);
    editorObject->SetActive(true);

    // The editor's driver in place of the cursor's.
    touch->SetEnabled(false);
    editorTouch = touch->gameObject()->AddComponent<EditorTouchHandler>();
    editorTouch->SetEnabled(false);
    editorTouch->inputHandler = handler;
    editorTouch->raycastManager = picking;
    editorTouch->orbitCamera = rig;
    editorTouch->dropAreas = touch->dropAreas;
    editorTouch->editorController = editor;
    editorTouch->SetEnabled(true);
    Frames(2);
  }

  template <class B>
  GameObject& Landmark(const std::string& name, int w, int l) {
    GameObject& t = Templates::CreateEmpty("EditorTestLandmark" + name);
    auto* b = t.AddComponent<B>();
    b->width = w;
    b->length = l;
    b->height = 1;
    return t;
  }

  // The world point over the middle of a tile, or off it by a fraction of
  // a tile along x.
  Vector3 OverTile(City::MapTile tile, float xShift = 0.0f) const {
    const Vector3 c = world->GetWorldPositionFromTile(tile);
    return c + Vector3(xShift * static_cast<float>(world->worldData.tileWidth), 0, 0);
  }
  // A whole gesture of the tool from one tile to another.
  void Gesture(EditorTool t, City::MapTile from, City::MapTile to) {
    editor->tool.SetValue(t);
    editor->Activate(OverTile(from), Vector3::up());
    editor->Move(OverTile(to), Vector3::up());
    editor->Deactivate(true, Vector3::zero(), Vector3::zero(), true);
  }
  int Height(int x, int y) const { return world->worldData.heightMap[static_cast<size_t>(y) * 33 + x]; }
  // A building on the tile, complete, for a rod's roof.
  City::SimpleBuildingBehaviour* Roof(City::MapTile tile) {
    return buildings->ConstructBuildingInTile(tile.x, tile.y, 0, Direction::North, 1,
                                              City::BuildingConstructionState::Complete, false, false);
  }

  City::CityGenerator* generator = nullptr;
  City::BuildingTemplateManager* landmarks = nullptr;
  HighlightManager* highlight = nullptr;
  FluidModifierTool* brush = nullptr;
  RecordingWindCamera* windCamera = nullptr;
  ListeningEditor* editor = nullptr;
  EditorTouchHandler* editorTouch = nullptr;
};
