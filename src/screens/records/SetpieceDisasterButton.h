#pragma once
// The HUD's set-piece disaster button as lower libraries see it: the
// category it shows, from the charge paid (0 while nothing is paid), whether
// its button takes a press, and its press. The screens implement it; without
// one the category reads as 0 and nothing is pressed.
class ISetpieceDisasterButton {
 public:
  virtual ~ISetpieceDisasterButton() = default;
  virtual int Category() const = 0;
  // Its button is there and interactable.
  virtual bool Interactable() const = 0;
  // As a click on its button, whether or not the button takes one.
  virtual void Click() = 0;
};
