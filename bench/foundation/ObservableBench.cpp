// Cost per call of the two notification paths the game leans on: an
// observable write announced to 8 listeners, and an application event
// published to 8 subscribers.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

#include "Compare.h"
#include "foundation/binding/Observables.h"
#include "foundation/events/NotificationEvent.h"

namespace {

struct Sink {
  int total = 0;
  void On(int v) { total += v; }
};

class BenchEvent : public Vantor::Core::Events::NotificationEvent<int> {};

void ObservableWriteTo8Listeners(benchmark::State& state) {
  Int value(0);
  Sink sinks[8];
  for (Sink& s : sinks) value.OnValueChanged.Add(&s, &Sink::On);
  int next = 0;
  for (auto _ : state) value.SetValue(++next);
  benchmark::DoNotOptimize(sinks[7].total);
}
BENCHMARK(ObservableWriteTo8Listeners);

void ObservableEqualWriteIsSilent(benchmark::State& state) {
  Int value(1);
  Sink sinks[8];
  for (Sink& s : sinks) value.OnValueChanged.Add(&s, &Sink::On);
  for (auto _ : state) {
    value.SetValue(1);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(sinks[0].total);
}
BENCHMARK(ObservableEqualWriteIsSilent);

void EventPublishTo8Subscribers(benchmark::State& state) {
  BenchEvent event;
  std::vector<std::shared_ptr<Sink>> sinks;
  for (int i = 0; i < 8; ++i) {
    sinks.push_back(std::make_shared<Sink>());
    event.Subscribe({sinks.back(), &Sink::On});
  }
  for (auto _ : state) event.Publish(1);
  benchmark::DoNotOptimize(sinks[7]->total);
}
BENCHMARK(EventPublishTo8Subscribers);

// The same publish against a plain vector of 8 callables bound to the same
// sinks (held strongly: the plain loop has no notion of a gone subscriber).
void EventPublishTo8SubscribersAgainstPlain(benchmark::State& state) {
  BenchEvent event;
  std::vector<std::shared_ptr<Sink>> sinks;
  std::vector<std::function<void(int)>> plain;
  for (int i = 0; i < 8; ++i) {
    sinks.push_back(std::make_shared<Sink>());
    event.Subscribe({sinks.back(), &Sink::On});
    plain.emplace_back([s = sinks.back().get()](int v) { s->On(v); });
  }
  CompareWithPlain(
      state, [&] { event.Publish(1); },
      [&] {
        for (const auto& f : plain) f(1);
      },
      1000);
  benchmark::DoNotOptimize(sinks[7]->total);
}
BENCHMARK(EventPublishTo8SubscribersAgainstPlain)->UseManualTime();

}  // namespace
