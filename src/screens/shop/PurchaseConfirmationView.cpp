/*
 * Runs the purchase dialogue as a chain of finished events: the opening tween starts the ringer,
 * the ringer starts the greeting, and each click after that asks for the next line. index_ counts
 * the lines, and direction_ tells whether a finished tween means opened (1) or closed (-1). The
 * prompt blocks clicks until Choose is called; the answer then dismisses itself after
 * dismissDelay. Each absent tween, ringer or speech controller is skipped by calling its finished
 * handler directly, so the chain goes on.
 */
#include "screens/shop/PurchaseConfirmationView.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "foundation/util/Localization.h"
#include "foundation/util/StringExtensions.h"
#include "screens/news/NewsAnchorSpeechController.h"
#include "screens/news/NewsText.h"
#include "screens/shop/ShoppingManager.h"
#include "toolkit/tween/TweenBase.h"
#include "toolkit/tween/TweenCoordinator.h"
#include "toolkit/ui/BindableButton.h"

namespace {
constexpr int kShopGreetingLine = 0;
constexpr int kShopPromptLine = 1;
constexpr int kShopAnswerLine = 2;
}  // namespace

void RingerView::Play() {
  gameObject()->SetActive(true);
  if (AudioSource* a = audioSource.Get()) a->Play();
  TweenCoordinator* c = tweenCoordinator.Get();
  // With nothing to play, the ring ends at once, so that a listener waiting for OnFinished still
  // moves on.
  if (!c) {
    Finish();
    return;
  }
  // The subscription is made once and kept. Adding it on each Play would run Finish several times
  // at the end of a later ring.
  if (!subscribed_) {
    finished_ = c->OnFinished.Add([this] { Finish(); });
    subscribed_ = true;
  }
  c->Play(true, TweenBase::Direction::Forward);
}

void RingerView::Finish() {
  OnFinished.Invoke();
  gameObject()->SetActive(false);
}

void RingerView::DescribeType(Reflect::TypeBuilder<RingerView>& t) {
  t.Base<Component>();
  t.Field("audioSource", &RingerView::audioSource);
  t.Field("tweenCoordinator", &RingerView::tweenCoordinator);
}

void PurchaseConfirmationView::OnEnable() {
  // The tokens are kept because OnDisable needs them to remove exactly these handlers; without
  // that, each enabling would add another set.
  if (TweenBase* t = tween.Get()) tweenFinished_ = t->OnFinished.Add([this] { OnTweenFinished(); });
  if (RingerView* r = ringer.Get()) ringerFinished_ = r->OnFinished.Add([this] { OnRingerFinished(); });
  if (NewsAnchorSpeechController* s = speechController.Get())
    speechFinished_ = s->OnFinished.Add([this] { OnSpeechFinished(); });
}

void PurchaseConfirmationView::OnDisable() {
  if (TweenBase* t = tween.Get()) t->OnFinished.Remove(tweenFinished_);
  if (RingerView* r = ringer.Get()) r->OnFinished.Remove(ringerFinished_);
  if (NewsAnchorSpeechController* s = speechController.Get()) s->OnFinished.Remove(speechFinished_);
}

void PurchaseConfirmationView::SetButtons(bool enabled) {
  for (const Handle<BindableButton>& h : buttons)
    if (BindableButton* b = h.Get()) enabled ? b->Enable() : b->Hide();
}

// Resets the whole dialogue, so the same object can serve one offer after another. The flags are
// cleared before anything is written or played, as the finished handlers decide by them.
void PurchaseConfirmationView::Show(const std::string& name, int cost) {
  skuName_ = name;
  skuCost_ = cost;
  gameObject()->SetActive(true);
  direction_ = 1;
  index_ = kShopGreetingLine;
  initialized_ = isTyping_ = purchaseConfirmed_ = waitingOnInput_ = waitingToDismiss_ = false;
  lastLine_.clear();
  // Should this raise the finished event, isTyping_ is already false and OnSpeechFinished ignores
  // it.
  if (NewsAnchorSpeechController* s = speechController.Get()) s->Write("");
  SetButtons(false);
  if (TweenBase* t = tween.Get())
    t->Play(false, TweenBase::Direction::Forward);
  else
    OnTweenFinished();
}

void PurchaseConfirmationView::OnTweenFinished() {
  if (direction_ == 1) {
    if (RingerView* r = ringer.Get())
      r->Play();
    else
      OnRingerFinished();
    return;
  }
  if (NewsAnchorSpeechController* s = speechController.Get()) s->Write("");
  lastLine_.clear();
  gameObject()->SetActive(false);
}

void PurchaseConfirmationView::OnRingerFinished() {
  // A ring that ends after Hide must not start the greeting, and a second finish must not type it
  // again. OnClick also does nothing until initialized_ is set here.
  if (direction_ != 1 || initialized_) return;
  initialized_ = true;
  Type(*GetContent(index_));
}

