// The localized texts against everything that reads them: every key the
// code and the data refer to has an English text, every English text is
// referred to, each text is a valid format for the arguments its caller
// passes, and the German table holds only English keys, formatted alike.
// The anchor's scripts speak one line per step. A data test: it reads the
// sources and the files, and starts no engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "disasters/records/MegastructureType.h"
#include "engine/data/Json.h"
#include "engine/reflect/EnumInfo.h"
#include "engine/text/Format.h"
#include "foundation/rules/Enumerations.h"
#include "play/levels/LevelEnums.h"
#include "play/levels/Task.h"

namespace {

namespace fs = std::filesystem;

// Climbs three levels from this source file's own path: from
// tests/content/LocalizationKeyTests.cpp to tests/content, then tests, then the root. The number
// of steps is tied to the file's depth, so moving it to another level needs another parent_path()
// here, or the src and data lookups built on it miss.
const fs::path& KeyRepoRoot() {
  static const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path();
  return root;
}

// A file that cannot be opened comes back as an empty string, not as an error; the temporary
// stream lives until the end of the statement, long enough for its buffer to be copied.
std::string KeyReadFile(const fs::path& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

Json KeyReadJson(const fs::path& path) { return Json::parse(KeyReadFile(path)); }

// Reads one language's file as a flat object of key to text. The map keeps the keys sorted, so
// failures come out in key order.
std::map<std::string, std::string> KeyTable(const char* language) {
  std::map<std::string, std::string> table;
  const Json json = KeyReadJson(KeyRepoRoot() / "data/localization" / (std::string(language) + ".json"));
  for (const auto& [k, v] : json.items()) table[k] = v.get<std::string>();
  return table;
}

// Splits as getline does: an empty text has no lines, a closing newline adds none, and a blank
// line in the middle counts. "a\n\nb" gives three, "a\nb\n" two.
std::vector<std::string> KeyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) lines.push_back(line);
  return lines;
}

// The string literals of a source file, comments left out, with their line.
struct KeyLiteral {
  std::string text;
  std::string where;
};

// One pass over the characters without a real parser. Each branch leaves `i` on the last character
// of what it consumed, so that the loop's own ++i starts on fresh text; `line` has to be kept up
// by hand wherever a branch runs past newlines. Neighbouring literals that the language would join
// are recorded as separate entries.
void KeyCollectLiterals(const fs::path& file, std::vector<KeyLiteral>& out) {
  const std::string src = KeyReadFile(file);
  const std::string name = fs::relative(file, KeyRepoRoot()).string();
  int line = 1;
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
      // The inner loop stopped on the newline and the outer ++i steps over it, so the check at the
      // top never sees it and it is counted here.
      ++line;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      // Starts past the opening marker so that its star cannot also serve as the closing one.
      for (i += 2; i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/'); ++i)
        if (src[i] == '\n') ++line;
      // Moves from the star to the closing slash, which could otherwise be taken for the start of
      // another comment.
      ++i;
    } else if (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(src[i - 1])))) {
      // Character literals are skipped so that a quoted double quote does not open a string. The
      // test for a preceding letter or digit keeps digit separators, as in 1'000, from being read
      // as an opening quote.
      for (++i; i < src.size() && src[i] != '\''; ++i)
        if (src[i] == '\\') ++i;
    } else if (c == '"' && i > 0 && src[i - 1] == 'R') {
      // A raw string: R"delimiter( ... )delimiter".
      const size_t open = src.find('(', i);
      // The closing mark is rebuilt from the delimiter between the quote and the parenthesis: for
      // R"x(text)x" it is )x", so quotes inside the text do not end it.
      const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
      const size_t end = src.find(close, open);
      for (size_t k = i; k < end; ++k)
        if (src[k] == '\n') ++line;
      // The newlines inside were counted first, so the place given is the line on which the raw
      // string ends.
      out.push_back({src.substr(open + 1, end - open - 1), name + ":" + std::to_string(line)});
      i = end + close.size() - 1;
    } else if (c == '"') {
      // An escape loses its backslash and keeps the next character as it is: \" becomes a plain
      // quote, which does not end the literal, and \n becomes the letter n. That is enough for
      // comparing keys.
      std::string text;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] == '\\' && i + 1 < src.size()) ++i;
        text += src[i];
      }
      out.push_back({text, name + ":" + std::to_string(line)});
    }
  }
}

