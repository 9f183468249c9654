#pragma once
// Layers 0..31 with names, and masks of layers.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct LayerMask {
  int32_t value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int32_t v) : value(v) {}  // NOLINT: masks convert freely
  constexpr operator int32_t() const { return value; }

  static constexpr LayerMask Everything() { return LayerMask(-1); }
  static constexpr LayerMask Nothing() { return LayerMask(0); }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) & (1u << layer)) != 0;
  }

  // -1 when no layer has the name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer.
  static std::string LayerToName(int layer);
  // Mask of the named layers; unknown names are ignored.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  // Project setting: names layer `layer` (0..31).
  static void SetLayerName(int layer, std::string name);
};
