#pragma once
// The steps of every guided tutorial ("datasets/Tutorials.json"), per
// explained feature; the lines they speak come from the localized text
// "ExplainableFeature/{0}", one line per step.
#include <string>
#include <vector>

#include "engine/reflect/AuthoredDictionary.h"
#include "screens/tutorial/TutorialContent.h"

struct TutorialDataset {
  AuthoredDictionary<ExplainableFeature, std::vector<TutorialContent>> content;

  bool HasContent(ExplainableFeature feature) const;
  // A copy of the feature's steps for the caller to change (none: empty).
  std::vector<TutorialContent> GetContent(ExplainableFeature feature) const;

  // Reads and checks a file under the data path: unknown names are refused
  // by the reader, and a dataset without any feature is a DataError naming
  // the file and the field. Load logs the error of a feature's steps and
  // goes on with the other features.
  static TutorialDataset Load(const std::string& file);
  static TutorialDataset Parse(const std::string& text, const std::string& file);

  bool operator==(const TutorialDataset&) const = default;
  static void DescribeType(Reflect::TypeBuilder<TutorialDataset>& t);
};
