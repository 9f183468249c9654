#pragma once
// A map authored as a list of {key, value} entries: authored data has lists
// and records but no map kind. The owner turns the list into a lookup when
// it is created (Build, from Awake); a key that appears twice keeps its
// first value, and the repeat is warned about with the owner's name. The
// entries stay as authored, so a copy or a save shows what was written.
//
//   AuthoredDictionary<LogType, Color> messageColors;
//   t.Field("messageColors", &DebugLogLabel::messageColors);   // in DescribeType
//   messageColors.Build("DebugLogLabel.messageColors on " + name());   // in Awake
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/reflect/EnumInfo.h"

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace detail {
void WarnRepeatedKey(std::string_view where, const std::string& key);

template <class K>
std::string AuthoredKeyText(const K& key) {
  if constexpr (Reflect::HasEnumDescription<K>)
    return Reflect::EnumName(key);
  else if constexpr (std::is_convertible_v<const K&, std::string>)
    return std::string(key);
  else if constexpr (std::is_arithmetic_v<K>)
    return std::to_string(key);
  else
    return "(key)";
}
}  // namespace detail

template <class K, class V>
class AuthoredDictionary {
 public:
  struct Entry {
    K key{};
    V value{};
    bool operator==(const Entry&) const = default;

    template <class Self>
    static void DescribeType(Reflect::TypeBuilder<Self>& t) {
      t.Field("key", &Entry::key);
      t.Field("value", &Entry::value);
    }
  };

  std::vector<Entry> entries;

  AuthoredDictionary() = default;
  AuthoredDictionary(std::initializer_list<Entry> list) : entries(list) {}
  bool operator==(const AuthoredDictionary& o) const { return entries == o.entries; }

  // Makes the lookup from the entries; `where` names the owner in warnings.
  void Build(std::string_view where) {
    lookup_.clear();
    for (const Entry& e : entries)
      if (!lookup_.emplace(e.key, e.value).second) detail::WarnRepeatedKey(where, detail::AuthoredKeyText(e.key));
    built_ = true;
  }
  bool built() const { return built_; }

  // Before Build, the entries are read directly (first entry of a key wins).
  const V* Find(const K& key) const {
    if (built_) {
      auto it = lookup_.find(key);
      return it == lookup_.end() ? nullptr : &it->second;
    }
    for (const Entry& e : entries)
      if (e.key == key) return &e.value;
    return nullptr;
  }
  bool TryGetValue(const K& key, V& out) const {
    const V* v = Find(key);
    if (v) out = *v;
    return v != nullptr;
  }
  bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
  // Adds an entry for a missing key (authoring checks fill defaults so);
  // false when the key is there already.
  bool TryAdd(const K& key, const V& value) {
    if (ContainsKey(key)) return false;
    entries.push_back({key, value});
    if (built_) lookup_.emplace(key, value);
    return true;
  }
  size_t size() const { return built_ ? lookup_.size() : entries.size(); }

  // Authored as its list of entries.
  template <class Self>
  static void DescribeType(Reflect::TypeBuilder<Self>& t) {
    t.Wrapper();
    t.Field("entries", &AuthoredDictionary::entries);
  }

 private:
  std::map<K, V> lookup_;
  bool built_ = false;
};
