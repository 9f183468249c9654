// The modifier shaders as kernels: the 24 stamp passes and the copy that
// writes a stamp's temporaries back. Every pass runs only over the stamp's
// texel rectangle ("_ModifierRect"), reads the simulation's data textures
// and writes each texel of its targets from the same texel of the inputs
// (gather only), so any split over threads gives the same bits.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/render/Kernel.h"
#include "water/hydrix/HydrixModifierScheme.h"
#include "water/hydrix/HydrixShader.h"

namespace HYDRIX {
namespace {

using S = HydrixShader;
namespace M = ModifierScheme;

enum class Family { AddFluid, RemoveFluid, AddForce, DampenForce, AddFoam, RemoveFoam, ChangeColor, ChangeESMV };

const TexelBuffer& Input(const KernelContext& k, int id) {
  const TexelBuffer* t = k.Texture(id).texels();
  if (!t) throw std::invalid_argument("A modifier pass needs " + Shader::PropertyName(id) + " bound.");
  return *t;
}

RectInt StampRegion(const KernelContext& k) {
  const Vector4 r = k.Vector(S::ModifierRect);
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.z), static_cast<int>(r.w)};
}

// Shapes this small are looked over for one value at every stamp.
constexpr size_t kStampUniformShapeTexels = 64;

float Dot(const Vector4& a, const Vector4& b) { return (a.x * b.x + a.y * b.y) + (a.z * b.z + a.w * b.w); }

// What a stamp pass reads of its material, once per tile.
struct Stamp {
  const TexelBuffer *a, *b, *c, *d, *e, *f;
  Matrix4x4 pixelToWorld, worldToPixel, worldToShape, toBox, inverse;
  TexelView shape, normal;
  Vector4 channel, rgba, esmv, f123, channels;
  float s = 0.0f, angle = 0.0f;
  // A shape of one value (the white default) weighs every column inside
  // the box alike: its weight is taken once, not sampled per column.
  bool uniformShape = false;
  float uniformWeight = 0.0f;

  explicit Stamp(const KernelContext& k)
      : a(&Input(k, S::HydrixDataA)),
        b(&Input(k, S::HydrixDataB)),
        c(&Input(k, S::HydrixDataC)),
        d(&Input(k, S::HydrixDataD)),
        e(&Input(k, S::HydrixDataE)),
        f(&Input(k, S::HydrixDataF)),
        worldToPixel(k.Matrix(S::HydrixMatrix)),
        toBox(k.Matrix(S::ModifierMatrix)),
        inverse(k.Matrix(S::ModifierInverse)),
        shape(k.Texture(S::ModifierShape)),
        normal(k.Texture(S::ModifierNormal)),
        channel(k.Vector(S::ModifierChannel)),
        rgba(k.Vector(S::ModifierRGBA)),
        esmv(k.Vector(S::ModifierESMV)),
        f123(k.Vector(S::ModifierF123)),
        channels(k.Vector(S::ModifierChannels)),
        s(k.Float(S::ModifierStrength)),
        angle(k.Float(S::ModifierAngle)) {
    pixelToWorld = worldToPixel.inverse();
    // A box without height maps no Y: give it the world's so that the
    // matrix inverts (only X and Z of the shape are read).
    Matrix4x4 box = toBox;
    if (box(0, 1) == 0.0f && box(1, 1) == 0.0f && box(2, 1) == 0.0f) box(1, 1) = 1.0f;
    worldToShape = box.inverse();
    Vector4 value;
    uniformShape = shape.Uniform(value, kStampUniformShapeTexels);
    if (uniformShape) uniformWeight = Dot(value, channel);
  }
};

// Where a column stands in the box.
struct At {
  float g = 0.0f, d = 0.0f, m = 0.0f, clip = 0.0f;
  float top = std::numeric_limits<float>::infinity();
  bool inside = false, inRange = false;
  float u = 0.0f, v = 0.0f;
};

