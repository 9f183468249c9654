// The water package's shader programs, as kernels: the three simulation
// passes, Replace and Crop, and the two readers. The simulation passes run
// the row sweeps of HydrixSweep.h over their tile.
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/math/Mathf.h"
#include "engine/render/Kernel.h"
#include "water/hydrix/HydrixProbe.h"
#include "water/hydrix/HydrixScheme.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/HydrixSweep.h"

namespace HYDRIX {
namespace {

using S = HydrixShader;

// Gives the texels bound under an id after Probe::Bound has checked them. Passes name a channel
// count where they depend on the layout.
const TexelBuffer& Input(const KernelContext& k, int id, int channels = 0) {
  return Probe::Bound(k.Texture(id).texels(), id, channels);
}

// The kernels hand the tile's row numbers to the sweeps unchanged, so a row must mean the same row
// in the input and in the target. Throws when the sizes differ.
void CheckSize(const KernelContext& k, const TexelBuffer& t) {
  if (t.width() != k.width() || t.height() != k.height())
    throw std::invalid_argument("A water pass writes targets of the grid's size.");
}

Scheme::StepParams Params(const KernelContext& k) {
  const Vector4 separation = k.Vector(S::HydrixSeparationXZ);
  Scheme::StepParams p =
      Scheme::StepParams::Make(k.Float(S::HydrixSpeed), k.Float(S::PhysicsSpeed), k.Float(S::PhysicsSpread),
                               k.Float(S::PhysicsDamping), k.Float(S::PhysicsInstability), separation.x, separation.y);
  // Make takes the numeric settings only, so the three keyword switches are set on its result
  // before it is used.
  p.simple = k.Keyword("PHYSICS_SIMPLE");
  p.alive = k.Keyword("PHYSICS_ALIVE");
  p.overflow = k.Keyword("PHYSICS_OVERFLOW");
  return p;
}

// The rows a simulation pass computes ("_HydrixRowMask": one float a row,
// 0 where the row is copied from the texture it replaces), or null: all.
const float* RowsOf(const KernelContext& k) {
  const TexelBuffer* t = k.Texture(S::HydrixRowMask).texels();
  if (!t) return nullptr;
  // With one channel and a width of one, the flag of row y is simply element y of the data, which
  // is what the returned bare pointer relies on. The pointer belongs to the bound texture and must
  // not outlive the pass.
  if (t->channels() != 1 || t->width() != 1 || t->height() != k.height())
    throw std::invalid_argument("A water pass reads one row flag for each row.");
  return t->data().data();
}

// Only the tile's row range reaches the sweep; its x and width are not used. The checks come
// before the sweep, so a wrong binding throws before anything is written.
void ForcesKernel(const KernelContext& k, const RectInt& tile) {
  Sweep::ForcesInput in{Sweep::Grid(Input(k, S::HydrixDataA)),
                        Sweep::Grid(Input(k, S::HydrixDataB, 4)),
                        Sweep::Grid(Input(k, S::HydrixDataC, 1)),
                        Sweep::Grid(Input(k, S::HydrixDataE, 4)),
                        Params(k),
                        RowsOf(k)};
  CheckSize(k, Input(k, S::HydrixDataC));
  TexelBuffer& out = k.target(0);
  if (out.channels() != 4) throw std::invalid_argument("The forces pass writes four channels.");
  Sweep::ForcesRows(in, tile.y, tile.yMax(), Sweep::Target(out));
}

void TransportKernel(const KernelContext& k, const RectInt& tile) {
  // Tested first, because the loop below takes targets 0 to 3 without asking again.
  if (k.targetCount() < 4) throw std::invalid_argument("The transport pass writes four targets.");
  Sweep::TransportInput in;
  in.b = Sweep::Grid(Input(k, S::HydrixDataB, 4));
  in.c = Sweep::Grid(Input(k, S::HydrixDataC, 1));
  // The order is fixed: carried slots 0, 1 and 2 are D, E and F. Target 0 is the depth.
  in.carried[0] = Sweep::Grid(Input(k, S::HydrixDataD));
  in.carried[1] = Sweep::Grid(Input(k, S::HydrixDataE));
  in.carried[2] = Sweep::Grid(Input(k, S::HydrixDataF));
  in.foamRate = k.Float(S::HydrixFoamClearRate);
  in.overflow = k.Keyword("PHYSICS_OVERFLOW");
  in.rows = RowsOf(k);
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
  in.rows = RowsOf(k);
  // The size is checked on A here, where the other two simulation passes check C.
  CheckSize(k, Input(k, S::HydrixDataA));
  Sweep::WetnessRows(in, tile.y, tile.yMax(), Sweep::Target(k.target(0)));
}

// A rectangle of the target given as normalised offset and scale.
RectInt RectOf(const Vector4& offset, const Vector4& scale, int width, int height) {
  // Offset 0.25 and scale 0.5 on a width of 256 give x 64 and width 128. Origin and size are
  // rounded separately, so the far edge can differ from a rounded edge: offset and scale of 0.26
  // on a width of 10 give 3 + 3 = 6, while 0.52 would round to 5.
  return {Mathf::RoundToInt(offset.x * width), Mathf::RoundToInt(offset.y * height), Mathf::RoundToInt(scale.x * width),
          Mathf::RoundToInt(scale.y * height)};
}

// The values that are the same for every texel of a Replace pass, read from the material by the
// first function of ReplaceKernel and handed to the second.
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
        // At least 1, so a size left at zero makes every texel of the rectangle read texel 0 of
        // the replacement.
        in.width = std::max(1, static_cast<int>(size.x));
        in.height = std::max(1, static_cast<int>(size.y));
        return in;
      },
      [](const ReplaceInputs& in, const KernelContext&, int x, int y, Vector4* out) {
        // Nearest-texel mapping in integers; multiplying before dividing keeps the precision. With
        // a rectangle at x 64 of width 128 and a replacement 32 wide, x 100 reads column 36 * 32 /
        // 128 = 9. A rectangle starting at -10 maps x 0 as its eleventh column, which keeps
        // clipped texels in place. The test guards against dividing by zero.
        const int rx = in.rect.width > 0 ? (x - in.rect.x) * in.width / in.rect.width : 0;
        const int ry = in.rect.height > 0 ? (y - in.rect.y) * in.height / in.rect.height : 0;
        const Vector4 t = in.replacement.Load(rx, ry);
        out[0] = Vector4(t.x * in.values.x, t.y * in.values.y, t.z * in.values.z, t.w * in.values.w);
      });
}

