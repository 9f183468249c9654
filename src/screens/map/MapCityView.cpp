/*
 * Lets the player step through a level's unlocked cities and enter one. MapCityView owns the
 * selected index, counted from 0, while the save counts cities from 1. A change of index goes
 * through UpdateComponents, which moves the camera and either fills the labels at once or leaves
 * that to CityDetailsView, which hides the panel, asks for the new text and shows it again.
 * MapAnchorView picks its picture from the same selection when movement stops. SelectOnStart must
 * run first, because it sets the level and the highest index the other methods use.
 */
#include "screens/map/MapCityView.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/StringHelpers.h"
#include "screens/map/MapCamera.h"
#include "screens/map/MapViewModel.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/activable/IdleLoops.h"
#include "toolkit/tween/TweenBase.h"

namespace {
constexpr int kMapMoveLeft = 0;
constexpr int kMapMoveRight = 2;

bool MapIsOrdinaryCity(MapCityType type) {
  // Depends on the order of the enumeration: a type added after TowerOrange does not count as
  // ordinary.
  return static_cast<int>(type) <= static_cast<int>(MapCityType::TowerOrange);
}

void MapSetInteractable(const Handle<Button>& button, bool value) {
  if (Button* b = button.Get()) b->SetInteractable(value);
}

bool MapIsInteractable(const Handle<Button>& button) {
  const Button* b = button.Get();
  // A missing button counts as one that can't be used, which also blocks the matching direction in
  // OnMove.
  return b && b->interactable();
}
}  // namespace

