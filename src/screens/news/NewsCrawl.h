#pragma once
// The post-game news ticker: a lead story, a second story and flavour
// lines, each between the star score, in capitals, scrolling to the left.
// Random draws are made only where the composition reaches them, in order:
// the feature teaser, the chance of the disaster list, the three flavours.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "foundation/rules/Enumerations.h"
#include "screens/news/PostGameSummary.h"

class DisasterManager;
class GameScore;
class RectTransform;
class Text;

class NewsCrawl : public Component {
 public:
  Handle<PostGameSummary> postGameSummary;
  Handle<GameScore> gameScore;
  Handle<DisasterManager> disasterManager;
  Handle<Text> label;
  Handle<RectTransform> canvasTransform;
  float rate = 1.0f;  // canvas widths per second, world units once started

  // What the crawl is written from besides the summary's facts.
  struct Inputs {
    int score = 0;
    // The most strikes that earn `stars` stars.
    std::function<int(int)> scoreBounds;
    std::vector<DisasterType> spawnedDisasterTypes;  // in first-spawn order
  };
  static std::string Compose(const PostGameFacts& facts, const Inputs& inputs);

  // A teaser for a feature not yet explained, when the drawn one has one.
  static bool GetExplainableFeatureString(std::string& text);
  // The disasters of the level as a sentence about the city; empty when
  // none was spawned.
  static std::string GetCrawlString(bool won, std::string cityName, const std::vector<DisasterType>& spawned);

  static void DescribeType(Reflect::TypeBuilder<NewsCrawl>& t);

 protected:
  void Start() override;
  void FixedUpdate() override;
};
