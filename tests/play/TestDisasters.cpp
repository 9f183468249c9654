/*
 * Builds a disaster manager for tests from a list of kinds. Each kind gets an empty template
 * object carrying the matching test component, and the template is entered in the manager's table.
 * A kind outside the four handled ones throws std::invalid_argument.
 */
#include "TestDisasters.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/scene/Templates.h"

REGISTER_TYPE(PlayTestQuake)
REGISTER_TYPE(PlayTestRain)
REGISTER_TYPE(PlayTestMeteor)
REGISTER_TYPE(PlayTestSkybeam)

namespace {

template <class T>
GameObject& PlayTestTemplate(DisasterType kind) {
  // The name joins a fixed prefix to the reflected enum name, so each kind's template can be told
  // apart.
  GameObject& g = Templates::CreateEmpty("PlayTest" + std::string(Reflect::EnumName(kind)));
  g.AddComponent<T>();
  return g;
}

}  // namespace

DisasterManager* MakeTestDisasters(std::initializer_list<DisasterType> kinds) {
  auto* disasters = GameObject::Create("Disasters")->AddComponent<DisasterManager>();
  auto& entries = disasters->disasterTemplates.entries;
  for (DisasterType kind : kinds) {
    switch (kind) {
      case DisasterType::Earthquake: entries.push_back({kind, &PlayTestTemplate<PlayTestQuake>(kind)}); break;
      case DisasterType::Rain: entries.push_back({kind, &PlayTestTemplate<PlayTestRain>(kind)}); break;
      case DisasterType::Meteor: entries.push_back({kind, &PlayTestTemplate<PlayTestMeteor>(kind)}); break;
      case DisasterType::Skybeam: entries.push_back({kind, &PlayTestTemplate<PlayTestSkybeam>(kind)}); break;
      default: throw std::invalid_argument("no test disaster of this kind");
    }
  }
  // Runs after the loop, when every entry is in place.
  disasters->disasterTemplates.Build("test");
  return disasters;
}
