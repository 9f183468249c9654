/*
 * Places a row of sprinklers once at start, then runs randomly drawn patterns one after another.
 * FountainSequence awaits the routine that StartPattern returns, so the patterns it draws do not
 * overlap. The patterns switch sprinklers through Set, by index into instances, which PlaceRow
 * must have filled beforehand in the order of RowPositions.
 */
#include "world/props/FountainController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeBuilder.h"
#include "foundation/util/Helpers.h"
#include "world/props/PropManager.h"
#include "world/props/Sprinkler.h"

namespace City {

std::vector<Vector3> FountainController::RowPositions() const {
  const Vector3 p = transform().position();
  const Vector3 e = p + lineOffset;
  std::vector<Vector3> out;
  for (int i = 0; i < count; ++i) {
    // A count of 5 and an offset of (8, 0, 0) give x offsets 0, 2, 4, 6 and 8. A count of 1 would
    // divide by zero, hence the fixed 0.
    const float t = count > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(count - 1), 0.0f, 1.0f) : 0.0f;
    out.push_back(p + (e - p) * t);
  }
  return out;
}

void FountainController::Start() { StartRoutine(FountainSequence()); }

// Entries are appended, so a second call adds another row. A failed Add still leaves a null entry,
// which keeps index and position in step.
void FountainController::PlaceRow() {
  if (PropManager* m = propManager.Get())
    for (const Vector3& position : RowPositions())
      instances.emplace_back(m->Add<Sprinkler>(PropType::Fountain, position, PropManager::TemplateRotation));
}

Routine FountainController::FountainSequence() {
  PlaceRow();
  for (int i = 0; i < kMaxPatterns; ++i) {
    if (!enabled()) co_return;
    co_await StartPattern(Helpers::RandomEnumValue<Pattern>());
  }
}

void FountainController::Set(int index, bool on) {
  if (index < 0 || index >= static_cast<int>(instances.size())) return;
  if (Sprinkler* s = instances[static_cast<size_t>(index)].Get()) s->SetIsOn(on);
}

// This is a plain function, not a coroutine, so a bad value throws at the call itself rather than
// when the result is awaited.
Routine FountainController::StartPattern(Pattern pattern) {
  const int n = static_cast<int>(instances.size());
  switch (pattern) {
    case Pattern::LeftToRight: return Sweep(0, n - 1, 1);
    case Pattern::RightToLeft: return Sweep(n - 1, 0, -1);
    case Pattern::LeftToRightWall: return Wall(0, n - 1, 1);
    case Pattern::RightToLeftWall: return Wall(n - 1, 0, -1);
    case Pattern::CenterToSides: return Spread(true);
    case Pattern::SidesToCenter: return Spread(false);
  }
  throw std::out_of_range("FountainController: no pattern " + std::to_string(static_cast<int>(pattern)));
}

Routine FountainController::Sweep(int first, int last, int step) {
  if (instances.empty()) co_return;
  // Ending at last + step includes last in either direction: (3, 0, -1) visits 3, 2, 1, 0.
  for (int i = first; i != last + step; i += step) {
    Set(i, true);
    co_await WaitForSeconds(delay);
    Set(i, false);
  }
}

Routine FountainController::Wall(int first, int last, int step) {
  if (instances.empty()) co_return;
  // Half the delay is spent per switch, so 4 fountains at delay 0.5 take one second to light and
  // one to clear, as long as a Sweep.
  for (int i = first; i != last + step; i += step) {
    Set(i, true);
    co_await WaitForSeconds(delay * 0.5f);
  }
  for (int i = first; i != last + step; i += step) {
    Set(i, false);
    co_await WaitForSeconds(delay * 0.5f);
  }
}

Routine FountainController::Spread(bool fromCenter) {
  const int n = static_cast<int>(instances.size());
  if (n == 0) co_return;
  const int m = n / 2;
  for (int k = 0; k <= m; ++k) {
    const int i = fromCenter ? k : m - k;
    // Here i is the distance from centre index m. Five fountains light as 2, then 1 and 3, then 0
    // and 4; with four, the outermost step has only index 0, since index 4 does not exist.
    const bool upper = i < n - i;
    if (upper) Set(m + i, true);
    Set(m - i, true);
    co_await WaitForSeconds(delay);
    if (upper) Set(m + i, false);
    Set(m - i, false);
  }
}

void FountainController::DescribeType(Reflect::TypeBuilder<FountainController>& t) {
  t.Base<Component>();
  t.FullName("City.FountainController");
  t.Field("propManager", &FountainController::propManager);
  t.Field("count", &FountainController::count);
  t.Field("lineOffset", &FountainController::lineOffset);
  t.Field("delay", &FountainController::delay);
}

}  // namespace City

REGISTER_TYPE(City::FountainController)
