/*
 * Runs a row of pips that shows strikes and charge, and marks a category while a disaster is
 * chosen. Start must come first: it reads the maximum, builds the row, and ties each pip to the
 * model so that pointer events can reach it. From then on, changes of energy, disaster or category
 * all end in UpdateState, which gives each pip a state and a fill. The pip stores its state, looks
 * up the matching colour in the model and starts its tweens; the stored state later decides
 * whether a press on it counts.
 */
#include "screens/hud/StrikeViewModel.h"

#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/EventData.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "play/state/GameState.h"
#include "screens/hud/StrikePips.h"
#include "toolkit/tween/UiTweens.h"

// The colour table is built here so that it is ready when Start paints the pips, which look their
// colours up in it.
void StrikeViewModel::Awake() { colors.Build("StrikeViewModel.colors on " + name()); }

void StrikeViewModel::Start() {
  strikeViews.clear();
  // Read before AutoPopulate, which sizes the row by it. Without a game state the maximum is 0 and
  // the row ends up empty.
  maxStrikes = gameState ? gameState->maxStrikeCount.Value() : 0;
  AutoPopulate();
  if (layoutGroup) {
    Transform& row = layoutGroup->transform();
    for (int i = 0; i < maxStrikes && i < row.childCount(); ++i)
      if (auto* pip = row.GetChild(i).gameObject()->GetComponent<StrikeView>()) {
        // Pips made from the template need this link: without it a press reaches no model and
        // SetState finds no colour.
        pip->viewModel = this;
        strikeViews.emplace_back(pip);
      }
  }
  // Set only once the views are gathered, as UpdateState returns early until then. Changes that
  // arrive sooner are picked up by the repaint that follows.
  started_ = true;
  UpdateState();
}

void StrikeViewModel::AutoPopulate() {
  if (!layoutGroup) return;
  Transform& row = layoutGroup->transform();
  if (row.childCount() > maxStrikes) {
    // Drops the views of surplus pips while the pips still exist to be compared with; DestroyFrom
    // then removes them. With 6 pips and a maximum of 4, those at index 4 and 5 go.
    for (int i = maxStrikes; i < row.childCount(); ++i) {
      auto* pip = row.GetChild(i).gameObject()->GetComponent<StrikeView>();
      std::erase_if(strikeViews, [pip](const Handle<StrikeView>& h) { return h.Get() == pip; });
    }
    StrikePips::DestroyFrom(row, maxStrikes);
  }
  while (strikeTemplate && row.childCount() < maxStrikes) StrikePips::Create(*strikeTemplate, row)->SetActive(true);
}

void StrikeViewModel::Regenerate() {
  if (layoutGroup) StrikePips::DestroyFrom(layoutGroup->transform(), 0);
  strikeViews.clear();
  AutoPopulate();
}

void StrikeViewModel::UpdateState() {
  if (!Application::isPlaying()) {
    Log::Warning("Attempting to update state before game is running");
    return;
  }
  if (!started_) return;
  const int strikes = gameState ? gameState->StrikeCount() : 0;
  const int energy = strikeEnergy.Value();
  const DisasterType chosen = disaster.Value();
  // None and Tree need no category, so under them the pips keep the plain full and empty states.
  const bool choosing = chosen != DisasterType::None && chosen != DisasterType::Tree;
  for (size_t n = 0; n < strikeViews.size(); ++n) {
    StrikeView* pip = strikeViews[n].Get();
    // Skipping a dead view keeps the index of the others, which stands for their strike.
    if (!pip) continue;
    const int i = static_cast<int>(n);
    StrikeState state = strikes >= i ? StrikeState::Full : StrikeState::Empty;
    if (choosing) {
      if (i == 0) state = strikes > 0 ? StrikeState::Selectable : StrikeState::CouldSelect;
      // The chosen category shows whatever the strikes held.
      if (i <= category.Value()) state = StrikeState::Selected;
    }
    // The fill ignores the choice: with 1 strike and 130 energy, pip 0 is full, pip 1 shows 0.3
    // and the rest show 0, whatever their states.
    pip->SetState(state, StrikePips::Fill(i, strikes, energy));
  }
}

// The pip's stored state, set by the last UpdateState, is the gate. Its place among the row's
// children becomes the category, so the row must hold nothing but pips, in order.
void StrikeViewModel::Choose(StrikeView& pip) {
  if (!pip.IsChoosable()) return;
  category.SetValue(pip.transform().GetSiblingIndex());
}

