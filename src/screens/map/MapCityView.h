#pragma once
// The story map's selection: the camera on the selected city, the arrows
// through the unlocked cities, the details panel, and a newly unlocked city
// introduced once by a glide from the city selected before.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/routine/Routine.h"
#include "engine/ui/AssetRef.h"
#include "foundation/binding/Observables.h"
#include "play/levels/LevelConfigurationDataset.h"

class ActivableNode;
class Button;
class CityDetailsView;
class IdleImageFill;
class Image;
class MapCamera;
class MapViewModel;
class RawImage;
class Text;
class TweenBase;

REFLECT_ENUM(CityDetailsAlertType, int, None = 0, Alert = 1, Random = 2)

class MapCityView : public Component {
 public:
  std::string levelConfigurationFile = "datasets/LevelConfiguration.json";
  LevelConfigurationDataset levelConfigurationDataset;
  Handle<MapViewModel> mapViewModel;
  Handle<CityDetailsView> cityDetailsView;
  Handle<MapCamera> mapCamera;
  Handle<Text> indexLabel;
  Handle<Text> nameLabel;
  Handle<Text> detailsLabel;
  Handle<Image> alertImage;
  Handle<Button> leftButton;
  Handle<Button> rightButton;
  Handle<Button> mainButton;
  Handle<ActivableNode> activableTransition;
  Color obstacleColor = Color::white();
  float delayOnStart = 1.0f;
  AuthoredDictionary<CityDetailsAlertType, SpriteRef> cityDetailsAlertSprites;
  int selectedCityIndex = 0;

  void OnClick();
  void OnClickLeft();
  void OnClickRight();
  // A menu move: Left 0, Up 1, Right 2, Down 3, None 4.
  void OnMove(int direction);
  void SetSelectedCity(int index);
  Vector3Int GetCityPosition(int index) const;
  void UpdateComponents(bool animate);
  CityDetailsAlertType AlertType(int city) const;

  int level() const { return level_; }
  int maxCityIndex() const { return maxCityIndex_; }

  static void DescribeType(Reflect::TypeBuilder<MapCityView>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  Routine StartSequence();
  // The selection on entering; the city to introduce after the delay, or 0.
  int SelectOnStart();
  Vector3 CameraTarget(int index) const;
  void SetButtons(bool left, bool right, bool main);

  int level_ = 0;
  int maxCityIndex_ = -1;
};

// The selected city's panel: hidden and shown again for every change, the
// labels filled while it is hidden.
class CityDetailsView : public Component {
 public:
  Handle<MapCityView> mapCityView;
  Handle<TweenBase> tween;
  Handle<IdleImageFill> fillAnimation;
  float xOffsetLow = 0.1f, yOffsetLow = -0.15f;
  float xOffsetHigh = 0.1f, yOffsetHigh = -0.15f;
  Vector2 positionLow{-350.0f, 150.0f};   // even city indices
  Vector2 positionHigh{-250.0f, -50.0f};  // odd city indices
  int tweenDirection = 1;
  int nextIndex = 0;

  void Play(int index);
  Vector3 GetOffset(int index) const;
  // The low offset (and the anchor pointing low) for even indices and for
  // cities that are not ordinary ones.
  bool UsesLowVariant(int index) const;

  static void DescribeType(Reflect::TypeBuilder<CityDetailsView>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTweenFinished();
  EventToken finished_ = 0;
};

// The anchor's miniature beside the panel: still while the camera glides,
// else pointing at the panel.
class MapAnchorView : public Component {
 public:
  Handle<MapCityView> mapCityView;
  Handle<RawImage> image;
  TextureRef still, pointingHigh, pointingLow;
  Bool isMoving{false};

  static void DescribeType(Reflect::TypeBuilder<MapAnchorView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Refresh(bool moving);
  EventToken changed_ = 0;
};

// Marks the map scene.
class MapView : public Component {
 public:
  static void DescribeType(Reflect::TypeBuilder<MapView>& t);
};
