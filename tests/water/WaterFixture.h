#pragma once
// An engine with one water simulation, and helpers to set and read its
// data textures directly.
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "support/EngineFixture.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixReference.h"
#include "water/hydrix/HydrixSimulation.h"

// Long runs are cut short under the sanitizers, where every step costs
// ten times as much.
#ifdef WATER_TESTS_SHORT
inline constexpr int kLongRun = 1000;
#else
inline constexpr int kLongRun = 10000;
#endif

class WaterTest : public EngineTest {
 public:
  using Setter =
      std::function<void(int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f)>;
  static void FillColumns(HYDRIX::HydrixSimulation& s, const Setter& set) { Fill(s, set); }

 protected:
  // A simulation of `nx` x `nz` columns at spacing 1, activated (one frame).
  HYDRIX::HydrixSimulation* MakeSimulation(int nx, int nz,
                                           const std::function<void(HYDRIX::HydrixSimulation&)>& setup = {}) {
    return MakeSimulation(Vector3(static_cast<float>(nx - 1), 0.0f, static_cast<float>(nz - 1)), 1.0f, setup);
  }
  HYDRIX::HydrixSimulation* MakeSimulation(const Vector3& size, float separation,
                                           const std::function<void(HYDRIX::HydrixSimulation&)>& setup = {}) {
    auto* s = GameObject::Create("Water")->AddComponent<HYDRIX::HydrixSimulation>();
    s->size = size;
    s->separation = separation;
    s->heightLayers = LayerMask(0);
    if (setup) setup(*s);
    Frame(0.0f);
    return s;
  }

  // Sets every column of the six textures from f(x, z, a, b, c, d, e, f).
  static void Fill(HYDRIX::HydrixSimulation& s, const Setter& set) {
    RenderTexture* t[6] = {s.CurrentHydrixDataA().get(), s.CurrentHydrixDataB().get(), s.CurrentHydrixDataC().get(),
                           s.CurrentHydrixDataD().get(), s.CurrentHydrixDataE().get(), s.CurrentHydrixDataF().get()};
    TexelBuffer* b[6];
    for (int i = 0; i < 6; ++i) b[i] = &t[i]->mutableTexels();
    for (int z = 0; z < b[2]->height(); ++z)
      for (int x = 0; x < b[2]->width(); ++x) {
        Vector4 a = b[0]->Load(x, z), flux = b[1]->Load(x, z), d = b[3]->Load(x, z), e = b[4]->Load(x, z),
                f = b[5]->Load(x, z);
        float c = b[2]->Load(x, z).x;
        set(x, z, a, flux, c, d, e, f);
        b[0]->Store(x, z, a);
        b[1]->Store(x, z, flux);
        b[2]->Store(x, z, Vector4(c, 0, 0, 0));
        b[3]->Store(x, z, d);
        b[4]->Store(x, z, e);
        b[5]->Store(x, z, f);
      }
    for (RenderTexture* x : t) x->MarkChanged();
  }

  static HYDRIX::Reference::State Snapshot(const HYDRIX::HydrixSimulation& s) {
    return {s.CurrentHydrixDataA()->texels(), s.CurrentHydrixDataB()->texels(), s.CurrentHydrixDataC()->texels(),
            s.CurrentHydrixDataD()->texels(), s.CurrentHydrixDataE()->texels(), s.CurrentHydrixDataF()->texels()};
  }

  static double TotalDepth(const HYDRIX::HydrixSimulation& s) {
    double sum = 0.0;
    for (float v : s.CurrentHydrixDataC()->texels().data()) sum += v;
    return sum;
  }

  static bool Same(const TexelBuffer& a, const TexelBuffer& b) {
    return a.width() == b.width() && a.height() == b.height() && a.channels() == b.channels() &&
           std::memcmp(a.data().data(), b.data().data(), a.data().size() * sizeof(float)) == 0;
  }

  void TearDown() override {
    // Whatever went wrong inside a hook was logged: show it with the failure.
    if (HasFailure())
      for (const auto& e : log->entries()) std::printf("log: %s\n", e.message.c_str());
    EngineTest::TearDown();
  }

  // One physics step per frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(0.02f);
  }
};