// Every string of a data file, with the name of the field that holds it
// and the type of the scene component around it.
struct KeyDataString {
  std::string text, field, component, where;
};

// Walks the tree depth first. Array elements keep the name of the field that holds the array, and
// an object without a string "type" of its own inherits the one around it. In {"type":
// "LocalizedText", "data": {"key": "Day"}} the text "Day" is recorded with field "key" and
// component "LocalizedText".
void KeyCollectStrings(const Json& j, const std::string& field, const std::string& component, const std::string& where,
                       std::vector<KeyDataString>& out) {
  if (j.is_string()) {
    out.push_back({j.get<std::string>(), field, component, where});
  } else if (j.is_array()) {
    for (const Json& e : j) KeyCollectStrings(e, field, component, where, out);
  } else if (j.is_object()) {
    const std::string type = j.contains("type") && j["type"].is_string() ? j["type"].get<std::string>() : component;
    for (const auto& [k, v] : j.items()) KeyCollectStrings(v, k, type, where, out);
  }
}

// Takes the names from reflection, so a new enumerator asks for its texts without a change here
// unless it is put in `skip`.
template <class E>
std::vector<std::string> KeyNames(std::initializer_list<E> skip = {}) {
  std::vector<std::string> names;
  for (E e : Reflect::EnumValues<E>())
    if (std::find(skip.begin(), skip.end(), e) == skip.end()) names.push_back(Reflect::EnumName(e));
  return names;
}

// The keys a template stands for: "{0}" and its kin match one name.
std::regex KeyTemplatePattern(const std::string& tmpl, const std::string& tail = "") {
  // Looks for the placeholder in its escaped form, since the template is escaped before the
  // replacement. "Summary/Headline/{0}Win" becomes Summary/Headline/\{0\}Win and then
  // Summary/Headline/[A-Za-z0-9]+Win; the class has no slash, so a placeholder cannot span two
  // parts of a key.
  static const std::regex placeholder(R"(\\\{\d+\\\})");
  std::string escaped;
  for (char c : tmpl) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) escaped += '\\';
    escaped += c;
  }
  // The tail is added after the escaping and so works as a regular expression, not as literal
  // text.
  return std::regex(std::regex_replace(escaped, placeholder, "[A-Za-z0-9]+") + tail);
}

// What the game refers to, gathered once for all the tests.
struct KeyReferences {
  std::map<std::string, std::string> required;          // key -> where it is referred to
  std::vector<std::regex> families;                     // templates and prefixes: any key they match is in use
  std::set<std::string> mentioned;                      // literals and data strings: in use when they are keys
  std::map<std::string, std::string> formattedCallers;  // fixed keys passed to a formatting call
};

// Loaded on the first call and shared by the tests afterwards.
const std::map<std::string, std::string>& KeyEnglish() {
  static const auto table = KeyTable("en");
  return table;
}