void MapCityView::Awake() {
  cityDetailsAlertSprites.Build("MapCityView.cityDetailsAlertSprites on " + name());
  if (levelConfigurationFile.empty()) return;
  try {
    levelConfigurationDataset = LevelConfigurationDataset::Load(levelConfigurationFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
    // After a failed load the alerts are worked out from a default dataset instead of a half-read
    // one.
    levelConfigurationDataset = LevelConfigurationDataset{};
  }
}

void MapCityView::Start() { StartRoutine(StartSequence()); }

Routine MapCityView::StartSequence() {
  // The map is painted in its manager's start.
  co_await WaitForEndOfFrame();
  // Zero can mean "nothing to introduce" because the first city is never introduced: the search in
  // SelectOnStart begins at index 1.
  const int introduced = SelectOnStart();
  if (introduced > 0) {
    const int remembered = selectedCityIndex;
    co_await WaitForSeconds(delayOnStart);
    // If the player has chosen another city during the delay, that choice stands and the
    // introduction is dropped.
    if (selectedCityIndex == remembered) {
      selectedCityIndex = introduced;
      UpdateComponents(true);
      SaveState::SetCity(introduced + 1);
    }
  }
}

int MapCityView::SelectOnStart() {
  const MapViewModel* view = mapViewModel.Get();
  const int cities = view ? view->CityCount() : 0;
  level_ = SaveState::Level();
  // An old save may have unlocked more cities than the map shows.
  maxCityIndex_ = std::min(SaveState::GetHighestCityUnlocked(level_) - 1, cities - 1);
  // With no saved city, the index set on the component is kept as the starting point.
  if (SaveState::City() > 0) selectedCityIndex = SaveState::City() - 1;
  // Has to come before the clamp, whose upper limit must not be below its lower one. It also
  // covers a missing view: that counts as 0 cities, so the limit is at most -1 and the loop below
  // never uses a null view.
  if (maxCityIndex_ < 0) {
    SetButtons(false, false, false);
    return 0;
  }
  selectedCityIndex = std::clamp(selectedCityIndex, 0, maxCityIndex_);

  // Finds the first city after the opening one that has no session yet. With sessions for 1 and 2
  // but not 3, earliest is 3; if none is lacking it stays 0 and nothing is introduced.
  int earliest = 0;
  for (int i = 1; i <= maxCityIndex_; ++i)
    if (!view->GetSessionDetails(i)) {
      earliest = i;
      break;
    }
  bool introduce = false;
  // Takes earliest 3 as an example. If city number 4 has not been introduced, the screen opens on
  // the old selection and moves there after the delay. If it has, a selection of 0 jumps straight
  // to 3, and a selection of 1 or 2 stays where it is.
  if (earliest > selectedCityIndex) {
    if (!SaveState::HasIntroducedCity(level_, earliest + 1))
      introduce = true;
    else if (selectedCityIndex <= 0)
      selectedCityIndex = earliest;
  }
  // The first placement is a jump, so the update that follows is told not to animate the camera.
  if (MapCamera* camera = mapCamera.Get()) camera->Move(CameraTarget(selectedCityIndex));
  UpdateComponents(false);
  if (!introduce) return 0;
  // Stored at once, so that leaving during the delay does not repeat it.
  SaveState::MarkCityIntroduced(level_, earliest + 1);
  return earliest;
}

Vector3Int MapCityView::GetCityPosition(int index) const {
  const MapViewModel* view = mapViewModel.Get();
  CityDetails city;
  // An unknown city gives the zero cell, so CameraTarget still has a position to work with.
  if (!view || !view->TryGetCityDetails(index, city)) return Vector3Int{};
  const Vector2Int p = city.Position();
  return Vector3Int(p.x, p.y, 0);
}

Vector3 MapCityView::CameraTarget(int index) const {
  const MapViewModel* view = mapViewModel.Get();
  const MapCamera* camera = mapCamera.Get();
  Vector3 target = view ? view->GetWorldPosition(GetCityPosition(index)) : Vector3{};
  // The offset depends on the panel's low or high variant, so the camera aims beside the city's
  // cell by the amount set for that variant.
  if (const CityDetailsView* details = cityDetailsView.Get()) target = target + details->GetOffset(index);
  // The camera keeps its depth; only its place across the map follows the city.
  target.z = camera ? camera->transform().position().z : target.z;
  return target;
}

void MapCityView::SetButtons(bool left, bool right, bool main) {
  MapSetInteractable(leftButton, left);
  MapSetInteractable(rightButton, right);
  MapSetInteractable(mainButton, main);
}

void MapCityView::UpdateComponents(bool animate) {
  if (animate)
    if (MapCamera* camera = mapCamera.Get()) camera->AnimateMoveToWorld(CameraTarget(selectedCityIndex));
  MapSetInteractable(leftButton, selectedCityIndex > 0);
  MapSetInteractable(rightButton, selectedCityIndex < maxCityIndex_);
  // With a details view, the labels change when its hiding tween has finished, so the old text
  // isn't swapped in plain sight.
  if (CityDetailsView* details = cityDetailsView.Get())
    details->Play(selectedCityIndex);
  else
    SetSelectedCity(selectedCityIndex);
}

void MapCityView::OnClickLeft() {
  // The limit is checked here as well as through the button's state, since the method is also
  // registered for calls by name.
  if (selectedCityIndex <= 0) return;
  --selectedCityIndex;
  UpdateComponents(true);
}

void MapCityView::OnClickRight() {
  if (selectedCityIndex >= maxCityIndex_) return;
  ++selectedCityIndex;
  UpdateComponents(true);
}

void MapCityView::OnMove(int direction) {
  // A move counts only while its button can be used, so it is ignored at either end of the row and
  // after OnClick has switched the buttons off. Other directions do nothing.
  if (direction == kMapMoveLeft && MapIsInteractable(leftButton)) OnClickLeft();
  if (direction == kMapMoveRight && MapIsInteractable(rightButton)) OnClickRight();
}

void MapCityView::OnClick() {
  if (maxCityIndex_ < 0) return;
  // Stored before the transition is activated, so whatever it leads to finds the chosen city in
  // the save.
  SaveState::SetCity(selectedCityIndex + 1);
  if (ActivableNode* transition = activableTransition.Get()) transition->Activate();
  SetButtons(false, false, false);
}

CityDetailsAlertType MapCityView::AlertType(int city) const {
  // The objective is tested first, so a Challenge city shows Alert even when it has a
  // configuration override. Of the others, those with an override show None and the rest Random.
  // The city is a number from 1, not an index.
  if (levelConfigurationDataset.GetLevelConfiguration(level_, city).city.objective == ObjectiveType::Challenge)
    return CityDetailsAlertType::Alert;
  if (levelConfigurationDataset.TryGetConfigurationOverride(level_, city)) return CityDetailsAlertType::None;
  return CityDetailsAlertType::Random;
}

void MapCityView::SetSelectedCity(int index) {
  const MapViewModel* view = mapViewModel.Get();
  CityDetails city;
  // An unknown city leaves the labels as they were.
  if (!view || !view->TryGetCityDetails(index, city)) return;
  const int number = index + 1;
  if (Text* t = indexLabel.Get()) t->text = Format("{0:00}", number);
  if (Text* t = nameLabel.Get()) t->text = city.name;
  const auto record = view->GetSessionDetails(index);
  // A city without a session shows a score of 0.
  if (Text* t = detailsLabel.Get()) t->text = StringHelpers::GetScoreString(record ? record->score : 0);
  if (Image* alert = alertImage.Get()) {
    const CityDetailsAlertType type = AlertType(number);
    // A type without a sprite keeps the previous picture; for None the image is switched off
    // below, so the picture doesn't matter.
    if (const SpriteRef* sprite = cityDetailsAlertSprites.Find(type)) alert->sprite = *sprite;
    alert->SetEnabled(type != CityDetailsAlertType::None);
  }
}

void MapCityView::DescribeType(Reflect::TypeBuilder<MapCityView>& t) {
  t.Base<Component>();
  t.Field("levelConfigurationFile", &MapCityView::levelConfigurationFile);
  t.Field("mapViewModel", &MapCityView::mapViewModel);
  t.Field("cityDetailsView", &MapCityView::cityDetailsView);
  t.Field("mapCamera", &MapCityView::mapCamera);
  t.Field("indexLabel", &MapCityView::indexLabel);
  t.Field("nameLabel", &MapCityView::nameLabel);
  t.Field("detailsLabel", &MapCityView::detailsLabel);
  t.Field("alertImage", &MapCityView::alertImage);
  t.Field("leftButton", &MapCityView::leftButton);
  t.Field("rightButton", &MapCityView::rightButton);
  t.Field("mainButton", &MapCityView::mainButton);
  t.Field("activableTransition", &MapCityView::activableTransition);
  t.Field("obstacleColor", &MapCityView::obstacleColor);
  t.Field("delayOnStart", &MapCityView::delayOnStart);
  t.Field("cityDetailsAlertSprites", &MapCityView::cityDetailsAlertSprites);
  t.Field("selectedCityIndex", &MapCityView::selectedCityIndex);
  t.Method("OnClick", &MapCityView::OnClick);
  t.Method("OnClickLeft", &MapCityView::OnClickLeft);
  t.Method("OnClickRight", &MapCityView::OnClickRight);
  t.Method("OnMove", &MapCityView::OnMove);
}

void CityDetailsView::Start() {
  // The panel starts invisible, as it has no city's text yet.
  if (CanvasGroup* group = gameObject()->GetComponent<CanvasGroup>()) group->alpha = 0.0f;
}

void CityDetailsView::OnEnable() {
  if (TweenBase* t = tween.Get()) finished_ = t->OnFinished.Add([this] { OnTweenFinished(); });
}

void CityDetailsView::OnDisable() {
  if (TweenBase* t = tween.Get()) t->OnFinished.Remove(finished_);
}

void CityDetailsView::Play(int index) {
  // Stored before any test, because OnTweenFinished reads it when hiding ends. Clicking on to 3
  // and then 4 while the panel is still hiding shows 4 alone.
  nextIndex = index;
  TweenBase* t = tween.Get();
  if (!t) {
    if (MapCityView* owner = mapCityView.Get()) owner->SetSelectedCity(index);
    return;
  }
  // Here 1 means shown or being shown, and -1 hidden or being hidden. A panel that is up must be
  // hidden before its text may change.
  if (tweenDirection == 1) {
    tweenDirection = -1;
    t->Play(false, TweenBase::Direction::Reverse);
  } else if (tweenDirection == -1 && t->state == TweenBase::State::Disabled && t->delay <= 0.0f) {
    tweenDirection = 1;
    t->Play(false, TweenBase::Direction::Forward);
  }
}

void CityDetailsView::OnTweenFinished() {
  TweenBase* t = tween.Get();
  if (!t) return;
  // An authored delay holds for the first show only.
  t->delay = 0.0f;
  // The end of a show needs nothing more. Only the end of a hide goes on to change the text, move
  // the panel and bring it back.
  if (tweenDirection != -1) return;
  if (MapCityView* owner = mapCityView.Get()) owner->SetSelectedCity(nextIndex);
  // The panel alternates by index: 0 is low, 1 high, 2 low again.
  if (RectTransform* r = gameObject()->GetComponent<RectTransform>())
    r->SetAnchoredPosition(nextIndex % 2 == 0 ? positionLow : positionHigh);
  // Turned before playing, so that the next finish is taken as the end of a show; left at -1, the
  // panel would swap and replay without end.
  tweenDirection = 1;
  t->Play(false, TweenBase::Direction::Forward);
  if (IdleImageFill* fill = fillAnimation.Get()) fill->Play(true);
}

bool CityDetailsView::UsesLowVariant(int index) const {
  // Even indexes are low whatever their type. An odd one is low only if its city is known and not
  // ordinary, so an ordinary city at 3 is high, as is an unknown one.
  if (index % 2 == 0) return true;
  const MapCityView* owner = mapCityView.Get();
  const MapViewModel* view = owner ? owner->mapViewModel.Get() : nullptr;
  CityDetails city;
  return view && view->TryGetCityDetails(index, city) && !MapIsOrdinaryCity(city.type);
}

Vector3 CityDetailsView::GetOffset(int index) const {
  return UsesLowVariant(index) ? Vector3(xOffsetLow, yOffsetLow, 0.0f) : Vector3(xOffsetHigh, yOffsetHigh, 0.0f);
}

void CityDetailsView::DescribeType(Reflect::TypeBuilder<CityDetailsView>& t) {
  t.Base<Component>();
  t.Field("mapCityView", &CityDetailsView::mapCityView);
  t.Field("tween", &CityDetailsView::tween);
  t.Field("fillAnimation", &CityDetailsView::fillAnimation);
  t.Field("xOffsetLow", &CityDetailsView::xOffsetLow);
  t.Field("yOffsetLow", &CityDetailsView::yOffsetLow);
  t.Field("xOffsetHigh", &CityDetailsView::xOffsetHigh);
  t.Field("yOffsetHigh", &CityDetailsView::yOffsetHigh);
  t.Field("positionLow", &CityDetailsView::positionLow);
  t.Field("positionHigh", &CityDetailsView::positionHigh);
  t.Field("tweenDirection", &CityDetailsView::tweenDirection);
}

void MapAnchorView::OnEnable() {
  changed_ = isMoving.OnValueChanged.Add([this](const bool& moving) { Refresh(moving); });
  // The listener hears only later changes, so the present value is applied by hand.
  Refresh(isMoving.Value());
}

void MapAnchorView::OnDisable() { isMoving.OnValueChanged.Remove(changed_); }

void MapAnchorView::Refresh(bool moving) {
  RawImage* picture = image.Get();
  if (!picture) return;
  if (moving) {
    picture->texture = still;
    return;
  }
  const MapCityView* owner = mapCityView.Get();
  const CityDetailsView* details = owner ? owner->cityDetailsView.Get() : nullptr;
  // Without a details view the low picture is used. The test order matters: owner is read only
  // once details is known, and details can't exist without an owner.
  const bool low = !details || details->UsesLowVariant(owner->selectedCityIndex);
  picture->texture = low ? pointingLow : pointingHigh;
}

void MapAnchorView::DescribeType(Reflect::TypeBuilder<MapAnchorView>& t) {
  t.Base<Component>();
  t.Field("mapCityView", &MapAnchorView::mapCityView);
  t.Field("image", &MapAnchorView::image);
  t.Field("still", &MapAnchorView::still);
  t.Field("pointingHigh", &MapAnchorView::pointingHigh);
  t.Field("pointingLow", &MapAnchorView::pointingLow);
  t.Field("isMoving", &MapAnchorView::isMoving);
}

void MapView::DescribeType(Reflect::TypeBuilder<MapView>& t) { t.Base<Component>(); }

REGISTER_TYPE(CityDetailsAlertType)
REGISTER_TYPE(MapCityView)
REGISTER_TYPE(CityDetailsView)
REGISTER_TYPE(MapAnchorView)
REGISTER_TYPE(MapView)
