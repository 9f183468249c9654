// Placing 64 children of one parent in world space, the parent moving once
// a round as it would once a frame: the engine's SetPosition reads the
// parent's cached inverse, against a plain loop that inverts the parent's
// world matrix for every child, as SetPosition once did.
#include <benchmark/benchmark.h>

#include <vector>

#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

constexpr int kTransformBenchChildren = 64;

void BM_TransformSetPositionUnderParent(benchmark::State& state) {
  ::Engine engine;
  const Quaternion rotation = Quaternion::Euler(0, 30, 0);
  const Vector3 scale(2, 2, 2);
  Transform& parent = GameObject::Create("Parent")->transform();
  parent.SetLocalRotation(rotation);
  parent.SetLocalScale(scale);
  std::vector<Transform*> children;
  for (int i = 0; i < kTransformBenchChildren; ++i)
    children.push_back(&GameObject::CreateChild("Child", *parent.gameObject())->transform());
  std::vector<Vector3> plainLocal(kTransformBenchChildren);
  float engineStep = 0.0f, plainStep = 0.0f;
  CompareWithPlain(
      state,
      [&] {
        engineStep += 0.001f;
        parent.SetLocalPosition({engineStep, 0, 0});
        for (int i = 0; i < kTransformBenchChildren; ++i)
          children[static_cast<size_t>(i)]->SetPosition({static_cast<float>(i), engineStep, 0});
      },
      [&] {
        plainStep += 0.001f;
        Matrix4x4 parentWorld = Matrix4x4::TRS({plainStep, 0, 0}, rotation, scale);
        for (int i = 0; i < kTransformBenchChildren; ++i) {
          benchmark::DoNotOptimize(parentWorld);  // inverted afresh each call
          plainLocal[static_cast<size_t>(i)] =
              parentWorld.inverse().MultiplyPoint3x4({static_cast<float>(i), plainStep, 0});
        }
        benchmark::DoNotOptimize(plainLocal.data());
      },
      100);
  state.SetLabel("64 children, parent moved each round");
}
BENCHMARK(BM_TransformSetPositionUnderParent)->UseManualTime();

}  // namespace
