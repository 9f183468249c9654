#pragma once
// The purchase dialogue: it slides in, rings, and the anchor types a
// greeting, then the prompt with the offer's name and price; a choice of
// confirm or cancel brings the answer line, and the purchase is applied
// when the dialogue closes after it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class AudioSource;
class BindableButton;
class NewsAnchorSpeechController;
class ShoppingManager;
class TweenBase;
class TweenCoordinator;

// The ring before the anchor speaks.
class RingerView : public Component {
 public:
  Handle<AudioSource> audioSource;
  Handle<TweenCoordinator> tweenCoordinator;
  Event<> OnFinished;

  void Play();
  static void DescribeType(Reflect::TypeBuilder<RingerView>& t);

 private:
  void Finish();
  EventToken finished_ = 0;
  bool subscribed_ = false;
};

class PurchaseConfirmationView : public Component {
 public:
  Handle<ShoppingManager> shoppingManager;
  Handle<TweenBase> tween;
  Handle<RingerView> ringer;
  Handle<NewsAnchorSpeechController> speechController;
  std::vector<Handle<BindableButton>> buttons;  // confirm, cancel
  float dismissDelay = 0.0f;
  std::string greeting = "Shopping/Confirmation/Greeting";
  std::string prompt = "Shopping/Confirmation/Prompt";
  std::string purchased = "Shopping/Confirmation/Purchased";
  std::string declined = "Shopping/Confirmation/Declined";

  void Show(const std::string& name, int cost);
  void OnClick();
  void ConfirmPurchase();
  void CancelPurchase();
  void Hide();

  // The line of the dialogue's step; none past the last.
  std::optional<std::string> GetContent(int line) const;
  int index() const { return index_; }
  int direction() const { return direction_; }
  bool waitingOnInput() const { return waitingOnInput_; }
  bool isTyping() const { return isTyping_; }
  const std::string& lastLine() const { return lastLine_; }

  static void DescribeType(Reflect::TypeBuilder<PurchaseConfirmationView>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnTweenFinished();
  void OnRingerFinished();
  void OnSpeechFinished();
  void Type(const std::string& line);
  void Choose(bool confirmed);
  void SetButtons(bool enabled);
  Routine DismissSequence();

  std::string skuName_;
  int skuCost_ = 0;
  int direction_ = 1;
  int index_ = 0;
  bool initialized_ = false, waitingOnInput_ = false, isTyping_ = false, purchaseConfirmed_ = false,
       waitingToDismiss_ = false;
  std::string lastLine_;
  EventToken tweenFinished_ = 0, ringerFinished_ = 0, speechFinished_ = 0;
};
