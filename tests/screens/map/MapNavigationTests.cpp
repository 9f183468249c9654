// The day selection and the story map's navigation: which days open, their
// star labels and where a click leads; which city the map selects and
// introduces, the arrows, the details, and the camera's glide and limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SessionDetails.h"
#include "screens/map/ForecastSceneManager.h"
#include "screens/map/MapCamera.h"
#include "screens/map/MapCityView.h"
#include "toolkit/app/SceneTransition.h"
#include "toolkit/tween/SceneTweens.h"
#include "toolkit/tween/TweenCoordinator.h"

namespace {

// Sets up saved progress in SaveState, builds the day buttons or the story map around it, and
// compares what the views show and save. The builders fill in components under an inactive root
// and activate it last, so the components find their references when they start. Since the views
// read the save as they start and write to it on clicks, a test prepares the save before it calls
// a builder. The camera tests instead check the glide's length and the limits on the view's
// position.
class DaySelection : public MapTest {
 protected:
  struct Days {
    ForecastSceneManager* manager;
    std::vector<ForecastProgressView*> views;
    GameObject* news;
    GameObject* map;
  };
  // The list names the days that get a newscast entry, here with no steps in it. All five day
  // buttons are built whatever the list holds.
  Days MakeDays(std::vector<int> newscasts = {1, 2, 3, 4, 5}) {
    Days d{};
    GameObject* root = GameObject::Create("Forecast");
    root->SetActive(false);
    d.manager = root->AddComponent<ForecastSceneManager>();
    // The dataset is filled by hand below, so no file is named for it.
    d.manager->datasetFile.clear();
    for (int day : newscasts) d.manager->dataset.content.entries.push_back({day, {}});
    auto transition = [&](const char* name) {
      GameObject* g = GameObject::CreateChild(name, *root);
      // Both transitions start inactive, so a test can tell which way a click chose by which
      // object it finds active.
      g->SetActive(false);
      return g->AddComponent<SceneTransition>();
    };
    d.manager->newsSceneTransition = transition("News Transition");
    d.manager->mapSceneTransition = transition("Map Transition");
    d.news = d.manager->newsSceneTransition->gameObject();
    d.map = d.manager->mapSceneTransition->gameObject();
    for (int day = 1; day <= 5; ++day) {
      GameObject* b = GameObject::CreateChild("Day " + std::to_string(day), *root);
      ForecastProgressView* v = b->AddComponent<ForecastProgressView>();
      v->level = day;
      v->sceneManager = d.manager;
      v->button = b->AddComponent<Button>();
      v->labelTop = GameObject::CreateChild("Top", *b)->AddComponent<Text>();
      v->labelBottom = GameObject::CreateChild("Bottom", *b)->AddComponent<Text>();
      v->newIndicator = GameObject::CreateChild("New", *b);
      d.manager->levelButtons.push_back(v->button);
      d.views.push_back(v);
    }
    // The activation comes after every reference is set; the frames then let the views fill in
    // their labels and buttons.
    root->SetActive(true);
    Frame();
    Frame();
    return d;
  }
};

TEST_F(DaySelection, UnlockedDaysOpenAndShowTheirStars) {
  // Days 1 to 3 are open and only day 2's newscast has been played, so the new mark is expected on
  // days 1 and 3.
  SaveState::SetHighestLevelUnlocked(3);
  SaveState::MarkCinematicPlayed(2);
  SessionDetails record;
  // Day 1 gets four cities with 3 stars and one with 2, which makes 14. Save takes the city before
  // the level.
  for (int city = 1; city <= 5; ++city) {
    record.score = city == 5 ? 2 : 3;
    SaveState::Save(record, city, 1);
  }
  // Day 2 gets 3 + 2 = 5 stars, which the label pads to "05".
  for (int city : {1, 2}) {
    record.score = city == 1 ? 3 : 2;
    SaveState::Save(record, city, 2);
  }
  Days d = MakeDays();
  for (int day = 1; day <= 5; ++day) {
    SCOPED_TRACE(day);
    EXPECT_EQ(d.views[day - 1]->button->interactable(), day <= 3);
    EXPECT_EQ(d.views[day - 1]->newIndicator->activeSelf(), day != 2 && day <= 3);
  }
  // The top label holds the stars won and the bottom one those still missing: 14 + 22 and 5 + 31
  // both make 36.
  EXPECT_EQ(d.views[0]->labelTop->text, "14<size=10>★</size>");
  EXPECT_EQ(d.views[0]->labelBottom->text, "<size=10>☆</size>22");
  EXPECT_EQ(d.views[1]->labelTop->text, "05<size=10>★</size>");
  EXPECT_EQ(d.views[1]->labelBottom->text, "<size=10>☆</size>31");
}

TEST_F(DaySelection, TheFirstClickChoosesTheDayAndItsWay) {
  // The first four fields describe the save and the newscasts before the click; city and toMap are
  // what the click must lead to.
  struct Case {
    int current, day;
    bool played;
    bool hasNewscast;
    int city;
    bool toMap;
  };
  // Clicking the current day 2 keeps city 7, while a change of day goes back to city 1. The map
  // opens if the newscast was played, as in the third case, or if the day has none, as in the
  // fourth.
  for (Case c : {Case{2, 2, false, true, 7, false}, Case{2, 4, false, true, 1, false}, Case{1, 3, true, true, 1, true},
                 Case{1, 3, false, false, 1, true}}) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.day);
    // The clicks of the previous round changed the level and the city, so each round writes the
    // save again.
    SaveState::SetHighestLevelUnlocked(5);
    SaveState::SetLevel(c.current);
    SaveState::SetCity(7);
    SaveState::MarkCinematicPlayed(c.day, c.played);
    Days d = MakeDays(c.hasNewscast ? std::vector<int>{1, 2, 3, 4, 5} : std::vector<int>{1});
    d.views[c.day - 1]->OnClick();
    EXPECT_EQ(SaveState::Level(), c.day);
    EXPECT_EQ(SaveState::City(), c.city);
    EXPECT_EQ(d.map->activeSelf(), c.toMap);
    EXPECT_EQ(d.news->activeSelf(), !c.toMap);
    // Both transitions are switched off again so that anything started by the second click would
    // show. That click is on day 1, which no case chooses first, so a changed level would show
    // too.
    d.map->SetActive(false);
    d.news->SetActive(false);
    d.views[0]->OnClick();
    EXPECT_EQ(SaveState::Level(), c.day);
    EXPECT_FALSE(d.map->activeSelf() || d.news->activeSelf());
    GameObject::DestroyImmediate(d.manager->gameObject());
  }
}

