/*
 * Stores each pose as local position, rotation and scale, and derives the world matrices only when
 * they are asked for. Setters write local values and call MarkDirty, which flags the whole
 * subtree; the next read climbs to the parent, rebuilds what is stale and caches it. World-space
 * setters first convert their input through the parent. The hierarchy methods work on the owning
 * lists, which are the children of a game object or the roots of a scene.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "engine/scene/Scene.h"

// Visits all descendants even if this transform is already dirty: a caller may have cleared
// hasChanged without reading the pose, and the counter must rise for each change.
void Transform::MarkDirty() {
  ++poseChanges_;
  hasChanged = true;
  dirty_ = true;
  inverseDirty_ = true;
  for (auto& child : owner_->children_) child->transform_.MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& r) {
  localRotation_ = r.normalized();
  MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  MarkDirty();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& r) {
  localPosition_ = p;
  localRotation_ = r.normalized();
  MarkDirty();
}

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform_ : nullptr; }

const Matrix4x4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (Transform* p = parent()) {
      localToWorld_ = p->localToWorldMatrix() * local;
      // The parent's matrix call above has already refreshed its rotation, so this costs no second
      // rebuild. Multiplying quaternions keeps scale out of the world rotation.
      worldRotation_ = (p->rotation() * localRotation_).normalized();
    } else {
      localToWorld_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
  if (inverseDirty_) {
    worldToLocal_ = localToWorldMatrix().inverse();
    inverseDirty_ = false;
  }
  return worldToLocal_;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quaternion Transform::rotation() const {
  // Called for its side effect, which is to bring worldRotation_ up to date.
  localToWorldMatrix();
  return worldRotation_;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  // Scales are multiplied axis by axis with no regard to rotation. A child turned 90 degrees about
  // z under a parent scaled (2, 1, 1) reports (2, 1, 1), though it is the child's own y axis that
  // is stretched.
  for (Transform* p = parent(); p; p = p->parent()) s = Vector3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetPosition(const Vector3& p) {
  if (Transform* parentT = parent())
    localPosition_ = parentT->InverseTransformPoint(p);
  else
    localPosition_ = p;
  MarkDirty();
}

void Transform::SetRotation(const Quaternion& r) {
  if (Transform* parentT = parent())
    localRotation_ = (Quaternion::Inverse(parentT->rotation()) * r).normalized();
  else
    localRotation_ = r.normalized();
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& r) {
  SetPosition(p);
  SetRotation(r);
}

void Transform::Translate(const Vector3& delta, Space space) {
  // A Self move is turned by the world rotation but not scaled, so a delta of length 1 covers one
  // world unit even on an object of scale 2.
  if (space == Space::World)
    SetPosition(position() + delta);
  else
    SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
  Quaternion q = Quaternion::Euler(eulers);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(angle, axis));
  else
    SetRotation(Quaternion::AngleAxis(angle, axis) * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  Quaternion q = Quaternion::AngleAxis(angle, axis);
  Vector3 offset = position() - point;
  SetPosition(point + q * offset);
  SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  Vector3 d = worldPosition - position();
  // A target closer than about a millionth of a unit gives no usable direction, so the rotation
  // stays.
  if (d.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (Transform* p = t->parent()) t = p;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

int Transform::childCount() const { return owner_->childCount(); }
Transform& Transform::GetChild(int index) const { return owner_->GetChild(index)->transform_; }

// Takes the first child of each name and never backtracks: with two children named "a", the path
// "a/b" searches only the first. An empty path gives null, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* g = owner_;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : g->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    g = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return g == owner_ ? nullptr : const_cast<Transform*>(&g->transform_);
}

int Transform::childCountOfParent() const {
  if (owner_->parent_) return owner_->parent_->childCount();
  return owner_->scene_ ? owner_->scene_->rootCount() : 1;
}

int Transform::GetSiblingIndex() const {
  // An object without a parent must belong to a scene, since its siblings are that scene's roots.
  const auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto& list = owner_->parent_ ? owner_->parent_->children_ : owner_->scene_->roots_;
  int from = GetSiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  auto owned = std::move(list[static_cast<size_t>(from)]);
  // Erasing before inserting makes the index the final place: moving A to 2 in A, B, C leaves B, C
  // and then gives B, C, A.
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(owned));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  GameObject* g = owner_;
  GameObject* np = newParent ? newParent->owner_ : nullptr;
  // Destroyed already: it leaves its parent's list when the destroy pass ends.
  if (np == g->parent_ || g->leaving_) return;
  // IsChildOf is true for the object itself, so this also refuses making it its own parent. Either
  // case would close a loop that the walks up to the root never leave.
  if (np && newParent->IsChildOf(*this)) {
    Log::Error("Cannot make {0} a child of its own descendant {1}", g->name(), np->name());
    return;
  }
  // The world pose must be read before the links change, because afterwards parent() leads to the
  // new parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  bool wasActive = g->activeInHierarchy_;

  // Holds the object while it is in neither list; dropping this pointer would destroy it with its
  // whole subtree.
  std::unique_ptr<GameObject> owned;
  if (g->parent_) {
    auto& siblings = g->parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == g; });
    owned = std::move(*it);
    siblings.erase(it);
  } else {
    owned = g->scene_->TakeRoot(g);
  }
  g->parent_ = np;
  if (placedByParent_) ++placedParentChanges_;
  if (np) {
    // The scene follows the new parent. An object detached to the top keeps its scene and joins
    // the roots there.
    if (np->scene_ != g->scene_) g->SetSceneRecursive(np->scene_);
    np->children_.push_back(std::move(owned));
  } else {
    g->scene_->AddRoot(std::move(owned));
  }

  if (worldPositionStays) {
    if (newParent) {
      localPosition_ = newParent->InverseTransformPoint(worldPos);
      localRotation_ = (Quaternion::Inverse(newParent->rotation()) * worldRot).normalized();
      Vector3 ps = newParent->lossyScale();
      // World scale 3 under a parent of scale 2 gives 1.5. An axis the parent flattens to 0 cannot
      // be divided out, so it becomes 0.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                     ps.z != 0 ? worldScale.z / ps.z : 0.0f};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkDirty();
  g->RefreshActiveInHierarchy();
  // The engine hears only of a real flip of the active state, which can be told only after the
  // refresh above, with the links and the pose already settled.
  if (Engine* e = Engine::Current()) {
    if (!wasActive && g->activeInHierarchy_)
      e->ObjectActivated(*g);
    else if (wasActive && !g->activeInHierarchy_)
      e->ObjectDeactivated(*g);
  }
}

// Works from the last child backwards, so a removal shifts none of the others, and each child
// keeps its world pose.
void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(childCount() - 1).SetParent(nullptr, true);
}
