/*
 * Turns a building type's JSON file into a checked SimpleBuildingType. Load reads the text, lets
 * the reflected fields fill the type, runs Problems over the result and looks up the template only
 * when nothing was found. The empty template handle is thus the mark of failure, which IsUsable
 * reports. BuildingTypeListProblems is a separate pass over a finished list, comparing areas by
 * index.
 */
#include "world/buildings/SimpleBuildingType.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/data/JsonCodec.h"
#include "engine/data/SceneFile.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/scene/Templates.h"
#include "foundation/rules/Helpers.h"

namespace City {

void TileTypeArea::DescribeType(Reflect::TypeBuilder<TileTypeArea>& t) {
  t.FullName("City.SimpleBuildingType.TileTypeArea");
  t.Field("width", &TileTypeArea::width);
  t.Field("length", &TileTypeArea::length);
  t.Field("tiles", &TileTypeArea::tiles);
}

std::string SimpleBuildingType::ToString() const {
  return name + "\nSize: " + std::to_string(buildArea.width) + "x" + std::to_string(buildArea.length) + "\n" +
         description;
}

std::vector<std::string> SimpleBuildingType::Problems() const {
  std::vector<std::string> out;
  const TileTypeArea& a = buildArea;
  // The cell count is compared only once both sides are at least 1, since a negative side cast to
  // size_t would become a huge number. A 3 x 2 area needs exactly 6 cells.
  if (a.width < 1 || a.length < 1)
    out.push_back("buildArea: " + std::to_string(a.width) + " x " + std::to_string(a.length) + " is not a footprint");
  else if (a.tiles.size() != static_cast<size_t>(a.width) * static_cast<size_t>(a.length))
    out.push_back("buildArea.tiles: " + std::to_string(a.tiles.size()) + " cells for a " + std::to_string(a.width) +
                  " x " + std::to_string(a.length) + " area");
  if (a.width < a.length)
    out.push_back("buildArea: width " + std::to_string(a.width) + " is less than length " + std::to_string(a.length));
  if (templateName.empty())
    out.push_back("template: none given");
  else if (!Templates::Has(templateName))
    out.push_back("template: no template named \"" + templateName + "\"");
  // Written as a negated test so that a NaN component fails as well as zero or a negative one.
  if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f)) out.push_back("scale: every component must be above 0");
  return out;
}

SimpleBuildingType SimpleBuildingType::Load(std::string_view name) {
  SimpleBuildingType type;
  type.name = std::string(name);
  const std::string file = FileOf(name);
  // The name is checked before a path made from it is opened.
  if (!SceneFile::IsSafeName(name)) {
    Log::Error("{0}: not a name of a building type", file);
    return type;
  }
  const auto text = Files::TryReadAllText(Application::dataPath() / file);
  if (!text) {
    Log::Error("{0}: no such building type", file);
    return type;
  }
  try {
    Json json = Json::parse(*text);
    JsonReadContext ctx;
    ctx.file = file;
    JsonCodec::Read(Reflect::TypeOf<SimpleBuildingType>(), &type, json, ctx, JsonPlace(""));
  } catch (const std::exception& e) {
    // Fields read before the throw may keep their new values; the type goes back with its name and
    // no template.
    Log::Error("{0}: {1}", file, e.what());
    type.templateObject = nullptr;
    return type;
  }
  type.name = std::string(name);
  const auto problems = type.Problems();
  for (const std::string& p : problems) Log::Error("{0}: {1}", file, p);
  if (problems.empty()) type.templateObject = Templates::Get(type.templateName);
  return type;
}

void SimpleBuildingType::DescribeType(Reflect::TypeBuilder<SimpleBuildingType>& t) {
  t.FullName("City.SimpleBuildingType");
  t.Field("scale", &SimpleBuildingType::scale);
  t.Field("template", &SimpleBuildingType::templateName);
  t.Field("description", &SimpleBuildingType::description);
  t.Field("buildArea", &SimpleBuildingType::buildArea);
  t.Field("doLeanWithTerrain", &SimpleBuildingType::doLeanWithTerrain);
}

std::vector<std::string> BuildingTypeListProblems(const std::vector<SimpleBuildingType>& types) {
  std::vector<std::string> out;
  constexpr size_t expected = std::size(kBuildingTypeAreas);
  if (types.size() < expected)
    out.push_back("buildingTypes: " + std::to_string(types.size()) + " types where the city needs " +
                  std::to_string(expected));
  // Types past the sixth are not checked, and a short list is compared as far as it goes. A type
  // at index 4 must cover 6 tiles, so 3 x 2 passes; one whose file could not be opened keeps the
  // default 1 x 1 area and is reported here too, except at index 0.
  for (size_t i = 0; i < types.size() && i < expected; ++i) {
    const int area = types[i].buildArea.Area();
    if (area != kBuildingTypeAreas[i])
      out.push_back("buildingTypes[" + std::to_string(i) + "]: " + types[i].name + " covers " + std::to_string(area) +
                    " tiles where " + std::to_string(kBuildingTypeAreas[i]) + " are expected");
  }
  return out;
}

}  // namespace City

REGISTER_TYPE(City::TileTypeArea)
REGISTER_TYPE(City::SimpleBuildingType)
