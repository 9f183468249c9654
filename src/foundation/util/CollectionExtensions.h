#pragma once
// Helpers on lists, sets, dictionaries and sequences: random picks, guarded
// lookups, stack-style access, counting, filtering and set-style additions.
//
// Every random pick draws from the engine's shared generator and makes the
// documented number of draws whatever its input, so that a seeded level
// replays the same picks. A "list" is a std::vector, std::deque or
// ObservableList; a "collection" anything with add and contains; a
// "sequence" any range.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <ranges>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/rules/EnumOrder.h"
#include "foundation/util/OperationErrors.h"
#include "foundation/util/WeightedValue.h"

namespace CollectionExtensions {

namespace detail {

template <class S>
using Element = std::remove_cvref_t<std::ranges::range_value_t<S>>;

// One access layer for the list types, so each helper is written once.
template <class L>
int Count(const L& list) {
  if constexpr (requires { list.Count(); })
    return list.Count();
  else
    return static_cast<int>(list.size());
}
template <class L>
decltype(auto) At(L& list, int index) {
  if constexpr (requires { list.Get(index); })
    return list.Get(index);
  else
    return list[static_cast<size_t>(index)];
}
template <class L>
void RemoveAt(L& list, int index) {
  if constexpr (requires { list.RemoveAt(index); })
    list.RemoveAt(index);
  else
    list.erase(list.begin() + index);
}
template <class L, class T>
void RemoveFirst(L& list, const T& value) {
  if constexpr (requires { list.Remove(value); }) {
    list.Remove(value);
  } else {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
  }
}
template <class C, class T>
bool Contains(const C& c, const T& value) {
  if constexpr (requires { c.Contains(value); })
    return c.Contains(value);
  else if constexpr (requires { c.find(value) != c.end(); })
    return c.find(value) != c.end();
  else
    return std::find(c.begin(), c.end(), value) != c.end();
}
[[noreturn]] inline void ThrowStackEmpty() { throw InvalidOperationError("The stack is empty."); }

template <class C, class T>
void Add(C& c, T&& value) {
  if constexpr (requires { c.Add(std::forward<T>(value)); })
    c.Add(std::forward<T>(value));
  else if constexpr (requires { c.push_back(std::forward<T>(value)); })
    c.push_back(std::forward<T>(value));
  else
    c.insert(std::forward<T>(value));
}

}  // namespace detail

// ---- Random picks ------------------------------------------------------

// Uniform pick; with remove, the first element equal to the pick goes. An
// empty list gives the default and makes no draw.
template <class L>
auto GetRandom(L& list, bool remove = false) {
  using T = std::remove_cvref_t<decltype(detail::At(list, 0))>;
  int n = detail::Count(list);
  if (n == 0) return T{};
  T picked = detail::At(list, Random::Range(0, n));
  if (remove) detail::RemoveFirst(list, picked);
  return picked;
}

// Weighted pick: always exactly one float draw, an empty list included.
// With all weights 0 the first entry is taken; a draw that float residue
// carries past the last entry takes the last one.
template <class T>
T GetRandom(std::vector<WeightedValue<T>>& list, bool remove = false) {
  float sum = 0.0f;
  for (const auto& entry : list) sum += entry.weight;
  float r = Random::Range(0.0f, sum);
  for (size_t i = 0; i < list.size(); ++i) {
    r -= list[i].weight;
    if (r <= 0.0f) {
      T value = list[i].value;
      if (remove) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return value;
    }
  }
  if (list.empty()) return T{};
  T value = list.back().value;
  if (remove) list.pop_back();
  return value;
}

template <class T>
void Add(std::vector<WeightedValue<T>>& list, float weight, T value) {
  list.emplace_back(weight, std::move(value));
}

// One pass over any sequence, one integer draw per element: the k-th
// element replaces the pick with chance 1/k.
template <std::ranges::input_range S, class T>
bool TryGetRandom(const S& sequence, T& value) {
  value = T{};
  int i = 0;
  for (const auto& element : sequence) {
    ++i;
    if (Random::Range(0, i) == 0) value = element;
  }
  return i > 0;
}

// A shuffled copy: one draw per element; the source is left alone.
template <std::ranges::input_range S>
std::vector<detail::Element<S>> Shuffle(const S& sequence) {
  std::vector<detail::Element<S>> working(std::ranges::begin(sequence), std::ranges::end(sequence));
  std::vector<detail::Element<S>> result;
  result.reserve(working.size());
  while (!working.empty()) {
    auto picked = working[static_cast<size_t>(Random::Range(0, static_cast<int>(working.size())))];
    result.push_back(picked);
    detail::RemoveFirst(working, picked);
  }
  return result;
}

// In place, max(length - 1, 0) draws.
template <class T>
std::span<T> Shuffle(std::span<T> array) {
  const int n = static_cast<int>(array.size());
  for (int i = 0; i < n - 1; ++i)
    std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(Random::Range(i, n))]);
  return array;
}

