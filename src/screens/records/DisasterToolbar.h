#pragma once
// The HUD's disaster toolbar as the gamepad driver steps through it: its
// toggles, each for one disaster kind, and stepping from the lit one to the
// next usable one. The screens implement it; a level without one has no
// toolbar to step.
//
// The foundation's enumeration is named by its number type only: this part
// lies below the foundation's readers.
#include <vector>

enum class DisasterType : int;

// One toolbar toggle.
class IDisasterToggle {
 public:
  virtual ~IDisasterToggle() = default;
  virtual ::DisasterType Type() const = 0;
  // Whether it is the chosen one.
  virtual bool IsOn() const = 0;
  virtual void SetIsOn(bool value) = 0;
  // Whether it accepts input.
  virtual bool Interactable() const = 0;
  virtual void SetInteractable(bool value) = 0;
  // Whether it is shown (its object's own active flag).
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
};

class IDisasterToolbar {
 public:
  virtual ~IDisasterToolbar() = default;
  // Every toggle, in stepping order, shown or not.
  virtual std::vector<IDisasterToggle*> Toggles() const = 0;
  // The shown ones, in stepping order.
  virtual std::vector<IDisasterToggle*> ActiveToggles() const = 0;
  // The shown, usable toggle `increment` places after the lit one (or after
  // `fallback` when none is lit), the first after the last and the last
  // before the first; Tree and Wind are passed over when skipNonDisasters.
  // With none usable it returns `fallback` and switches nothing; otherwise
  // it switches the one it returns on when `activate`.
  virtual IDisasterToggle* SelectNextToggle(int increment, bool skipNonDisasters, IDisasterToggle* fallback,
                                            bool activate) = 0;
};
