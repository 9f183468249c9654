/*
 * Translates between the three tables of a DataCache and JSON text. Write builds one Json tree and
 * dumps it. Parse lets DocumentReader build a tree from the parser's events, then ReadTable checks
 * each table and converts its entries. Damage found while reading ends in a SaveFileError, so the
 * caller gets a complete store or none, while Write reports values it cannot express as
 * std::invalid_argument.
 */
#include "foundation/persistence/SaveFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/data/Json.h"
#include "engine/text/Escape.h"
#include "engine/text/Format.h"

namespace SaveFile {
namespace {

// Doubles from here on round to a float of infinite size.
constexpr double kFloatOverflow = 3.4028235677973366e38;

[[noreturn]] void Fail(const std::string& message) { throw SaveFileError(message); }

// The double of the float's shortest text, so that the file shows "0.1"
// rather than 0.10000000149011612 and still reads back as the same float.
double ShortestDouble(float f) {
  char buffer[64];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
  double d = 0.0;
  auto read = std::from_chars(buffer, written.ptr, d);
  // The double is used only if it narrows back to f. Widening f itself is exact, so the fallback
  // gives up the short text but not the value.
  if (read.ec != std::errc() || static_cast<float>(d) != f) return static_cast<double>(f);
  return d;
}

template <class Table, class ToJson>
Json WriteTable(const Table& table, ToJson toJson) {
  Json data = Json::array();
  for (const auto& [key, value] : table) {
    Json pair = Json::object();
    pair["key"] = key;
    pair["value"] = toJson(value);
    data.push_back(std::move(pair));
  }
  Json out = Json::object();
  out["data"] = std::move(data);
  return out;
}

// Absence is accepted but a wrong type is not: without the member, or without its "data", the
// table stays empty, whereas a member that is not an object ends the reading.
template <class Table, class FromJson>
void ReadTable(const Json& root, const char* name, Table& table, FromJson fromJson) {
  auto member = root.find(name);
  if (member == root.end()) return;
  if (!member->is_object()) Fail(Format("\"{0}\" is not an object", name));
  auto data = member->find("data");
  if (data == member->end()) return;
  if (!data->is_array()) Fail(Format("\"{0}\".\"data\" is not a list", name));
  for (const Json& pair : *data) {
    if (!pair.is_object()) Fail(Format("an entry of \"{0}\" is not an object", name));
    auto key = pair.find("key");
    auto value = pair.find("value");
    if (key == pair.end() || value == pair.end() || !key->is_string())
      Fail(Format("an entry of \"{0}\" has no text key or no value", name));
    const std::string& k = key->template get_ref<const std::string&>();
    // emplace keeps the first entry and reports the second, so a repeated key is refused instead
    // of one value silently winning. fromJson gets the key for its own messages.
    if (!table.emplace(k, fromJson(*value, k)).second)
      Fail(Format("the key \"{0}\" stands twice in \"{1}\"", EscapeForMessage(k), name));
  }
}

// Builds the document from the parser's events in time linear in the text
// (the parser's own filtering callback rescans the enclosing list at every
// object's end), refusing a member that stands twice in one object, which
// would silently hide the other.
class DocumentReader {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  Json root;
  // Set before a handler returns false, which stops the parser; Parse then throws it as the
  // SaveFileError.
  std::string error;