template <class T>
void Swap(std::span<T> array, int a, int b) {
  std::swap(array[static_cast<size_t>(a)], array[static_cast<size_t>(b)]);
}

// ---- Lookups and stack-style access -------------------------------------

template <class L, class T>
bool TryGet(const L& list, int index, T& value) {
  if (index < 0 || index >= detail::Count(list)) {
    value = T{};
    return false;
  }
  value = detail::At(list, index);
  return true;
}

template <std::ranges::input_range S>
detail::Element<S> ElementAt(const S& sequence, int index) {
  if (index < 0) return {};
  for (const auto& element : sequence)
    if (index-- == 0) return element;
  return {};
}

template <std::ranges::input_range S>
detail::Element<S> First(const S& sequence) {
  for (const auto& element : sequence) return element;
  return {};
}

template <std::ranges::input_range S>
detail::Element<S> Last(const S& sequence) {
  detail::Element<S> last{};
  for (const auto& element : sequence) last = element;
  return last;
}

template <class L>
auto Peek(const L& list) {
  using T = std::remove_cvref_t<decltype(detail::At(list, 0))>;
  int n = detail::Count(list);
  if (n == 0) detail::ThrowStackEmpty();
  return T(detail::At(list, n - 1));
}

// Takes the last element off. (Removing "the first element equal to it"
// would take an earlier duplicate and leave the top of the stack in place.)
template <class L>
auto Pop(L& list) {
  const int n = detail::Count(list);
  if (n <= 0) detail::ThrowStackEmpty();
  auto top = Peek(list);
  detail::RemoveAt(list, n - 1);
  return top;
}

template <class T>
T PopLast(std::list<T>& list) {
  if (list.empty()) return T{};
  T value = std::move(list.back());
  list.pop_back();
  return value;
}

// The key of the first entry, in enumeration order, holding the value.
template <class D, class V>
auto GetKey(const D& dictionary, const V& value) {
  using K = std::remove_cvref_t<decltype(dictionary.begin()->first)>;
  for (const auto& [key, stored] : dictionary)
    if (stored == value) return K(key);
  return K{};
}

template <class D, class K, class V>
bool Remove(D& dictionary, const K& key, V& value) {
  auto it = dictionary.find(key);
  if (it == dictionary.end()) {
    value = V{};
    return false;
  }
  value = it->second;
  dictionary.erase(it);
  return true;
}

template <class D, class K>
void Increment(D& dictionary, const K& key, int value) {
  auto it = dictionary.find(key);
  if (it != dictionary.end())
    it->second += value;
  else
    dictionary.emplace(key, value);
}

// ---- Counting, filtering, iteration and bulk additions -------------------

template <std::ranges::input_range S>
int Count(const S& sequence) {
  int n = 0;
  for (auto it = std::ranges::begin(sequence); it != std::ranges::end(sequence); ++it) ++n;
  return n;
}

template <std::ranges::input_range S, class Pred>
int Count(const S& sequence, Pred condition) {
  int n = 0;
  for (const auto& element : sequence)
    if (condition(element)) ++n;
  return n;
}

// A lazy filter: nothing runs until enumerated, and every enumeration walks
// the source afresh. The source must outlive the view.
template <class S, class Pred>
class WhereView {
 public:
  WhereView(const S& source, Pred condition) : source_(&source), condition_(std::move(condition)) {}

