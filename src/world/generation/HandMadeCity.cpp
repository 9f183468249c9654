/*
 * Reads and writes a hand-made city as four XML records in one folder. Load finds the folder by
 * name and leaves the work to LoadFrom, which yields a city only if all four records were read;
 * Write stores the same four, without name or folder.
 */
#include "world/generation/HandMadeCity.h"

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace City {

namespace {

template <class T>
bool ReadRecord(const std::filesystem::path& file, T& value) {
  std::optional<std::string> text = Files::TryReadAllText(file);
  if (!text) {
    Log::Error("{0}: the file cannot be read", file.string());
    return false;
  }
  try {
    // Read into a temporary, so value keeps its old content when parsing fails or throws.
    T read{};
    if (!XmlRecord::Read(Reflect::TypeOf<T>(), &read, *text)) {
      Log::Error("{0}: the record holds no value", file.string());
      return false;
    }
    value = std::move(read);
    return true;
  } catch (const std::exception& e) {
    Log::Error("{0}: {1}", file.string(), e.what());
    return false;
  }
}

template <class T>
void WriteRecord(const std::filesystem::path& file, const T& value) {
  Files::WriteAllText(file, XmlRecord::Write(Reflect::TypeOf<T>(), &value));
}

}  // namespace

std::string HandMadeCity::Folder(const std::string& name) {
  return (Application::dataPath() / "cities" / name).string();
}

std::optional<HandMadeCity> HandMadeCity::Load(const std::string& name) {
  std::optional<HandMadeCity> city = LoadFrom(Folder(name));
  // Replaces the name LoadFrom took from the last part of the path with the one asked for.
  if (city) city->name = name;
  return city;
}

std::optional<HandMadeCity> HandMadeCity::LoadFrom(const std::string& from) {
  const std::filesystem::path folder = from;
  HandMadeCity city;
  city.name = folder.filename().string();
  city.folder = from;
  // Every file is read, so that one pass reports every fault.
  bool ok = ReadRecord(folder / "WorldData.xml", city.world);
  // ReadRecord stands left of the &&, so it runs even after an earlier failure.
  ok = ReadRecord(folder / "Buildings.xml", city.buildings) && ok;
  ok = ReadRecord(folder / "CityGenerationData.xml", city.layout) && ok;
  ok = ReadRecord(folder / "SupplementaryData.xml", city.supplementary) && ok;
  if (!ok) return std::nullopt;
  return city;
}

void HandMadeCity::Write(const std::string& to) const {
  const std::filesystem::path f = to;
  // The folder is created before the records are written into it.
  Files::CreateDirectory(f);
  WriteRecord(f / "WorldData.xml", world);
  WriteRecord(f / "Buildings.xml", buildings);
  WriteRecord(f / "CityGenerationData.xml", layout);
  WriteRecord(f / "SupplementaryData.xml", supplementary);
}

}  // namespace City
