/*
 * Keeps a row of pips in step with a strike maximum and an energy value. A change of the maximum
 * makes, destroys and locks pips, then rebuilds the list of views that repainting walks; a change
 * of energy sounds a gained strike and repaints through the same UpdateState. The view model works
 * out a colour and a fill for each pip, and the pip starts its tweens only when the fill differs
 * from the last one. A small adapter drives a single pip from a bound number, without the view
 * model.
 */
#include "screens/hud/SimpleStrikeViewModel.h"

#include <algorithm>

#include "control/records/StrikeRules.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "foundation/persistence/SaveState.h"
#include "play/state/GameState.h"
#include "screens/hud/StrikePips.h"
#include "toolkit/tween/UiTweens.h"

// --- SimpleStrikeView ---

void SimpleStrikeView::SetState(const Color& color, float fill) {
  // The starting -1 matches no fill from 0 to 1, so the first call always goes through. The colour
  // is applied only along with a new fill.
  if (fill == lastFill) return;
  lastFill = fill;
  StrikePips::TweenColor(tweenGraphicColor.Get(), color);
  StrikePips::TweenFill(tweenImageFill.Get(), fill);
  if (TweenShadow* shadow = tweenShadow.Get()) {
    // A fill within rounding of 1 counts as full, which matters for pips driven by an arbitrary
    // float through StrikeAdapter.
    if (Mathf::Approximately(1.0f, fill)) {
      shadow->Play(false, TweenBase::Direction::Forward);
    } else {
      shadow->ResetToBeginning();
      shadow->SetEnabled(false);
    }
  }
  // At the default sizes a fill of 0.5 aims for 125 by 125.
  StrikePips::TweenSize(tweenRectTransform.Get(), StrikePips::Size(minSize, maxSize, fill));
}

void SimpleStrikeView::SetLocked(bool locked) {
  if (GameObject* overlay = lockOverlay.Get()) overlay->SetActive(locked);
}

// The overlay's own active flag is the only record of the lock, so a pip without an overlay reads
// as unlocked even after SetLocked(true).
bool SimpleStrikeView::IsLocked() const {
  const GameObject* overlay = lockOverlay.Get();
  return overlay && overlay->activeSelf();
}

void SimpleStrikeView::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!image) Log::Error("{0}: SimpleStrikeView.image is missing", where);
  if (!tweenImageFill) Log::Error("{0}: SimpleStrikeView.tweenImageFill is missing", where);
}

void SimpleStrikeView::DescribeType(Reflect::TypeBuilder<SimpleStrikeView>& t) {
  t.Base<Component>();
  t.Field("image", &SimpleStrikeView::image);
  t.Field("lockOverlay", &SimpleStrikeView::lockOverlay);
  t.Field("tweenRectTransform", &SimpleStrikeView::tweenRectTransform);
  t.Field("tweenImageFill", &SimpleStrikeView::tweenImageFill);
  t.Field("tweenGraphicColor", &SimpleStrikeView::tweenGraphicColor);
  t.Field("tweenShadow", &SimpleStrikeView::tweenShadow);
  t.Field("minSize", &SimpleStrikeView::minSize);
  t.Field("maxSize", &SimpleStrikeView::maxSize);
  t.Method("Lock", &SimpleStrikeView::Lock);
}

REGISTER_TYPE(SimpleStrikeView)

// --- SimpleStrikeViewModel ---

void SimpleStrikeViewModel::Awake() { strikeViews.clear(); }

// Player() supplies the rules; a missing game state or missing rules count as consuming, so the
// meter still shows its pips.
bool SimpleStrikeViewModel::ConsumesStrikes() const {
  const GameState* state = gameState.Get();
  const StrikeRules* rules = state ? state->Player() : nullptr;
  return !rules || rules->consumeStrikes;
}

void SimpleStrikeViewModel::OnMaxStrikeCountChanged(int value) {
  // Unlimited strikes turn the maximum into 0: the row is emptied below and nothing is added.
  const int m = ConsumesStrikes() ? value : 0;
  if (!layoutGroup) return;
  Transform& row = layoutGroup->transform();
  if (row.childCount() > m) {
    // Views at or past the maximum leave the list first, while their sibling index can still be
    // read; the pips themselves go next.
    std::erase_if(strikeViews,
                  [&](const Handle<SimpleStrikeView>& h) { return !h || h->transform().GetSiblingIndex() >= m; });
    StrikePips::DestroyFrom(row, m);
  }
  if (m > 0) {
    // With a maximum of 3 and 5 strikes owned the row gets 5 pips, and those at index 3 and 4 are
    // locked. Locked pips destroyed above are made again here.
    const int owned = std::max(m, SaveState::StrikeCount());
    while (strikeTemplate && row.childCount() < owned) StrikePips::Create(*strikeTemplate, row)->SetActive(true);
  }
  // A pip within the maximum is never shown locked, one past it always.
  for (int i = 0; i < row.childCount(); ++i)
    if (auto* view = row.GetChild(i).gameObject()->GetComponent<SimpleStrikeView>()) view->SetLocked(i >= m);
  // Outside play the row and its locks are built, but no views are gathered and nothing is
  // repainted.
  if (!Application::isPlaying()) return;
  // Gathered afresh in sibling order, so that new pips join and locked ones stay out. UpdateState
  // takes a view's place in this list as its strike index.
  strikeViews.clear();
  for (int i = 0; i < m && i < row.childCount(); ++i)
    if (auto* view = row.GetChild(i).gameObject()->GetComponent<SimpleStrikeView>()) strikeViews.emplace_back(view);
  UpdateState();
}

