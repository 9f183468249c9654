#pragma once
// The plain strike meter: a pip per strike the level allows, following
// every change of the maximum, coloured full within the strikes held and
// filling as energy is gathered; a rising chime as each strike is gained.
// Pips past the level's maximum, up to the strikes the player owns through
// upgrades, stand locked; each change of the maximum locks exactly the pips
// at or past it. Levels with unlimited strikes show no pips.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/util/Range.h"

class AudioSource;
class GameState;
class HorizontalLayoutGroup;
class Image;
class TweenGraphicColor;
class TweenImageFill;
class TweenRectTransformSize;
class TweenShadow;

// One pip of the plain meter (or any pip a number drives).
class SimpleStrikeView : public Component {
 public:
  Handle<Image> image;
  Handle<GameObject> lockOverlay;  // shown over a locked pip
  Handle<TweenRectTransformSize> tweenRectTransform;
  Handle<TweenImageFill> tweenImageFill;
  Handle<TweenGraphicColor> tweenGraphicColor;
  Handle<TweenShadow> tweenShadow;  // optional
  Vector2 minSize{100.0f, 100.0f};
  Vector2 maxSize{150.0f, 150.0f};
  float lastFill = -1.0f;

  // Does nothing for the fill it already shows; otherwise tweens the colour,
  // the fill, the shadow (in when full, else reset and off) and the size.
  void SetState(const Color& color, float fill);
  void Lock() { SetLocked(true); }
  void SetLocked(bool locked);
  bool IsLocked() const;

  static void DescribeType(Reflect::TypeBuilder<SimpleStrikeView>& t);

 protected:
  void OnValidate() override;
};

class SimpleStrikeViewModel : public BindableBehaviour {
 public:
  Handle<GameObject> strikeTemplate;  // one pip, carrying a SimpleStrikeView
  Handle<GameState> gameState;
  Handle<HorizontalLayoutGroup> layoutGroup;
  Handle<AudioSource> audioSource;
  bool autoPopulate = false;  // authored, not read
  Color emptyColor{0.3f, 0.3f, 0.3f, 1.0f};
  Color fullColor = Color::white();
  Range pitchRange{1.0f, 1.0f};
  ObservableDisasterType disaster{DisasterType::None};
  Int maxStrikeCount{0};
  Int strikeEnergy{0};
  std::vector<Handle<SimpleStrikeView>> strikeViews;
  int lastStrikeCount = 0;

  // Destroys every pip at once and builds them again for the maximum.
  void Regenerate();
  void UpdateState();
  // Whether releases spend strikes (the cursor's rule, through the game
  // state; without either they do).
  bool ConsumesStrikes() const;

  static void DescribeType(Reflect::TypeBuilder<SimpleStrikeViewModel>& t);

 protected:
  void Awake() override;
  void OnValidate() override;

 private:
  void OnMaxStrikeCountChanged(int value);
  void OnDisasterChanged(DisasterType value);
  void OnStrikeEnergyChanged(int energy);
};

// Drives one pip from any number from 0 to 1, in one colour.
class StrikeAdapter : public BindableBehaviour {
 public:
  Handle<SimpleStrikeView> strikeView;
  Color targetColor = Color::white();
  Float floatValue{0.0f};

  static void DescribeType(Reflect::TypeBuilder<StrikeAdapter>& t);

 private:
  void OnFloatValueChanged(float value);
};
