/*
 * Puts the game's layer names into the engine's layer table during static initialization, and
 * answers mask requests by looking a layer's name up in that table.
 */
#include "foundation/rules/Constants.h"

#include <string>
#include <unordered_map>

namespace {
std::unordered_map<Constants::Layers, LayerMask>& CachedLayerMasks() {
  static std::unordered_map<Constants::Layers, LayerMask> cache;
  return cache;
}

[[maybe_unused]] const bool layerNamesRegistered = (Constants::RegisterLayerNames(), true);
}  // namespace

void Constants::RegisterLayerNames() {
  for (Layers layer : Reflect::EnumValues<Layers>()) {
    int number = static_cast<int>(layer);
    if (LayerMask::LayerToName(number).empty()) LayerMask::SetLayerName(number, Reflect::EnumName(layer));
  }
}

LayerMask Constants::LayerMasks::Get(Layers layer) {
  auto& cache = CachedLayerMasks();
  auto it = cache.find(layer);
  if (it != cache.end()) return it->second;
  std::string name = LayerMask::LayerToName(static_cast<int>(layer));
  LayerMask mask = name.empty() ? LayerMask(0) : LayerMask::GetMask({name});
  // The 0 of an unnamed layer is cached as well, so names have to be in the table before a layer's
  // first request.
  cache.emplace(layer, mask);
  return mask;
}

REGISTER_TYPE(Constants::Layers)
