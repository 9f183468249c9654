/*
 * Exercises notification events from subscription to publish, mostly through small listeners that
 * append to a shared log, so the order of calls can be read from the log. A publish goes through
 * the subscriptions newest first, applies each filter and drops subscribers that have died. Tokens
 * and handlers are two ways to remove a subscription, and the tests check how they interact. The
 * later tests cover argument errors, background delivery, the global aggregator, lookup by name
 * and the absence of allocations.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/GameObject.h"
#include "foundation/events/ApplicationEvents.h"
#include "foundation/events/NotificationEventHelpers.h"
#include "support/EngineFixture.h"

using namespace Vantor::Core::Events;
using Notification::ThreadOption;

namespace {

// Makes the two internal entry points public, so that tests can pass raw argument lists and a null
// subscription.
class NumberEvent : public NotificationEvent<int> {
 public:
  using NotificationEvent::InternalPublish;
  using NotificationEvent::InternalSubscribe;
};
// Has the same payload as NumberEvent but is a separate class, to show that the aggregator tells
// events apart by class and not by payload.
class OtherNumberEvent : public NotificationEvent<int> {};
class PingEvent : public NotificationEvent<> {};

using Calls = std::vector<std::string>;

// Writes its name and the payload to the log, so listener a called with 1 leaves "a1". The log is
// held by pointer and must outlive the listener.
struct Listener {
  Listener(std::string n, Calls& l) : name(std::move(n)), log(&l) {}
  void On(int v) { log->push_back(name + std::to_string(v)); }
  void Ping() { log->push_back(name); }
  std::string name;
  Calls* log;
};

// The log is declared before the listeners because their initialisers take its address; it is also
// destroyed after them.
struct Fixture {
  Calls log;
  std::shared_ptr<Listener> a = std::make_shared<Listener>("a", log);
  std::shared_ptr<Listener> b = std::make_shared<Listener>("b", log);
  std::shared_ptr<Listener> c = std::make_shared<Listener>("c", log);
};

// An engine object as subscriber. Its lifetime is ended by the engine and not by a shared pointer,
// so the event needs another way to notice that it is gone.
class ListeningComponent : public Component {
 public:
  void On(int v) { heard.push_back(v); }
  std::vector<int> heard;
};

}  // namespace

TEST(NotificationEvent, PublishCallsLiveSubscribersNewestFirst) {
  Fixture f;
  NumberEvent ev;
  ev.Publish(0);  // nobody listening: nothing happens
  ev.Subscribe({f.a, &Listener::On});
  ev.Subscribe({f.b, &Listener::On});
  ev.Subscribe({f.c, &Listener::On});
  ev.Publish(1);
  EXPECT_EQ(f.log, (Calls{"c1", "b1", "a1"}));

  PingEvent ping;
  ping.Subscribe({f.a, &Listener::Ping});
  ping.Subscribe([&] { f.log.push_back("lambda"); });
  ping.Publish();
  EXPECT_EQ(f.log, (Calls{"c1", "b1", "a1", "lambda", "a"}));
}

TEST(NotificationEvent, SameHandlerTwiceIsCalledTwiceAndUnsubscribeRemovesTheOlder) {
  Fixture f;
  NumberEvent ev;
  NumberEvent::Action handler{f.a, &Listener::On};
  // Both subscriptions have an equal handler, so only their tokens can tell which of the two was
  // removed.
  auto older = ev.Subscribe(handler);
  auto newer = ev.Subscribe({f.a, &Listener::On});
  ev.Publish(1);
  EXPECT_EQ(f.log, (Calls{"a1", "a1"}));

  // Removing by handler takes one subscription at a time, starting with the oldest match. The
  // handler itself is therefore still found after the first call.
  ev.Unsubscribe(handler);
  EXPECT_FALSE(ev.Contains(*older));
  EXPECT_TRUE(ev.Contains(*newer));
  EXPECT_TRUE(ev.Contains(handler));
  ev.Unsubscribe(handler);
  EXPECT_FALSE(ev.Contains(handler));
  ev.Unsubscribe(handler);  // nothing left: nothing happens
  EXPECT_FALSE(ev.Contains({f.b, &Listener::On}));
}

// The outer publish works on the subscribers it started with. It calls x first, which removes a,
// adds b and publishes 2; that inner publish sees b and x and logs b2 and x2. The outer one then
// resumes and still calls a, giving a1 at the end.
TEST(NotificationEvent, ChangesDuringAPublishCountFromTheNextOne) {
  Fixture f;
  NumberEvent ev;
  ev.Subscribe({f.a, &Listener::On});
  ev.Subscribe([&](int v) {
    f.log.push_back("x" + std::to_string(v));
    // Acting only on 1 keeps the nested publish of 2 from recursing without end.
    if (v == 1) {
      ev.Unsubscribe({f.a, &Listener::On});  // still called in this publish
      ev.Subscribe({f.b, &Listener::On});    // first called by the next
      ev.Publish(2);                         // publishing again is allowed too
    }
  });
  ev.Publish(1);
  EXPECT_EQ(f.log, (Calls{"x1", "b2", "x2", "a1"}));
}

// Calls run newest first: b is logged, the middle handler throws, and a is never reached. The
// exception passes to the publisher, and a stays subscribed.
TEST(NotificationEvent, FailingHandlerEndsThePublishAndReachesThePublisher) {
  Fixture f;
  NumberEvent ev;
  ev.Subscribe({f.a, &Listener::On});
  ev.Subscribe([](int) { throw std::runtime_error("handler failed"); });
  ev.Subscribe({f.b, &Listener::On});
  EXPECT_THROW(ev.Publish(1), std::runtime_error);
  EXPECT_EQ(f.log, (Calls{"b1"}));
  EXPECT_TRUE(ev.Contains({f.a, &Listener::On}));
}

TEST(NotificationEvent, FilterRejectingThePayloadSkipsTheCallAndKeepsTheSubscription) {
  Fixture f;
  NumberEvent ev;
  // The false argument means that the subscriber is held weakly. The filter lets 2 through and
  // stops 1.
  ev.Subscribe({f.a, &Listener::On}, ThreadOption::PublisherThread, false, [](int v) { return v > 1; });
  ev.Publish(1);
  ev.Publish(2);
  EXPECT_EQ(f.log, (Calls{"a2"}));
  EXPECT_TRUE(ev.Contains({f.a, &Listener::On}));
}

TEST(NotificationEvent, WeaklyHeldSharedSubscriberIsDroppedOnceGoneUnlessKeptAlive) {
  Fixture f;
  NumberEvent ev;
  auto weak = ev.Subscribe({f.a, &Listener::On});
  auto strong = ev.Subscribe({f.b, &Listener::On}, ThreadOption::PublisherThread, true);
  // The fixture holds the only strong reference to a, so this destroys it. For b the subscription
  // holds another one, since it was made with the keep-alive argument set to true.
  f.a.reset();
  f.b.reset();
  EXPECT_TRUE(ev.Contains(*weak));  // until the next publish finds it dead
  ev.Publish(1);
  EXPECT_EQ(f.log, (Calls{"b1"}));  // the kept-alive one lives on in the subscription
  EXPECT_FALSE(ev.Contains(*weak));
  EXPECT_TRUE(ev.Contains(*strong));
}

class NotificationEventObjects : public EngineTest {};

TEST_F(NotificationEventObjects, DestroyedComponentIsNeverCalledAndIsDroppedAtThePublish) {
  NumberEvent ev;
  auto* listener = GameObject::Create("Listener")->AddComponent<ListeningComponent>();
  // Made from a raw component pointer, so the subscription takes no shared ownership of it.
  NumberEvent::Action handler{listener, &ListeningComponent::On};
  auto weak = ev.Subscribe(handler);
  auto kept = ev.Subscribe(handler, ThreadOption::PublisherThread, true);
  ev.Publish(1);
  EXPECT_EQ(listener->heard, (std::vector<int>{1, 1}));

  Object::DestroyImmediate(listener->gameObject());
  // Searching by handler skips dead subscriptions, while searching by token still finds them until
  // a publish clears them out.
  EXPECT_FALSE(ev.Contains(handler));  // a dead subscription never matches
  EXPECT_TRUE(ev.Contains(*weak));
  ev.Publish(2);  // would touch freed memory if either were called
  EXPECT_FALSE(ev.Contains(*weak));
  EXPECT_FALSE(ev.Contains(*kept));  // an engine object cannot be kept alive
}

TEST(SubscriptionToken, DisposeUnsubscribesOnceAndTokensEqualOnlyThemselves) {
  Fixture f;
  NumberEvent ev;
  auto first = ev.Subscribe({f.a, &Listener::On});
  auto second = ev.Subscribe({f.a, &Listener::On});
  EXPECT_FALSE(*first == *second);
  EXPECT_TRUE(*first == *first);
  EXPECT_FALSE(first->Equals(nullptr));
  EXPECT_NE(first->Id(), second->Id());

  // The second Dispose must do nothing. Both subscriptions share an equal handler, so a removal by
  // handler here would wrongly take away the second one.
  first->Dispose();
  first->Dispose();
  EXPECT_TRUE(ev.Contains(*second));
  ev.Unsubscribe({f.a, &Listener::On});
  second->Dispose();  // already removed: nothing further
  ev.Publish(1);
  EXPECT_TRUE(f.log.empty());

  // The token outlives its event, so Dispose has to cope with an event that no longer exists.
  auto orphan = std::make_unique<PingEvent>();
  auto token = orphan->Subscribe({f.a, &Listener::Ping});
  orphan.reset();
  token->Dispose();  // its event has gone: nothing to do
}

TEST(NotificationEvent, ArgumentsAreCheckedWithTheirParameterNames) {
  // Runs a call and returns the parameter name from its ArgumentError, or a fixed text when
  // nothing is thrown, so that each check becomes a single comparison.
  auto paramOf = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const ArgumentError& e) {
      return e.ParamName();
    }
    return "no error";
  };
  using Ref = Notification::DelegateReference<void(int)>;
  using FilterRef = Notification::DelegateReference<bool(int)>;
  auto accept = std::make_shared<FilterRef>(Notification::Delegate<bool(int)>([](int) { return true; }), true);
  Fixture f;
  // Refers weakly to listener a, which is released on the next line. The reference object stays
  // valid but has no target left.
  auto soonGone = std::make_shared<Ref>(Notification::Delegate<void(int)>(f.a, &Listener::On), false);
  f.a.reset();
  NumberEvent ev;

  EXPECT_EQ(paramOf([] { Ref(Notification::Delegate<void(int)>(), false); }), "delegate");
  EXPECT_EQ(paramOf([&] { Notification::EventSubscription<int>(nullptr, accept); }), "actionReference");
  // The filter is null too, yet the action is the one reported, because its missing target is
  // found first.
  EXPECT_EQ(paramOf([&] { Notification::EventSubscription<int>(soonGone, nullptr); }), "actionReference");
  EXPECT_EQ(paramOf([&] { ev.InternalSubscribe(nullptr); }), "eventSubscription");
  EXPECT_EQ(paramOf([&] {
              Notification::EventSubscription<int>(std::make_shared<Ref>([](int) {}, true), accept).InvokeAction({}, 1);
            }),
            "action");
  try {
    Notification::EventSubscription<int>(soonGone, accept);
  } catch (const ArgumentError& e) {
    // rfind with position 0 can only match at the start, so this checks the beginning of the
    // message and leaves out the type name that follows.
    EXPECT_EQ(std::string(e.what()).rfind("The Target of the IDelegateReference should be of type ", 0), 0u);
  }
}

TEST(NotificationEvent, ArgumentListsWithoutAPayloadGiveTheDefaultAndOtherTypesFail) {
  Fixture f;
  NumberEvent ev;
  ev.Subscribe({f.a, &Listener::On});
  // An empty list and an empty any both stand for a missing payload and give the int default 0. A
  // value of the wrong type is an error.
  ev.InternalPublish({});
  ev.InternalPublish({std::any()});
  EXPECT_EQ(f.log, (Calls{"a0", "a0"}));
  EXPECT_THROW(ev.InternalPublish({std::any(std::string("seven"))}), std::bad_any_cast);
}

TEST(NotificationEvent, BackgroundSubscriberRunsOnAPoolThreadAfterTheFilterRanHere) {
  NumberEvent ev;
  // Hands the pool thread's id back to the test. Waiting on its future also keeps the captured
  // locals alive until the handler has used them. A promise can be set once, so the event is
  // published once.
  std::promise<std::thread::id> ran;
  std::thread::id filteredOn;
  ev.Subscribe([&](int) { ran.set_value(std::this_thread::get_id()); }, ThreadOption::BackgroundThread, false,
               [&](int) {
                 filteredOn = std::this_thread::get_id();
                 return true;
               });
  ev.Publish(1);
  EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
  EXPECT_EQ(filteredOn, std::this_thread::get_id());
}

TEST(GlobalEventAggregator, HandsOutOneInstancePerEventClass) {
  EXPECT_EQ(&GlobalEventAggregator::GetEvent<NumberEvent>(), &GlobalEventAggregator::GetEvent<NumberEvent>());
  // The two events have different types, so both are cast to the common base before their
  // addresses are compared.
  EXPECT_NE(static_cast<EventBase*>(&GlobalEventAggregator::GetEvent<NumberEvent>()),
            static_cast<EventBase*>(&GlobalEventAggregator::GetEvent<OtherNumberEvent>()));
}

TEST(NotificationEventHelpers, PayloadTypesAndEventClassesByName) {
  EXPECT_EQ(NotificationEventHelpers::FindPayloadType<GameOverEvent>(), &Reflect::TypeOf<GameEndType>());
  EXPECT_EQ(NotificationEventHelpers::FindPayloadType<CustomTaskResultEvent>(), &Reflect::TypeOf<Result>());
  // A null type stands for an event without payload. The next check expects the same for the bare
  // template, which is not an event class derived from it.
  EXPECT_EQ(NotificationEventHelpers::FindPayloadType<SafeAreaEvent>(), nullptr);
  EXPECT_EQ(NotificationEventHelpers::FindPayloadType<NotificationEvent<GameEndType>>(), nullptr);

  for (const char* name : {"GameOverEvent", "CustomTaskResultEvent", "InputTypeChangedEvent", "SafeAreaEvent"})
    EXPECT_NE(NotificationEventHelpers::FindEventClass(name), nullptr) << name;
  EXPECT_EQ(NotificationEventHelpers::FindEventClass("NoSuchEvent"), nullptr);
  const EventClass* gameOver = NotificationEventHelpers::FindEventClass("GameOverEvent");
  // Compares addresses, so lookup by name must lead to the very instance that typed code uses.
  EXPECT_EQ(&gameOver->getEvent(), static_cast<EventBase*>(&GlobalEventAggregator::GetEvent<GameOverEvent>()));
  EXPECT_EQ(gameOver->payloadType(), &Reflect::TypeOf<GameEndType>());
}

TEST(NotificationEventHelpers, UntypedSubscribersReceiveThePayloadByPointer) {
  Fixture f;
  std::vector<GameEndType> ends;
  int pings = 0;
  auto endToken = GlobalEventAggregator::GetEvent<GameOverEvent>().SubscribeUntyped(
      [&](const void* p) { ends.push_back(*static_cast<const GameEndType*>(p)); }, ThreadOption::PublisherThread,
      false);
  auto pingToken = GlobalEventAggregator::GetEvent<SafeAreaEvent>().SubscribeUntyped(
      [&](const void* p) { pings += p == nullptr; }, ThreadOption::PublisherThread, false);
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::Win);
  GlobalEventAggregator::GetEvent<SafeAreaEvent>().Publish();
  // These events are global and outlive the test, while the handlers refer to its locals. Without
  // the disposal, the publish below would also add WinComplete to the list.
  endToken->Dispose();
  pingToken->Dispose();
  GlobalEventAggregator::GetEvent<GameOverEvent>().Publish(GameEndType::WinComplete);
  EXPECT_EQ(ends, (std::vector<GameEndType>{GameEndType::Win}));
  EXPECT_EQ(pings, 1);
}

TEST(NotificationEvent, PublishingToLiveSubscribersAllocatesNothing) {
  Fixture f;
  NumberEvent ev;
  PingEvent ping;
  // Adds two number subscriptions and one ping subscription for each listener, nine calls a round.
  // The filter passes both 1 and 2, so two rounds give 18 log entries.
  for (auto& listener : {f.a, f.b, f.c}) {
    ev.Subscribe({listener, &Listener::On}, ThreadOption::PublisherThread, false, [](int v) { return v > 0; });
    ev.Subscribe({listener, &Listener::On});
    ping.Subscribe({listener, &Listener::Ping});
  }
  // Reserves room up front, so that growth of the log is not counted as an allocation by the
  // publish.
  f.log.reserve(64);
  ev.Publish(1);  // the first publish after a change builds the list of subscribers
  ping.Publish();
  AllocationCounter counter;
  ev.Publish(2);
  ping.Publish();
  EXPECT_EQ(counter.count(), 0);
  EXPECT_EQ(f.log.size(), 18u);
}

TEST(NotificationEvent, SubscriberGoneBeforeItsTurnIsNotCalledAndIsDropped) {
  Fixture f;
  NumberEvent ev;
  auto doomed = ev.Subscribe({f.a, &Listener::On});
  // Destroys a while the publish is under way. Whether a subscriber is alive is therefore checked
  // at its own turn, not once at the start.
  ev.Subscribe([&](int) { f.a.reset(); });  // newest: called first
  ev.Publish(1);
  EXPECT_TRUE(f.log.empty());
  EXPECT_FALSE(ev.Contains(*doomed));
}
