#pragma once
// Which physics layers collide: the game's one table of layer rules, read
// from the data file "settings/layer-collisions.json" with the layer names
// of Constants::Layers:
//   {"ignore": {"Vehicles": ["Building"], "DisasterNoCollide": ["DisasterNoCollide"]}}
// Every pair not listed collides; a listed pair ignores each other both
// ways. Every engine's physics starts from it (the foundation hands the
// engine its loader at start-up), so scenes, the game headless or in a
// window, and tests all share it. Bad input is logged naming the file and
// the field; what could be read is kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/rules/Constants.h"

struct LayerCollisionTable {
  static constexpr const char* kFile = "settings/layer-collisions.json";

  // Bit b of row a: layers a and b collide.
  std::array<uint32_t, 32> rows;

  LayerCollisionTable() { rows.fill(~0u); }
  bool Collide(Constants::Layers a, Constants::Layers b) const {
    return (rows[static_cast<int>(a) & 31] >> (static_cast<int>(b) & 31)) & 1u;
  }

  // From the data path of the application.
  static LayerCollisionTable Load();
  // From a document's text; `file` names it in messages.
  static LayerCollisionTable Parse(std::string_view text, const std::string& file);
};
