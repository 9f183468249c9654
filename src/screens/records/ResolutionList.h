#pragma once
// A named list of window sizes as the developer tools see it: how many,
// applying one (windowed) and its display name. The settings' resolution
// dataset component implements it; an index outside the list does nothing
// and has no name.
#include <string>

class IResolutionList {
 public:
  virtual ~IResolutionList() = default;
  virtual int Count() const = 0;
  virtual void Set(int index) const = 0;
  virtual std::string GetName(int index) const = 0;
};
