/*
 * Looks up translated texts by key in JSON tables, one file per language, and falls back to
 * English for keys the current language lacks. The current language, the tables read so far and
 * the change event live in one process-wide state. A table is read on its first lookup and kept
 * until Reload, so switching languages reads nothing by itself. Language discovery checks the
 * folder's files directly, not the cached tables.
 */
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

constexpr const char* kLocalizationFallback = "en";

struct LocalizationState {
  std::string language = kLocalizationFallback;
  std::map<std::string, Table, std::less<>> tables;
  Event<> onLanguageChanged;
};

// Built on first use, so it is ready even for callers that run during static initialization.
LocalizationState& State() {
  static LocalizationState state;
  return state;
}

std::filesystem::path Folder() { return Application::dataPath() / "localization"; }

// A missing or unreadable file gives an empty table instead of an exception, and a non-text value
// costs just its own key.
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
    // Drops entries added before the failure, so a table is never left half filled by an
    // exception.
    table.clear();
  }
  return table;
}

// Empty tables are cached as well, so a missing file is warned about once, not at each lookup. The
// reference stays valid while other languages are added, but not across Reload.
const Table& TableOf(const std::string& language) {
  auto& s = State();
  auto it = s.tables.find(language);
  if (it == s.tables.end()) it = s.tables.emplace(language, ReadTable(language)).first;
  return it->second;
}

}  // namespace

// The value is cleared first, so a failed lookup leaves it empty. A key whose text is empty still
// counts as found.
bool Localization::TryGet(std::string_view key, std::string& value) {
  value.clear();
  if (key.empty()) return false;
  const std::string k(key);
  const Table& table = TableOf(CurrentLanguage());
  auto it = table.find(k);
  if (it != table.end()) {
    value = IsRightToLeft(CurrentLanguage()) ? FixRightToLeft(it->second, 0, true) : it->second;
    return true;
  }
  // A text the translation lacks is shown in English rather than not at all.
  if (CurrentLanguage() == kLocalizationFallback) return false;
  const Table& fallback = TableOf(kLocalizationFallback);
  it = fallback.find(k);
  if (it == fallback.end()) return false;
  value = it->second;
  return true;
}

std::string Localization::Get(std::string_view key) {
  std::string value;
  TryGet(key, value);
  return value;
}

const std::string& Localization::CurrentLanguage() { return State().language; }

void Localization::SetCurrentLanguage(std::string language) {
  auto& s = State();
  if (s.language == language) return;
  // Stored before the event fires, so handlers that call CurrentLanguage or Get already see the
  // new language.
  s.language = std::move(language);
  if (!s.onLanguageChanged.Empty()) s.onLanguageChanged.Invoke();
}

Event<>& Localization::OnLanguageChanged() { return State().onLanguageChanged; }

// The error_code overload turns a file system error into false instead of an exception.
bool Localization::HasLanguage(std::string_view language) {
  if (language.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(Folder() / (std::string(language) + ".json"), ec);
}

// Tries the full code, then its primary part, then English, which is returned without checking for
// its file.
std::string Localization::DeviceLanguage() {
  std::string device = Application::systemLanguageCode();
  if (HasLanguage(device)) return device;
  // "de-AT" is served by "de".
  std::string primary = device.substr(0, device.find_first_of("-_"));
  if (HasLanguage(primary)) return primary;
  return kLocalizationFallback;
}

std::vector<std::string> Localization::Languages() {
  std::vector<std::string> out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened yields an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(Folder(), ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes the list stable.
  std::sort(out.begin(), out.end());
  return out;
}

// The language stays as it is and no change event fires; the next lookup reads the files again.
void Localization::Reload() { State().tables.clear(); }

// Display-order shaping comes with the text renderer; until then texts keep
// their logical order.
std::string Localization::FixRightToLeft(std::string_view text, int /*maxLineLength*/, bool /*ignoreNumbers*/) {
  return std::string(text);
}

// Only the part before the first separator counts, so "ar-EG" matches through "ar"; the comparison
// is case-sensitive.
bool Localization::IsRightToLeft(std::string_view language) {
  std::string_view primary = language.substr(0, language.find_first_of("-_"));
  return primary == "ar" || primary == "he" || primary == "fa" || primary == "ur";
}

// A text that does not fit its arguments is logged and returned unformatted, so the caller still
// has something to show.
std::string Localization::FormatReported(std::string_view key, const std::string& text,
                                         const std::vector<FormatArg>& args) {
  std::string formatted, error;
  if (TryFormatText(text, args, formatted, error)) return formatted;
  Log::Error("The text of {0} is no valid format for its arguments ({1}): {2}", key, error, text);
  return text;
}
