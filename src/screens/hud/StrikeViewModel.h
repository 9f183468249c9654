#pragma once
// The selectable strike meter: a pip per strike the level allows (fixed at
// start), filling as energy is gathered. Once a disaster is chosen the pips
// up to the chosen category show selected, and pressing or dragging over a
// selectable pip chooses its category; `category` is the 0-based index of
// the highest selected pip, linked by the scene with the cursor's 1 to 5.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/reflect/AuthoredDictionary.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "foundation/rules/Enumerations.h"

class AudioSource;
class GameState;
class HorizontalLayoutGroup;
class Image;
class StrikeView;
class TweenGraphicColor;
class TweenImageFill;
class TweenRectTransformSize;

class StrikeViewModel : public BindableSerializedBehaviour {
 public:
  REFLECT_NESTED_ENUM(StrikeState, int, Empty = 0, Full = 1, CouldSelect = 2, Selectable = 3, Selected = 4)

  Handle<GameObject> strikeTemplate;  // one pip, carrying a StrikeView
  Handle<GameState> gameState;
  Handle<HorizontalLayoutGroup> layoutGroup;  // its children are the pips
  Handle<AudioSource> audioSource;            // played when a strike is gained
  bool autoPopulate = false;
  AuthoredDictionary<StrikeState, Color> colors;
  ObservableDisasterType disaster{DisasterType::None};
  int maxStrikes = 0;  // the level's maximum at start, not followed
  Int strikeEnergy{0};
  Int category{0};
  std::vector<Handle<StrikeView>> strikeViews;
  int lastStrikeCount = 0;

  // Destroys every pip at once and builds them again.
  void Regenerate();
  // Takes the pips to `maxStrikes`: the surplus destroyed, the missing made.
  void AutoPopulate();
  void UpdateState();
  // A pip's choice of category: only pips already selectable or selected.
  void Choose(StrikeView& pip);

  static void DescribeType(Reflect::TypeBuilder<StrikeViewModel>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnValidate() override;

 private:
  void OnDisasterChanged(DisasterType value);
  void OnStrikeEnergyChanged(int energy);
  void OnCategoryChanged(int value);

  bool started_ = false;  // the pips exist
};

// One pip of the selectable meter.
class StrikeView : public Component, public IPointerDownHandler, public IPointerEnterHandler, public IDragHandler {
 public:
  Handle<StrikeViewModel> viewModel;
  Handle<Image> image;  // drawn by fill amount
  Handle<TweenRectTransformSize> tweenRectTransform;
  Handle<TweenImageFill> tweenImageFill;
  Handle<TweenGraphicColor> tweenGraphicColor;
  Vector2 minSize{100.0f, 100.0f};
  Vector2 maxSize{150.0f, 150.0f};
  StrikeViewModel::StrikeState state = StrikeViewModel::StrikeState::Empty;

  // Tweens the colour of the state, the fill and the size that goes with it.
  void SetState(StrikeViewModel::StrikeState value, float fill);
  bool IsChoosable() const {
    return state == StrikeViewModel::StrikeState::Selectable || state == StrikeViewModel::StrikeState::Selected;
  }

  void OnPointerDown(PointerEventData& e) override;
  // Dragging across the pips chooses each one the pointer enters.
  void OnPointerEnter(PointerEventData& e) override;
  // Takes the drag, so that it stays with the pips.
  void OnDrag(PointerEventData&) override {}

  static void DescribeType(Reflect::TypeBuilder<StrikeView>& t);

 protected:
  void OnValidate() override;
};