class MapNavigation : public MapTest {
 protected:
  struct Map {
    MapViewModel* view;
    MapCityView* cities;
    MapCamera* camera;
    Camera* lens;
  };
  // The map and its cities are in place before the camera and the city view start, since both
  // refer to the view model.
  Map MakeMap(int cityCount = 12) {
    Map m{};
    m.view = MakeView();
    std::vector<CityDetails> cities;
    // Six cities make a row: k = 7 gives "City 8" at (8, 18). A fourth row would have y = 38,
    // beyond the 30 by 30 mask.
    for (int k = 0; k < cityCount; ++k)
      cities.push_back(
          {"City " + std::to_string(k + 1), Vector2Int(4 * (k % 6) + 4, 8 + 10 * (k / 6)), MapCityType::OfficeBlue});
    m.view->UpdateMap(LandMask(30, 30));
    m.view->UpdateCities(cities);
    GameObject* camera = GameObject::Create("Map Camera");
    camera->SetActive(false);
    m.lens = camera->AddComponent<Camera>();
    m.lens->orthographic = true;
    m.lens->orthographicSize = 2.0f;
    m.lens->SetAspect(1.0f);
    camera->transform().SetPosition({0, 0, -10});
    m.camera = camera->AddComponent<MapCamera>();
    m.camera->camera = m.lens;
    m.camera->mapViewModel = m.view;
    camera->SetActive(true);
    GameObject* root = GameObject::Create("City View");
    root->SetActive(false);
    m.cities = root->AddComponent<MapCityView>();
    m.cities->levelConfigurationFile.clear();
    m.cities->mapViewModel = m.view;
    m.cities->mapCamera = m.camera;
    m.cities->leftButton = GameObject::CreateChild("Left", *root)->AddComponent<Button>();
    m.cities->rightButton = GameObject::CreateChild("Right", *root)->AddComponent<Button>();
    m.cities->mainButton = GameObject::CreateChild("Play", *root)->AddComponent<Button>();
    m.cities->indexLabel = GameObject::CreateChild("Index", *root)->AddComponent<Text>();
    m.cities->nameLabel = GameObject::CreateChild("Name", *root)->AddComponent<Text>();
    root->SetActive(true);
    Frame();
    Frame();
    return m;
  }
  // A record counts as played even with its default score; a lastCity of 0 saves nothing.
  static void Played(int level, int lastCity) {
    SessionDetails record;
    for (int city = 1; city <= lastCity; ++city) SaveState::Save(record, city, level);
  }
};

