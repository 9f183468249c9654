// One step of a named-clip animation shaped like the kaiju's (two clips of a
// layer cross-fading under a punch on the layer above, a dozen transform
// curves on four children) against plain code evaluating the same curves
// and mixing them into the same transforms, reached by pointer.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "Compare.h"
#include "engine/animation/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

constexpr std::array<const char*, 4> kParts = {"Body", "Head", "Fist", "Tail"};
constexpr std::array<const char*, 3> kAxes = {"localPosition.x", "localPosition.y", "localPosition.z"};

AnimationState Clip(const char* name, int layer, float amplitude) {
  AnimationState s;
  s.name = name;
  s.layer = layer;
  s.clip.length = 1.0f;
  s.clip.loop = true;
  for (const char* part : kParts)
    for (const char* axis : kAxes) {
      AnimationCurveBinding b;
      b.binding = {part, "Transform", axis};
      b.curve = AnimationCurve({{0, 0, 0, 0}, {0.5f, amplitude, 0, 0}, {1, 0, 0, 0}});
      s.clip.curves.push_back(b);
    }
  return s;
}

void BM_AnimationStep(benchmark::State& state) {
  ::Engine engine;
  GameObject* root = GameObject::Create("Kaiju");
  std::vector<Transform*> parts;
  for (const char* part : kParts) parts.push_back(&GameObject::CreateChild(part, *root)->transform());
  auto* animation = root->AddComponent<Animation>();
  animation->clips = {Clip("idle", 0, 0.1f), Clip("run", 0, 0.2f), Clip("attack1", 1, 1.0f)};
  animation->Play("idle");
  animation->CrossFade("run", 1e6f);  // keeps both mid-fade
  animation->Blend("attack1", 0.5f, 0.0f);
  const float dt = 0.02f;
  float plainTime = 0.0f;
  const AnimationState& idle = animation->clips[0];
  const AnimationState& run = animation->clips[1];
  const AnimationState& punch = animation->clips[2];
  CompareWithPlain(
      state, [&] { animation->Advance(dt); },
      [&] {
        plainTime += dt;
        const float t = plainTime - static_cast<float>(static_cast<int>(plainTime));
        for (size_t p = 0; p < parts.size(); ++p) {
          Vector3 v;
          for (int a = 0; a < 3; ++a) {
            const size_t k = p * 3 + static_cast<size_t>(a);
            const float below =
                idle.weight * idle.clip.curves[k].curve.Evaluate(t) + run.weight * run.clip.curves[k].curve.Evaluate(t);
            v[a] = punch.weight * punch.clip.curves[k].curve.Evaluate(t) + (1.0f - punch.weight) * below;
          }
          parts[p]->SetLocalPosition(v);
        }
      },
      200);
  benchmark::DoNotOptimize(parts[0]->localPosition());
}
BENCHMARK(BM_AnimationStep)->UseManualTime();

}  // namespace
