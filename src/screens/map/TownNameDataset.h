#pragma once
// Parts of town names for generated maps ("datasets/TownNames.json"): a
// name is a prefix and a suffix drawn at random.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/reflect/TypeBuilder.h"

struct TownNameDataset {
  std::vector<std::string> prefixes;
  std::vector<std::string> suffixes;

  // A suffix that starts a word of its own ("Port" + "Royal") is joined by
  // a no-break space, one that goes on the word ("Spring" + "field") directly.
  static std::string Join(const std::string& prefix, const std::string& suffix);
  // Throws std::logic_error when a list is empty (a dataset that passed
  // Load never is).
  std::string GenerateName() const;

  // Reads and checks a file under the data path: an empty list is a
  // DataError naming the file and the field.
  static TownNameDataset Load(const std::string& file);
  static TownNameDataset Parse(const std::string& text, const std::string& file);

  static void DescribeType(Reflect::TypeBuilder<TownNameDataset>& t);
};

class TownNameGenerator : public Component {
 public:
  std::string datasetFile = "datasets/TownNames.json";
  TownNameDataset dataset;

  std::string GenerateName() const { return dataset.GenerateName(); }

  static void DescribeType(Reflect::TypeBuilder<TownNameGenerator>& t);

 protected:
  void Awake() override;
};