// The families the screens build from enumeration names, and the names
// they are built from; each key they make must have a text.
void KeyAddFamilies(KeyReferences& r) {
  // emplace keeps the first entry for a key, so a place already found in the sources or the data
  // stays in the failure message.
  const auto add = [&r](const std::string& key, const std::string& who) { r.required.emplace(key, who); };
  const std::vector<std::string> results = {"Win", "Lose"};
  const auto objectives = KeyNames<DetailedObjectiveType>();
  // Nothing is skipped here, so Undefined and Custom need headlines and lead stories too, unlike
  // the objective cards further down, which leave both out.
  for (const std::string& o : objectives)
    for (const std::string& w : results) {
      add("Summary/Headline/" + o + w, "the post-game headline");
      add("Summary/LeadStory/" + o + w, "the post-game lead story");
    }
  // Stands outside the loops because this ending exists for a loss alone.
  add("Summary/Headline/TypedTargetLoseOnTargets", "the post-game headline");
  add("Summary/LeadStory/TypedTargetLoseOnTargets", "the post-game lead story");
  for (const std::string& w : results) {
    add("Summary/Headline/DailyChallenge" + w, "the post-game headline");
    add("Summary/LeadStory/DailyChallenge" + w, "the post-game lead story");
    for (const std::string& s : KeyNames<SpecialCity>({SpecialCity::None}))
      add("Summary/Headline/Special/" + s + w, "the post-game headline");
    for (const std::string& d : KeyNames<Task::Directive>({Task::Directive::Undefined, Task::Directive::Custom}))
      add("Summary/LeadStory/Task/" + d + w, "the post-game lead story");
    for (const std::string& m : KeyNames<MegastructureType>({MegastructureType::None}))
      add("Summary/Flavor/" + m + w, "the post-game flavour");
  }
  for (const std::string& m : KeyNames<MegastructureType>({MegastructureType::None}))
    add("Megastructure/" + m, "the megastructure's name");
  // Five set pieces with two endings each make ten keys, such as
  // Summary/Flavor/Setpiece/VolcanoUsed.
  for (const char* t : {"Volcano", "Hurricane", "Kaiju", "Skybeam", "Bomb"})
    for (const char* u : {"Used", "NotUsed"})
      add(std::string("Summary/Flavor/Setpiece/") + t + u, "the arcade's flavour");
  for (const char* t :
       {"Earthquake", "Lightning", "Tornado", "Meteor", "Rain", "Volcano", "Hurricane", "Kaiju", "Skybeam", "Bomb"})
    add(std::string("Summary/Disaster/") + t, "the post-game disaster list");
  for (int day = 1; day <= 5; ++day) add("Summary/Flavor/Day" + std::to_string(day), "the post-game flavour");
  for (const std::string& o :
       KeyNames<DetailedObjectiveType>({DetailedObjectiveType::Undefined, DetailedObjectiveType::Custom}))
    add("DetailedObjective/" + o, "the level's objective card");
  for (const std::string& d : KeyNames<DamageType>()) add("DamageType/" + d, "the task cards");
  for (const char* p : {"DefenseLevelUp", "UnlockedStrike", "UnlockedTrees", "UnlockedWind"})
    add(std::string("Gameplay/Popup/") + p, "the arcade's popups");
}

// The anchor's scripts: a key per newscast and per tutorial.
void KeyAddScripts(KeyReferences& r) {
  // Newscast keys are numbers in the dataset and become the last part of the text key, as in
  // Newscast/3; tutorial keys are already strings.
  const Json newscasts = KeyReadJson(KeyRepoRoot() / "data/datasets/Newscasts.json");
  for (const Json& e : newscasts["content"])
    r.required.emplace("Newscast/" + std::to_string(e["key"].get<int>()), "datasets/Newscasts.json");
  const Json tutorials = KeyReadJson(KeyRepoRoot() / "data/datasets/Tutorials.json");
  for (const Json& e : tutorials["content"])
    r.required.emplace("ExplainableFeature/" + e["key"].get<std::string>(), "datasets/Tutorials.json");
}

// Asks for a capital first letter, at least one slash and a first part that is in `roots`. Parts
// after a slash may be empty or hold braces, so prefixes like "Summary/Flavor/" and templates
// pass, while a key without a slash, such as "Day", does not.
bool KeyShaped(const std::string& s, const std::set<std::string>& roots) {
  static const std::regex shape(R"([A-Z][A-Za-z0-9]*(/[A-Za-z0-9{}]*)+)");
  return std::regex_match(s, shape) && roots.count(s.substr(0, s.find('/')));
}