void StrikeViewModel::OnDisasterChanged(DisasterType) {
  // Reset before the repaint, so a new disaster does not start with the category picked for the
  // last one. The explicit UpdateState covers a category that was 0 already.
  category.SetValue(0);
  UpdateState();
}

void StrikeViewModel::OnStrikeEnergyChanged(int energy) {
  const int strikes = energy / 100;
  // Sounds once per change however many strikes it brings: a jump from 90 to 210 energy goes from
  // 0 to 2 strikes with one chime.
  if (strikes > lastStrikeCount && audioSource) audioSource->Play();
  // Also lowered when strikes are spent, so gaining one back sounds again.
  lastStrikeCount = strikes;
  UpdateState();
}

void StrikeViewModel::OnCategoryChanged(int) { UpdateState(); }

void StrikeViewModel::OnValidate() {
  BindableSerializedBehaviour::OnValidate();
  StrikePips::Validate(DataPlace(*this), "StrikeViewModel", strikeTemplate.Get(),
                       strikeTemplate && strikeTemplate->GetComponent<StrikeView>(), layoutGroup.IsAlive());
}

// The view list, the last strike count and the started flag are left out as run-time state.
// maxStrikes is described, but Start overwrites it.
void StrikeViewModel::DescribeType(Reflect::TypeBuilder<StrikeViewModel>& t) {
  t.Base<BindableSerializedBehaviour>();
  t.Field("strikeTemplate", &StrikeViewModel::strikeTemplate);
  t.Field("gameState", &StrikeViewModel::gameState);
  t.Field("layoutGroup", &StrikeViewModel::layoutGroup);
  t.Field("audioSource", &StrikeViewModel::audioSource);
  t.Field("autoPopulate", &StrikeViewModel::autoPopulate);
  t.Field("colors", &StrikeViewModel::colors);
  t.Field("disaster", &StrikeViewModel::disaster);
  t.Field("maxStrikes", &StrikeViewModel::maxStrikes);
  t.Field("strikeEnergy", &StrikeViewModel::strikeEnergy);
  t.Field("category", &StrikeViewModel::category);
  t.Method("Regenerate", &StrikeViewModel::Regenerate);
  t.Method("OnDisasterChanged", &StrikeViewModel::OnDisasterChanged, Reflect::Access::Private);
  t.Method("OnStrikeEnergyChanged", &StrikeViewModel::OnStrikeEnergyChanged, Reflect::Access::Private);
  t.Method("OnCategoryChanged", &StrikeViewModel::OnCategoryChanged, Reflect::Access::Private);
}

REGISTER_TYPE(StrikeViewModel)

// --- StrikeView ---

void StrikeView::SetState(StrikeViewModel::StrikeState value, float fill) {
  // Stored even if no colour is found, because IsChoosable relies on it. Without a model or a
  // colour for the state, the pip keeps its colour while fill and size still follow.
  state = value;
  if (const StrikeViewModel* model = viewModel.Get())
    if (const Color* color = model->colors.Find(value)) StrikePips::TweenColor(tweenGraphicColor.Get(), *color);
  StrikePips::TweenFill(tweenImageFill.Get(), fill);
  StrikePips::TweenSize(tweenRectTransform.Get(), StrikePips::Size(minSize, maxSize, fill));
}

// No check here: Choose itself turns away pips that are not choosable.
void StrikeView::OnPointerDown(PointerEventData&) {
  if (StrikeViewModel* model = viewModel.Get()) model->Choose(*this);
}

void StrikeView::OnPointerEnter(PointerEventData& e) {
  // Plain hovering must not change the category, so the pointer has to be pressed or dragging.
  if (!e.dragging && !e.pointerPress) return;
  if (StrikeViewModel* model = viewModel.Get()) model->Choose(*this);
}

void StrikeView::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!image) Log::Error("{0}: StrikeView.image is missing", where);
  if (!tweenImageFill) Log::Error("{0}: StrikeView.tweenImageFill is missing", where);
}

void StrikeView::DescribeType(Reflect::TypeBuilder<StrikeView>& t) {
  t.Base<Component>();
  t.Field("viewModel", &StrikeView::viewModel);
  t.Field("image", &StrikeView::image);
  t.Field("tweenRectTransform", &StrikeView::tweenRectTransform);
  t.Field("tweenImageFill", &StrikeView::tweenImageFill);
  t.Field("tweenGraphicColor", &StrikeView::tweenGraphicColor);
  t.Field("minSize", &StrikeView::minSize);
  t.Field("maxSize", &StrikeView::maxSize);
  t.Field("state", &StrikeView::state);
}

REGISTER_TYPE(StrikeView)
