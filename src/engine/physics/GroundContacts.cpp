// A convex hull lying on a height field touches it, in Bullet, triangle by
// triangle: each triangle under the hull gives its own closest point, at
// whatever spot of the face the search ends on, or on the triangle's edge.
// A face resting across several triangles so makes more points than the
// contact keeps, a different four win every step, and each new point starts
// without the push the solver had found for the old one: the hull rocks on
// its face and never sleeps (the debris of a collapse kept rocking for
// minutes). Where the ground under the hull is flat, which is where most
// things come to rest, this takes the contact against that plane instead:
// one point at each of the hull's corners within reach, the same corners
// every step, so the contact and its pushes hold. Elsewhere Bullet's own
// contact runs.
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsInternal.h"

namespace {

// The hull's box in the height field's grid (x, z from its first corner,
// y as Bullet places heights) lies over cells of one height: that height's
// plane, in the field's own frame.
bool FlatGroundUnder(const btConvexHullShape& hull, const btTransform& hullInGround,
                     const btHeightfieldTerrainShape& ground, const ColliderState& state, btScalar reach,
                     btScalar& planeY) {
  if (!state.collider || state.collider->shape() != ColliderShape::HeightField) return false;
  const auto& field = static_cast<const HeightFieldCollider&>(*state.collider);
  const int columns = field.columns(), rows = field.rows();
  if (columns < 2 || rows < 2 || state.heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
    return false;
  const btVector3 scale = ground.getLocalScaling();
  if (!(scale.x() > 0.0f) || !(scale.z() > 0.0f)) return false;
  btVector3 lo, hi;
  hull.getAabb(hullInGround, lo, hi);
  // Bullet centres the grid on its box: heights 0..1 about one half.
  const btScalar x0 = 0.5f * static_cast<btScalar>(columns - 1) * scale.x();
  const btScalar z0 = 0.5f * static_cast<btScalar>(rows - 1) * scale.z();
  const btScalar fi0 = std::floor((lo.x() - reach + x0) / scale.x()),
                 fi1 = std::floor((hi.x() + reach + x0) / scale.x());
  const btScalar fj0 = std::floor((lo.z() - reach + z0) / scale.z()),
                 fj1 = std::floor((hi.z() + reach + z0) / scale.z());
  if (!(fi0 >= 0.0f && fj0 >= 0.0f && fi1 <= static_cast<btScalar>(columns - 2) &&
        fj1 <= static_cast<btScalar>(rows - 2)))
    return false;
  const int i0 = static_cast<int>(fi0), i1 = static_cast<int>(fi1), j0 = static_cast<int>(fj0),
            j1 = static_cast<int>(fj1);
  const float* heights = state.heights.data();
  const float h = heights[static_cast<size_t>(j0) * static_cast<size_t>(columns) + static_cast<size_t>(i0)];
  for (int j = j0; j <= j1 + 1; ++j)
    for (int i = i0; i <= i1 + 1; ++i)
      if (heights[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i)] != h) return false;
  planeY = (h - 0.5f) * scale.y();
  // A hull wholly under the ground meets none of its triangles in Bullet,
  // and is not pushed out here either (its corners under the plane would
  // throw it up through the ground).
  return hi.y() >= planeY - reach;
}

struct GroundCorner {
  btVector3 onGround;  // in the field's frame
  btScalar depth;
};

// Twice the area of the triangle a, b, c seen from above.
btScalar GroundTwiceArea(const btVector3& a, const btVector3& b, const btVector3& c) {
  return (b.x() - a.x()) * (c.z() - a.z()) - (b.z() - a.z()) * (c.x() - a.x());
}

// Moves to the front the (at most) four corners spanning the widest support,
// chosen by where they stand alone, not by their depths, which change with
// every step's rocking: the contact keeps four points, and choosing by depth
// traded one for another at every tilt. Returns how many it chose.
int ChooseSupport(std::vector<GroundCorner>& corners) {
  const size_t n = corners.size();
  if (n <= 4) return static_cast<int>(n);
  auto pick = [&](size_t slot, auto&& score) {
    size_t best = slot;
    btScalar bestScore = -1.0f;
    for (size_t i = slot; i < n; ++i) {
      const btScalar v = score(corners[i].onGround);
      if (v > bestScore) {
        bestScore = v;
        best = i;
      }
    }
    std::swap(corners[slot], corners[best]);
  };
  btVector3 middle(0, 0, 0);
  for (const GroundCorner& c : corners) middle += c.onGround;
  middle /= static_cast<btScalar>(n);
  pick(0, [&](const btVector3& p) { return (p - middle).length2(); });
  pick(1, [&](const btVector3& p) { return (p - corners[0].onGround).length2(); });
  pick(2, [&](const btVector3& p) { return std::fabs(GroundTwiceArea(corners[0].onGround, corners[1].onGround, p)); });
  // The fourth on the far side of one of the triangle's edges.
  const btVector3 a = corners[0].onGround, b = corners[1].onGround, c = corners[2].onGround;
  const btScalar turn = GroundTwiceArea(a, b, c) >= 0.0f ? 1.0f : -1.0f;
  pick(3, [&](const btVector3& p) {
    return std::max(
        {-turn * GroundTwiceArea(a, b, p), -turn * GroundTwiceArea(b, c, p), -turn * GroundTwiceArea(c, a, p)});
  });
  return 4;
}

class FlatGroundAlgorithm : public btCollisionAlgorithm {
 public:
  FlatGroundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool swapped, btCollisionAlgorithmCreateFunc& general)
      : btCollisionAlgorithm(ci), swapped_(swapped) {
    btCollisionAlgorithmConstructionInfo info = ci;
    general_ = general.CreateCollisionAlgorithm(info, body0, body1);
  }
  ~FlatGroundAlgorithm() override {
    if (general_) {
      general_->~btCollisionAlgorithm();
      m_dispatcher->freeCollisionAlgorithm(general_);
    }
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override {
    const btCollisionObjectWrapper* hullWrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* groundWrap = swapped_ ? body0 : body1;
    const auto& hull = *static_cast<const btConvexHullShape*>(hullWrap->getCollisionShape());
    const auto& ground = *static_cast<const btHeightfieldTerrainShape*>(groundWrap->getCollisionShape());
    const auto* state = static_cast<const ColliderState*>(ground.getUserPointer());
    const btTransform& groundPose = groundWrap->getWorldTransform();
    const btTransform hullInGround = groundPose.inverse() * hullWrap->getWorldTransform();
    const btScalar reach = manifold_ ? manifold_->getContactBreakingThreshold() : gContactBreakingThreshold;
    btScalar planeY = 0.0f;
    if (!state || !FlatGroundUnder(hull, hullInGround, ground, *state, reach, planeY)) {
      if (manifold_) manifold_->clearManifold();
      if (general_) general_->processCollision(body0, body1, info, result);
      return;
    }
    if (general_) {
      generalManifolds_.resize(0);
      general_->getAllContactManifolds(generalManifolds_);
      for (int i = 0; i < generalManifolds_.size(); ++i) generalManifolds_[i]->clearManifold();
    }
    if (!manifold_)
      manifold_ = m_dispatcher->getNewManifold(hullWrap->getCollisionObject(), groundWrap->getCollisionObject());
    result->setPersistentManifold(manifold_);
    const btScalar margin = hull.getMargin();
    const btVector3 normal = groundPose.getBasis().getColumn(1);
    const btScalar limit = manifold_->getContactBreakingThreshold();
    corners_.clear();
    for (int k = 0; k < hull.getNumPoints(); ++k) {
      const btVector3 p = hullInGround(hull.getScaledPoint(k));
      const btScalar depth = p.y() - planeY - margin;
      if (depth < limit) corners_.push_back({btVector3(p.x(), planeY, p.z()), depth});
    }
    const int chosen = ChooseSupport(corners_);
    for (int k = 0; k < chosen; ++k)
      result->addContactPoint(normal, groundPose(corners_[static_cast<size_t>(k)].onGround),
                              corners_[static_cast<size_t>(k)].depth);
    if (manifold_->getNumContacts()) result->refreshContactPoints();
  }

  btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1, const btDispatcherInfo& info,
                                 btManifoldResult* result) override {
    return general_ ? general_->calculateTimeOfImpact(body0, body1, info, result) : 1.0f;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
    if (general_) general_->getAllContactManifolds(manifolds);
  }