// Scans the sources and data once, on first use, and keeps the result for the later tests.
// Literals go first, then data fields, then the built families and scripts.
const KeyReferences& KeyGathered() {
  static const KeyReferences refs = [] {
    KeyReferences r;
    std::set<std::string> roots;
    // A key without a slash becomes a root as a whole, since substr takes the full string when
    // find gives npos.
    for (const auto& [k, v] : KeyEnglish()) roots.insert(k.substr(0, k.find('/')));
    // Added by hand so that the root counts even if the table has no key under it; otherwise such
    // literals would fail KeyShaped and a missing text would go unreported.
    for (const char* root : {"Task"}) roots.insert(root);  // the task cards' custom lines
    // Each string is noted as mentioned, whatever its form; key-shaped ones go on to one of three
    // uses. Braces are tested before the trailing slash, so a template that ends in a slash gets
    // no open tail. `requiredWhenShaped` is true for source literals and false for data strings,
    // where a likeness to a key is no proof of one.
    const auto classify = [&](const std::string& s, const std::string& where, bool requiredWhenShaped) {
      r.mentioned.insert(s);
      if (!KeyShaped(s, roots)) return;
      if (s.find('{') != std::string::npos)
        r.families.push_back(KeyTemplatePattern(s));
      else if (s.back() == '/')
        r.families.push_back(KeyTemplatePattern(s, ".*"));  // a prefix: any key below it
      else if (requiredWhenShaped)
        r.required.emplace(s, where);
    };
    std::vector<KeyLiteral> literals;
    // The engine knows nothing of the game's texts.
    for (const auto& entry : fs::recursive_directory_iterator(KeyRepoRoot() / "src"))
      if ((entry.path().extension() == ".cpp" || entry.path().extension() == ".h") &&
          entry.path().parent_path().string().find("/src/engine") == std::string::npos)
        KeyCollectLiterals(entry.path(), literals);
    for (const KeyLiteral& l : literals) classify(l.text, l.where, true);
    // A fixed key handed to a formatting call: its texts must fit that call.
    static const std::regex formatted(R"((GetFormatted|NewsText::Format)\(\s*"([^"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(KeyRepoRoot() / "src")) {
      if (entry.path().extension() != ".cpp") continue;
      const std::string src = KeyReadFile(entry.path());
      // A key without a slash is refused by KeyShaped, so membership in the English table lets it
      // in as well. The pattern needs the key as a literal first argument; a key passed in a
      // variable is not noticed here.
      for (std::sregex_iterator it(src.begin(), src.end(), formatted), end; it != end; ++it)
        if (KeyShaped((*it)[2], roots) || KeyEnglish().count((*it)[2]))
          r.formattedCallers.emplace((*it)[2], fs::relative(entry.path(), KeyRepoRoot()).string());
    }
    // The fields of scenes and datasets that hold a key.
    static const std::set<std::string> keyFields = {
        "contentKey",   "followUpKey", "localizationKey", "textTrue",  "textFalse", "automaticCamera",
        "manualCamera", "greeting",    "prompt",          "purchased", "declined",  "customInstructions"};
    for (const auto& entry : fs::recursive_directory_iterator(KeyRepoRoot() / "data")) {
      // The language tables are left out: their texts are values too, and one that happened to
      // equal a key would mark that key as used.
      if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "localization") continue;
      std::vector<KeyDataString> strings;
      const std::string where = fs::relative(entry.path(), KeyRepoRoot()).string();
      KeyCollectStrings(KeyReadJson(entry.path()), "", "", where, strings);
      // "name" and "description" hold keys in this one file; elsewhere they are not treated as
      // such.
      const bool skus = entry.path().filename() == "Skus.json";
      for (const KeyDataString& s : strings) {
        // A field called "key" counts only inside a LocalizedText component, because datasets also
        // use that name for the keys of their entries.
        const bool keyField = keyFields.count(s.field) || (s.component == "LocalizedText" && s.field == "key") ||
                              (skus && (s.field == "name" || s.field == "description"));
        // A key field is required whatever its shape, so one without a slash is checked too; an
        // empty one asks for no text.
        if (keyField && !s.text.empty()) r.required.emplace(s.text, s.where + " (" + s.field + ")");
        classify(s.text, s.where + " (" + s.field + ")", false);
      }
    }
    KeyAddFamilies(r);
    KeyAddScripts(r);
    return r;
  }();
  return refs;
}

// How many arguments each formatted text is given; a text not listed is
// shown as it stands (no arguments).
struct KeyArgs {
  std::regex key;
  size_t count;
};

// The patterns must match a whole key, so DetailedObjective/DestroyMoreThanTyped passes over the
// row with one argument and takes the next, with two. The first match decides.
const std::vector<KeyArgs>& KeyFormats() {
  static const std::vector<KeyArgs> formats = {
      {std::regex("Day"), 1},
      {std::regex("DetailedObjective/(DestroyMoreThan|DestroyLessThan|ProtectThreshold|EliminateObstacles)"), 1},
      {std::regex("DetailedObjective/(DestroyMoreThan|DestroyLessThan)Typed"), 2},
      {std::regex("Summary/Headline/(Megastructure|Arcade)(Win|Lose)"), 1},
      {std::regex("Summary/LeadStory/DailyChallenge(Win|Lose)"), 1},
      {std::regex("Summary/SecondStory/(ScoreTarget|BestCombo)"), 1},
      {std::regex("Summary/DisasterList(Win|Lose)"), 2},
      {std::regex("Shopping/Confirmation/Prompt"), 2},
  };
  return formats;
}

// Zero stands for a text shown unformatted, and equally for a key that nobody has listed; the
// formatting test tells the two apart for callers it found in the sources.
size_t KeyArgumentCount(const std::string& key) {
  for (const KeyArgs& f : KeyFormats())
    if (std::regex_match(key, f.key)) return f.count;
  return 0;
}

// Whether the text fills correctly with its caller's arguments, and uses
// each of them at most as the caller has them.
std::string KeyFormatFault(const std::string& key, const std::string& text) {
  // The arguments are all the same dummy string, so what is tested is the text against their
  // number, not against real values. A key with none still goes through the formatter, with an
  // empty list. An empty result means no fault.
  const size_t count = KeyArgumentCount(key);
  std::vector<FormatArg> args;
  for (size_t i = 0; i < count; ++i) args.emplace_back("x");
  std::string out, error;
  if (!TryFormatText(text, args, out, error))
    return key + ": \"" + text + "\" is no valid format for " + std::to_string(count) + " argument(s): " + error;
  return {};
}

TEST(LocalizationKeys, EveryKeyTheGameRefersToHasAnEnglishText) {
  const KeyReferences& refs = KeyGathered();
  for (const auto& [key, where] : refs.required)
    EXPECT_TRUE(KeyEnglish().count(key)) << "missing key \"" << key << "\", referred to by " << where;
}

TEST(LocalizationKeys, EveryEnglishTextIsReferredTo) {
  const KeyReferences& refs = KeyGathered();
  for (const auto& [key, text] : KeyEnglish()) {
    // The two lookups come first, and the slower walk over the patterns runs only when both fail,
    // ending at the first match.
    bool used = refs.required.count(key) || refs.mentioned.count(key);
    for (size_t i = 0; !used && i < refs.families.size(); ++i) used = std::regex_match(key, refs.families[i]);
    EXPECT_TRUE(used) << "unused key \"" << key << "\"";
  }
}

TEST(LocalizationKeys, EveryTextIsAValidFormatForItsCallersArguments) {
  // Catches a formatting call whose key has no row in KeyFormats, since its text would otherwise
  // be checked against zero arguments.
  for (const auto& [key, caller] : KeyGathered().formattedCallers)
    EXPECT_GT(KeyArgumentCount(key), 0u) << key << " is formatted by " << caller << " but has no argument count here";
  for (const auto& [key, text] : KeyEnglish()) {
    const std::string fault = KeyFormatFault(key, text);
    EXPECT_TRUE(fault.empty()) << fault;
  }
}

// Goes through the German entries alone, so an English key without a German text is no failure
// here.
TEST(LocalizationKeys, GermanHoldsOnlyEnglishKeysFormattedAlike) {
  const auto german = KeyTable("de");
  // Captures just the index and passes over what follows it up to the brace, so "{0:N0}" counts as
  // argument 0.
  static const std::regex placeholder(R"(\{(\d+)[^}]*\})");
  // A set, so order and repetition are free: "{1} of {0}" and "{0}: {1}, {0}" both use 0 and 1.
  const auto used = [](const std::string& text) {
    std::set<std::string> numbers;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) numbers.insert((*it)[1]);
    return numbers;
  };
  for (const auto& [key, text] : german) {
    const auto english = KeyEnglish().find(key);
    if (english == KeyEnglish().end()) {
      ADD_FAILURE() << "unknown key \"" << key << "\" in de.json";
      // There is no English text to compare with, and the checks below would read through the end
      // iterator.
      continue;
    }
    const std::string fault = KeyFormatFault(key, text);
    EXPECT_TRUE(fault.empty()) << "de.json: " << fault;
    EXPECT_EQ(used(text), used(english->second)) << "de.json: " << key << " fills other arguments than English";
    EXPECT_EQ(KeyLines(text).size(), KeyLines(english->second).size())
        << "de.json: " << key << " has another number of lines than English";
  }
}