TEST_F(MapNavigation, ANewCityIsIntroducedOnceAfterTheDelay) {
  // City 6 is open but unplayed while the save stands on city 5. Saved cities count from 1 and
  // selectedCityIndex from 0, so the map opens on index 4.
  SaveState::SetLevel(1);
  SaveState::SetHighestCityUnlocked(1, 6);
  Played(1, 5);
  SaveState::SetCity(5);
  Map m = MakeMap();
  EXPECT_EQ(m.cities->selectedCityIndex, 4);
  EXPECT_EQ(m.cities->nameLabel->text, "City 5");
  // The introduction is noted as soon as the map has started, before the selection moves.
  EXPECT_TRUE(SaveState::HasIntroducedCity(1, 6));
  // No move after 0.9 seconds and a move by 1.1 places the delay at about one second.
  engine->StepSeconds(0.9f);
  EXPECT_EQ(m.cities->selectedCityIndex, 4);
  engine->StepSeconds(0.2f);
  EXPECT_EQ(m.cities->selectedCityIndex, 5);
  EXPECT_EQ(m.cities->indexLabel->text, "06");
  EXPECT_EQ(SaveState::City(), 6);
  EXPECT_FALSE(m.cities->rightButton->interactable());
  // OnMove is called directly, past the disabled arrow, so the limit has to hold in the method
  // itself.
  m.cities->OnMove(2);
  EXPECT_EQ(m.cities->selectedCityIndex, 5);

  // The second map gets the same city 5, but city 6 is already noted as introduced, so the
  // selection stays even after 1.5 seconds.
  GameObject::DestroyImmediate(m.cities->gameObject());
  SaveState::SetCity(5);
  Map again = MakeMap();
  engine->StepSeconds(1.5f);
  EXPECT_EQ(again.cities->selectedCityIndex, 4);
  EXPECT_EQ(SaveState::City(), 5);
}

TEST_F(MapNavigation, TheSelectionStartsAtTheEarliestUnplayedCityAndStaysInTheList) {
  // Here unlocked, played and city count from 1, while selected and maxIndex are indices from 0.
  struct Case {
    int unlocked, played, city, cities;
    bool introduced;
    int selected, maxIndex;
  };
  // With four of five cities played, the fifth is selected, index 4. Twelve unlocked cities in a
  // list of eleven are cut to index 10. In the last case the saved city 2 is kept, although city 1
  // is unplayed.
  for (Case c : {Case{5, 4, 0, 12, true, 4, 4}, Case{12, 11, 12, 11, true, 10, 10}, Case{3, 0, 2, 12, false, 1, 2}}) {
    SCOPED_TRACE(testing::Message() << c.unlocked << " unlocked, city " << c.city);
    SaveState::SetLevel(2);
    SaveState::SetHighestCityUnlocked(2, c.unlocked);
    Played(2, c.played);
    for (int city = 1; city <= 12; ++city) SaveState::MarkCityIntroduced(2, city, c.introduced);
    SaveState::SetCity(c.city);
    Map m = MakeMap(c.cities);
    EXPECT_EQ(m.cities->selectedCityIndex, c.selected);
    EXPECT_EQ(m.cities->maxCityIndex(), c.maxIndex);
    EXPECT_EQ(m.cities->leftButton->interactable(), c.selected > 0);
    // The click saves the index plus one and turns the play button off.
    m.cities->OnClick();
    EXPECT_EQ(SaveState::City(), c.selected + 1);
    EXPECT_FALSE(m.cities->mainButton->interactable());
    // Without this, the eleven records of the second round would still count as played in the
    // third.
    for (int city = 1; city <= 12; ++city) SaveState::DeleteCity(city, 2);
    GameObject::DestroyImmediate(m.cities->gameObject());
  }
}

TEST_F(MapNavigation, TheAlertMarksTheChallengeAndTheLevelsLeftToChance) {
  // The game's own configuration is copied into the test's data, so a change to the authored
  // levels can change the results expected here.
  std::ifstream authored(std::string(GAME_DATA_DIR) + "/datasets/LevelConfiguration.json");
  std::stringstream text;
  text << authored.rdbuf();
  WriteData("datasets/LevelConfiguration.json", text.str());
  SaveState::SetLevel(3);
  Map m = MakeMap();
  m.cities->levelConfigurationDataset = LevelConfigurationDataset::Load("datasets/LevelConfiguration.json");
  EXPECT_EQ(m.cities->AlertType(3), CityDetailsAlertType::Alert);
  // The level is changed before the second map is built, which then takes over the dataset already
  // loaded.
  SaveState::SetLevel(2);
  Map other = MakeMap();
  other.cities->levelConfigurationDataset = m.cities->levelConfigurationDataset;
  EXPECT_EQ(other.cities->AlertType(4), CityDetailsAlertType::None);
  EXPECT_EQ(other.cities->AlertType(9), CityDetailsAlertType::Random);
}

