#pragma once
// The hints the HUD points at its toolbar toggles, as the tutorial shows
// them: a hint per disaster kind, its delay before the tutorial's popup
// follows, showing and hiding. The screens implement it; a kind without a
// hint shows nothing and has no delay.
//
// The foundation's enumeration is named by its number type only: this part
// lies below the foundation's readers.
enum class DisasterType : int;

class IToolbarHints {
 public:
  virtual ~IToolbarHints() = default;
  // The hint's delay, 0 without one.
  virtual float GetDelay(::DisasterType type) const = 0;
  virtual void Activate(::DisasterType type) = 0;
  virtual void Hide(::DisasterType type) = 0;
  virtual void HideAll() = 0;
};
