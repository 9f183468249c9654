#pragma once
// The player's chosen disaster type as the defenses see it: a defense added
// during play re-announces the choice when it counters the chosen type, so
// that views showing defense counts refresh. The player controller takes
// this in as a base and is found through the dependency locator; without
// one nothing is announced.
//
// The foundation's DisasterType is named by its number type only: this
// part lies below the foundation.
enum class DisasterType : int;

class DisasterSelection {
 public:
  virtual ~DisasterSelection() = default;
  virtual DisasterType SelectedDisasterType() const = 0;
  // Tells the listeners of the choice again, unchanged.
  virtual void ReannounceDisasterType() = 0;
};
