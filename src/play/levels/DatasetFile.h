#pragma once
// Reads an authored dataset: a JSON file under the data path, its fields
// by the reflection codec. Bad data throws a DataError naming the file and
// the field.
#include <functional>
#include <string>

#include "engine/core/Application.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"

namespace Datasets {

template <class T>
T Parse(const std::string& text, const std::string& file) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const std::exception& e) {
    throw DataError(file + ": " + e.what());
  }
  T value{};
  JsonReadContext ctx;
  ctx.file = file;
  JsonCodec::Read(Reflect::TypeOf<T>(), &value, json, ctx, JsonPlace(""));
  return value;
}

inline std::string ReadText(const std::string& file) {
  auto text = Files::TryReadAllText(Application::dataPath() / file);
  if (!text) throw DataError(file + ": the file cannot be read");
  return std::move(*text);
}

template <class T>
T Read(const std::string& file) {
  return Parse<T>(ReadText(file), file);
}

// Reads a dataset whose list `field` holds independent entries, entry by
// entry: an entry the reader refuses, or `check` refuses when the dataset
// holds it alone, is logged as an error naming the file and its place and
// left out, and the dataset is the rest. A fault outside the list (bad
// syntax, the list not a list) throws as Parse does.
template <class T>
T ParseEntryByEntry(const std::string& text, const std::string& file, const std::string& field,
                    const std::function<void(const T&, const std::string&)>& check) {
  Json json;
  try {
    json = Json::parse(text);
  } catch (const std::exception& e) {
    throw DataError(file + ": " + e.what());
  }
  if (json.is_object() && json.contains(field) && json[field].is_array()) {
    Json kept = Json::array();
    for (size_t i = 0; i < json[field].size(); ++i) {
      Json alone = json;
      alone[field] = Json::array({json[field][i]});
      try {
        T probe = Parse<T>(alone.dump(), file);
        if (check) check(probe, file);
        kept.push_back(json[field][i]);
      } catch (const DataError& e) {
        // The entry was read as the list's only one: name its own place.
        std::string message = e.what();
        const std::string alonePlace = field + "[0]";
        if (const size_t at = message.find(alonePlace); at != std::string::npos)
          message.replace(at, alonePlace.size(), field + "[" + std::to_string(i) + "]");
        else if (message.find(field) == std::string::npos)
          message += " (in " + field + "[" + std::to_string(i) + "])";
        Log::Error("{0}", message);
      }
    }
    json[field] = std::move(kept);
  }
  T value = Parse<T>(json.dump(), file);
  if (check) check(value, file);
  return value;
}

}  // namespace Datasets