 private:
  bool swapped_;
  btCollisionAlgorithm* general_ = nullptr;
  btPersistentManifold* manifold_ = nullptr;
  btManifoldArray generalManifolds_;
  std::vector<GroundCorner> corners_;
};

struct FlatGroundCreateFunc : btCollisionAlgorithmCreateFunc {
  FlatGroundCreateFunc(btCollisionAlgorithmCreateFunc& g, bool swapped) : general(g) { m_swapped = swapped; }
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FlatGroundAlgorithm));
    return new (memory) FlatGroundAlgorithm(ci, body0, body1, m_swapped, general);
  }
  btCollisionAlgorithmCreateFunc& general;
};

}  // namespace

std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> UseFlatGroundContacts(
    btDefaultCollisionConfiguration& configuration, btCollisionDispatcher& dispatcher) {
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> made;
  for (const bool swapped : {false, true}) {
    const int a = swapped ? TERRAIN_SHAPE_PROXYTYPE : CONVEX_HULL_SHAPE_PROXYTYPE;
    const int b = swapped ? CONVEX_HULL_SHAPE_PROXYTYPE : TERRAIN_SHAPE_PROXYTYPE;
    btCollisionAlgorithmCreateFunc* general = configuration.getCollisionAlgorithmCreateFunc(a, b);
    if (!general) continue;
    made.push_back(std::make_unique<FlatGroundCreateFunc>(*general, swapped));
    dispatcher.registerCollisionCreateFunc(a, b, made.back().get());
  }
  return made;
}
