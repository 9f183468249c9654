#pragma once
// A named list of window sizes as the developer tools see it: how many,
// applying one (windowed) and its display name. The settings' resolution
// dataset component implements it; an index outside the list does nothing
// and has no name. `Set` also stores the size as the player's setting;
// `Preview` only sets the screen, for passing through sizes that the
// player never chose (the screenshots at every size).
#include <string>

class IResolutionList {
 public:
  virtual ~IResolutionList() = default;
  virtual int Count() const = 0;
  virtual void Set(int index) const = 0;
  virtual void Preview(int index) const = 0;
  virtual std::string GetName(int index) const = 0;
};
