#pragma once
// Reads an authored dataset: a JSON file under the data path, its fields
// by the reflection codec. Bad data throws a DataError naming the file and
// the field.
#include <string>

#include "engine/core/Application.h"
#include "engine/data/JsonCodec.h"
#include "engine/io/Files.h"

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

}  // namespace Datasets
