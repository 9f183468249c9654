#pragma once
// The post-game headline: one localized line chosen by the mode, a special
// story city, the objective and the result, typed out in capitals.
#include <string>

#include "engine/core/Component.h"
#include "screens/news/PostGameSummary.h"

class TextTypeout;

class NewsHeadline : public Component {
 public:
  Handle<PostGameSummary> postGameSummary;
  Handle<TextTypeout> headlineTypeout;

  // The headline of a level played as `level`, `city`, as shown.
  static std::string Compose(const PostGameFacts& facts, int level, int city);

  static void DescribeType(Reflect::TypeBuilder<NewsHeadline>& t);

 protected:
  void Start() override;
};
