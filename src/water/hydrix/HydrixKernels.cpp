// The water package's shader programs, as kernels: the three simulation
// passes, Replace and Crop, and the two readers. The simulation passes run
// the row sweeps of HydrixSweep.h over their tile.
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/render/Kernel.h"
#include "water/hydrix/HydrixScheme.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/HydrixSweep.h"

namespace HYDRIX {
namespace {

using S = HydrixShader;

const TexelBuffer& Input(const KernelContext& k, int id, int channels = 0) {
  const TexelBuffer* t = k.Texture(id).texels();
  if (!t) throw std::invalid_argument("A water pass needs " + Shader::PropertyName(id) + " bound.");
  if (channels > 0 && t->channels() != channels)
    throw std::invalid_argument("A water pass reads " + Shader::PropertyName(id) + " with " + std::to_string(channels) +
                                " channels.");
  return *t;
}

void CheckSize(const KernelContext& k, const TexelBuffer& t) {
  if (t.width() != k.width() || t.height() != k.height())
    throw std::invalid_argument("A water pass writes targets of the grid's size.");
}

Scheme::StepParams Params(const KernelContext& k) {
  const Vector4 separation = k.Vector(S::HydrixSeparationXZ);
  Scheme::StepParams p =
      Scheme::StepParams::Make(k.Float(S::HydrixSpeed), k.Float(S::PhysicsSpeed), k.Float(S::PhysicsSpread),
                               k.Float(S::PhysicsDamping), k.Float(S::PhysicsInstability), separation.x, separation.y);
  p.simple = k.Keyword("PHYSICS_SIMPLE");
  p.alive = k.Keyword("PHYSICS_ALIVE");
  p.overflow = k.Keyword("PHYSICS_OVERFLOW");
  return p;
}

void ForcesKernel(const KernelContext& k, const RectInt& tile) {
  Sweep::ForcesInput in{Sweep::Grid(Input(k, S::HydrixDataA)), Sweep::Grid(Input(k, S::HydrixDataB, 4)),
                        Sweep::Grid(Input(k, S::HydrixDataC, 1)), Sweep::Grid(Input(k, S::HydrixDataE, 4)), Params(k)};
  CheckSize(k, Input(k, S::HydrixDataC));
  TexelBuffer& out = k.target(0);
  if (out.channels() != 4) throw std::invalid_argument("The forces pass writes four channels.");
  Sweep::ForcesRows(in, tile.y, tile.yMax(), Sweep::Target(out));
}

void TransportKernel(const KernelContext& k, const RectInt& tile) {
  if (k.targetCount() < 4) throw std::invalid_argument("The transport pass writes four targets.");
  Sweep::TransportInput in;
  in.b = Sweep::Grid(Input(k, S::HydrixDataB, 4));
  in.c = Sweep::Grid(Input(k, S::HydrixDataC, 1));
  in.carried[0] = Sweep::Grid(Input(k, S::HydrixDataD));
  in.carried[1] = Sweep::Grid(Input(k, S::HydrixDataE));
  in.carried[2] = Sweep::Grid(Input(k, S::HydrixDataF));
  in.foamRate = k.Float(S::HydrixFoamClearRate);
  in.overflow = k.Keyword("PHYSICS_OVERFLOW");
  CheckSize(k, Input(k, S::HydrixDataC));
  Sweep::Target out[4];
  for (int i = 0; i < 4; ++i) out[i] = Sweep::Target(k.target(i));
  if (out[0].stride != 1) throw std::invalid_argument("The transport pass writes the depth into one channel.");
  Sweep::TransportRows(in, tile.y, tile.yMax(), out);
}

void WetnessKernel(const KernelContext& k, const RectInt& tile) {
  Sweep::WetnessInput in;
  in.a = Sweep::Grid(Input(k, S::HydrixDataA));
  in.c = Sweep::Grid(Input(k, S::HydrixDataC, 1));
  in.tableDepth = k.Float(S::HydrixTableDepth);
  in.dryRate = k.Float(S::HydrixDryRate);
  in.delta = k.Float(S::HydrixDelta);
  CheckSize(k, Input(k, S::HydrixDataA));
  Sweep::WetnessRows(in, tile.y, tile.yMax(), Sweep::Target(k.target(0)));
}

// A rectangle of the target given as normalised offset and scale.
RectInt RectOf(const Vector4& offset, const Vector4& scale, int width, int height) {
  return {Mathf::RoundToInt(offset.x * width), Mathf::RoundToInt(offset.y * height), Mathf::RoundToInt(scale.x * width),
          Mathf::RoundToInt(scale.y * height)};
}

struct ReplaceInputs {
  TexelView replacement;
  Vector4 values;
  RectInt rect;
  int width = 1, height = 1;
};

// Inside the rectangle the replacement texel times the values; the
// replacement spans the whole rectangle (a rectangle reaching past the
// target's edge is clipped, its texels still placed as in the whole one).
KernelFunction ReplaceKernel() {
  return PerTexel(
      [](const KernelContext& k) {
        ReplaceInputs in{k.Texture(S::ReplaceTexture), k.Vector(S::ReplaceValues),
                         RectOf(k.Vector(S::ReplaceOffset), k.Vector(S::ReplaceScale), k.width(), k.height())};
        const Vector4 size = k.Vector(S::ReplaceSize);
        in.width = std::max(1, static_cast<int>(size.x));
        in.height = std::max(1, static_cast<int>(size.y));
        return in;
      },
      [](const ReplaceInputs& in, const KernelContext&, int x, int y, Vector4* out) {
        const int rx = in.rect.width > 0 ? (x - in.rect.x) * in.width / in.rect.width : 0;
        const int ry = in.rect.height > 0 ? (y - in.rect.y) * in.height / in.rect.height : 0;
        const Vector4 t = in.replacement.Load(rx, ry);
        out[0] = Vector4(t.x * in.values.x, t.y * in.values.y, t.z * in.values.z, t.w * in.values.w);
      });
}

RectInt ReplaceRegion(const KernelContext& k) {
  return RectOf(k.Vector(S::ReplaceOffset), k.Vector(S::ReplaceScale), k.width(), k.height());
}

struct CropInputs {
  TexelView source;
  int x0 = 0, y0 = 0;
};

KernelFunction CropKernel() {
  return PerTexel(
      [](const KernelContext& k) {
        const Vector4 size = k.Vector(S::CropSize);
        const RectInt r =
            RectOf(k.Vector(S::CropOffset), k.Vector(S::CropScale), static_cast<int>(size.x), static_cast<int>(size.y));
        return CropInputs{k.Texture(S::CropTexture), r.x, r.y};
      },
      [](const CropInputs& in, const KernelContext&, int x, int y, Vector4* out) {
        out[0] = in.source.Load(in.x0 + x, in.y0 + y);
      });
}

// ----------------------------------------------------------------- readers

// The one texel of the shared buffer a reader slot writes.
RectInt ReaderRegion(const KernelContext& k) {
  const Vector4 p = k.Vector(S::ReaderBufferPixel);
  return {static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
}

struct Grids {
  const TexelBuffer* a;
  const TexelBuffer* b;
  const TexelBuffer* c;
  int w, h;
};

Grids GridsOf(const KernelContext& k) {
  Grids g{&Input(k, S::HydrixDataA), &Input(k, S::HydrixDataB, 4), &Input(k, S::HydrixDataC, 1), 0, 0};
  g.w = g.c->width();
  g.h = g.c->height();
  return g;
}

// The four columns around a pixel-space point (clamped to the grid) and
// the weights of the upper ones.
struct Bilinear {
  int x0, z0, x1, z1;
  float fx, fz;
  Bilinear(float px, float pz, int w, int h) {
    px = std::isfinite(px) ? std::clamp(px, 0.0f, static_cast<float>(w - 1)) : 0.0f;
    pz = std::isfinite(pz) ? std::clamp(pz, 0.0f, static_cast<float>(h - 1)) : 0.0f;
    x0 = std::min(static_cast<int>(std::floor(px)), std::max(w - 2, 0));
    z0 = std::min(static_cast<int>(std::floor(pz)), std::max(h - 2, 0));
    x1 = std::min(x0 + 1, w - 1);
    z1 = std::min(z0 + 1, h - 1);
    fx = px - static_cast<float>(x0);
    fz = pz - static_cast<float>(z0);
  }
  template <class F>
  Vector4 Of(F value) const {
    const Vector4 a = value(x0, z0), b = value(x1, z0), c = value(x0, z1), d = value(x1, z1);
    const Vector4 bottom = a + (b - a) * fx, top = c + (d - c) * fx;
    return bottom + (top - bottom) * fz;
  }
};

// Column velocity in world units per second along local X and Z.
Vector4 ColumnFlow(const Grids& g, int x, int z, float tau, float lx, float lz) {
  const float d = g.c->Load(x, z).x;
  const Vector4 own = g.b->Load(x, z);
  float ux = 0.0f, uz = 0.0f;
  if (d > Scheme::kVelocityDepth) {
    const float right = own.x - (x + 1 < g.w ? g.b->Load(x + 1, z).y : 0.0f);
    const float left = (x > 0 ? g.b->Load(x - 1, z).x : 0.0f) - own.y;
    const float up = own.z - (z + 1 < g.h ? g.b->Load(x, z + 1).w : 0.0f);
    const float down = (z > 0 ? g.b->Load(x, z - 1).z : 0.0f) - own.w;
    ux = (left + right) * lx / (2.0f * tau * d);
    uz = (down + up) * lz / (2.0f * tau * d);
  }
  return {ux, uz, 0.0f, 0.0f};
}

float Eta(const Grids& g, int x, int z) { return g.a->Load(x, z).x + g.c->Load(x, z).x; }

void SampleKernel(const KernelContext& k, const RectInt& tile, int pass) {
  const Grids g = GridsOf(k);
  const Vector4 p = k.Vector(S::ReaderPixel);
  const Bilinear at(p.x, p.y, g.w, g.h);
  const Vector4 separation = k.Vector(S::HydrixSeparationXZ);
  const float tau = k.Float(S::HydrixSpeed) / 500.0f;
  Vector4 v;
  switch (pass) {
    case 0:
      v = at.Of([&](int x, int z) {
        const Vector4 flow = ColumnFlow(g, x, z, tau, separation.x, separation.y);
        const Vector4 a = g.a->Load(x, z);
        return Vector4(flow.x, flow.y, a.x, a.y);
      });
      break;
    case 1: {
      const int x = std::clamp(static_cast<int>(std::nearbyint(at.x0 + at.fx)), 0, g.w - 1);
      const int z = std::clamp(static_cast<int>(std::nearbyint(at.z0 + at.fz)), 0, g.h - 1);
      auto slope = [&](int xl, int xr, int zl, int zr, float spacing) {
        const int steps = (xr - xl) + (zr - zl);
        return steps > 0 ? (Eta(g, xr, zr) - Eta(g, xl, zl)) / (spacing * static_cast<float>(steps)) : 0.0f;
      };
      const float dx = slope(std::max(x - 1, 0), std::min(x + 1, g.w - 1), z, z, separation.x);
      const float dz = slope(x, x, std::max(z - 1, 0), std::min(z + 1, g.h - 1), separation.y);
      const Vector3 n = Vector3(-dx, 1.0f, -dz).normalized();
      const float depth = at.Of([&](int cx, int cz) { return g.c->Load(cx, cz); }).x;
      v = Vector4(n.x, n.y, n.z, depth);
      break;
    }
    default: {
      const int id = pass == 2 ? S::HydrixDataD : (pass == 3 ? S::HydrixDataE : S::HydrixDataF);
      const TexelBuffer& t = Input(k, id);
      v = at.Of([&](int x, int z) { return t.Load(x, z); });
    }
  }
  k.target(0).Store(tile.x, tile.y, v);
}

void SampleAreaKernel(const KernelContext& k, const RectInt& tile, int pass) {
  const Grids g = GridsOf(k);
  const int x = std::clamp(static_cast<int>(k.Vector(S::ReaderPixel).x), 0, g.w - 1);
  const Vector4 range = k.Vector(S::ReaderRangeY);
  const int yMin = std::max(static_cast<int>(range.x), 0), yMax = std::min(static_cast<int>(range.y), g.h);
  if (pass == 0) {
    double sum = 0.0;
    for (int z = yMin; z < yMax; ++z) sum += g.c->Load(x, z).x;
    k.target(0).Store(tile.x, tile.y, Vector4(0.0f, 0.0f, static_cast<float>(sum), 0.0f));
    return;
  }
  const Matrix4x4 toWorld = k.Matrix(S::ReaderMatrix);
  const Matrix4x4 toShape = k.Matrix(S::ReaderShapeMatrix);
  const Vector4 plane = k.Vector(S::ReaderShapePlane);
  const Vector4 channel = k.Vector(S::ReaderShapeChannel);
  const TexelView shape = k.Texture(S::ReaderShapeTexture);
  const float u = g.w > 1 ? static_cast<float>(x) / static_cast<float>(g.w - 1) : 0.0f;
  double total = 0.0;
  float deepest = 0.0f, row = static_cast<float>(range.x), ground = 0.0f;
  for (int z = yMin; z < yMax; ++z) {
    const float v = g.h > 1 ? static_cast<float>(z) / static_cast<float>(g.h - 1) : 0.0f;
    Vector3 world = toWorld.MultiplyPoint3x4(Vector3(u, v, 0.0f));
    if (std::fabs(plane.y) > 1e-6f) world.y = -(plane.x * world.x + plane.z * world.z + plane.w) / plane.y;
    const Vector3 s = toShape.MultiplyPoint3x4(world);
    if (!(s.x >= 0.0f && s.x <= 1.0f && s.z >= 0.0f && s.z <= 1.0f)) continue;
    const Vector4 texel = shape.Sample(s.x, s.z);
    const float weight = texel.x * channel.x + texel.y * channel.y + texel.z * channel.z + texel.w * channel.w;
    if (!(weight > 0.0f)) continue;
    const float d = g.c->Load(x, z).x;
    total += static_cast<double>(weight) * d;
    if (d > deepest) {
      deepest = d;
      row = static_cast<float>(z);
      ground = g.a->Load(x, z).x;
    }
  }
  k.target(0).Store(tile.x, tile.y, Vector4(static_cast<float>(total), deepest, row, ground));
}

ShaderDefinition Single(std::string name, KernelFunction kernel, KernelRegion region = nullptr) {
  ShaderDefinition d;
  d.name = std::move(name);
  d.passes.push_back({"Main", {}, std::move(kernel), std::move(region)});
  return d;
}

const ShaderRegistration forces([] { return Single("HYDRIX/Simulation_FluidForces", ForcesKernel); });
const ShaderRegistration transport([] { return Single("HYDRIX/Simulation_FluidTransport", TransportKernel); });
const ShaderRegistration wetness([] { return Single("HYDRIX/Simulation_FluidWetness", WetnessKernel); });
const ShaderRegistration replace([] { return Single("HYDRIX/Replace", ReplaceKernel(), ReplaceRegion); });
const ShaderRegistration crop([] { return Single("HYDRIX/Crop", CropKernel()); });

const ShaderRegistration sample([] {
  ShaderDefinition d;
  d.name = "HYDRIX/Reader_Sample";
  for (int pass = 0; pass < 5; ++pass)
    d.passes.push_back({"Sample" + std::to_string(pass),
                        {},
                        [pass](const KernelContext& k, const RectInt& tile) { SampleKernel(k, tile, pass); },
                        ReaderRegion});
  return d;
});

const ShaderRegistration sampleArea([] {
  ShaderDefinition d;
  d.name = "HYDRIX/Reader_SampleArea";
  for (int pass = 0; pass < 2; ++pass)
    d.passes.push_back({pass == 0 ? "Depth" : "Area",
                        {},
                        [pass](const KernelContext& k, const RectInt& tile) { SampleAreaKernel(k, tile, pass); },
                        ReaderRegion});
  return d;
});

}  // namespace
}  // namespace HYDRIX
