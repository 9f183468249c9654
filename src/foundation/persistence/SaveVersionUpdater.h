#pragma once
// The steps that bring an older store up to date, named after the version
// from which they apply:
//   0914  levels and cities counted from 1 instead of 0, old records turned
//         into their new types, old statistics moved to the counters;
//   0940  story progress reset as obsolete;
//   0950  the data of two story cities dropped as obsolete.
// Each step is one batch: automatic saving off, the changes, then one save
// that also records the version the store has reached, so that a step that
// was saved never runs again. A step that fails leaves the file as it was
// and drops its half-made changes from memory, so it runs again next time.
#include "engine/reflect/EnumInfo.h"

class SaveVersionUpdater {
 public:
  REFLECT_NESTED_ENUM(Target, int, To0914 = 0, To0940 = 1, To0950 = 2)

  // The version number a step brings the store to.
  static int VersionOf(Target target);

  // Runs one step; serializedVersion only goes into the log. Another
  // target runs nothing (and saves the store unchanged).
  static void Upgrade(int serializedVersion, Target target);

  static void Upgrade0914();
  static void Upgrade0940();
  static void Upgrade0950();
  // Part of step 0950: the city's records, its introduction and its result.
  static void DeleteCityData(int level, int city);
};
