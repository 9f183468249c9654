/*
 * Builds the table of colliding layers from a JSON file and registers its loader with the physics
 * engine at start-up. A table begins with every bit set, and parsing only clears bits for the
 * listed pairs. An unreadable file or document therefore leaves every layer colliding, while a bad
 * entry is logged and skipped.
 */
#include "foundation/rules/LayerCollisionTable.h"

#include <optional>

#include "engine/core/Application.h"
#include "engine/data/Json.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/physics/Physics.h"

namespace {
std::optional<int> LayerTableNumber(std::string_view name) {
  // Matches the enumeration's own member names exactly, letter case included, without consulting
  // the engine's layer table.
  for (Constants::Layers layer : Reflect::EnumValues<Constants::Layers>())
    if (Reflect::EnumName(layer) == name) return static_cast<int>(layer);
  return std::nullopt;
}

Physics::LayerCollisionRows LayerTableRows() { return LayerCollisionTable::Load().rows; }

// The comma expression makes the call part of a variable's initializer, so it runs without anyone
// calling it.
[[maybe_unused]] const bool layerTableInstalled = (Physics::SetLayerCollisionSource(&LayerTableRows), true);
}  // namespace

LayerCollisionTable LayerCollisionTable::Parse(std::string_view text, const std::string& file) {
  LayerCollisionTable out;
  // The final false turns off exceptions: malformed text yields a discarded value, which the next
  // test catches.
  Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("Layer collisions {0}: not a JSON object", file);
    return out;
  }
  auto ignore = doc.find("ignore");
  if (ignore == doc.end() || !ignore->is_object()) {
    Log::Error("Layer collisions {0}: the field ignore must be an object of layer names", file);
    return out;
  }
  for (auto it = ignore->begin(); it != ignore->end(); ++it) {
    const std::string field = "ignore." + it.key();
    const std::optional<int> a = LayerTableNumber(it.key());
    if (!a) {
      Log::Error("Layer collisions {0}: {1}: no layer is named {2}", file, field, it.key());
      continue;
    }
    if (!it->is_array()) {
      Log::Error("Layer collisions {0}: {1} must be a list of layer names", file, field);
      continue;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& other = (*it)[i];
      const std::string place = field + "[" + std::to_string(i) + "]";
      // An entry that is not a string is treated like an unknown name.
      const std::optional<int> b = other.is_string() ? LayerTableNumber(other.get<std::string>()) : std::nullopt;
      if (!b) {
        Log::Error("Layer collisions {0}: {1}: no layer is named {2}", file, place, other.dump());
        continue;
      }
      // Both rows change so that Collide gives the same answer in either order: Vehicles (22) with
      // Building (10) clears bit 10 of row 22 and bit 22 of row 10. A layer paired with itself
      // clears one bit twice, harmlessly.
      out.rows[*a] &= ~(1u << *b);
      out.rows[*b] &= ~(1u << *a);
    }
  }
  return out;
}

LayerCollisionTable LayerCollisionTable::Load() {
  Files::Path path = Application::dataPath() / kFile;
  std::optional<std::string> text = Files::TryReadAllText(path);
  if (!text) {
    Log::Error("Layer collisions {0} could not be read: every layer collides", path.string());
    return {};
  }
  return Parse(*text, path.string());
}
