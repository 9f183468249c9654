// Cost per call of the two notification paths the game leans on: an
// observable write announced to 8 listeners, and an application event
// published to 8 subscribers.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

}  // namespace
