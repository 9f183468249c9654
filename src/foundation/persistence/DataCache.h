#pragma once
// The save store: three independent tables of texts, 32-bit floats and
// 32-bit signed integers, keyed by texts compared exactly. One key may stand
// in several tables at once. Truth values are kept as the integers 1 and 0,
// enumerations as their numbers, records as XML text.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

// A dictionary that the save file holds as its list of pairs:
// {"data": [{"key": ..., "value": ...}, ...]}. The order of the pairs carries
// no meaning; a key may occur once.
template <class TKey, class TValue>
class SerializableDictionary : public std::map<TKey, TValue, std::less<>> {};

struct DataCache {
  SerializableDictionary<std::string, std::string> strings;
  SerializableDictionary<std::string, float> floats;
  SerializableDictionary<std::string, int32_t> ints;

  bool operator==(const DataCache&) const = default;
};