// Steps 0, 1 and 2 have a line; step 3 has none, which tells OnClick that the dialogue is over.
// The answer depends on purchaseConfirmed_, so Choose must set that before it advances.
std::optional<std::string> PurchaseConfirmationView::GetContent(int line) const {
  switch (line) {
    case kShopGreetingLine: return Localization::Get(greeting);
    case kShopPromptLine:
      return NewsText::Format(prompt, Localization::Get(prompt), StringExtensions::ToCase(skuName_, StringCase::Upper),
                              skuCost_);
    case kShopAnswerLine: return Localization::Get(purchaseConfirmed_ ? purchased : declined);
    default: return std::nullopt;
  }
}

void PurchaseConfirmationView::Type(const std::string& line) {
  // Set before Write and before the direct call below, because OnSpeechFinished ignores a finish
  // while this is false.
  isTyping_ = true;
  lastLine_ = line;
  if (NewsAnchorSpeechController* s = speechController.Get())
    s->Write(line);
  else
    OnSpeechFinished();
}

void PurchaseConfirmationView::OnSpeechFinished() {
  if (!isTyping_) return;
  isTyping_ = false;
  if (index_ == kShopPromptLine) {
    waitingOnInput_ = true;
    SetButtons(true);
  }
  // Only true after a choice, so the greeting waits for a click while the answer closes by itself.
  if (waitingToDismiss_) StartRoutine(DismissSequence());
}

Routine PurchaseConfirmationView::DismissSequence() {
  co_await WaitForSeconds(dismissDelay);
  OnClick();
}

// Does one of three things: skips the typing of the current line, types the next one, or ends the
// dialogue when no line is left. It is used both for clicks and by Choose and DismissSequence to
// move on.
void PurchaseConfirmationView::OnClick() {
  if (!initialized_ || waitingOnInput_) return;
  if (isTyping_) {
    if (NewsAnchorSpeechController* s = speechController.Get()) s->Skip();
    return;
  }
  // Once closing, clicks change nothing. This also covers a player who clicks the answer away
  // before dismissDelay is over: the routine's later OnClick ends here.
  if (direction_ != 1) return;
  ++index_;
  if (const auto line = GetContent(index_)) {
    Type(*line);
    return;
  }
  if (purchaseConfirmed_) {
    // Cleared before the call, so that an OnClick made from within ConfirmPurchase cannot buy a
    // second time.
    purchaseConfirmed_ = false;
    if (ShoppingManager* m = shoppingManager.Get()) m->ConfirmPurchase();
  }
  Hide();
}

void PurchaseConfirmationView::Choose(bool confirmed) {
  // A choice counts once, while the prompt awaits it.
  if (!waitingOnInput_) return;
  // Must be false before OnClick below, which otherwise returns without moving on to the answer.
  waitingOnInput_ = false;
  SetButtons(false);
  purchaseConfirmed_ = confirmed;
  waitingToDismiss_ = true;
  OnClick();
}

void PurchaseConfirmationView::ConfirmPurchase() { Choose(true); }
void PurchaseConfirmationView::CancelPurchase() { Choose(false); }

// Called before the answer has been clicked or timed away, it closes without buying: the purchase
// is applied in OnClick, which stops once direction_ is -1.
void PurchaseConfirmationView::Hide() {
  direction_ = -1;
  if (TweenBase* t = tween.Get())
    t->Play(false, TweenBase::Direction::Reverse);
  else
    OnTweenFinished();
}

void PurchaseConfirmationView::DescribeType(Reflect::TypeBuilder<PurchaseConfirmationView>& t) {
  t.Base<Component>();
  t.Field("shoppingManager", &PurchaseConfirmationView::shoppingManager);
  t.Field("tween", &PurchaseConfirmationView::tween);
  t.Field("ringer", &PurchaseConfirmationView::ringer);
  t.Field("speechController", &PurchaseConfirmationView::speechController);
  t.Field("buttons", &PurchaseConfirmationView::buttons);
  t.Field("dismissDelay", &PurchaseConfirmationView::dismissDelay);
  t.Field("greeting", &PurchaseConfirmationView::greeting);
  t.Field("prompt", &PurchaseConfirmationView::prompt);
  t.Field("purchased", &PurchaseConfirmationView::purchased);
  t.Field("declined", &PurchaseConfirmationView::declined);
  t.Method("OnClick", &PurchaseConfirmationView::OnClick);
  t.Method("ConfirmPurchase", &PurchaseConfirmationView::ConfirmPurchase);
  t.Method("CancelPurchase", &PurchaseConfirmationView::CancelPurchase);
  t.Method("Hide", &PurchaseConfirmationView::Hide);
}

REGISTER_TYPE(RingerView)
REGISTER_TYPE(PurchaseConfirmationView)
