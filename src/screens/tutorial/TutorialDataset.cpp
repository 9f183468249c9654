/*
 * Reads the tutorial steps, refuses a dataset without entries and builds the dictionary before
 * handing it out. Load and Parse differ in how they read the text, but both end in
 * TutorialChecked, so what they return has been checked and built.
 */
#include "screens/tutorial/TutorialDataset.h"

#include "engine/reflect/TypeBuilder.h"
#include "play/levels/DatasetFile.h"

namespace {
void CheckTutorials(const TutorialDataset& d, const std::string& file) {
  if (d.content.entries.empty()) throw DataError(file + ": content: no tutorial is authored");
}

TutorialDataset TutorialChecked(TutorialDataset d, const std::string& file) {
  CheckTutorials(d, file);
  d.content.Build(file + ": content");
  return d;
}
}  // namespace

void TutorialContent::DescribeType(Reflect::TypeBuilder<TutorialContent>& t) {
  t.FullName("TutorialContent");
  t.Field("location", &TutorialContent::location);
  t.Field("pose", &TutorialContent::pose);
  t.Field("highlight", &TutorialContent::highlight);
  t.Field("disasterType", &TutorialContent::disasterType);
  t.Field("tool", &TutorialContent::tool);
}

// A feature listed with an empty step list counts as having no content, the same as a feature that
// is not listed.
bool TutorialDataset::HasContent(ExplainableFeature feature) const {
  const std::vector<TutorialContent>* steps = content.Find(feature);
  return steps && !steps->empty();
}

std::vector<TutorialContent> TutorialDataset::GetContent(ExplainableFeature feature) const {
  const std::vector<TutorialContent>* steps = content.Find(feature);
  return steps ? *steps : std::vector<TutorialContent>{};
}

TutorialDataset TutorialDataset::Load(const std::string& file) {
  // CheckTutorials goes to the entry-by-entry reader and runs again in TutorialChecked on the
  // result, so a dataset left with no entries still throws.
  return TutorialChecked(
      Datasets::ParseEntryByEntry<TutorialDataset>(Datasets::ReadText(file), file, "content", CheckTutorials), file);
}

TutorialDataset TutorialDataset::Parse(const std::string& text, const std::string& file) {
  return TutorialChecked(Datasets::Parse<TutorialDataset>(text, file), file);
}

void TutorialDataset::DescribeType(Reflect::TypeBuilder<TutorialDataset>& t) {
  t.FullName("TutorialDataset");
  t.Field("content", &TutorialDataset::content);
}

REGISTER_TYPE(TutorialContent)
REGISTER_TYPE(TutorialDataset)
