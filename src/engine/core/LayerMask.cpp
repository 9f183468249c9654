/*
 * Maps layer names to numbers and bit masks through one process-wide table, which starts with five
 * names. Lookups and renames lock its mutex, and names are returned by copy.
 */
#include "engine/core/LayerMask.h"

#include <array>
#include <mutex>

namespace {
struct LayerNames {
  std::mutex mutex;
  std::array<std::string, 32> names{};
  LayerNames() {
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
  }
};
LayerNames& Names() {
  static LayerNames n;
  return n;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  // Unnamed layers are skipped, so an empty name gives -1; with duplicate names the lowest layer
  // wins.
  for (int i = 0; i < 32; ++i)
    if (!n.names[static_cast<size_t>(i)].empty() && n.names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  return n.names[static_cast<size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    // Shifts unsigned because layer 31 uses the sign bit. "Default" and "UI" give 1 | 32 = 33.
    if (layer >= 0) mask |= 1u << layer;
  }
  return LayerMask(static_cast<int32_t>(mask));
}

void LayerMask::SetLayerName(int layer, std::string name) {
  // Out-of-range layers are ignored.
  if (layer < 0 || layer >= 32) return;
  auto& n = Names();
  std::lock_guard lock(n.mutex);
  n.names[static_cast<size_t>(layer)] = std::move(name);
}
