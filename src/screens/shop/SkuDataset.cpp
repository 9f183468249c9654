/*
 * Holds each upgrade's offers by level and works out which one comes next from the level in
 * SaveState. Load and Parse both apply CheckSkus, while only Load reports missing texts. Lookups
 * answer null for anything not offered, and callers treat that as sold out; the pointers they
 * return are not the caller's to free.
 */
#include "screens/shop/SkuDataset.h"

#include "engine/data/JsonCodec.h"
#include "engine/io/Log.h"
#include "foundation/persistence/SaveState.h"
#include "foundation/util/Localization.h"
#include "play/levels/DatasetFile.h"

namespace {
// Throws at the first bad entry. The index in the message is the entry's place in the list, not
// its level: a level 0 in the second entry is reported at [1].key. A cost of 0 passes.
void CheckSkus(const SkuDataset& d, const std::string& file) {
  for (const auto& type : d.skuDefinitions.entries)
    for (size_t i = 0; i < type.value.entries.size(); ++i) {
      const auto& level = type.value.entries[i];
      const std::string where =
          file + ": skuDefinitions." + Reflect::EnumName(type.key) + "[" + std::to_string(i) + "]";
      if (level.key < 1) throw DataError(where + ".key: level " + std::to_string(level.key) + " is below 1");
      if (level.value.cost < 0)
        throw DataError(where + ".value.cost: " + std::to_string(level.value.cost) + " is negative");
    }
}

// An offer whose name or description has no text still sells; the error
// names the key so that the text can be written.
void ReportSkuTexts(const SkuDataset& d, const std::string& file) {
  // Without the language "en" the whole report is skipped, rather than logging an error for each
  // key.
  if (!Localization::HasLanguage("en")) return;
  std::string text;
  for (const auto& type : d.skuDefinitions.entries)
    for (size_t i = 0; i < type.value.entries.size(); ++i) {
      const Sku& sku = type.value.entries[i].value;
      const std::string where =
          file + ": skuDefinitions." + Reflect::EnumName(type.key) + "[" + std::to_string(i) + "].value.";
      if (!Localization::TryGet(sku.name, text)) Log::Error("{0}name: no text has the key \"{1}\"", where, sku.name);
      if (!Localization::TryGet(sku.description, text))
        Log::Error("{0}description: no text has the key \"{1}\"", where, sku.description);
    }
}
}  // namespace

std::string Sku::Name() const { return Localization::Get(name); }
std::string Sku::Description() const { return Localization::Get(description); }

void Sku::DescribeType(Reflect::TypeBuilder<Sku>& t) {
  t.FullName("ShoppingManager.Sku");
  t.Field("cost", &Sku::cost);
  t.Field("name", &Sku::name);
  t.Field("description", &Sku::description);
}

// Levels are matched exactly, so a gap ends the sale: with entries 1 and 3 and a saved level of 1,
// the lookup for 2 gives null.
const Sku* SkuDataset::GetSku(UpgradeType type, int level) const {
  const Levels* levels = GetSkus(type);
  return levels ? levels->Find(level) : nullptr;
}

const Sku* SkuDataset::GetNextSku(UpgradeType type) const { return GetSku(type, SaveState::GetUpgradeLevel(type) + 1); }

// Reads the saved star balance, not a shop's own copy; an offer costing exactly the balance
// counts.
bool SkuDataset::HasAvailableSkus() const {
  const int balance = SaveState::StarBalance();
  for (UpgradeType type : Reflect::EnumValues<UpgradeType>())
    if (const Sku* next = GetNextSku(type); next && next->cost <= balance) return true;
  return false;
}

SkuDataset SkuDataset::Load(const std::string& file) {
  SkuDataset d = Datasets::ParseEntryByEntry<SkuDataset>(Datasets::ReadText(file), file, "skuDefinitions", CheckSkus);
  ReportSkuTexts(d, file);
  return d;
}

// Unlike Load, lets a DataError for one upgrade's offers reject the entire text.
SkuDataset SkuDataset::Parse(const std::string& text, const std::string& file) {
  SkuDataset d = Datasets::Parse<SkuDataset>(text, file);
  CheckSkus(d, file);
  return d;
}

void SkuDataset::DescribeType(Reflect::TypeBuilder<SkuDataset>& t) {
  t.FullName("SkuDataset");
  t.Field("skuDefinitions", &SkuDataset::skuDefinitions);
}

REGISTER_TYPE(Sku)
REGISTER_TYPE(SkuDataset)