At Locate(const Stamp& in, int x, int z) {
  At at;
  at.g = in.a->Load(x, z).x;
  at.d = in.c->Load(x, z).x;
  Vector3 p = in.pixelToWorld.MultiplyPoint3x4(Vector3(static_cast<float>(x), static_cast<float>(z), 0.0f));
  p.y = at.g + at.d;
  const Vector3 q = in.worldToShape.MultiplyPoint3x4(p);
  at.inside = q.x >= 0.0f && q.x <= 1.0f && q.z >= 0.0f && q.z <= 1.0f;
  at.u = q.x;
  at.v = q.z;
  at.m = !at.inside ? 0.0f : (in.uniformShape ? in.uniformWeight : Dot(in.shape.Sample(q.x, q.z), in.channel));
  at.clip = at.m >= 0.5f ? 1.0f : 0.0f;
  // The box's vertical frame is affine in the height: y_n(Y) = ia Y + ib.
  const float ia = in.inverse(1, 1);
  const float ib = (in.inverse(1, 0) * p.x + in.inverse(1, 2) * p.z) + in.inverse(1, 3);
  if (ia != 0.0f) at.top = (1.0f - ib) / ia;
  const float yn = ia * p.y + ib;
  at.inRange = yn >= -1.0f && yn <= 1.0f;
  return at;
}

// A world direction on the ground (y ignored) in the grid's axes, keeping
// its length.
void ToGrid(const Stamp& in, const Vector3& world, float& dx, float& dz) {
  const float length = std::sqrt(world.x * world.x + world.z * world.z);
  const Vector3 g = in.worldToPixel.MultiplyVector(Vector3(world.x, 0.0f, world.z));
  const float gl = std::sqrt(g.x * g.x + g.y * g.y);
  dx = gl > 0.0f ? g.x / gl * length : 0.0f;
  dz = gl > 0.0f ? g.y / gl * length : 0.0f;
}

void Direction(const Stamp& in, const At& at, bool uniform, float& dx, float& dz) {
  Vector3 world;
  if (uniform) {
    world = Vector3(std::sin(in.angle), 0.0f, std::cos(in.angle));
  } else {
    // The direction map's red and green, mapped to -1..1 along the box's X and Z.
    const Vector4 n = at.inside ? in.normal.Sample(at.u, at.v) : Vector4(0.5f, 0.5f, 0.5f, 0.5f);
    const float lx = n.x * 2.0f - 1.0f, lz = n.y * 2.0f - 1.0f;
    const float length = std::min(1.0f, std::sqrt(lx * lx + lz * lz));
    const Vector3 w = in.toBox.MultiplyVector(Vector3(lx, 0.0f, lz));
    const float wl = std::sqrt(w.x * w.x + w.z * w.z);
    world = wl > 0.0f ? Vector3(w.x / wl * length, 0.0f, w.z / wl * length) : Vector3(0.0f, 0.0f, 0.0f);
  }
  ToGrid(in, world, dx, dz);
}

Vector4 Flagged(const Vector4& q, const Vector4& target, float a, const Vector4& flags) {
  return {M::Towards(q.x, target.x, a, flags.x != 0.0f), M::Towards(q.y, target.y, a, flags.y != 0.0f),
          M::Towards(q.z, target.z, a, flags.z != 0.0f), M::Towards(q.w, target.w, a, flags.w != 0.0f)};
}

