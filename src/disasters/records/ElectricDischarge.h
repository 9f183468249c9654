#pragma once
// What a collapsing building tells the spreading discharge it sets off (the
// disasters' `DisperseElectricity`, which takes this in as a base next to
// its scalable system, whose `category` the building sets too): whether it
// knocks out the building defenses within its reach.
class ElectricDischarge {
 public:
  virtual ~ElectricDischarge() = default;
  bool disableObstacles = false;
};
