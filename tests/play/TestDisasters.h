#pragma once
// Disasters that only count as their kind, and a disaster manager that
// releases them from templates, for the level tests that watch what is
// spawned or active.
#include <initializer_list>

#include "disasters/kinds/Disaster.h"
#include "disasters/kinds/DisasterManager.h"

template <DisasterType Kind>
struct PlayTestDisaster : Disaster {
  ::DisasterType DisasterType() const override { return Kind; }
  static void DescribeType(Reflect::TypeBuilder<PlayTestDisaster>& t) { t.template Base<Disaster>(); }
};
using PlayTestQuake = PlayTestDisaster<DisasterType::Earthquake>;
using PlayTestRain = PlayTestDisaster<DisasterType::Rain>;
using PlayTestMeteor = PlayTestDisaster<DisasterType::Meteor>;
using PlayTestSkybeam = PlayTestDisaster<DisasterType::Skybeam>;

// A manager on a new "Disasters" object that releases the test disaster of
// each of these kinds (earthquake, rain, meteor or sky beam).
DisasterManager* MakeTestDisasters(std::initializer_list<DisasterType> kinds);
