/*
 * Drives a popup through its states, mostly on the finish events of its tween and its text. It
 * moves on, then waits for input; Confirm sends it off at once, while Decline may first type a
 * follow-up text, wait for the delay and then leave. Every way out goes through TransitionOff, and
 * the object is deactivated when the move back has finished.
 */
#include "screens/tutorial/PopupView.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "toolkit/activable/Activables.h"
#include "toolkit/tween/TweenBase.h"
#include "toolkit/ui/TextTypeout.h"

void PopupView::OnEnable() {
  if (TweenBase* move = moveTween.Get()) {
    moveToken_ = move->OnFinished.Add([this] { OnMoveFinished(); });
    // Remembers the tween actually subscribed to, so OnDisable removes the listener from that one
    // even if moveTween has since been pointed elsewhere.
    heardMove_ = move;
  }
  if (TextTypeout* t = typeout.Get()) {
    typedToken_ = t->OnFinished.Add([this] { OnTypeoutFinished(); });
    heardTypeout_ = t;
  }
}

void PopupView::OnDisable() {
  if (TweenBase* move = heardMove_.Get()) move->OnFinished.Remove(moveToken_);
  if (TextTypeout* t = heardTypeout_.Get()) t->OnFinished.Remove(typedToken_);
  heardMove_ = nullptr;
  heardTypeout_ = nullptr;
}

void PopupView::Start() {
  ShowButtons(false);
  // Set before the tween plays, because OnMoveFinished decides by the state what the finish means.
  state = State::TransitioningOn;
  if (!contentKey.empty())
    if (Text* l = label.Get()) l->text = Localization::Get(contentKey);
  if (TweenBase* move = moveTween.Get()) move->Play(true, TweenBase::Direction::Forward);
  if (TweenBase* fade = fadeTween.Get()) fade->Play(true, TweenBase::Direction::Forward);
}

void PopupView::ShowButtons(bool shown) {
  for (const auto& b : buttons)
    if (GameObject* g = b.Get()) g->SetActive(shown);
}

void PopupView::MarkExplained() const {
  if (explainableFeature != ExplainableFeature::None) SaveState::MarkFeatureExplained(explainableFeature);
}

// One event serves both directions. A finish in any other state is ignored.
void PopupView::OnMoveFinished() {
  if (state == State::TransitioningOn) {
    ShowButtons(true);
    state = State::WaitingOnInput;
    if (AudioSource* s = sound.Get()) s->Play();
  } else if (state == State::TransitioningOff) {
    gameObject()->SetActive(false);
  }
}

void PopupView::Confirm() {
  MarkExplained();
  TransitionOff();
  if (ActivableNode* transition = sceneTransition.Get()) transition->Activate();
}

// The feature is marked explained before the follow-up starts, so leaving the popup during the
// typing does not lose the mark.
void PopupView::Decline() {
  MarkExplained();
  if (followUpKey.empty()) {
    TransitionOff();
    return;
  }
  state = State::Typing;
  std::string text;
  // Without a translation it stays typing until the player skips or leaves.
  if (Localization::TryGet(followUpKey, text))
    if (TextTypeout* t = typeout.Get()) t->Type(text);
}

void PopupView::SkipFollowUp() {
  if (state != State::Typing || followUpKey.empty()) return;
  std::string text;
  Localization::TryGet(followUpKey, text);
  if (TextTypeout* t = typeout.Get()) t->Fill(text);
}

// The check lets each typing start one wait at most, since the state has moved on to Waiting by
// the next finish.
void PopupView::OnTypeoutFinished() {
  if (state != State::Typing) return;
  state = State::Waiting;
  StartRoutine(WaitThenLeave());
}

Routine PopupView::WaitThenLeave() {
  co_await WaitForSeconds(delay);
  // Confirm may have been called during the wait; the check then prevents a second transition off.
  if (state == State::Waiting) TransitionOff();
}

// State comes first here too: the reverse move must find TransitioningOff when it finishes, or the
// object would stay active.
void PopupView::TransitionOff() {
  state = State::TransitioningOff;
  ShowButtons(false);
  if (TweenBase* move = moveTween.Get()) move->Play(false, TweenBase::Direction::Reverse);
  if (TweenBase* fade = fadeTween.Get()) fade->Play(false, TweenBase::Direction::Reverse);
}

void PopupView::DescribeType(Reflect::TypeBuilder<PopupView>& t) {
  t.Base<Component>();
  t.Field("label", &PopupView::label);
  t.Field("typeout", &PopupView::typeout);
  t.Field("moveTween", &PopupView::moveTween);
  t.Field("fadeTween", &PopupView::fadeTween);
  t.Field("sound", &PopupView::sound);
  t.Field("buttons", &PopupView::buttons);
  t.Field("sceneTransition", &PopupView::sceneTransition);
  t.Field("delay", &PopupView::delay);
  t.Field("explainableFeature", &PopupView::explainableFeature);
  t.Field("contentKey", &PopupView::contentKey);
  t.Field("followUpKey", &PopupView::followUpKey);
  t.Field("state", &PopupView::state);
  t.Method("Confirm", &PopupView::Confirm);
  t.Method("Decline", &PopupView::Decline);
  t.Method("SkipFollowUp", &PopupView::SkipFollowUp);
}

REGISTER_TYPE(PopupView)
