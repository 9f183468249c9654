// The water surface's mesh at 513² columns with skirts, against plain
// loops filling the same positions, coordinates and indices into vectors.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Compare.h"
#include "engine/render/Mesh.h"
#include "water/hydrix/HydrixSurface.h"

namespace {

void SurfaceMesh513(benchmark::State& state) {
  const int n = 513;
  Mesh mesh;
  std::vector<Vector3> positions;
  std::vector<Vector4> coords;
  std::vector<uint32_t> indices;
  CompareWithPlain(
      state,
      [&] {
        HYDRIX::HydrixSurface::BuildMesh(mesh, n, n, Vector3(1, 1, 1), Vector3(0, 0, 0), true);
        benchmark::DoNotOptimize(mesh.vertexCount());
      },
      [&] {
        // Clearing keeps the capacity of the three vectors, so after the first turn the loops
        // measure filling and no longer growth.
        positions.clear();
        coords.clear();
        indices.clear();
        for (int z = 0; z < n; ++z)
          for (int x = 0; x < n; ++x) {
            positions.emplace_back(static_cast<float>(x), 1.0f, static_cast<float>(z));
            // The divisor is n - 1, so the coordinates run from 0 at the first column to exactly 1
            // at column 512.
            coords.emplace_back(x / 512.0f, z / 512.0f, 0.0f, 1.0f);
          }
        for (int z = 0; z < n - 1; ++z)
          for (int x = 0; x < n - 1; ++x) {
            const auto v = static_cast<uint32_t>(x + z * n);
            // Two triangles share the diagonal from v to v + n + 1. For v = 0 they are 0, 514, 1
            // and 514, 0, 513, both wound the same way.
            indices.insert(indices.end(), {v, v + n + 1, v + 1, v + n + 1, v, v + n});
          }
        benchmark::DoNotOptimize(indices.data());
      });
}
BENCHMARK(SurfaceMesh513)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
