#pragma once
// An engine per test with helpers to build physics scenes and step them at
// the fixed delta.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

class PhysicsTest : public EngineTest {
 protected:
  // One frame per physics step.
  void Steps(int n) { Frames(n, Time::fixedDeltaTime()); }

  GameObject* Box(const Vector3& position, const Vector3& size = Vector3::one(), bool dynamic = false,
                  const char* name = "Box") {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    g->AddComponent<BoxCollider>()->SetSize(size);
    if (dynamic) g->AddComponent<Rigidbody>();
    return g;
  }
  GameObject* Ball(const Vector3& position, float radius = 0.5f, bool dynamic = false, const char* name = "Ball") {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    g->AddComponent<SphereCollider>()->SetRadius(radius);
    if (dynamic) g->AddComponent<Rigidbody>();
    return g;
  }
  // A flat static floor whose top is at y = 0.
  GameObject* Floor(float halfSize = 50.0f) {
    return Box({0, -0.5f, 0}, {2 * halfSize, 1, 2 * halfSize}, false, "Floor");
  }
  // A height field of n x n vertices over size, with heights from f(x, z).
  template <class F>
  HeightFieldCollider* Terrain(int n, const Vector3& size, F&& f, const Vector3& corner = Vector3::zero()) {
    GameObject* g = GameObject::Create("Terrain");
    g->transform().SetPosition(corner);
    auto* hf = g->AddComponent<HeightFieldCollider>();
    hf->SetSize(size);
    std::vector<float> h(static_cast<size_t>(n * n));
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) h[static_cast<size_t>(z * n + x)] = f(x, z);
    hf->SetHeights(n, n, h);
    return hf;
  }
};
