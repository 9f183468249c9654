#pragma once
// The achievements of the special cities, the megastructures and the
// set-piece disasters, by their saved keys "ACHIEVEMENT_{0}". Reporting one
// only logs: no platform this build serves keeps achievements.
#include <string>

#include "disasters/records/MegastructureType.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/rules/Enumerations.h"
#include "foundation/rules/NeighbourEnumerations.h"

class Achievements {
 public:
  REFLECT_NESTED_ENUM(Achievement, int, None = 0, Seattle = 1, LasVegas = 2, Chicago = 3, Washington = 4, NewYork = 5,
                      Plant = 6, Stadium = 7, Tower = 8, Ship = 9, Dam = 10, LaunchPad = 11, Volcano = 12,
                      Hurricane = 13, Kaiju = 14, Skybeam = 15, Bomb = 16, Arcade = 17, DailyChallenge = 18,
                      Sandbox = 19, Store = 20)

  Achievements() = delete;

  // "ACHIEVEMENT_" and the member's name, all upper case.
  static std::string GetKey(Achievement achievement);
  static void Award(Achievement achievement);
  // By the value's own achievement; a value without one logs a warning.
  static void Award(SpecialCity specialCity);
  static void Award(MegastructureType megastructure);
  static void Award(DisasterType setpieceDisaster);
};