void StampKernel(const KernelContext& k, const RectInt& tile, Family family, int pass) {
  const Stamp in(k);
  const bool addsFluid = family == Family::AddFluid;
  if (k.targetCount() < (addsFluid ? 4 : 1)) throw std::invalid_argument("A modifier pass misses render targets.");
  // A non-finite weight changes nothing: the texels are written back as they are.
  const bool finite = std::isfinite(in.s);
  for (int z = tile.y; z < tile.yMax(); ++z)
    for (int x = tile.x; x < tile.xMax(); ++x) {
      const At at = Locate(in, x, z);
      const float a = in.s * at.m;
      switch (family) {
        case Family::AddFluid: {
          const float next = finite ? M::AddFluid(pass, at.d, in.s, at.m, at.clip, at.inside, at.g, at.top) : at.d;
          const float added = next - at.d;
          const Vector4 d = in.d->Load(x, z), e = in.e->Load(x, z), f = in.f->Load(x, z);
          auto mix = [&](const Vector4& q, const Vector4& fresh) {
            return Vector4(M::Mix(at.d, q.x, added, fresh.x, next), M::Mix(at.d, q.y, added, fresh.y, next),
                           M::Mix(at.d, q.z, added, fresh.z, next), M::Mix(at.d, q.w, added, fresh.w, next));
          };
          k.target(0).Store(x, z, Vector4(next, 0.0f, 0.0f, 0.0f));
          k.target(1).Store(x, z, mix(d, in.rgba));
          k.target(2).Store(x, z, mix(e, in.esmv));
          k.target(3).Store(x, z, mix(f, in.f123));
          break;
        }
        case Family::RemoveFluid: {
          const float next = finite ? M::RemoveFluid(pass, at.d, in.s, at.m, at.clip, at.g, at.top) : at.d;
          k.target(0).Store(x, z, Vector4(next, 0.0f, 0.0f, 0.0f));
          break;
        }
        case Family::AddForce: {
          const Vector4 b = in.b->Load(x, z);
          M::Flux flux{b.x, b.y, b.z, b.w};
          if (finite && (pass < 2 || at.inRange) && at.m != 0.0f) {
            float dx = 0.0f, dz = 0.0f;
            Direction(in, at, pass == 1 || pass == 3, dx, dz);
            flux = M::Push(flux, a, at.d, dx, dz);
          }
          k.target(0).Store(x, z, Vector4(flux.r, flux.g, flux.b, flux.a));
          break;
        }
        case Family::DampenForce: {
          const Vector4 b = in.b->Load(x, z);
          M::Flux flux{b.x, b.y, b.z, b.w};
          if (finite && (pass == 0 || at.inRange)) flux = M::Dampen(flux, a);
          k.target(0).Store(x, z, Vector4(flux.r, flux.g, flux.b, flux.a));
          break;
        }
        case Family::AddFoam:
        case Family::RemoveFoam: {
          Vector4 f = in.f->Load(x, z);
          const bool range = family == Family::AddFoam ? pass >= 2 : pass == 1;
          const int kind = family == Family::RemoveFoam ? 2 : (pass % 2 == 1 ? 1 : 0);
          if (finite && (!range || at.inRange) && at.m != 0.0f) f.x = M::Foam(kind, f.x, a);
          k.target(0).Store(x, z, f);
          break;
        }
        case Family::ChangeColor:
        case Family::ChangeESMV: {
          const bool color = family == Family::ChangeColor;
          Vector4 q = (color ? in.d : in.e)->Load(x, z);
          if (finite && (pass == 0 || at.inRange)) q = Flagged(q, color ? in.rgba : in.esmv, a, in.channels);
          k.target(0).Store(x, z, q);
          break;
        }
      }
    }
}

void CopyKernel(const KernelContext& k, const RectInt& tile) {
  const TexelBuffer& buffer = Input(k, S::ModifierBuffer);
  if (buffer.width() != k.width() || buffer.height() != k.height())
    throw std::invalid_argument("A modifier copy writes a texture of its buffer's size.");
  k.target(0).CopyBlock(buffer, tile.x, tile.y, tile.width, tile.height, tile.x, tile.y);
}

ShaderDefinition FamilyShader(std::string name, Family family, int passes) {
  ShaderDefinition d;
  d.name = std::move(name);
  for (int pass = 0; pass < passes; ++pass)
    d.passes.push_back(
        {"Pass" + std::to_string(pass),
         {},
         [family, pass](const KernelContext& k, const RectInt& tile) { StampKernel(k, tile, family, pass); },
         StampRegion});
  return d;
}

const ShaderRegistration addFluid([] { return FamilyShader("HYDRIX/Modifier_AddFluid", Family::AddFluid, 4); });
const ShaderRegistration removeFluid([] {
  return FamilyShader("HYDRIX/Modifier_RemoveFluid", Family::RemoveFluid, 4);
});
const ShaderRegistration addForce([] { return FamilyShader("HYDRIX/Modifier_AddForce", Family::AddForce, 4); });
const ShaderRegistration dampenForce([] {
  return FamilyShader("HYDRIX/Modifier_DampenForce", Family::DampenForce, 2);
});
const ShaderRegistration addFoam([] { return FamilyShader("HYDRIX/Modifier_AddFoam", Family::AddFoam, 4); });
const ShaderRegistration removeFoam([] { return FamilyShader("HYDRIX/Modifier_RemoveFoam", Family::RemoveFoam, 2); });
const ShaderRegistration changeColor([] {
  return FamilyShader("HYDRIX/Modifier_ChangeColor", Family::ChangeColor, 2);
});
const ShaderRegistration changeESMV([] { return FamilyShader("HYDRIX/Modifier_ChangeESMV", Family::ChangeESMV, 2); });
const ShaderRegistration copy([] {
  ShaderDefinition d;
  d.name = "HYDRIX/Modifier_Copy";
  d.passes.push_back({"Copy", {}, CopyKernel, StampRegion});
  return d;
});

}  // namespace
}  // namespace HYDRIX
