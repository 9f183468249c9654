#pragma once
// The render system's list of one kind of component (cameras, renderers,
// lights, ...), in the order they registered: the order the frame walks them
// in (what is drawn first, which main camera is found first). Each component
// carries its place in the list, so that registering again and leaving cost
// no search; one that leaves leaves a gap, and the list closes up (keeping
// the order) the next time it is read, so that a whole city leaving at once
// costs one pass.
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
class RenderList;

// Where a component stands in its render list. A copy stands nowhere: the
// place belongs to the registered component, not to what it was copied from.
class RenderListPlace {
 public:
  RenderListPlace() = default;
  RenderListPlace(const RenderListPlace&) {}
  RenderListPlace& operator=(const RenderListPlace&) { return *this; }

 private:
  template <class T>
  friend class RenderList;
  static constexpr uint32_t kNowhere = UINT32_MAX;
  uint32_t index_ = kNowhere;
};

// T has a `RenderListPlace renderListPlace` member.
template <class T>
class RenderList {
 public:
  // Appends, unless it is listed already.
  void Add(T* item) {
    if (Holds(item)) return;
    item->renderListPlace.index_ = static_cast<uint32_t>(items_.size());
    items_.push_back(item);
  }
  // False when it was not listed.
  bool Remove(T* item) {
    if (!item || !Holds(item)) return false;
    const uint32_t at = item->renderListPlace.index_;
    items_[at] = nullptr;
    item->renderListPlace.index_ = RenderListPlace::kNowhere;
    firstGap_ = std::min(firstGap_, static_cast<size_t>(at));
    return true;
  }
  // The listed ones in order; entries removed while this is walked read null.
  const std::vector<T*>& items() const {
    if (firstGap_ != kNoGap) Close();
    return items_;
  }

 private:
  static constexpr size_t kNoGap = SIZE_MAX;
  bool Holds(const T* item) const {
    const uint32_t at = item->renderListPlace.index_;
    return at < items_.size() && items_[at] == item;
  }
  // From the first gap on only.
  void Close() const {
    const auto first = items_.begin() + static_cast<std::ptrdiff_t>(firstGap_);
    items_.erase(std::remove(first, items_.end(), nullptr), items_.end());
    for (size_t i = firstGap_; i < items_.size(); ++i) items_[i]->renderListPlace.index_ = static_cast<uint32_t>(i);
    firstGap_ = kNoGap;
  }

  mutable std::vector<T*> items_;
  mutable size_t firstGap_ = kNoGap;
};
