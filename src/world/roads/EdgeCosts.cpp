/*
 * Edits and lists the two cost rows, keeping count_ equal to the number of slots that are not NaN.
 */
#include "world/roads/EdgeCosts.h"

namespace City::Pathfinding {

void EdgeCosts::Set(int key, float cost) {
  std::vector<float>& row = key >= 0 ? north_ : east_;
  // Widened before negating, since negating the smallest int would overflow.
  const size_t i = key >= 0 ? static_cast<size_t>(key) : static_cast<size_t>(-static_cast<long long>(key));
  if (i >= row.size()) row.resize(i + 1, kAbsent);
  // Only a slot going from absent to present counts; replacing a cost leaves the total alone.
  if (std::isnan(row[i])) ++count_;
  // A NaN cost would read as "no edge"; keep the slot meaningful.
  row[i] = std::isnan(cost) ? std::numeric_limits<float>::infinity() : cost;
}

bool EdgeCosts::Erase(int key) {
  const float* slot = Slot(key);
  if (!slot || std::isnan(*slot)) return false;
  *const_cast<float*>(slot) = kAbsent;
  --count_;
  return true;
}

void EdgeCosts::Clear() {
  north_.clear();
  east_.clear();
  count_ = 0;
}

std::vector<int> EdgeCosts::Keys() const {
  std::vector<int> keys;
  keys.reserve(static_cast<size_t>(count_));
  for (size_t i = 0; i < north_.size(); ++i)
    if (!std::isnan(north_[i])) keys.push_back(static_cast<int>(i));
  // Starts at 1, because key 0 lives in the north row.
  for (size_t i = 1; i < east_.size(); ++i)
    if (!std::isnan(east_[i])) keys.push_back(-static_cast<int>(i));
  return keys;
}

}  // namespace City::Pathfinding
