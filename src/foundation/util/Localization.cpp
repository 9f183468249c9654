#include "foundation/util/Localization.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/data/Json.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct LocalizationState {
  std::string language = "en";
  std::map<std::string, Table, std::less<>> tables;
};

LocalizationState& State() {
  static LocalizationState state;
  return state;
}

std::filesystem::path Folder() { return Application::dataPath() / "localization"; }

Table ReadTable(const std::string& language) {
  Table table;
  const auto path = Folder() / (language + ".json");
  std::optional<std::string> text = Files::TryReadAllText(path);
  if (!text) {
    Log::Warning("No localization table for language {0} at {1}", language, path.string());
    return table;
  }
  try {
    Json json = Json::parse(*text);
    if (!json.is_object()) throw std::runtime_error("the top level is not an object");
    for (const auto& [key, value] : json.items()) {
      if (value.is_string())
        table.emplace(key, value.get<std::string>());
      else
        Log::Error("Localization table {0}: the key {1} has no text", path.string(), key);
    }
  } catch (const std::exception& e) {
    Log::Error("Localization table {0} could not be read: {1}", path.string(), e.what());
    table.clear();
  }
  return table;
}

const Table& CurrentTable() {
  auto& s = State();
  auto it = s.tables.find(s.language);
  if (it == s.tables.end()) it = s.tables.emplace(s.language, ReadTable(s.language)).first;
  return it->second;
}

}  // namespace

bool Localization::TryGet(std::string_view key, std::string& value) {
  value.clear();
  if (key.empty()) return false;
  const Table& table = CurrentTable();
  auto it = table.find(std::string(key));
  if (it == table.end()) return false;
  value = IsRightToLeft(CurrentLanguage()) ? FixRightToLeft(it->second, 0, true) : it->second;
  return true;
}

std::string Localization::Get(std::string_view key) {
  std::string value;
  TryGet(key, value);
  return value;
}

const std::string& Localization::CurrentLanguage() { return State().language; }

void Localization::SetCurrentLanguage(std::string language) { State().language = std::move(language); }

std::vector<std::string> Localization::Languages() {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  std::sort(out.begin(), out.end());
  return out;
}

void Localization::Reload() { State().tables.clear(); }

// Display-order shaping comes with the text renderer; until then texts keep
// their logical order.
std::string Localization::FixRightToLeft(std::string_view text, int /*maxLineLength*/, bool /*ignoreNumbers*/) {
  return std::string(text);
}

bool Localization::IsRightToLeft(std::string_view language) {
  std::string_view primary = language.substr(0, language.find_first_of("-_"));
  return primary == "ar" || primary == "he" || primary == "fa" || primary == "ur";
}

std::string Localization::FormatReported(std::string_view key, const std::string& text,
                                         const std::vector<FormatArg>& args) {
  std::string formatted, error;
  if (TryFormatText(text, args, formatted, error)) return formatted;
  Log::Error("The text of {0} is no valid format for its arguments ({1}): {2}", key, error, text);
  return text;
}