// A newscast speaks one line per speaking step, a tutorial one per step;
// the fifteen features a level can explain all have steps.
TEST(LocalizationKeys, TheAnchorSpeaksOneLinePerStep) {
  const Json newscasts = KeyReadJson(KeyRepoRoot() / "data/datasets/Newscasts.json");
  const Json tutorials = KeyReadJson(KeyRepoRoot() / "data/datasets/Tutorials.json");
  for (const Json& e : newscasts["content"]) {
    const std::string key = "Newscast/" + std::to_string(e["key"].get<int>());
    // A step without "overrides" counts as speaking, and so does one whose value contains "Dialog"
    // among other words; the rest take no line.
    size_t speaking = 0;
    for (const Json& step : e["value"])
      if (step.value("overrides", std::string("Dialog")).find("Dialog") != std::string::npos) ++speaking;
    const auto text = KeyEnglish().find(key);
    // Ends the test at once instead of going on, because the next check reads through this
    // iterator.
    ASSERT_NE(text, KeyEnglish().end()) << key;
    EXPECT_EQ(KeyLines(text->second).size(), speaking) << key;
  }
  std::set<std::string> features;
  for (const Json& e : tutorials["content"]) {
    const std::string feature = e["key"].get<std::string>();
    features.insert(feature);
    const auto text = KeyEnglish().find("ExplainableFeature/" + feature);
    ASSERT_NE(text, KeyEnglish().end()) << feature;
    // Here all steps count, with no look at their contents.
    EXPECT_EQ(KeyLines(text->second).size(), e["value"].size()) << feature;
  }
  // These names must be present, but further tutorials are allowed.
  for (const char* f : {"IntroPhase0", "IntroPhase1", "IntroPhase2", "IntroPhase3", "IntroPhase4", "ArcadeMode",
                        "DailyChallengeMode", "SandboxMode", "LaunchPad", "Megastructure", "General", "TypedTargets",
                        "Defenses", "DisasterMerge", "MassPlantTrees"})
    EXPECT_TRUE(features.count(f)) << "no tutorial for " << f;
  // Compared as a whole set, so a seventh newscast fails as surely as a missing one, until the
  // numbers here are changed with the dataset.
  std::set<int> levels;
  for (const Json& e : newscasts["content"]) levels.insert(e["key"].get<int>());
  EXPECT_EQ(levels, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