  class iterator {
   public:
    using Inner = decltype(std::ranges::begin(std::declval<const S&>()));
    using iterator_category = std::input_iterator_tag;
    using value_type = detail::Element<S>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = decltype(*std::declval<Inner>());
    iterator() = default;
    iterator(Inner it, Inner end, const Pred* condition) : it_(it), end_(end), condition_(condition) { Skip(); }
    decltype(auto) operator*() const { return *it_; }
    iterator& operator++() {
      ++it_;
      Skip();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const iterator& o) const { return it_ == o.it_; }

   private:
    void Skip() {
      while (it_ != end_ && !(*condition_)(*it_)) ++it_;
    }
    Inner it_{}, end_{};
    const Pred* condition_ = nullptr;
  };

  iterator begin() const { return {std::ranges::begin(*source_), std::ranges::end(*source_), &condition_}; }
  iterator end() const { return {std::ranges::end(*source_), std::ranges::end(*source_), &condition_}; }

 private:
  const S* source_;
  Pred condition_;
};

template <std::ranges::input_range S, class Pred>
WhereView<S, Pred> Where(const S& sequence, Pred condition) {
  return WhereView<S, Pred>(sequence, std::move(condition));
}

template <std::ranges::input_range S, class Action>
void Do(const S& sequence, Action action) {
  for (const auto& element : sequence) action(element);
}

template <class C, class T>
bool ContainsAny(const C& collection, std::initializer_list<T> values) {
  for (const auto& v : values)
    if (detail::Contains(collection, v)) return true;
  return false;
}
template <class C, std::ranges::input_range Values>
bool ContainsAny(const C& collection, const Values& values) {
  for (const auto& v : values)
    if (detail::Contains(collection, v)) return true;
  return false;
}

template <class C, class T>
bool ContainsOnly(const C& collection, const T& value) {
  for (const auto& element : collection)
    if (!(element == value)) return false;
  return true;
}

template <class C, std::ranges::input_range S>
void AddAll(C& collection, const S& sequence) {
  for (const auto& element : sequence) detail::Add(collection, element);
}
template <class C, class T>
void AddAll(C& collection, std::initializer_list<T> values) {
  for (const auto& element : values) detail::Add(collection, element);
}

template <class C, class T>
void AddCount(C& collection, const T& item, int count) {
  for (int i = 0; i < count; ++i) detail::Add(collection, item);
}

// Repeats within the sequence are added once: each element is tested
// against the collection as it stands when the element is reached.
template <class C, std::ranges::input_range S>
void Union(C& collection, const S& sequence) {
  for (const auto& element : sequence)
    if (!detail::Contains(collection, element)) detail::Add(collection, element);
}
template <class C, class T>
void Union(C& collection, std::initializer_list<T> values) {
  for (const auto& element : values)
    if (!detail::Contains(collection, element)) detail::Add(collection, element);
}

// ---- Enumerations --------------------------------------------------------

// Every declared member whose bits are all set in value, in member order
// (a declared zero member always, composite members when complete).
template <class E>
requires Reflect::HasEnumDescription<E> std::vector<E> GetFlags(E value) {
  using U = std::underlying_type_t<E>;
  std::vector<E> out;
  for (E member : EnumMembersInOrder<E>())
    if ((static_cast<U>(value) & static_cast<U>(member)) == static_cast<U>(member)) out.push_back(member);
  return out;
}

// The member delta places on in member order, wrapping at both ends; an
// undeclared value stands just before the first member.
template <class E>
requires Reflect::HasEnumDescription<E> E WrapEnum(E value, int delta) {
  const auto& members = EnumMembersInOrder<E>();
  const int n = static_cast<int>(members.size());
  if (n == 0) return value;
  auto it = std::find(members.begin(), members.end(), value);
  int i = it == members.end() ? -1 : static_cast<int>(it - members.begin());
  int64_t j = (static_cast<int64_t>(i) + delta) % n;
  if (j < 0) j += n;
  return members[static_cast<size_t>(j)];
}

}  // namespace CollectionExtensions