  bool null() { return Add(Json(nullptr)); }
  bool boolean(bool v) { return Add(Json(v)); }
  bool number_integer(number_integer_t v) { return Add(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Add(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Add(Json(v)); }
  bool string(string_t& v) { return Add(Json(std::move(v))); }
  bool binary(binary_t&) { return Add(Json()); /* never in JSON text */ }
  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& name) {
    Level& level = open_.back();
    bool twice = false;
    if (level.keys) {
      twice = !level.keys->insert(name).second;
    } else {
      for (const auto& member : level.value->items())
        if (member.key() == name) twice = true;
      // Small objects are searched; a large one gets its set of names.
      if (!twice && level.value->size() + 1 >= kSearchedMembers) {
        // The new member is not in the object yet, hence the + 1 above: with 15 members in place,
        // the 16th builds the set from their names and its own. Later names are then looked up
        // without a scan, which keeps a large object from taking quadratic time.
        level.keys = std::make_unique<std::unordered_set<std::string>>();
        for (const auto& member : level.value->items()) level.keys->insert(member.key());
        level.keys->insert(name);
      }
    }
    if (twice) {
      error = Format("the member \"{0}\" stands twice in one object", EscapeForMessage(name));
      return false;
    }
    // Kept until the value's event arrives, when Place moves it into the new member.
    pendingKey_ = std::move(name);
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    error = e.what();
    return false;
  }

 private:
  static constexpr size_t kSearchedMembers = 16;
  struct Level {
    // Points into the tree under root. It stays valid because a container grows only while it is
    // the innermost open one, when no deeper level points at its elements.
    Json* value;
    std::unique_ptr<std::unordered_set<std::string>> keys;
  };

  // Where the next value goes: the root, the end of a list, or the member
  // named by the last key. Members are appended without the ordered
  // object's own search for an equal key (refused above).
  Json* Place(Json&& value) {
    if (open_.empty()) {
      root = std::move(value);
      return &root;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      parent.get_ref<Json::array_t&>().push_back(std::move(value));
      return &parent.get_ref<Json::array_t&>().back();
    }
    auto& members = parent.get_ref<Json::object_t&>();
    members.Container::emplace_back(std::move(pendingKey_), std::move(value));
    return &members.back().second;
  }
  bool Add(Json&& value) {
    Place(std::move(value));
    return true;
  }
  bool Open(Json&& value) {
    // The container is placed empty and then filled through this pointer, so closing it has
    // nothing left to move or attach.
    open_.push_back({Place(std::move(value)), nullptr});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  std::vector<Level> open_;
  std::string pendingKey_;
};

}  // namespace

std::string Write(const DataCache& store) {
  Json root = Json::object();
  root["strings"] = WriteTable(store.strings, [](const std::string& v) { return Json(v); });
  root["floats"] = WriteTable(store.floats, [](float v) {
    // JSON has no form for infinity or not-a-number; the dump would show null, which Parse refuses
    // as a float.
    if (!std::isfinite(v)) throw std::invalid_argument("a non-finite float cannot be saved");
    return Json(ShortestDouble(v));
  });
  root["ints"] = WriteTable(store.ints, [](int32_t v) { return Json(v); });
  try {
    return root.dump(4);
  } catch (const Json::exception& e) {
    // Text that is not UTF-8; the store's setters refuse it.
    throw std::invalid_argument(e.what());
  }
}

DataCache Parse(std::string_view text) {
  DocumentReader reader;
  if (!Json::sax_parse(text.begin(), text.end(), &reader)) Fail(reader.error);
  Json& root = reader.root;
  // Reached by the text "null"; an empty text has already failed above as a syntax error.
  if (root.is_null()) Fail("the save file holds no record");
  if (!root.is_object()) Fail("the save file is not a JSON object");
  DataCache store;
  ReadTable(root, "strings", store.strings, [](const Json& v, const std::string& key) -> std::string {
    if (!v.is_string()) Fail(Format("the value of \"{0}\" in \"strings\" is not a text", EscapeForMessage(key)));
    return v.get<std::string>();
  });
  ReadTable(root, "floats", store.floats, [](const Json& v, const std::string& key) -> float {
    // A value that is no number becomes NaN, for which the comparison below is false, so one
    // negated test refuses wrong types and oversized numbers alike. It has to come before the
    // cast, since narrowing a double outside the range of float is undefined.
    double d = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!(std::fabs(d) < kFloatOverflow))
      Fail(Format("the value of \"{0}\" in \"floats\" is not a float", EscapeForMessage(key)));
    return static_cast<float>(d);
  });
  ReadTable(root, "ints", store.ints, [](const Json& v, const std::string& key) -> int32_t {
    bool fits = false;
    int64_t n = 0;
    // This test must come first, because is_number_integer also holds for unsigned numbers:
    // 18446744073709551615 read as int64_t would become -1 and pass. Here 2147483647 fits and
    // 2147483648 does not. A number written as 1.0 is neither kind and is refused.
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      fits = u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
      n = static_cast<int64_t>(fits ? u : 0);
    } else if (v.is_number_integer()) {
      n = v.get<int64_t>();
      fits = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) Fail(Format("the value of \"{0}\" in \"ints\" is not a 32-bit whole number", EscapeForMessage(key)));
    return static_cast<int32_t>(n);
  });
  return store;
}

}  // namespace SaveFile
