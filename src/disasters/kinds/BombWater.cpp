/*
 * Turns a measured volume of water into a delayed push on it. Configure takes over the bomb's
 * category, scale and start time, Initiate has the sample area measure, and the area's event leads
 * through OnSampled to BlastSequence, which waits for the set age and then invokes the modifier.
 * The waiting_ flag ties this path to Dismiss: with no blast pending the part ends at once,
 * otherwise it stays until the blast has fired.
 */
#include "disasters/kinds/BombWater.h"

#include "disasters/kinds/Bomb.h"
#include "disasters/kinds/DataPlace.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Log.h"
#include "engine/routine/Routine.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixSampleArea.h"

// With a minimum volume of 10 at category 3, full strength needs 30: a volume of 15 gives 0.5, 45
// is capped at 1, and 1.5 gives none.
std::optional<float> BombFluidSubsystemManager::Strength(float volume, float minimumResponseVolume, int category) {
  const float full = minimumResponseVolume * static_cast<float>(category);
  // Written as a negation so that NaN is turned away too, along with a category of 0, before the
  // division.
  if (!(full > 0.0f)) return std::nullopt;
  const float s = volume / full;
  if (s < 0.0f) return std::nullopt;
  if (s > 1.0f) return 1.0f;
  if (s <= 0.05f) return std::nullopt;
  return s;
}

void BombFluidSubsystemManager::Configure(Bomb& bomb) {
  parent = &bomb;
  category_ = bomb.category;
  // The bomb's own clock, kept here: the part may outlive the bomb.
  startTime_ = Time::time() - bomb.ElapsedTime();
  // The sizes are multiplied in place, so this must run once for each copy; a second call would
  // scale them again.
  const float s = bomb.scale;
  if (HYDRIX::HydrixSampleArea* area = hydrixSampleArea.Get()) area->size = area->size * s;
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->SetSize(m->Size() * s);
}

void BombFluidSubsystemManager::Initiate() {
  if (HYDRIX::HydrixSampleArea* area = hydrixSampleArea.Get()) area->Refresh();
}

void BombFluidSubsystemManager::OnEnable() {
  if (HYDRIX::HydrixSampleArea* area = hydrixSampleArea.Get()) {
    sampledToken_ = area->OnSampled().Add([this](HYDRIX::HydrixSampleArea* a) { OnSampled(a); });
    listened_ = area;
  }
}

void BombFluidSubsystemManager::OnDisable() {
  // Unsubscribes from the area that was listened to, even if hydrixSampleArea has since been set
  // to another.
  if (HYDRIX::HydrixSampleArea* area = listened_.Get()) area->OnSampled().Remove(sampledToken_);
  listened_ = nullptr;
}

void BombFluidSubsystemManager::OnSampled(HYDRIX::HydrixSampleArea* area) {
  if (!area) return;
  const std::optional<float> s = Strength(area->TotalFluidVolume(), minimumResponseVolume, category_);
  // A sample that arrives while a blast is waiting is dropped, so two sequences cannot run side by
  // side.
  if (!s || waiting_) return;
  waiting_ = true;
  StartRoutine(BlastSequence(*s));
}

Routine BombFluidSubsystemManager::BlastSequence(float strength) {
  while (Time::time() - startTime_ <= executeAtElapsedTime) co_await NextFrame();
  if (HYDRIX::HydrixModifier* m = hydrixModifier.Get()) m->Invoke(strength);
  lastStrength_ = strength;
  ++blasts_;
  waiting_ = false;
}

void BombFluidSubsystemManager::Dismiss() {
  if (isDismissed) return;
  isDismissed = true;
  if (!waiting_) {
    End();
    return;
  }
  // The bomb's object is destroyed on dismissal, so the part moves out from under it before the
  // clean-up starts.
  if (reparent && transform().parent()) MoveToGrandparent();
  StartRoutine(CleanUpSequence());
}

Routine BombFluidSubsystemManager::CleanUpSequence() {
  for (;;) {
    const HYDRIX::HydrixSampleArea* area = hydrixSampleArea.Get();
    if (!waiting_ && (!area || area->Sampled())) break;
    co_await NextFrame();
  }
  End();
}

void BombFluidSubsystemManager::OnValidate() {
  const std::string where = DataPlace(*this);
  if (!hydrixSampleArea.Get()) Log::Error("{0}: BombFluidSubsystemManager.hydrixSampleArea: no sample area", where);
  const HYDRIX::HydrixModifier* m = hydrixModifier.Get();
  if (!m)
    Log::Error("{0}: BombFluidSubsystemManager.hydrixModifier: no modifier", where);
  else if (m->Apply() != HYDRIX::ApplyType::Manually)
    Log::Error("{0}: BombFluidSubsystemManager.hydrixModifier: its apply type must be Manually", where);
}

void BombFluidSubsystemManager::DescribeType(Reflect::TypeBuilder<BombFluidSubsystemManager>& t) {
  t.Base<SubsystemManager>();
  t.Field("reparent", &BombFluidSubsystemManager::reparent);
  t.Field("hydrixSampleArea", &BombFluidSubsystemManager::hydrixSampleArea);
  t.Field("hydrixModifier", &BombFluidSubsystemManager::hydrixModifier);
  t.Field("minimumResponseVolume", &BombFluidSubsystemManager::minimumResponseVolume);
  t.Field("executeAtElapsedTime", &BombFluidSubsystemManager::executeAtElapsedTime);
  t.Field("parent", &BombFluidSubsystemManager::parent).serialized = false;
}

REGISTER_TYPE(BombFluidSubsystemManager)
