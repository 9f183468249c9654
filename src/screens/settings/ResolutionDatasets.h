#pragma once
// The authored lists of screen sizes: named sizes to pick from
// (`ResolutionDataset`) and the heights the settings offer
// (`SupportedResolutionDataset`, "datasets/SupportedResolutions.json"),
// whose widths the resolution manager derives from the aspect ratio.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/VectorInt.h"
#include "screens/records/ResolutionList.h"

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
  // Sets the screen as Set does, leaving the stored setting alone.
  void Preview(int index) const;
  // Empty for an index without a name.
  std::string GetName(int index) const;

  // Empty lists, sizes ≤ 0, a names list of another length or a name that
  // is empty or holds a path separator: a DataError
  // naming the file and the field.
  static ResolutionDataset Load(const std::string& file);
  static ResolutionDataset Parse(const std::string& text, const std::string& file);
  static void DescribeType(Reflect::TypeBuilder<ResolutionDataset>& t);
};

// A named size list read from its file, for the developer tools (the
// resolution keys, the screenshots at every size). A file that cannot be
// read is logged and leaves the list empty.
class ResolutionList : public Component, public IResolutionList {
 public:
  std::string datasetFile = "datasets/Resolutions.json";
  ResolutionDataset dataset;

  void Reload();
  int Count() const override { return dataset.Count(); }
  void Set(int index) const override { dataset.Set(index); }
  void Preview(int index) const override { dataset.Preview(index); }
  std::string GetName(int index) const override { return dataset.GetName(index); }

  static void DescribeType(Reflect::TypeBuilder<ResolutionList>& t);

 protected:
  void Awake() override;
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
