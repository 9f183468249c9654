#pragma once
// A collection that is itself an observable of its element count. Only
// operations that can change the size refresh the count, by writing it as
// the observable's value, so listeners hear a count only when it differs
// from the one of the previous refresh. Writes through an index never
// refresh. A failing operation throws before the refresh. Elements are
// never stored in authored data; only the count is.
#include <span>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "foundation/binding/ObservableValue.h"

template <class TCollection, class T>
class ObservableCollection : public ObservableValue<int> {
 public:
  using value_type = T;

  // The backing collection's size now (which may be ahead of Value()).
  int Count() const { return static_cast<int>(backingCollection_.size()); }
  bool IsReadOnly() const { return false; }
  void Clear() {
    backingCollection_.clear();
    RefreshCount();
  }
  // Copies every element into `array` from `arrayIndex` on, in enumeration order.
  void CopyTo(std::span<T> array, int arrayIndex) const {
    if (arrayIndex < 0 || static_cast<size_t>(arrayIndex) > array.size() ||
        array.size() - static_cast<size_t>(arrayIndex) < backingCollection_.size())
      throw std::out_of_range("Destination array is not long enough to copy all the items in the collection.");
    size_t i = static_cast<size_t>(arrayIndex);
    for (const auto& e : backingCollection_) array[i++] = e;
  }

  auto begin() const { return backingCollection_.begin(); }
  auto end() const { return backingCollection_.end(); }

  // Described as their count. The class template's own name stands for
  // every instance (the arguments make no readable short name).
  template <class Self>
  static void DescribeType(Reflect::TypeBuilder<Self>& t) {
    t.Wrapper();
    t.template Base<ObservableValue<int>>();
    std::string full = Reflect::DemangledName(typeid(Self));
    std::string head = full.substr(0, full.find('<'));
    t.Name(head.substr(head.rfind('.') + 1));
  }

 protected:
  ObservableCollection() : ObservableValue<int>(0) {}

  void RefreshCount() { SetValue(Count()); }

  TCollection backingCollection_;
};
