#pragma once
// The display settings: the window's size, full screen, the screen-shake
// strength and the high-performance mode, each an observable bound to its
// widget. The supported sizes are the dataset's heights at the aspect ratio
// in force (16:9 in a window, the display's own in full screen), rebuilt at
// start and on each full-screen change; each rebuild lets the dropdown
// re-select and so re-apply a size. Until it has read the stored values at
// start its handlers do nothing, so that the widgets' first push neither
// applies nor stores anything.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/VectorInt.h"
#include "foundation/binding/BindableBehaviour.h"
#include "foundation/binding/Observables.h"
#include "screens/settings/ResolutionDatasets.h"

class ResolutionManager : public BindableBehaviour {
 public:
  float defaultAspectRatio = 1.7777778f;
  std::string supportedResolutionDatasetFile = "datasets/SupportedResolutions.json";
  SupportedResolutionDataset supportedResolutionDataset;
  float displayAspectRatio = 0.0f;
  Int width{0};
  Int height{0};
  Bool fullscreen{false};
  Int screenShake{2};
  Bool performanceMode{false};
  std::vector<Vector2Int> supportedResolutions;  // by height, ascending
  Event<> OnSupportedResolutionsChanged;
  bool initialized = false;

  Vector2Int CurrentResolution() const;
  float AspectRatio() const;
  // Both sides fit the main display.
  static bool IsSafeResolution(Vector2Int resolution);
  static bool IsNativeResolution(Vector2Int resolution);
  void RecalculateSupportedResolutions();
  // The listed size of that height (else the aspect ratio's width), in the
  // current mode; stored. Only once initialized.
  void Set(int height);

  static void DescribeType(Reflect::TypeBuilder<ResolutionManager>& t);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OnFullscreenChanged(bool value);
  void OnScreenShakeChanged(int value);
  void OnPerformanceModeChanged(bool value);
};

// The high-performance mode's frame rate: the display's refresh rate when on,
// the platform's default otherwise.
void ApplyPerformanceFrameRate(bool highPerformance);
