/*
 * Drives the map editor from held and pressed keys and shows its mode as a word.
 * CustomMapAuthoring passes the key states to the map view on each update, while
 * MapAuthoringStateLabel turns its two flags into `content`, whose change handler writes the text
 * component.
 */
#include "control/devtools/CustomMapAuthoring.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/rules/Constants.h"
#include "screens/records/MapAuthoringView.h"

void CustomMapAuthoring::Start() {
  // Kept in the store until the next save asks for it.
  SaveState::automaticallySaveChanges = false;
  SaveState::SetHighestCityUnlocked(SaveState::Level(), Constants::Cities);
  // Set to true outright, not back to an earlier value.
  SaveState::automaticallySaveChanges = true;
}

void CustomMapAuthoring::Update() {
  if (toggleCanvas != KeyCode::None && Input::GetKeyDown(toggleCanvas))
    if (GameObject* c = canvas.Get()) c->SetActive(!c->activeSelf());
  IMapAuthoringView* map = mapViewModel.Get();
  if (!map) return;
  if (Camera* camera = map->AuthoringCamera()) {
    const float dt = Time::deltaTime();
    // Scaling by the frame time makes zooming proportional and nearly independent of frame rate: a
    // second of holding shrinks the view to about 37%, or widens it about 2.7 times.
    if (zoomInKey != KeyCode::None && Input::GetKey(zoomInKey)) camera->orthographicSize *= 1.0f - dt;
    if (zoomOutKey != KeyCode::None && Input::GetKey(zoomOutKey)) camera->orthographicSize *= 1.0f + dt;
  }
  // Sent as current state on each update, so letting go of a key ends its mode without a separate
  // release event.
  map->SetPaintWater(Input::GetKey(paintWaterKey));
  map->SetEditCity(Input::GetKey(editCityKey));
}

void CustomMapAuthoring::DescribeType(Reflect::TypeBuilder<CustomMapAuthoring>& t) {
  t.Base<Component>();
  t.Field("mapViewModel", &CustomMapAuthoring::mapViewModel);
  t.Field("canvas", &CustomMapAuthoring::canvas);
  t.Field("toggleCanvas", &CustomMapAuthoring::toggleCanvas);
  t.Field("zoomOutKey", &CustomMapAuthoring::zoomOutKey);
  t.Field("zoomInKey", &CustomMapAuthoring::zoomInKey);
  t.Field("paintWaterKey", &CustomMapAuthoring::paintWaterKey);
  t.Field("editCityKey", &CustomMapAuthoring::editCityKey);
}

// Looks for a Text on the same object when none is set; null if there is none, and the label then
// stays unwritten.
Text* MapAuthoringStateLabel::Bound() {
  if (!backing.Get()) backing = GetComponent<Text>();
  return backing.Get();
}

void MapAuthoringStateLabel::UpdateLabel() {
  // Editing wins when both flags are set.
  content.SetValue(editCity.Value() ? "edit" : paintWater.Value() ? "water" : "land");
}

void MapAuthoringStateLabel::OnContentChanged(const std::string& text) {
  if (Text* t = Bound()) t->text = text;
}

void MapAuthoringStateLabel::DescribeType(Reflect::TypeBuilder<MapAuthoringStateLabel>& t) {
  t.Base<BindableBehaviour>();
  t.Field("paintWater", &MapAuthoringStateLabel::paintWater);
  t.Field("editCity", &MapAuthoringStateLabel::editCity);
  t.Field("content", &MapAuthoringStateLabel::content);
  t.Field("backing", &MapAuthoringStateLabel::backing);
  t.Method("OnPaintWaterChanged", &MapAuthoringStateLabel::OnPaintWaterChanged, Reflect::Access::Private);
  t.Method("OnEditCityChanged", &MapAuthoringStateLabel::OnEditCityChanged, Reflect::Access::Private);
  t.Method("OnContentChanged", &MapAuthoringStateLabel::OnContentChanged, Reflect::Access::Private);
}

void MapAuthoringDebug::DescribeType(Reflect::TypeBuilder<MapAuthoringDebug>& t) { t.Base<Component>(); }

REGISTER_TYPE(CustomMapAuthoring)
REGISTER_TYPE(MapAuthoringStateLabel)
REGISTER_TYPE(MapAuthoringDebug)