// The old handles are dropped together with their pips, then the normal path for a changed maximum
// rebuilds the row, its locks and the list.
void SimpleStrikeViewModel::Regenerate() {
  if (layoutGroup) StrikePips::DestroyFrom(layoutGroup->transform(), 0);
  strikeViews.clear();
  OnMaxStrikeCountChanged(maxStrikeCount.Value());
}

void SimpleStrikeViewModel::UpdateState() {
  if (!Application::isPlaying()) {
    Log::Warning("Attempting to update state before game is running");
    return;
  }
  // The game state's count wins when there is one; otherwise every full 100 energy is a strike.
  const int strikes = gameState ? gameState->StrikeCount() : strikeEnergy.Value() / 100;
  const int energy = strikeEnergy.Value();
  for (size_t n = 0; n < strikeViews.size(); ++n) {
    SimpleStrikeView* pip = strikeViews[n].Get();
    // A dead handle is skipped rather than removed, so the pips after it keep their index.
    if (!pip) continue;
    const int i = static_cast<int>(n);
    // With 2 strikes and 250 energy, pips 0 and 1 get fill 1, pip 2 gets 0.5 and pip 3 gets 0. The
    // charging pip, at index 2, takes the full colour too.
    pip->SetState(strikes >= i ? fullColor : emptyColor, StrikePips::Fill(i, strikes, energy));
  }
}

void SimpleStrikeViewModel::OnStrikeEnergyChanged(int energy) {
  // Integer division: 199 energy is still 1 strike, 200 is 2.
  const int strikes = energy / 100;
  if (strikes > lastStrikeCount && ConsumesStrikes() && audioSource) {
    // Lowest at one strike, highest at five.
    audioSource->SetPitch(pitchRange.Lerp(static_cast<float>(strikes - 1) * 0.25f));
    audioSource->Play();
  }
  // Follows falls as well as rises, so a strike spent and gained again sounds again.
  lastStrikeCount = strikes;
  UpdateState();
}

// The disaster itself does not enter into the repaint, and pips whose fill is unchanged ignore it.
void SimpleStrikeViewModel::OnDisasterChanged(DisasterType) { UpdateState(); }

// The template is tested before its component is asked for, so a missing one is reported instead
// of dereferenced.
void SimpleStrikeViewModel::OnValidate() {
  BindableBehaviour::OnValidate();
  StrikePips::Validate(DataPlace(*this), "SimpleStrikeViewModel", strikeTemplate.Get(),
                       strikeTemplate && strikeTemplate->GetComponent<SimpleStrikeView>(), layoutGroup.IsAlive());
}

// The view list and the last strike count are not described: both are worked out while running.
void SimpleStrikeViewModel::DescribeType(Reflect::TypeBuilder<SimpleStrikeViewModel>& t) {
  t.Base<BindableBehaviour>();
  t.Field("strikeTemplate", &SimpleStrikeViewModel::strikeTemplate);
  t.Field("gameState", &SimpleStrikeViewModel::gameState);
  t.Field("layoutGroup", &SimpleStrikeViewModel::layoutGroup);
  t.Field("audioSource", &SimpleStrikeViewModel::audioSource);
  t.Field("autoPopulate", &SimpleStrikeViewModel::autoPopulate);
  t.Field("emptyColor", &SimpleStrikeViewModel::emptyColor);
  t.Field("fullColor", &SimpleStrikeViewModel::fullColor);
  t.Field("pitchRange", &SimpleStrikeViewModel::pitchRange);
  t.Field("disaster", &SimpleStrikeViewModel::disaster);
  t.Field("maxStrikeCount", &SimpleStrikeViewModel::maxStrikeCount);
  t.Field("strikeEnergy", &SimpleStrikeViewModel::strikeEnergy);
  t.Method("Regenerate", &SimpleStrikeViewModel::Regenerate);
  t.Method("OnMaxStrikeCountChanged", &SimpleStrikeViewModel::OnMaxStrikeCountChanged, Reflect::Access::Private);
  t.Method("OnDisasterChanged", &SimpleStrikeViewModel::OnDisasterChanged, Reflect::Access::Private);
  t.Method("OnStrikeEnergyChanged", &SimpleStrikeViewModel::OnStrikeEnergyChanged, Reflect::Access::Private);
}

REGISTER_TYPE(SimpleStrikeViewModel)

// --- StrikeAdapter ---

void StrikeAdapter::OnFloatValueChanged(float value) {
  // A change of targetColor alone shows only when the next different value arrives, since SetState
  // ignores a repeated fill.
  if (SimpleStrikeView* view = strikeView.Get()) view->SetState(targetColor, value);
}

void StrikeAdapter::DescribeType(Reflect::TypeBuilder<StrikeAdapter>& t) {
  t.Base<BindableBehaviour>();
  t.Field("strikeView", &StrikeAdapter::strikeView);
  t.Field("targetColor", &StrikeAdapter::targetColor);
  t.Field("floatValue", &StrikeAdapter::floatValue);
  t.Method("OnFloatValueChanged", &StrikeAdapter::OnFloatValueChanged, Reflect::Access::Private);
}

REGISTER_TYPE(StrikeAdapter)