// Has to use the same offset and scale as the kernel's own rectangle, or texels would be written
// whose mapped position lies outside the replacement.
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
        // The rectangle is measured in texels of the source, whose size comes in as CropSize, and
        // not in those of the target.
        const RectInt r =
            RectOf(k.Vector(S::CropOffset), k.Vector(S::CropScale), static_cast<int>(size.x), static_cast<int>(size.y));
        // Only the corner is kept. How much is copied follows from the target's size, so the
        // caller has to make the target as large as the crop.
        return CropInputs{k.Texture(S::CropTexture), r.x, r.y};
      },
      [](const CropInputs& in, const KernelContext&, int x, int y, Vector4* out) {
        // A copy without scaling: with the corner at (64, 32), target texel (3, 2) reads source
        // texel (67, 34).
        out[0] = in.source.Load(in.x0 + x, in.y0 + y);
      });
}

// ----------------------------------------------------------------- readers

// The one texel of the shared buffer a reader slot writes.
RectInt ReaderRegion(const KernelContext& k) {
  // One texel in size, so many readers can share a buffer without overwriting one another, as long
  // as each is given its own pixel.
  const Vector4 p = k.Vector(S::ReaderBufferPixel);
  return {static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
}

// The bound textures of a reader pass (D, E and F where the pass reads them).
Probe::Grids KernelGridsOf(const KernelContext& k, int pass = -1) {
  // A, B and C go through Probe::Checked for every reader pass. D, E and F are fetched only for
  // passes 2, 3 and 4, so they need not be bound for the others; the default of -1 asks for none
  // of them.
  Probe::Grids g = Probe::Checked(
      {k.Texture(S::HydrixDataA).texels(), k.Texture(S::HydrixDataB).texels(), k.Texture(S::HydrixDataC).texels()});
  if (pass == 2) g.d = &Input(k, S::HydrixDataD);
  if (pass == 3) g.e = &Input(k, S::HydrixDataE);
  if (pass == 4) g.f = &Input(k, S::HydrixDataF);
  return g;
}

void SampleKernel(const KernelContext& k, const RectInt& tile, int pass) {
  const Probe::PointInputs in{KernelGridsOf(k, pass), k.Vector(S::ReaderPixel), k.Vector(S::HydrixSeparationXZ),
                              k.Float(S::HydrixSpeed)};
  // The region is a single texel, so the tile's corner is the reader's slot and one Store
  // completes the pass.
  k.target(0).Store(tile.x, tile.y, Probe::Point(in, pass));
}

void SampleAreaKernel(const KernelContext& k, const RectInt& tile, int pass) {
  Probe::ColumnInputs in;
  in.grids = KernelGridsOf(k);
  in.pixel = k.Vector(S::ReaderPixel);
  in.range = k.Vector(S::ReaderRangeY);
  // Only the Area pass needs the shape's matrices, plane, channel and texture. The Depth pass
  // leaves those inputs at their defaults and works from the grids, pixel and range alone.
  if (pass == 1) {
    in.toWorld = k.Matrix(S::ReaderMatrix);
    in.toShape = k.Matrix(S::ReaderShapeMatrix);
    in.plane = k.Vector(S::ReaderShapePlane);
    in.channel = k.Vector(S::ReaderShapeChannel);
    in.shape = k.Texture(S::ReaderShapeTexture);
  }
  k.target(0).Store(tile.x, tile.y, Probe::Column(in, pass));
}

// Builds a shader with one pass named Main. Replace supplies a region to limit where it writes;
// the simulation passes and Crop leave it null.
ShaderDefinition Single(std::string name, KernelFunction kernel, KernelRegion region = nullptr) {
  ShaderDefinition d;
  d.name = std::move(name);
  d.passes.push_back({"Main", {}, std::move(kernel), std::move(region)});
  return d;
}

// These objects register their shaders as a side effect of static initialisation, and nothing here
// refers to them again. A build that drops this object file therefore loses the kernels.
const ShaderRegistration forces([] { return Single("HYDRIX/Simulation_FluidForces", ForcesKernel); });
const ShaderRegistration transport([] { return Single("HYDRIX/Simulation_FluidTransport", TransportKernel); });
const ShaderRegistration wetness([] { return Single("HYDRIX/Simulation_FluidWetness", WetnessKernel); });
const ShaderRegistration replace([] { return Single("HYDRIX/Replace", ReplaceKernel(), ReplaceRegion); });
const ShaderRegistration crop([] { return Single("HYDRIX/Crop", CropKernel()); });

const ShaderRegistration sample([] {
  ShaderDefinition d;
  d.name = "HYDRIX/Reader_Sample";
  // The pass number is captured by value, since the kernel runs long after the loop variable is
  // gone. It selects which grids KernelGridsOf fetches and what Probe::Point returns, so the order
  // of the passes is part of the contract.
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
  // Pass 0 is Depth and pass 1 is Area; the numbers must agree with the test in SampleAreaKernel
  // that reads the shape inputs.
  for (int pass = 0; pass < 2; ++pass)
    d.passes.push_back({pass == 0 ? "Depth" : "Area",
                        {},
                        [pass](const KernelContext& k, const RectInt& tile) { SampleAreaKernel(k, tile, pass); },
                        ReaderRegion});
  return d;
});

}  // namespace
}  // namespace HYDRIX
