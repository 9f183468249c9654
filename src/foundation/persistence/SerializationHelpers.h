#pragma once
// Records as XML text (see engine/data/XmlRecord.h), for the save store
// and for records kept in authored data.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/data/XmlRecord.h"
#include "engine/reflect/TypeBuilder.h"

class SerializationHelpers {
 public:
  // Throws XmlRecordError for a value XML text cannot hold.
  template <class T>
  static std::string SerializeObjectToString(const T& obj) {
    return XmlRecord::Write(Reflect::TypeOf<T>(), &obj);
  }

  // The value, or none: silently when the text stands for no value, after
  // logging the failure and "Encountered exception deserializing type {0}"
  // when it cannot be read.
  template <class T>
  static std::optional<T> DeserializeObjectFromString(std::string_view value) {
    const Reflect::TypeInfo& type = Reflect::TypeOf<T>();
    try {
      T result{};
      if (!XmlRecord::Read(type, &result, value)) return std::nullopt;
      return result;
    } catch (const std::exception& e) {
      LogReadFailure(type, e);
      return std::nullopt;
    }
  }

 private:
  static void LogReadFailure(const Reflect::TypeInfo& type, const std::exception& failure);
};
