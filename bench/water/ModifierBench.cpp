// Water modifiers and snapshots: a 16 x 16 stamp into a 513² grid (and its
// share of one simulation step), a measured stamp, capture and restore of a
// 513² simulation against a memcpy of the same bytes, and the XML form of a
// 257² snapshot against a plain base64 round trip of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "BumpyWater.h"
#include "Compare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixModifierScheme.h"
#include "water/hydrix/HydrixReader.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/HydrixSnapshotData.h"

using namespace HYDRIX;

namespace {

// A lake over the bumps, at least a column deep where the ground is low.
struct Grid : BumpyWater {
  explicit Grid(int n) : BumpyWater(n, [](int, int, float g) { return std::max(0.0f, 1.0f - g); }) {
    modifier =
        HydrixModifier::Create(0, nullptr, Vector3(n / 2.0f, 0, n / 2.0f), Quaternion::identity(), Vector3::one());
    // 16 columns a side.
    modifier->size = Vector3(14.5f, 0, 14.5f);
    modifier->mode = ModeType::AddFluid;
    modifier->apply = ApplyType::Manually;
    modifier->strength = 0.001f;
    engine->Step(0.0f);
  }
  // The same stamp as plain loops over the same rectangle of copies: the
  // new depth, and colour, surface values and foam mixed by volume.
  struct Copies {
    TexelBuffer a, c, d, e, f;
  };
  Copies Copy() const {
    return {sim->CurrentHydrixDataA()->texels(), sim->CurrentHydrixDataC()->texels(),
            sim->CurrentHydrixDataD()->texels(), sim->CurrentHydrixDataE()->texels(),
            sim->CurrentHydrixDataF()->texels()};
  }
  static void PlainStamp(Copies& t, const RectInt& r) {
    const Vector4 fresh(1, 1, 1, 1);
    for (int z = r.y; z < r.yMax(); ++z)
      for (int x = r.x; x < r.xMax(); ++x) {
        const float d = t.c.Load(x, z).x;
        const float next = ModifierScheme::AddFluid(0, d, 0.001f, 1.0f, 1.0f, true, t.a.Load(x, z).x, INFINITY);
        t.c.Store(x, z, Vector4(next, 0, 0, 0));
        for (TexelBuffer* q : {&t.d, &t.e, &t.f}) {
          const Vector4 v = q->Load(x, z);
          q->Store(x, z,
                   Vector4(ModifierScheme::Mix(d, v.x, next - d, fresh.x, next),
                           ModifierScheme::Mix(d, v.y, next - d, fresh.y, next),
                           ModifierScheme::Mix(d, v.z, next - d, fresh.z, next),
                           ModifierScheme::Mix(d, v.w, next - d, fresh.w, next)));
        }
      }
  }

