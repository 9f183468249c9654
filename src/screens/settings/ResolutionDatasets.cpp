/*
 * Reads lists of screen sizes from data files, checks them, and applies or previews a chosen
 * entry. Load and Parse both run the same check before handing a dataset out, so their callers get
 * either a complete dataset or a DataError. The list component turns that error into a log line
 * and an empty list. For the settings screen, the supported heights are merged with the display's
 * own height and sorted on each request.
 */
#include "screens/settings/ResolutionDatasets.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/TypeBuilder.h"
#include "play/levels/DatasetFile.h"
#include "screens/settings/StoredSettings.h"

namespace {

// Throws at the first problem found, naming the entry by its zero-based index: a second size of
// 1280 x 0 is reported as "resolutions[1]". Sizes are checked before names, and the lengths are
// compared before the single names.
void CheckResolutionDataset(const ResolutionDataset& d, const std::string& file) {
  if (d.resolutions.empty()) throw DataError(file + ": resolutions: the list is empty");
  for (size_t i = 0; i < d.resolutions.size(); ++i)
    if (d.resolutions[i].x <= 0 || d.resolutions[i].y <= 0)
      throw DataError(file + ": resolutions[" + std::to_string(i) + "]: a size must be above 0");
  // Sizes and names are paired by index, so a missing name would shift or drop the labels of the
  // sizes after it.
  if (d.resolutionNames.size() != d.resolutions.size())
    throw DataError(file + ": resolutionNames: one name for each resolution");
  // A name also names the screenshot taken at that size.
  for (size_t i = 0; i < d.resolutionNames.size(); ++i) {
    const std::string& name = d.resolutionNames[i];
    if (name.empty()) throw DataError(file + ": resolutionNames[" + std::to_string(i) + "]: the name is empty");
    // Both kinds of slash are refused on every platform, so a name stays a single file name
    // wherever the data is used.
    if (name.find_first_of("/\\") != std::string::npos)
      throw DataError(file + ": resolutionNames[" + std::to_string(i) + "]: '" + name + "' holds a path separator");
  }
}

void CheckSupportedResolutions(const SupportedResolutionDataset& d, const std::string& file) {
  if (d.resolutions.empty()) throw DataError(file + ": resolutions: the list is empty");
  for (size_t i = 0; i < d.resolutions.size(); ++i)
    if (d.resolutions[i] <= 0)
      throw DataError(file + ": resolutions[" + std::to_string(i) + "]: a height must be above 0");
}

}  // namespace

void ResolutionDataset::Set(int index) const {
  // Checked while the index is still signed: cast to size_t, -1 would become a huge index. An
  // empty list has a Count of 0 and so refuses every index.
  if (index < 0 || index >= Count()) return;
  StoredSettings::ApplyResolution(resolutions[static_cast<size_t>(index)].x, resolutions[static_cast<size_t>(index)].y,
                                  false);
}

// Goes to the screen directly, whereas Set passes through StoredSettings, which also records the
// size.
void ResolutionDataset::Preview(int index) const {
  if (index < 0 || index >= Count()) return;
  Screen::SetResolution(resolutions[static_cast<size_t>(index)].x, resolutions[static_cast<size_t>(index)].y, false);
}

// Bounded by the names, not by Count, since a dataset filled by hand has not been through the
// check and its two lists may differ in length.
std::string ResolutionDataset::GetName(int index) const {
  if (index < 0 || index >= static_cast<int>(resolutionNames.size())) return {};
  return resolutionNames[static_cast<size_t>(index)];
}

ResolutionDataset ResolutionDataset::Load(const std::string& file) {
  ResolutionDataset d = Datasets::Read<ResolutionDataset>(file);
  CheckResolutionDataset(d, file);
  return d;
}

// The text is given directly; `file` serves the check as the name shown in its messages.
ResolutionDataset ResolutionDataset::Parse(const std::string& text, const std::string& file) {
  ResolutionDataset d = Datasets::Parse<ResolutionDataset>(text, file);
  CheckResolutionDataset(d, file);
  return d;
}

void ResolutionDataset::DescribeType(Reflect::TypeBuilder<ResolutionDataset>& t) {
  t.FullName("ResolutionDataset");
  t.Field("resolutions", &ResolutionDataset::resolutions);
  t.Field("resolutionNames", &ResolutionDataset::resolutionNames);
}

void ResolutionList::Awake() { Reload(); }

// The old dataset is dropped first, so an empty file name or a failed load leaves no sizes from an
// earlier file. Only a DataError is caught; other exceptions pass on to the caller.
void ResolutionList::Reload() {
  dataset = ResolutionDataset{};
  if (datasetFile.empty()) return;
  try {
    dataset = ResolutionDataset::Load(datasetFile);
  } catch (const DataError& e) {
    Log::Error("{0}", e.what());
  }
}

// `dataset` is not described, as Awake fills it from `datasetFile`.
void ResolutionList::DescribeType(Reflect::TypeBuilder<ResolutionList>& t) {
  t.Base<Component>();
  t.Field("datasetFile", &ResolutionList::datasetFile);
}

REGISTER_TYPE(ResolutionList)

int SupportedResolutionDataset::NativeResolution() { return Screen::systemHeight(); }

// Works on a copy, leaving the authored list as it was. With 1080 and 720 listed and a native
// height of 900, the result is 720, 900, 1080; with a native height of 1080 nothing is added.
// Sorting is needed for the appended height and because the file may list heights in any order.
// Heights listed twice stay twice.
std::vector<int> SupportedResolutionDataset::SupportedResolutions() const {
  std::vector<int> out = resolutions;
  const int native = NativeResolution();
  if (includeNative && std::find(out.begin(), out.end(), native) == out.end()) out.push_back(native);
  std::sort(out.begin(), out.end());
  return out;
}

SupportedResolutionDataset SupportedResolutionDataset::Load(const std::string& file) {
  SupportedResolutionDataset d = Datasets::Read<SupportedResolutionDataset>(file);
  CheckSupportedResolutions(d, file);
  return d;
}

SupportedResolutionDataset SupportedResolutionDataset::Parse(const std::string& text, const std::string& file) {
  SupportedResolutionDataset d = Datasets::Parse<SupportedResolutionDataset>(text, file);
  CheckSupportedResolutions(d, file);
  return d;
}

void SupportedResolutionDataset::DescribeType(Reflect::TypeBuilder<SupportedResolutionDataset>& t) {
  t.FullName("SupportedResolutionDataset");
  t.Field("resolutions", &SupportedResolutionDataset::resolutions);
  t.Field("includeNative", &SupportedResolutionDataset::includeNative);
}

REGISTER_TYPE(ResolutionDataset)
REGISTER_TYPE(SupportedResolutionDataset)
