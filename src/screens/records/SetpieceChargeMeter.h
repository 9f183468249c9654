#pragma once
// The HUD's set-piece charge meter as a level script sees it: whether it
// shows changes of the charge (switched off while a script changes the
// costs and the charge together) and the icon it shows. The screens
// implement it; a level without one shows no meter.
#include "engine/ui/AssetRef.h"

class ISetpieceChargeMeter {
 public:
  virtual ~ISetpieceChargeMeter() = default;
  virtual bool Show() const = 0;
  virtual void SetShow(bool value) = 0;
  virtual void SetImage(const SpriteRef& sprite) = 0;
};
