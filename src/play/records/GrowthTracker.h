#pragma once
// The growth progress of a megastructure level as the megastructures see
// it: the built coverage of the map (completed-building tiles over all
// tiles) and the coverages at which the level counts as won and as lost,
// all as fractions of the map's tiles (0..1).
class IGrowthTracker {
 public:
  virtual ~IGrowthTracker() = default;
  virtual float CoveragePercent() const = 0;
  virtual float WinPercentage() const = 0;
  virtual float LosePercentage() const = 0;
};
