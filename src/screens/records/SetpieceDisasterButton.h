#pragma once
// The HUD's set-piece disaster button as the level end sees it: the
// category it shows, from the charge paid (0 while nothing is paid). The
// screens implement it; without one the category reads as 0.
class ISetpieceDisasterButton {
 public:
  virtual ~ISetpieceDisasterButton() = default;
  virtual int Category() const = 0;
};
