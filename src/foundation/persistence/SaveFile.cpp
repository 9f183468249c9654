#include "foundation/persistence/SaveFile.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "engine/data/Json.h"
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
    if (!table.emplace(k, fromJson(*value, k)).second) Fail(Format("the key \"{0}\" stands twice in \"{1}\"", k, name));
  }
}

}  // namespace

std::string Write(const DataCache& store) {
  Json root = Json::object();
  root["strings"] = WriteTable(store.strings, [](const std::string& v) { return Json(v); });
  root["floats"] = WriteTable(store.floats, [](float v) {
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
  // A member that stands twice in one object would silently hide the other.
  std::vector<std::unordered_set<std::string>> members;
  auto refuseTwice = [&members](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      members.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      members.pop_back();
    } else if (event == Json::parse_event_t::key) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (!members.back().insert(name).second) Fail(Format("the member \"{0}\" stands twice in one object", name));
    }
    return true;
  };
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), refuseTwice);
  } catch (const Json::exception& e) {
    Fail(e.what());
  }
  if (root.is_null()) Fail("the save file holds no record");
  if (!root.is_object()) Fail("the save file is not a JSON object");
  DataCache store;
  ReadTable(root, "strings", store.strings, [](const Json& v, const std::string& key) -> std::string {
    if (!v.is_string()) Fail(Format("the value of \"{0}\" in \"strings\" is not a text", key));
    return v.get<std::string>();
  });
  ReadTable(root, "floats", store.floats, [](const Json& v, const std::string& key) -> float {
    double d = v.is_number() ? v.get<double>() : std::numeric_limits<double>::quiet_NaN();
    if (!(std::fabs(d) < kFloatOverflow)) Fail(Format("the value of \"{0}\" in \"floats\" is not a float", key));
    return static_cast<float>(d);
  });
  ReadTable(root, "ints", store.ints, [](const Json& v, const std::string& key) -> int32_t {
    bool fits = false;
    int64_t n = 0;
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      fits = u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
      n = static_cast<int64_t>(fits ? u : 0);
    } else if (v.is_number_integer()) {
      n = v.get<int64_t>();
      fits = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }
    if (!fits) Fail(Format("the value of \"{0}\" in \"ints\" is not a 32-bit whole number", key));
    return static_cast<int32_t>(n);
  });
  return store;
}

}  // namespace SaveFile
