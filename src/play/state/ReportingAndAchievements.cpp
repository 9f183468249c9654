// The statistics saver and the achievement reports of the level end.
#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/Application.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/scene/SceneManager.h"
#include "foundation/persistence/Counter.h"
#include "foundation/persistence/SaveData.h"
#include "play/state/Achievements.h"
#include "play/state/ReportingHelper.h"

// --- Achievements ---

std::string Achievements::GetKey(Achievement achievement) {
  // Built from the enumerator's name, so LasVegas gives ACHIEVEMENT_LASVEGAS, with no underscore
  // between the words. Renaming an enumerator changes its key.
  std::string key = "ACHIEVEMENT_" + std::string(Reflect::EnumName(achievement));
  // The parameter is unsigned because std::toupper is undefined for negative values other than
  // EOF, which a plain char may hold.
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return key;
}

// Nothing is written: the platform keeps the achievements, and none is
// served by this build.
void Achievements::Award(Achievement achievement) {
  // The saved flag, taken as false when absent, decides no more than which of the two messages is
  // logged.
  const std::string key = GetKey(achievement);
  if (SaveData::GetBool(key, false))
    Log::Info("{0} achievement is already unlocked", key);
  else
    Log::Info("requested to unlock achievement {0}", key);
}

namespace {

// Shared by the three overloads below. A value without a row in the caller's table is logged and
// dropped; `warning` needs a {0}, where the value's name goes.
template <class K>
void AchievementAward(const std::map<K, Achievements::Achievement>& map, K value, const char* warning) {
  const auto it = map.find(value);
  if (it == map.end()) {
    Log::Warning(warning, Reflect::EnumName(value));
    return;
  }
  Achievements::Award(it->second);
}

}  // namespace

void Achievements::Award(SpecialCity specialCity) {
  using A = Achievement;
  // Built on the first call and kept for later ones. A city added to SpecialCity gets the warning
  // until it has a row here.
  static const std::map<SpecialCity, A> map = {{SpecialCity::Seattle, A::Seattle},
                                               {SpecialCity::LasVegas, A::LasVegas},
                                               {SpecialCity::Chicago, A::Chicago},
                                               {SpecialCity::Washington, A::Washington},
                                               {SpecialCity::NewYork, A::NewYork}};
  AchievementAward(map, specialCity, "invalid special city {0}");
}

void Achievements::Award(MegastructureType megastructure) {
  using A = Achievement;
  using M = MegastructureType;
  // None has no row, so passing it logs the warning and awards nothing.
  static const std::map<M, A> map = {{M::Plant, A::Plant}, {M::Stadium, A::Stadium}, {M::Tower, A::Tower},
                                     {M::Ship, A::Ship},   {M::Dam, A::Dam},         {M::LaunchPad, A::LaunchPad}};
  AchievementAward(map, megastructure, "invalid megastructure type {0}");
}

void Achievements::Award(DisasterType setpieceDisaster) {
  using A = Achievement;
  using D = DisasterType;
  // Holds set-piece kinds alone; an ordinary one such as Wind or Fire ends in the warning.
  static const std::map<D, A> map = {{D::Volcano, A::Volcano},
                                     {D::Hurricane, A::Hurricane},
                                     {D::Kaiju, A::Kaiju},
                                     {D::Skybeam, A::Skybeam},
                                     {D::Bomb, A::Bomb}};
  AchievementAward(map, setpieceDisaster, "invalid setpiece disaster type {0}");
}

// --- The statistics saver ---

void ReportingHelper::OnEnable() {
  // A second instance is on its way out and must not save twice meanwhile.
  if (!IsInstance() || sceneToken_ != 0) return;
  // Both tokens are set together, so a non-zero scene token is enough to show that the listeners
  // are in place.
  sceneToken_ = SceneManager::activeSceneChanged().Add(this, &ReportingHelper::OnActiveSceneChanged);
  quitToken_ = Application::quitting().Add(this, &ReportingHelper::OnQuitting);
}

void ReportingHelper::OnDisable() {
  // An instance that was turned away in OnEnable still has zero tokens and removes nothing here.
  // Resetting them afterwards lets the next OnEnable subscribe again.
  if (sceneToken_ != 0) SceneManager::activeSceneChanged().Remove(sceneToken_);
  if (quitToken_ != 0) Application::quitting().Remove(quitToken_);
  sceneToken_ = quitToken_ = 0;
}

// Which scenes are involved does not matter; the change itself is the moment to save.
void ReportingHelper::OnActiveSceneChanged(Scene*, Scene*) { Counter::Save(); }

void ReportingHelper::OnQuitting() { Counter::Save(); }

void ReportingHelper::DescribeType(Reflect::TypeBuilder<ReportingHelper>& t) {
  t.Base<Component>();
  t.Attribute(GlobalAttribute::Name);
}

REGISTER_TYPE(ReportingHelper)
