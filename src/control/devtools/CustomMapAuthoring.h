#pragma once
// Keyboard control of the story-map editor in the map-authoring scene: a
// key shows and hides the panel, two keys zoom the map camera while held,
// and the map paints water while `paintWaterKey` is held and edits cities
// while `editCityKey` is held. At start every city of the current story
// day is opened for editing (written to the store only by its next save).
// `MapAuthoringStateLabel` names the map's mode ("edit", "water", "land").
#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"

class IMapAuthoringView;
class Text;

class CustomMapAuthoring : public Component {
 public:
  Handle<IMapAuthoringView> mapViewModel;  // also gives the map camera
  Handle<GameObject> canvas;
  KeyCode toggleCanvas = KeyCode::None;
  KeyCode zoomOutKey = KeyCode::None;
  KeyCode zoomInKey = KeyCode::None;
  KeyCode paintWaterKey = KeyCode::LeftShift;
  KeyCode editCityKey = KeyCode::LeftControl;

  static void DescribeType(Reflect::TypeBuilder<CustomMapAuthoring>& t);

 protected:
  void Start() override;
  void Update() override;
};

class MapAuthoringStateLabel : public BindableBehaviour {
 public:
  Bool paintWater{false};
  Bool editCity{false};
  ObservableString content{std::string("land")};
  Handle<Text> backing;

  Text* Bound();
  void UpdateLabel();

  static void DescribeType(Reflect::TypeBuilder<MapAuthoringStateLabel>& t);

 private:
  void OnPaintWaterChanged(bool) { UpdateLabel(); }
  void OnEditCityChanged(bool) { UpdateLabel(); }
  void OnContentChanged(const std::string& text);
};

// Marks the map-authoring scene's debug object; it does nothing.
class MapAuthoringDebug : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<MapAuthoringDebug>& t);
};
