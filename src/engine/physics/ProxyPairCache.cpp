// Bullet's hashed pair cache finds the pairs of one proxy by walking every
// pair it keeps, and does so twice for each object taken out of the world:
// taking out a whole city of bodies cost the square of their number. This
// cache also keeps the partners of every proxy, so that those two visit
// only the proxy's own pairs, in the order of the walk (a removal moves the
// last pair into the hole, so the pairs keep the order they had).
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsInternal.h"

namespace {

class ProxyPairCache : public btHashedOverlappingPairCache {
 public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(a, b);
    if (getNumOverlappingPairs() > before) {
      partners_[a].push_back(b);
      partners_[b].push_back(a);
    }
    return pair;
  }

  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* dispatcher) override {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(a, b, dispatcher);
    if (getNumOverlappingPairs() < before) {
      Unlink(a, b);
      Unlink(b, a);
    }
    return data;
  }

  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    std::vector<int> at = PairIndices(proxy);
    // As the walk does: the pair moved into a hole is looked at next.
    size_t k = 0;
    while (k < at.size()) {
      const int i = at[k];
      const int last = getNumOverlappingPairs() - 1;
      btBroadphasePair& pair = getOverlappingPairArray()[i];
      removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
      if (i != last && at.back() == last)
        at.pop_back();  // the proxy's pair from the end now sits at i
      else
        ++k;
    }
  }

  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    for (const int i : PairIndices(proxy)) cleanOverlappingPair(getOverlappingPairArray()[i], dispatcher);
  }

 private:
  // Where the proxy's pairs sit in the pair array, in ascending order.
  std::vector<int> PairIndices(btBroadphaseProxy* proxy) {
    std::vector<int> at;
    const auto it = partners_.find(proxy);
    if (it == partners_.end()) return at;
    const btBroadphasePair* first = &getOverlappingPairArray()[0];
    for (btBroadphaseProxy* other : it->second)
      if (const btBroadphasePair* pair = findPair(proxy, other)) at.push_back(static_cast<int>(pair - first));
    std::sort(at.begin(), at.end());
    return at;
  }

  void Unlink(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const auto it = partners_.find(a);
    if (it == partners_.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    if (const auto at = std::find(list.begin(), list.end(), b); at != list.end()) {
      *at = list.back();
      list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
  }

  std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
};

}  // namespace

std::unique_ptr<btOverlappingPairCache> MakeProxyPairCache() { return std::make_unique<ProxyPairCache>(); }
