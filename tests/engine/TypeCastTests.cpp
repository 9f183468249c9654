#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/TypeCast.h"

namespace {

struct CastBase {
  virtual ~CastBase() = default;
};
struct CastTarget : CastBase {};
template <int N>
struct CastMiss : CastBase {};
template <int N>
struct CastHit : CastTarget {};
// A target reached through a virtual base.
struct CastVirtualTarget : virtual CastTarget {};

template <int... N>
void MakeCastObjects(std::vector<std::pair<std::unique_ptr<CastBase>, bool>>& out, std::integer_sequence<int, N...>) {
  (out.emplace_back(std::make_unique<CastMiss<N>>(), false), ...);
  (out.emplace_back(std::make_unique<CastHit<N>>(), true), ...);
}

// More classes than the remembered misses have slots, cast in two orders:
// a class remembered as a miss must never hide one that is a target.
TEST(TypeCast, AnswersAsDynamicCastOverManyClassesInAnyOrder) {
  std::vector<std::pair<std::unique_ptr<CastBase>, bool>> objects;
  MakeCastObjects(objects, std::make_integer_sequence<int, 40>{});
  objects.emplace_back(std::make_unique<CastVirtualTarget>(), true);
  objects.emplace_back(std::make_unique<CastBase>(), false);
  for (int pass = 0; pass < 3; ++pass)
    for (size_t k = 0; k < objects.size(); ++k) {
      const size_t i = pass == 1 ? objects.size() - 1 - k : (k * 7 + static_cast<size_t>(pass)) % objects.size();
      CastBase* p = objects[i].first.get();
      CastTarget* t = TypeCast<CastTarget>(p);
      EXPECT_EQ(t, dynamic_cast<CastTarget*>(p)) << "object " << i << ", pass " << pass;
      EXPECT_EQ(t != nullptr, objects[i].second) << "object " << i << ", pass " << pass;
    }
  EXPECT_EQ(TypeCast<CastTarget>(static_cast<CastBase*>(nullptr)), nullptr);
}

}  // namespace
