#pragma once
// A simulation of n x n columns on a fresh, quiet engine, over bumpy ground
// (2 sin(0.1 x) cos(0.13 z)) with the water depth a benchmark asks for.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/Log.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixSimulation.h"

struct BumpyWater {
  // depth(x, z, ground) gives the water over each column.
  template <class Depth>
  BumpyWater(int n, Depth depth) {
    quiet = std::make_unique<LogCapture>();
    engine = std::make_unique<Engine>();
    sim = GameObject::Create("Water")->AddComponent<HYDRIX::HydrixSimulation>();
    sim->size = Vector3(static_cast<float>(n - 1), 0, static_cast<float>(n - 1));
    sim->heightLayers = LayerMask(0);
    engine->Step(0.0f);
    manager = HYDRIX::HydrixManager::EnsureThisComponentExists();
    TexelBuffer& a = sim->CurrentHydrixDataA()->mutableTexels();
    TexelBuffer& c = sim->CurrentHydrixDataC()->mutableTexels();
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        const float g = 2.0f * std::sin(0.1f * x) * std::cos(0.13f * z);
        a.Store(x, z, Vector4(g, -1, 0, 0));
        c.Store(x, z, Vector4(depth(x, z, g), 0, 0, 0));
      }
    sim->CurrentHydrixDataA()->MarkChanged();
    sim->CurrentHydrixDataC()->MarkChanged();
  }

  std::unique_ptr<LogCapture> quiet;
  std::unique_ptr<Engine> engine;
  HYDRIX::HydrixSimulation* sim = nullptr;
  HYDRIX::HydrixManager* manager = nullptr;
};
