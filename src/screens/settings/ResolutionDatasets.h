#pragma once
// The authored lists of screen sizes: named sizes to pick from
// (`ResolutionDataset`) and the heights the settings offer
// (`SupportedResolutionDataset`, "datasets/SupportedResolutions.json"),
// whose widths the resolution manager derives from the aspect ratio.
#include <string>
#include <vector>

#include "engine/math/VectorInt.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

struct ResolutionDataset {
  std::vector<Vector2Int> resolutions;  // width, height
  std::vector<std::string> resolutionNames;

  int Count() const { return static_cast<int>(resolutions.size()); }
  // Sets the screen to that size, windowed, and stores it; an index outside
  // the list does nothing.
  void Set(int index) const;
  // Empty for an index without a name.
  std::string GetName(int index) const;

  // Empty lists, sizes ≤ 0 or a names list of another length: a DataError
  // naming the file and the field.
  static ResolutionDataset Load(const std::string& file);
  static ResolutionDataset Parse(const std::string& text, const std::string& file);
  static void DescribeType(Reflect::TypeBuilder<ResolutionDataset>& t);
};

struct SupportedResolutionDataset {
  std::vector<int> resolutions;  // heights in pixels
  bool includeNative = true;

  // The main display's height.
  static int NativeResolution();
  // `resolutions`, plus the native height when asked for and missing, ascending.
  std::vector<int> SupportedResolutions() const;

  // An empty list or a height ≤ 0: a DataError naming the file and the field.
  static SupportedResolutionDataset Load(const std::string& file);
  static SupportedResolutionDataset Parse(const std::string& text, const std::string& file);
  static void DescribeType(Reflect::TypeBuilder<SupportedResolutionDataset>& t);
};