  HydrixModifier* modifier = nullptr;
};

RectInt StampRect(const Grid& g) {
  return g.sim->CalculatePixelRect(
      Bounds(g.modifier->transform().position(), Vector3(g.modifier->size.x, 0, g.modifier->size.z)));
}

// One thread; "step_fraction" is the stamp's cost over one simulation step
// on one thread, "pooled_step_fraction" over one on the whole pool.
void BM_ModifierStamp(benchmark::State& st) {
  Grid g(513);
  using Clock = std::chrono::steady_clock;
  // The step on the whole pool too: the stamp must stay small beside it.
  auto stepSeconds = [&] {
    const auto t0 = Clock::now();
    for (int i = 0; i < 5; ++i) g.manager->UpdateAllSimulations(0.02f);
    return std::chrono::duration<double>(Clock::now() - t0).count() / 5;
  };
  const double pooledStep = stepSeconds();
  RenderSystem::Of().kernelSchedule().threads = 1;
  const RectInt rect = StampRect(g);
  if (rect.width != 16 || rect.height != 16) st.SkipWithError("the stamp is not 16 x 16");
  Grid::Copies copies = g.Copy();
  const double step = stepSeconds();
  CompareWithPlain(
      st, [&] { g.modifier->ApplyNow(1.0f); }, [&] { Grid::PlainStamp(copies, rect); }, 16);
  st.counters["step_us"] = step * 1e6;
  st.counters["step_fraction"] = st.counters["engine_us"] / (step * 1e6);
  st.counters["pooled_step_us"] = pooledStep * 1e6;
  st.counters["pooled_step_fraction"] = st.counters["engine_us"] / (pooledStep * 1e6);
}
BENCHMARK(BM_ModifierStamp)->Unit(benchmark::kMicrosecond);

// The stamp plus its before and after reads, dispatched each turn.
void BM_ModifierMeasuredStamp(benchmark::State& st) {
  Grid g(513);
  RenderSystem::Of().kernelSchedule().threads = 1;
  g.modifier->monitorFluidDepth = true;
  const RectInt rect = StampRect(g);
  Grid::Copies copies = g.Copy();
  CompareWithPlain(
      st,
      [&] {
        g.modifier->ApplyNow(1.0f);
        HydrixReader::Update();
      },
      [&] {
        auto sum = [&] {
          double s = 0.0;
          for (int x = rect.x; x < rect.xMax(); ++x)
            for (int z = rect.y; z < rect.yMax(); ++z) s += copies.c.Load(x, z).x;
          return s;
        };
        const double before = sum();
        Grid::PlainStamp(copies, rect);
        benchmark::DoNotOptimize(sum() - before);
      });
}
BENCHMARK(BM_ModifierMeasuredStamp)->Unit(benchmark::kMicrosecond);

// Capture and restore of the six textures; the baseline copies the same
// bytes out and back in.
void BM_SnapshotCaptureRestore(benchmark::State& st) {
  Grid g(513);
  HydrixSnapshotData data;
  data.Capture(g.sim);
  size_t bytes = 0;
  for (int i = 0; i < 6; ++i) bytes += data.Find(i)->SerializableData.size();
  std::vector<uint8_t> from(bytes, 1), to(bytes);
  CompareWithPlain(
      st,
      [&] {
        data.Capture(g.sim);
        data.Restore(g.sim);
      },
      [&] {
        std::memcpy(to.data(), from.data(), bytes);
        std::memcpy(from.data(), to.data(), bytes);
        benchmark::DoNotOptimize(from.data());
      });
  st.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_SnapshotCaptureRestore)->Unit(benchmark::kMillisecond);

std::string Base64(const std::vector<uint8_t>& in) {
  static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    const uint32_t v = static_cast<uint32_t>(in[i]) << 16 | static_cast<uint32_t>(in[i + 1]) << 8 | in[i + 2];
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += table[(v >> 6) & 63];
    out += table[v & 63];
  }
  if (i < in.size()) {
    uint32_t v = static_cast<uint32_t>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<uint32_t>(in[i + 1]) << 8;
    out += table[v >> 18];
    out += table[(v >> 12) & 63];
    out += i + 1 < in.size() ? table[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::vector<uint8_t> Unbase64(const std::string& in) {
  auto value = [](char c) -> uint32_t {
    if (c >= 'A' && c <= 'Z') return static_cast<uint32_t>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<uint32_t>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0' + 52);
    return c == '+' ? 62u : 63u;
  };
  std::vector<uint8_t> out;
  out.reserve(in.size() / 4 * 3);
  for (size_t i = 0; i + 3 < in.size(); i += 4) {
    const uint32_t v = value(in[i]) << 18 | value(in[i + 1]) << 12 | value(in[i + 2]) << 6 | value(in[i + 3]);
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (in[i + 2] != '=') out.push_back(static_cast<uint8_t>(v >> 8));
    if (in[i + 3] != '=') out.push_back(static_cast<uint8_t>(v));
  }
  return out;
}

// Encode and decode of the stored form; the baseline base64-encodes and
// decodes the same bytes.
void BM_SnapshotXml(benchmark::State& st) {
  Grid g(257);
  HydrixSnapshotData data;
  data.Capture(g.sim);
  std::vector<std::vector<uint8_t>> slots;
  for (int i = 0; i < 6; ++i) slots.push_back(data.Find(i)->SerializableData);
  const Reflect::TypeInfo& type = Reflect::TypeOf<HydrixSnapshotData>();
  size_t textBytes = 0;
  CompareWithPlain(
      st,
      [&] {
        const std::string text = XmlRecord::Write(type, &data);
        textBytes = text.size();
        HydrixSnapshotData read;
        XmlRecord::Read(type, &read, text);
        benchmark::DoNotOptimize(read.Find(0));
      },
      [&] {
        size_t n = 0;
        for (const auto& s : slots) n += Unbase64(Base64(s)).size();
        benchmark::DoNotOptimize(n);
      });
  st.counters["text_MB"] = static_cast<double>(textBytes) / 1e6;
}
BENCHMARK(BM_SnapshotXml)->Unit(benchmark::kMillisecond);

}  // namespace
