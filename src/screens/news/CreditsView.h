#pragma once
// The credits: one text per line of the credits dataset, stacked down a
// scroll view with empty space before the first and after the last line,
// scrolled by itself until the end and then announced as finished.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/SceneEvent.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/routine/Routine.h"

class ScrollRect;
class Text;

// "datasets/Credits.json": the lines, one a line.
struct CreditsDataset {
  std::vector<std::string> credits;

  static CreditsDataset Load(const std::string& file);
  static void DescribeType(Reflect::TypeBuilder<CreditsDataset>& t);
};

class CreditsView : public Component {
 public:
  Handle<Text> contentTemplate;  // one copy per line
  Handle<ScrollRect> scrollRect;
  // Read on creation from this file under the data path (empty: the
  // dataset as set in code); a file that fails is logged and shows none.
  std::string creditsFile = "datasets/Credits.json";
  CreditsDataset creditsDataset;
  float padding = 1080.0f;
  float spacing = 108.0f;
  int overrideFontSize = 32;  // the inner lines' largest font
  bool autoScroll = true;
  float scrollRate = 1.0f;  // normalised position per second
  bool disableOnFinish = true;
  SceneEvent OnFinished;

  bool IsInitialized() const { return initialized_; }
  float StartPosition() const { return startPosition_; }
  // The lines made so far, in order.
  const std::vector<Handle<Text>>& Lines() const { return lines_; }

  void Finish();
  static void DescribeType(Reflect::TypeBuilder<CreditsView>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  Routine BuildSequence();

  bool initialized_ = false;
  float startPosition_ = 0.0f;
  std::vector<Handle<Text>> lines_;
};