TEST_F(MapNavigation, AMapWithoutCitiesSelectsNothing) {
  SaveState::SetLevel(1);
  SaveState::SetCity(3);
  Map m = MakeMap(0);
  EXPECT_FALSE(m.cities->leftButton->interactable());
  EXPECT_FALSE(m.cities->rightButton->interactable());
  EXPECT_FALSE(m.cities->mainButton->interactable());
  // These calls bypass the disabled buttons; with nothing selected, the saved city 3 must stay.
  m.cities->OnClickRight();
  m.cities->OnClick();
  EXPECT_EQ(SaveState::City(), 3);
}

TEST_F(MapNavigation, AGlideIsShortenedByTheZoomsProgress) {
  Map m = MakeMap();
  // The glide's authored duration is read when the camera starts.
  GameObject* rig = GameObject::Create("Glide Camera");
  // The rig replaces MakeMap's camera for this test and stays inactive until its tweens are set.
  // The lens remains on the first camera's object, while the glide moves the rig.
  rig->SetActive(false);
  rig->transform().SetPosition({0, 0, -10});
  m.camera = rig->AddComponent<MapCamera>();
  m.camera->camera = m.lens;
  m.camera->mapViewModel = m.view;
  GameObject* tweens = GameObject::Create("Tweens");
  tweens->SetActive(false);
  auto* glide = tweens->AddComponent<TweenMapCamera>();
  glide->duration = 2.0f;
  glide->mapCamera = m.camera;
  auto* zoom = tweens->AddComponent<TweenOrthographicCameraSize>();
  auto* coordinator = tweens->AddComponent<TweenCoordinator>();
  // Only the glide is run by the coordinator; the zoom just supplies its factor.
  coordinator->tweens = {glide};
  tweens->SetActive(true);
  m.camera->tweenMapCamera = glide;
  m.camera->tweenOrthographicCameraSize = zoom;
  m.camera->tweenCoordinator = coordinator;
  rig->SetActive(true);
  Frame();
  EXPECT_EQ(m.camera->tweenDuration(), 2.0f);
  // A factor of 0.7 gives 0.7 * 2 = 1.4 seconds, and 0.2 gives 0.8 * 2 = 1.6. The second result
  // shows that the authored 2 seconds are the base, not the 1.4 left by the first glide.
  for (float factor : {0.7f, 0.2f}) {
    SCOPED_TRACE(factor);
    zoom->factor = factor;
    m.camera->AnimateMoveToWorld({10, 10, -10});
    EXPECT_FLOAT_EQ(glide->duration, (factor > 0.5f ? factor : 1.0f - factor) * 2.0f);
    EXPECT_TRUE(m.camera->isMoving.Value());
  }
  engine->StepSeconds(3.0f);
  EXPECT_FALSE(m.camera->isMoving.Value());
  EXPECT_EQ(m.camera->transform().position(), Vector3(10, 10, -10));
}

TEST_F(MapNavigation, TheViewStaysInsideTheMapAndTheLowerLimitWins) {
  MapViewModel* view = MakeView();
  view->UpdateMap(LandMask(64, 40));
  GameObject* g = GameObject::Create("Camera");
  MapCamera* camera = g->AddComponent<MapCamera>();
  camera->mapViewModel = view;
  struct Case {
    Vector3 in, out;
  };
  // Size 5 at aspect 1.6 shows 8 units to each side and 5 up and down. On 64 by 40 this leaves x
  // from 8 + 0.5 to 64 - 8 - 0.5, and y from 5 + 1.25 to 40 - 5 - 0.25; z passes unchanged.
  for (Case c : {Case{{0, 0, -3}, {8.5f, 6.25f, -3}}, Case{{100, 100, -3}, {55.5f, 34.75f, -3}},
                 Case{{30, 20, -3}, {30, 20, -3}}})
    EXPECT_EQ(camera->Clamp(c.in, 5.0f, 1.6f), c.out);
  // On a map 10 wide the upper limit, 10 - 8.5 = 1.5, falls below the lower one, 8.5, so each x
  // ends at 8.5.
  view->UpdateMap(LandMask(10, 10));
  for (float x : {-50.0f, 5.0f, 50.0f}) EXPECT_EQ(camera->Clamp({x, 5, 0}, 5.0f, 1.6f).x, 8.5f);
  camera->clampY = false;
  EXPECT_EQ(camera->Clamp({3, -40, 0}, 5.0f, 1.6f).y, -40.0f);
}

}  // namespace
