/*
 * Loads the two lists of name parts, rejects a file where either is empty, and joins one random
 * part from each into a town name. The component reads its file in Awake; after a failed load it
 * holds empty lists, so a later GenerateName throws.
 */
#include "screens/map/TownNameDataset.h"

#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/levels/DatasetFile.h"

namespace {
// A string and not a char, because the no-break space takes two bytes in UTF-8.
constexpr const char* kTownNoBreakSpace = "\u00A0";

void CheckTownNames(const TownNameDataset& d, const std::string& file) {
  if (d.prefixes.empty()) throw DataError(file + ": prefixes: the list is empty");
  if (d.suffixes.empty()) throw DataError(file + ": suffixes: the list is empty");
}

// The upper bound of Range is exclusive: three entries give 0 to 2. The list must not be empty,
// which GenerateName checks first.
const std::string& TownNamePick(const std::vector<std::string>& list) {
  return list[Random::Range(0, static_cast<int>(list.size()))];
}
}  // namespace

std::string TownNameDataset::Join(const std::string& prefix, const std::string& suffix) {
  // Only the plain letters A to Z count as a capital; an accented capital is joined directly. An
  // empty suffix returns the prefix alone.
  if (!suffix.empty() && suffix[0] >= 'A' && suffix[0] <= 'Z') return prefix + kTownNoBreakSpace + suffix;
  return prefix + suffix;
}

std::string TownNameDataset::GenerateName() const {
  if (prefixes.empty() || suffixes.empty()) throw std::logic_error("TownNameDataset has no names to draw from");
  // Drawn in a statement of its own, since C++ leaves the order of two draws inside one call open
  // and a seeded run could then give other names.
  const std::string& prefix = TownNamePick(prefixes);
  return Join(prefix, TownNamePick(suffixes));
}

TownNameDataset TownNameDataset::Load(const std::string& file) {
  TownNameDataset d = Datasets::Read<TownNameDataset>(file);
  CheckTownNames(d, file);
  return d;
}

// Here `file` only names the source in error messages; the content comes from `text`.
TownNameDataset TownNameDataset::Parse(const std::string& text, const std::string& file) {
  TownNameDataset d = Datasets::Parse<TownNameDataset>(text, file);
  CheckTownNames(d, file);
  return d;
}

void TownNameDataset::DescribeType(Reflect::TypeBuilder<TownNameDataset>& t) {
  t.FullName("TownNameDataset");
  t.Field("prefixes", &TownNameDataset::prefixes);
  t.Field("suffixes", &TownNameDataset::suffixes);
}

void TownNameGenerator::Awake() {
  // With no file name, a dataset set in code is kept.
  if (datasetFile.empty()) return;
  try {
    dataset = TownNameDataset::Load(datasetFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
    dataset = TownNameDataset{};
  }
}

void TownNameGenerator::DescribeType(Reflect::TypeBuilder<TownNameGenerator>& t) {
  t.Base<Component>();
  t.Field("datasetFile", &TownNameGenerator::datasetFile);
}

REGISTER_TYPE(TownNameDataset)
REGISTER_TYPE(TownNameGenerator)
