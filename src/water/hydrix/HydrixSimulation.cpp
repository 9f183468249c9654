/*
 * Runs a water simulation on a grid of columns whose state lives in six textures: A ground height
 * and wet depth, B outflow, C fluid depth, D colour, E emission, smoothness, metallic and
 * viscosity, F foam and custom data. Size lays out the grid and creates the textures, and
 * OnRenderObject casts queued ground chunks into A. The forces pass then writes B, the transport
 * pass writes C to F, and the wetness pass writes A; partiallyUpdated_ makes forces and transport
 * alternate. A pass draws into a fresh pooled texture that replaces the old one, and recomputes
 * only rows whose inputs changed, as tracked in changes_.
 */
#include "water/hydrix/HydrixSimulation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixReplace.h"
#include "water/hydrix/HydrixShader.h"
#include "water/hydrix/KestovHelper.h"
#include "water/hydrix/KestovRenderTextureManager.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;
using KESTOV::Common::KestovRenderTextureManager;
using S = HydrixShader;

namespace {

// One material per pass, shared by every simulation, made on first use.
Material& PassMaterial(int which) {
  static std::shared_ptr<Material> materials[3];
  // The index is the same in both tables and at the callers: 0 forces, 1 transport, 2 wetness. A
  // new pass has to be added to each table at the same place, and the array sizes raised with it.
  static const char* const shaders[3] = {"HYDRIX/Simulation_FluidForces", "HYDRIX/Simulation_FluidTransport",
                                         "HYDRIX/Simulation_FluidWetness"};
  static const char* const names[3] = {"Simulation_FluidForces", "Simulation_FluidTransport",
                                       "Simulation_FluidWetness"};
  std::shared_ptr<Material>& m = materials[which];
  if (!m) m = KestovHelper::CreateTempMaterial(names[which], Shader::Find(shaders[which]));
  return *m;
}

// The whole number nearest v (halves to even), kept in int range.
int CountFor(double v) {
  // Size rejects counts below 2, so -1 marks a size that is not finite, such as one divided by a
  // zero separation. The one added at the end is there because n gaps need n + 1 columns: 10.5
  // rounds to 10 and gives 11 columns, 11.5 rounds to 12 and gives 13.
  if (!std::isfinite(v)) return -1;
  // Converting a double outside the range of int is undefined, so the value is limited first.
  v = std::clamp(v, -1e9, 1e9);
  return static_cast<int>(std::nearbyint(v)) + 1;
}

// Local (x, y, z) to (x, z, -y): the rotation by -90 degrees about X, exactly.
Matrix4x4 LocalToPixelAxes() {
  // Texture rows run along local z, so z has to land in pixel y, while height moves out of the way
  // into z. For example (2, 5, 3) becomes (2, 3, -5). Writing the entries directly avoids the
  // rounding a sine and cosine would bring.
  Matrix4x4 m = Matrix4x4::zero();
  m(0, 0) = 1.0f;
  m(1, 2) = 1.0f;
  m(2, 1) = -1.0f;
  m(3, 3) = 1.0f;
  return m;
}

}  // namespace

HydrixSimulation::~HydrixSimulation() = default;

// ----------------------------------------------------------------- lifecycle

void HydrixSimulation::OnEnable() {
  // FindSimulation walks this list of plain pointers, so the entry made here has to be taken out
  // again in OnDisable.
  instances_.push_back(this);
  HydrixManager::EnsureThisComponentExists();
}

// The textures are left alone here and go back to the pool in OnDestroy, so the water keeps its
// state while the component is disabled.
void HydrixSimulation::OnDisable() { std::erase(instances_, this); }

void HydrixSimulation::Start() { Size(); }

void HydrixSimulation::Update() {
  // The matrices include the transform, so they are rebuilt on each update to follow a simulation
  // that moves, turns or scales.
  if (Activated()) UpdateMatrices();
}

void HydrixSimulation::OnDestroy() { ReleaseTextures(); }

void HydrixSimulation::ReleaseTextures() {
  dataA_ = KestovRenderTextureManager::ReleaseTemporary(dataA_);
  dataB_ = KestovRenderTextureManager::ReleaseTemporary(dataB_);
  dataC_ = KestovRenderTextureManager::ReleaseTemporary(dataC_);
  dataD_ = KestovRenderTextureManager::ReleaseTemporary(dataD_);
  dataE_ = KestovRenderTextureManager::ReleaseTemporary(dataE_);
  dataF_ = KestovRenderTextureManager::ReleaseTemporary(dataF_);
}

// Turns the wanted size into a column count, an extent and a spacing, then creates the textures.
// The matrices and textures depend on the members set here, so a later change to size, separation
// or resolution has no effect on the grid until this runs again.
void HydrixSimulation::Size() {
  // Resolution multiplies the number of columns over the area, so each axis gets its square root.
  // With size.x 10 and separation 1, resolution 1 gives 11 columns, and resolution 4 gives 20 gaps
  // and so 21 columns.
  const double density = std::sqrt(static_cast<double>(resolution));
  const int maxSize = SystemInfo::maxTextureSize();
  int cx = CountFor(density * size.x / separation);
  int cz = CountFor(density * size.z / separation);
  // A grid of fewer than 2 columns per axis (or of no finite size) never
  // activates; every water operation then skips it.
  if (cx < 2 || cz < 2) return;
  // A column is one texel, so the count cannot pass the largest texture side. The test is then
  // repeated because the limit itself could bring a count below 2.
  cx = std::min(cx, maxSize);
  cz = std::min(cz, maxSize);
  if (cx < 2 || cz < 2) return;
  float ex = size.x, ez = size.z;
  // Without stretch the spacing is kept and the extent becomes a whole number of gaps; with
  // stretch the extent is kept and the spacing gives way. For size 10, separation 3 and resolution
  // 1 there are 4 columns: unstretched they span 9 at spacing 3, stretched they span 10 at spacing
  // 3.33.
  if (!stretch) {
    const float spacing = separation / std::sqrt(resolution);
    ex = spacing * static_cast<float>(cx - 1);
    ez = spacing * static_cast<float>(cz - 1);
  }
  if (!std::isfinite(ex) || !std::isfinite(ez)) return;
  // With center set, the local origin lies in the middle of the grid, otherwise at its lowest x
  // and z corner. The limits that follow are the positions of the first and last column, not the
  // outer edges of cells around them.
  const Vector3 centre = center ? Vector3(0.0f, 0.0f, 0.0f) : Vector3(ex / 2.0f, 0.0f, ez / 2.0f);
  columnMin_ = Vector3(centre.x - ex / 2.0f, 0.0f, centre.z - ez / 2.0f);
  columnMax_ = Vector3(centre.x + ex / 2.0f, 0.0f, centre.z + ez / 2.0f);
  columnCount_ = Vector2Int(cx, cz);
  // There is one gap fewer than columns, and the checks above keep both counts at 2 or more, so
  // the divisor is never zero.
  columnSeparation_ = Vector3((columnMax_.x - columnMin_.x) / static_cast<float>(cx - 1), 0.0f,
                              (columnMax_.z - columnMin_.z) / static_cast<float>(cz - 1));
  // Has to come after the column members are set, since the matrices divide by the separation and
  // by the extent computed from the count.
  UpdateMatrices();
  // The position in this table, in the labels and in the switch of Description stands for the same
  // texture, 0 for A up to 5 for F.
  std::shared_ptr<RenderTexture>* textures[6] = {&dataA_, &dataB_, &dataC_, &dataD_, &dataE_, &dataF_};
  static const char* const labels[6] = {"HydrixDataA", "HydrixDataB", "HydrixDataC",
                                        "HydrixDataD", "HydrixDataE", "HydrixDataF"};
  for (int i = 0; i < 6; ++i) {
    if (*textures[i]) continue;
    *textures[i] = KestovRenderTextureManager::GetTemporary(Description(i), labels[i]);
    // A pooled texture may hold an earlier user's texels. Columns whose
    // ground is not cast yet are dry ground, not ground the water just left
    // (which the wet shading would darken until the cast reaches them).
    (*textures[i])->mutableTexels().Fill(i == 0 ? Vector4(0, -tableDepth, 0, 0) : Vector4(0, 0, 0, 0));
    (*textures[i])->MarkChanged();
  }
}

// Chooses the format for texture 0 to 5 from its precision setting. The channel count follows from
// what the texture stores: two for A, four for B, D and E, one for C, and for F one, two or four
// depending on customData.
RenderTextureDescriptor HydrixSimulation::Description(int texture) const {
  auto byFloat = [](FloatPrecision p, RenderTextureFormat half, RenderTextureFormat full) {
    return p == FloatPrecision::Half ? half : (p == FloatPrecision::Full ? full : RenderTextureFormat::ARGB32);
  };
  auto by01 = [](Precision01 p, RenderTextureFormat byte, RenderTextureFormat half, RenderTextureFormat full,
                 RenderTextureFormat other) {
    switch (p) {
      case Precision01::Byte: return byte;
      case Precision01::Half: return half;
      case Precision01::Full: return full;
      default: return other;
    }
  };
  RenderTextureFormat format = RenderTextureFormat::ARGB32;
  switch (texture) {
    case 0: format = byFloat(precisionA, RenderTextureFormat::RGHalf, RenderTextureFormat::RGFloat); break;
    case 1: format = byFloat(precisionB, RenderTextureFormat::ARGBHalf, RenderTextureFormat::ARGBFloat); break;
    // C does not go through byFloat because its fallback is the single channel R8, not ARGB32.
    case 2:
      format = precisionC == FloatPrecision::Half
                   ? RenderTextureFormat::RHalf
                   : (precisionC == FloatPrecision::Full ? RenderTextureFormat::RFloat : RenderTextureFormat::R8);
      break;
    case 3:
      format = by01(precisionD, RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf,
                    RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGB32);
      break;
    case 4:
      format = by01(precisionE, RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf,
                    RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGB32);
      break;
    default:
      // Foam takes the first channel, so One needs two channels and Three needs four; any other
      // setting leaves room for foam alone.
      if (customData == CustomDataType::One)
        format = by01(precisionF, RenderTextureFormat::RG16, RenderTextureFormat::RGHalf, RenderTextureFormat::RGFloat,
                      RenderTextureFormat::RG16);
      else if (customData == CustomDataType::Three)
        format = by01(precisionF, RenderTextureFormat::ARGB32, RenderTextureFormat::ARGBHalf,
                      RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGB32);
      else
        format = by01(precisionF, RenderTextureFormat::R8, RenderTextureFormat::RHalf, RenderTextureFormat::RFloat,
                      RenderTextureFormat::R8);
  }
  // One texel per column: the width counts columns along local x and the height counts them along
  // local z.
  RenderTextureDescriptor d(columnCount_.x, columnCount_.y, format, 0);
  d.useMipMap = false;
  d.autoGenerateMips = false;
  return d;
}

// ------------------------------------------------------------------ geometry

void HydrixSimulation::UpdateMatrices() {
  const Matrix4x4 worldToLocal = transform().worldToLocalMatrix();
  const Matrix4x4 axes = LocalToPixelAxes();
  const Matrix4x4 translate = Matrix4x4::Translate(Vector3(-columnMin_.x, -columnMin_.y, -columnMin_.z));
  // Read from right to left: world to local, shift so that the first column is at 0, divide by the
  // spacing, then swap the axes. The result has the column index in x and y. With 11 columns 0.5
  // apart, a point 2.5 past the first column gives pixel 5. Height is not scaled.
  worldToPixel_ = axes * Matrix4x4::Scale(Vector3(1.0f / columnSeparation_.x, 1.0f, 1.0f / columnSeparation_.z)) *
                  translate * worldToLocal;
  const float ux = static_cast<float>(columnCount_.x - 1) * columnSeparation_.x;
  const float uz = static_cast<float>(columnCount_.y - 1) * columnSeparation_.z;
  // The same chain, but divided by the whole extent, so the first column is 0 and the last is 1.
  // In the example above the extent is 5, and the point at 2.5 gives 0.5.
  worldToCoord_ = axes * Matrix4x4::Scale(Vector3(1.0f / ux, 1.0f, 1.0f / uz)) * translate * worldToLocal;
  pixelToWorld_ = worldToPixel_.inverse();
  coordToWorld_ = worldToCoord_.inverse();
}

RectInt HydrixSimulation::CalculatePixelRect(const Bounds& worldBounds) const {
  // Without a grid the rectangle is empty, so a caller that loops over it does nothing.
  if (!Activated() || !dataC_) return {};
  const Vector3 mn = worldToPixel_.MultiplyPoint3x4(worldBounds.min());
  const Vector3 mx = worldToPixel_.MultiplyPoint3x4(worldBounds.max());
  const int w = dataC_->width(), h = dataC_->height();
  const int xMin = std::clamp(Mathf::FloorToInt(mn.x), 0, w), yMin = std::clamp(Mathf::FloorToInt(mn.y), 0, h);
  // The maximum is exclusive, and the added half keeps a column that lies exactly on the bound:
  // 5.0 gives 6 and so includes column 5. Bounds from pixel 2.3 to 5.6 give 2 and 7, a width of 5.
  // Clamping both ends turns bounds beyond one side of the grid into a width or height of 0.
  const int xMax = std::clamp(Mathf::CeilToInt(mx.x + 0.5f), 0, w);
  const int yMax = std::clamp(Mathf::CeilToInt(mx.y + 0.5f), 0, h);
  return {xMin, yMin, xMax - xMin, yMax - yMin};
}

bool HydrixSimulation::GetOverlapXZ(const Vector3& worldPoint) const {
  if (!Activated()) return false;
  // The test is done in local space, so a turned simulation is judged by its own rectangle. The
  // edges count as inside, and height plays no part.
  const Vector3 p = transform().InverseTransformPoint(worldPoint);
  return columnMin_.x <= p.x && p.x <= columnMax_.x && columnMin_.z <= p.z && p.z <= columnMax_.z;
}

// The unnamed float is not read; it only selects this overload, which gives the answer as 1 or 0.
float HydrixSimulation::GetOverlapXZ(const Vector3& worldPoint, float) const {
  return GetOverlapXZ(worldPoint) ? 1.0f : 0.0f;
}

float HydrixSimulation::CalculateDistanceXZ(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float HydrixSimulation::CalculateDistanceXZ(const Vector3& min, const Vector3& max, const Vector3& point) {
  // At most one of the outer terms is positive, and both are negative or zero inside the range, so
  // a point inside has distance 0. For a range of 0 to 10 and a point at 13 the terms are -13, 0
  // and 3, giving 3; with 4 on the other axis the distance is 5.
  const float dx = std::max({min.x - point.x, 0.0f, point.x - max.x});
  const float dz = std::max({min.z - point.z, 0.0f, point.z - max.z});
  return std::sqrt(dx * dx + dz * dz);
}

HydrixSimulation* HydrixSimulation::FindSimulation(const Vector3& worldPoint, HydrixSimulation* current) {
  // An activated current simulation is kept however far away it is, so a caller does not hop
  // between neighbours. The search runs only when there is none to keep.
  if (current && current->Activated()) return current;
  HydrixSimulation* best = nullptr;
  float bestScore = 0.0f;
  for (HydrixSimulation* s : instances_) {
    if (!s->Activated()) continue;
    const Vector3 p = s->transform().InverseTransformPoint(worldPoint);
    const Vector3 c = (s->columnMin_ + s->columnMax_) * 0.5f;
    const float dLocal = CalculateDistanceXZ(p, c);
    const float dWorld = CalculateDistanceXZ(worldPoint, s->transform().TransformPoint(c));
    const float r = CalculateDistanceXZ(s->columnMin_, s->columnMax_, p);
    // The distance to the rectangle is measured in local units, and the ratio of the two centre
    // distances converts it to world units so that differently scaled simulations compare fairly.
    // With 4 local, 8 world and 3 to the edge, the score is 6. At the centre the ratio would be 0
    // / 0, so r is used, which is 0 there.
    const float score = dLocal > 0.0f ? dWorld / dLocal * r : r;
    // Points inside a rectangle score 0, and the strict comparison lets the simulation enabled
    // first win a tie.
    if (!best || score < bestScore) {
      best = s;
      bestScore = score;
    }
  }
  // The result can be null, or a current that is not activated, so callers have to check both
  // before using it.
  return best ? best : current;
}

// ----------------------------------------------------------------- bindings

namespace {
// A template because Material and MaterialPropertyBlock take the same setter calls but are bound
// separately.
template <class Sheet>
void BindCommon(const HydrixSimulation& s, Sheet& m, const Matrix4x4& matrix) {
  m.SetFloat(S::HydrixResolution, s.resolution);
  m.SetFloat(S::HydrixSpeed, s.speed);
  m.SetTexture(S::HydrixDataA, s.CurrentHydrixDataA());
  m.SetTexture(S::HydrixDataB, s.CurrentHydrixDataB());
  m.SetTexture(S::HydrixDataC, s.CurrentHydrixDataC());
  m.SetTexture(S::HydrixDataD, s.CurrentHydrixDataD());
  m.SetTexture(S::HydrixDataE, s.CurrentHydrixDataE());
  m.SetTexture(S::HydrixDataF, s.CurrentHydrixDataF());
  m.SetMatrix(S::HydrixMatrix, matrix);
  const Vector3 sep = s.ColumnSeparation();
  const Vector2Int count = s.ColumnCount();
  m.SetVector(S::HydrixSeparationXZ, Vector4(sep.x, sep.z, 0, 0));
  // The step to the next column in texture coordinates. It divides by the count, since the texels
  // of a texture share the range 0 to 1, while worldToCoord_ divides by the extent between the
  // outer columns.
  m.SetVector(S::HydrixCoordU000, Vector4(1.0f / count.x, 0, 0, 0));
  m.SetVector(S::HydrixCoord0V00, Vector4(0, 1.0f / count.y, 0, 0));
  m.SetVector(S::HydrixCountXZ, Vector4(static_cast<float>(count.x), static_cast<float>(count.y), 0, 0));
}
}  // namespace

void HydrixSimulation::SetVariables(Material& material) const {
  BindCommon(*this, material, worldToPixel_);
  material.SetVector(S::HydrixCoordUV00, Vector4(1.0f / columnCount_.x, 1.0f / columnCount_.y, 0, 0));
}

void HydrixSimulation::SetVariables(MaterialPropertyBlock& block) const {
  BindCommon(*this, block, worldToPixel_);
  block.SetFloat(S::HydrixSimulationHeight, transform().position().y);
}

void HydrixSimulation::SetWetnessVariables(Material& material) const {
  // A smaller set than SetVariables: the texture with ground height and wet depth, plus the matrix
  // and counts that turn a world position into a column of it.
  material.SetTexture(S::HydrixDataA, dataA_);
  material.SetVector(S::HydrixCountXZ,
                     Vector4(static_cast<float>(columnCount_.x), static_cast<float>(columnCount_.y), 0, 0));
  material.SetMatrix(S::HydrixMatrix, worldToPixel_);
}

void HydrixSimulation::SetWetnessVariables(MaterialPropertyBlock& block) const {
  block.SetTexture(S::HydrixDataA, dataA_);
  block.SetVector(S::HydrixCountXZ,
                  Vector4(static_cast<float>(columnCount_.x), static_cast<float>(columnCount_.y), 0, 0));
  block.SetMatrix(S::HydrixMatrix, worldToPixel_);
}

// -------------------------------------------------------------------- passes

float HydrixSimulation::SnapPixel255(float& counter, float threshold) {
  // The counter collects in units of 1/255, the smallest step of an 8-bit channel, so slow rates
  // are not lost to rounding. Only the whole part is paid out and the fraction waits. At 0.255
  // added per call and a threshold of 1, the first three calls return 0; the fourth reaches 1.02,
  // returns 1/255 and leaves 0.02.
  const float n = std::trunc(counter);
  if (n < threshold) return 0.0f;
  counter -= n;
  return n / 255.0f;
}

// A pass writes a row again only where something it reads changed near it
// since it last ran with the same values (HydrixRowChanges.h); a pass with
// no such row is not run, and its texture stays.

namespace {
// Each value is 1 shifted by the texture's index. EndWrite and PlanRows take these bits combined,
// while NoteChangedRows takes the plain index 0 to 5.
constexpr int kRowsA = 1, kRowsB = 2, kRowsC = 4, kRowsD = 8, kRowsE = 16, kRowsF = 32;
// Rows around a written row that a pass reads: the forces' faces reach
// three rows (the depths before the last transport of the faces next to
// the next row's faces), the transport one, the wetness none.
constexpr int kForcesReach = 3, kTransportReach = 1;
}  // namespace

HydrixRowChanges::Textures HydrixSimulation::DataTextures() {
  return {&dataA_, &dataB_, &dataC_, &dataD_, &dataE_, &dataF_};
}

void HydrixSimulation::BeginWrite() {
  // BeginWrite and EndWrite bracket a write made outside the passes, so that the next pass
  // recomputes the rows the write touched.
  if (dataC_) changes_.Reconcile(DataTextures(), dataC_->height());
}

void HydrixSimulation::EndWrite(int textures, int y0, int y1) {
  if (!dataC_) return;
  // The range may reach past the texture: for the first chunk UpdateGround passes -1 as y0.
  changes_.Note(textures, y0, y1);
  changes_.Record(DataTextures());
}

// Decides which rows a pass has to compute and returns how many. Changed settings force all of
// them; otherwise a row counts if an input changed within the radius since the pass last ran, or
// if extra asks for it. A change in row 10 with a radius of 3 brings in rows 7 to 13.
template <class Extra>
int HydrixSimulation::PlanRows(const HydrixPassMemory& memory, const std::vector<float>& values, int reads, int radius,
                               Extra extra) {
  const int rows = dataC_->height();
  changes_.Reconcile(DataTextures(), rows);
  changes_.Tick();
  if (!rowMask_ || rowMask_->height() != rows) rowMask_ = std::make_shared<Texture2D>(1, rows, TextureFormat::RFloat);
  std::vector<float>& mask = rowMask_->mutableTexels().data();
  // The decision is kept twice, in rowMask_ for the shader and in computedRows_ for this class.
  // All three passes share both, so RowMask and NoteChangedRows have to be called before another
  // pass plans its rows.
  computedRows_.assign(static_cast<size_t>(rows), 0);
  const bool same = memory.Same(values);
  int computed = 0;
  for (int z = 0; z < rows; ++z) {
    // The order matters: extra is asked only when the cheaper tests have not already settled the
    // row.
    const bool compute = !same || changes_.ChangedAround(reads, z, radius, memory.ranAt) || extra(z);
    mask[static_cast<size_t>(z)] = compute ? 1.0f : 0.0f;
    computedRows_[static_cast<size_t>(z)] = compute;
    computed += compute;
  }
  rowMask_->MarkChanged();
  return computed;
}

std::shared_ptr<Texture> HydrixSimulation::RowMask(int computed) const {
  // When all rows are computed there is nothing to mask, so the pass gets no mask texture.
  return computed < static_cast<int>(computedRows_.size()) ? rowMask_ : nullptr;
}

// Compares the computed rows of the old and new texture and records those that differ. A row that
// came out the same is not recorded, which is how still water stops causing work. Both textures
// have to be of the same size and format, and the old one must not have been released yet.
void HydrixSimulation::NoteChangedRows(int texture, const RenderTexture& before, const RenderTexture& after) {
  const TexelBuffer& a = before.texels();
  const TexelBuffer& b = after.texels();
  const size_t row = static_cast<size_t>(a.width()) * static_cast<size_t>(a.channels());
  for (int z = 0; z < a.height(); ++z) {
    if (!computedRows_[static_cast<size_t>(z)]) continue;
    const size_t at = static_cast<size_t>(z) * row;
    // The comparison is by bits: 0 and -0 count as a change, while a NaN that stays the same does
    // not.
    if (std::memcmp(a.data().data() + at, b.data().data() + at, row * sizeof(float)) != 0) changes_.NoteRow(texture, z);
  }
}

// What a pass that computes no row leaves: a new texture holding its input,
// as the pass would have written it; the input goes back to the pool.
std::shared_ptr<RenderTexture> HydrixSimulation::Copied(std::shared_ptr<RenderTexture>& from, const char* label) {
  auto next = KestovRenderTextureManager::GetTemporary(from->descriptor(), label);
  next->Create();
  // The texels are copied before the input is released, because a texture in the pool may be
  // handed to another user.
  next->mutableTexels().data() = from->texels().data();
  next->MarkChanged();
  KestovRenderTextureManager::ReleaseTemporary(from);
  return next;
}

void HydrixSimulation::Remember(HydrixPassMemory& memory, std::vector<float> values) {
  // Comes last in a pass, when the data members already hold the new textures, since DataTextures
  // points at those members. Changes after this moment are the ones the next plan has to look for.
  changes_.Record(DataTextures());
  memory.ranAt = changes_.now();
  memory.values = std::move(values);
}

void HydrixSimulation::UpdateFluidForces() {
  // Does nothing until the transport has used up the previous outflow, so two calls in a row
  // cannot apply the forces twice.
  if (!Activated() || !simulating || partiallyUpdated_) return;
  // The settings the result depends on. A new one read by the shader has to be added here too, or
  // changing it would leave rows with unchanged inputs at their old values.
  std::vector<float> values = {speed,
                               physicsSpeed,
                               physicsSpread,
                               physicsDamping,
                               physicsInstability,
                               columnSeparation_.x,
                               columnSeparation_.z,
                               static_cast<float>(physicsModel),
                               physicsOverflow ? 1.0f : 0.0f};
  const int computed =
      PlanRows(forcesMemory_, values, kRowsA | kRowsB | kRowsC | kRowsE, kForcesReach, [](int) { return false; });
  // Set before the early return, so the transport still gets its turn when no row of the forces
  // needed computing.
  partiallyUpdated_ = true;
  if (computed == 0) {
    dataB_ = Copied(dataB_, "HydrixDataB");
    Remember(forcesMemory_, std::move(values));
    return;
  }
  Material& m = PassMaterial(0);
  SetVariables(m);
  // The material is shared between simulations and still carries the model chosen by the last one.
  // Clearing all four leaves exactly one enabled after the switch.
  for (const char* k : {"PHYSICS_STANDARD", "PHYSICS_ALIVE", "PHYSICS_INVERSEPEAKS", "PHYSICS_SIMPLE"})
    m.DisableKeyword(k);
  m.SetFloat(S::PhysicsInstability, physicsInstability);
  m.SetFloat(S::PhysicsDamping, physicsDamping);
  m.SetFloat(S::PhysicsSpread, physicsSpread);
  m.SetFloat(S::PhysicsSpeed, physicsSpeed);
  switch (physicsModel) {
    case PhysicsType::Alive: m.EnableKeyword("PHYSICS_ALIVE"); break;
    case PhysicsType::InversePeaks: m.EnableKeyword("PHYSICS_INVERSEPEAKS"); break;
    case PhysicsType::Simple: m.EnableKeyword("PHYSICS_SIMPLE"); break;
    case PhysicsType::Standard: m.EnableKeyword("PHYSICS_STANDARD"); break;
  }
  m.SetKeyword("PHYSICS_OVERFLOW", physicsOverflow);
  m.SetTexture(S::HydrixRowMask, RowMask(computed));
  // The shader reads the current outflow while it writes the next one, so the output has to be a
  // different texture.
  auto next = KestovRenderTextureManager::GetTemporary(dataB_->descriptor(), "HydrixDataB");
  KestovHelper::BeginActive(next);
  Graphics::Blit(nullptr, next, m, 0);
  KestovHelper::EndActive();
  // The shared material would otherwise keep this simulation's mask after the pass.
  m.SetTexture(S::HydrixRowMask, nullptr);
  NoteChangedRows(1, *dataB_, *next);
  KestovRenderTextureManager::ReleaseTemporary(dataB_);
  dataB_ = next;
  Remember(forcesMemory_, std::move(values));
}

void HydrixSimulation::UpdateFluidTransport(float delta) {
  // Runs only after UpdateFluidForces has prepared an outflow, and hands the turn back to it
  // below.
  if (!Activated() || !simulating || !partiallyUpdated_) return;
  // Foam is cleared in whole steps of 1/255, so the time that has not yet made up a step is
  // carried over to the next call.
  foamClearCounter_ += foamClearRate * 255.0f * delta;
  const float foamRate = SnapPixel255(foamClearCounter_, 1.0f);
  std::vector<float> values = {physicsOverflow ? 1.0f : 0.0f};
  // The foam clear rate reaches only the foam, and clears none where there
  // is none: a positive rate then writes 0 whatever its size.
  const bool rateChanged =
      transportMemory_.ranAt == 0 || std::bit_cast<uint32_t>(foamRate) != std::bit_cast<uint32_t>(transportFoamRate_);
  // Two different positive rates give the same result where there is no foam, so only rows near
  // foam need computing again. A switch between zero and a positive rate recomputes all rows.
  const bool bothPositive = foamRate > 0.0f && transportFoamRate_ > 0.0f;
  // Which rows hold foam, read once, and only when the rate's change counts.
  const TexelBuffer& foam = dataF_->texels();
  std::vector<char> foamRows;
  if (rateChanged && bothPositive) {
    foamRows.assign(static_cast<size_t>(foam.height()), 0);
    for (int r = 0; r < foam.height(); ++r) {
      // Foam is the first channel. The stride of channels() passes over any custom data stored
      // beside it.
      const float* p = foam.data().data() + static_cast<size_t>(r) * foam.width() * foam.channels();
      for (int x = 0; x < foam.width() && !foamRows[static_cast<size_t>(r)]; ++x)
        foamRows[static_cast<size_t>(r)] = p[static_cast<size_t>(x) * foam.channels()] != 0.0f;
    }
  }
  // May be called only when the rate changed and both rates are positive, because foamRows is
  // empty otherwise; the short-circuit in the lambda below sees to that. With foam in row 10
  // alone, rows 9 to 11 are not foamless.
  auto foamless = [&](int z) {
    for (int r = std::max(z - kTransportReach, 0); r <= std::min(z + kTransportReach, foam.height() - 1); ++r)
      if (foamRows[static_cast<size_t>(r)]) return false;
    return true;
  };
  const int computed = PlanRows(transportMemory_, values, kRowsB | kRowsC | kRowsD | kRowsE | kRowsF, kTransportReach,
                                [&](int z) { return rateChanged && !(bothPositive && foamless(z)); });
  partiallyUpdated_ = false;
  // The rate is remembered apart from values, because a difference there would force all rows to
  // be computed each time a clearing step falls due.
  transportFoamRate_ = foamRate;
  if (computed == 0) {
    dataC_ = Copied(dataC_, "HydrixDataC");
    dataD_ = Copied(dataD_, "HydrixDataD");
    dataE_ = Copied(dataE_, "HydrixDataE");
    dataF_ = Copied(dataF_, "HydrixDataF");
    Remember(transportMemory_, std::move(values));
    return;
  }
  Material& m = PassMaterial(1);
  SetVariables(m);
  m.SetFloat(S::HydrixFoamClearRate, foamRate);
  m.SetKeyword("PHYSICS_OVERFLOW", physicsOverflow);
  m.SetTexture(S::HydrixRowMask, RowMask(computed));
  // One draw fills all four targets. Their order C, D, E, F has to agree with the shader's outputs
  // and with the indices 2 to 5 noted below.
  std::vector<std::shared_ptr<RenderTexture>> targets = {
      KestovRenderTextureManager::GetTemporary(dataC_->descriptor(), "HydrixDataC"),
      KestovRenderTextureManager::GetTemporary(dataD_->descriptor(), "HydrixDataD"),
      KestovRenderTextureManager::GetTemporary(dataE_->descriptor(), "HydrixDataE"),
      KestovRenderTextureManager::GetTemporary(dataF_->descriptor(), "HydrixDataF")};
  KestovHelper::BeginActive(targets[0]);
  Graphics::SetRenderTargets(targets);
  Graphics::DrawFullScreen(m, 0);
  KestovHelper::EndActive();
  m.SetTexture(S::HydrixRowMask, nullptr);
  // The comparisons need the old textures, so they come before the releases.
  NoteChangedRows(2, *dataC_, *targets[0]);
  NoteChangedRows(3, *dataD_, *targets[1]);
  NoteChangedRows(4, *dataE_, *targets[2]);
  NoteChangedRows(5, *dataF_, *targets[3]);
  // The comma expression releases the old texture first and then yields the new one for the
  // assignment.
  dataC_ = (KestovRenderTextureManager::ReleaseTemporary(dataC_), targets[0]);
  dataD_ = (KestovRenderTextureManager::ReleaseTemporary(dataD_), targets[1]);
  dataE_ = (KestovRenderTextureManager::ReleaseTemporary(dataE_), targets[2]);
  dataF_ = (KestovRenderTextureManager::ReleaseTemporary(dataF_), targets[3]);
  Remember(transportMemory_, std::move(values));
}

void HydrixSimulation::UpdateFluidWetness(float delta) {
  // Independent of partiallyUpdated_: wetness reads the ground and the fluid depth but takes no
  // part in the alternation of forces and transport.
  if (!Activated() || !simulating || !wetness) return;
  // The time step is among the values, so a different delta computes all rows again. With a steady
  // delta, rows that have settled are left out.
  std::vector<float> values = {tableDepth, dryRate, delta};
  const int computed = PlanRows(wetnessMemory_, values, kRowsA | kRowsC, 0, [](int) { return false; });
  if (computed == 0) {
    dataA_ = Copied(dataA_, "HydrixDataA");
    Remember(wetnessMemory_, std::move(values));
    return;
  }
  Material& m = PassMaterial(2);
  SetVariables(m);
  m.SetFloat(S::HydrixTableDepth, tableDepth);
  m.SetFloat(S::HydrixDryRate, dryRate);
  m.SetFloat(S::HydrixDelta, delta);
  m.SetTexture(S::HydrixRowMask, RowMask(computed));
  auto next = KestovRenderTextureManager::GetTemporary(dataA_->descriptor(), "HydrixDataA");
  KestovHelper::BeginActive(next);
  Graphics::Blit(nullptr, next, m, 0);
  KestovHelper::EndActive();
  m.SetTexture(S::HydrixRowMask, nullptr);
  NoteChangedRows(0, *dataA_, *next);
  KestovRenderTextureManager::ReleaseTemporary(dataA_);
  dataA_ = next;
  Remember(wetnessMemory_, std::move(values));
}

// -------------------------------------------------------------------- ground

void HydrixSimulation::DirtyGround() {
  if (!Activated()) return;
  // The two corners are the first and last column, taken to world space and back to pixels.
  const Vector3 a = worldToPixel_.MultiplyPoint3x4(transform().TransformPoint(columnMin_));
  const Vector3 b = worldToPixel_.MultiplyPoint3x4(transform().TransformPoint(columnMax_));
  // Rounding first removes the small error of that round trip: a first column that comes back as
  // -0.0001 would otherwise fall into chunk -1. With chunks of 32 and 65 columns, the last column
  // 64 falls into chunk 2, so chunks 0 to 2 are queued.
  auto chunk = [](float v) { return Mathf::FloorToInt(std::nearbyint(v) / static_cast<float>(CHUNK_SIZE)); };
  const int x0 = chunk(std::min(a.x, b.x)), x1 = chunk(std::max(a.x, b.x));
  const int z0 = chunk(std::min(a.y, b.y)), z1 = chunk(std::max(a.y, b.y));
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) DirtyGround(Vector2Int(x, z));
}

void HydrixSimulation::DirtyGround(Vector2Int chunk) {
  // A chunk already waiting keeps its place and is cast once.
  for (const Vector2Int& c : dirtyChunks_)
    if (c.x == chunk.x && c.y == chunk.y) return;
  dirtyChunks_.push_back(chunk);
}

// Casts a ray or sphere down at each column of one chunk, collects the ground heights in
// writeBuffer_ and copies them into A.
void HydrixSimulation::UpdateGround(int chunkX, int chunkZ) {
  if (!Activated()) return;
  if (!writeBuffer_) writeBuffer_ = std::make_shared<Texture2D>(CHUNK_SIZE, CHUNK_SIZE, TextureFormat::RGFloat, false);
  const Vector3 origin = transform().position();
  // The world offset of one column along each local axis. Subtracting the position leaves out the
  // translation but keeps rotation and scale.
  const Vector3 stepX = transform().TransformPoint(Vector3(columnSeparation_.x, 0, 0)) - origin;
  const Vector3 stepZ = transform().TransformPoint(Vector3(0, 0, columnSeparation_.z)) - origin;
  const Vector3 origin0 = transform().TransformPoint(columnMin_);
  // heightRadius is counted in column spacings along x, so the sphere grows and shrinks with the
  // grid.
  const float radius = heightRadius * stepX.magnitude();
  RaycastHit hits[2];
  TexelBuffer& buffer = writeBuffer_->mutableTexels();
  // The limits cut the chunk to the grid, so a chunk at the border or outside it casts fewer rays
  // or none.
  for (int z = std::max(CHUNK_SIZE * chunkZ, 0); z <= CHUNK_SIZE * chunkZ + CHUNK_SIZE - 1 && z < columnCount_.y; ++z)
    for (int x = std::max(CHUNK_SIZE * chunkX, 0); x <= CHUNK_SIZE * chunkX + CHUNK_SIZE - 1 && x < columnCount_.x;
         ++x) {
      // The outermost rays are pulled a little inwards so that they meet
      // the ground they stand over rather than its edge.
      const float fx = x == 0 ? 0.01f : std::min(static_cast<float>(x), static_cast<float>(columnCount_.x) - 1.01f);
      // With 11 columns the last ray stands at 9.99 and the first at 0.01, while the rays between
      // stay on their columns.
      const float fz = z == 0 ? 0.01f : std::min(static_cast<float>(z), static_cast<float>(columnCount_.y) - 1.01f);
      const Vector3 sx = stepX * fx, sz = stepZ * fz;
      Vector3 ray = origin0 + sx + sz;
      // heightMax is a world height and does not include the height of the transform. Adding the y
      // parts of the steps lets the starting points follow a tilted grid.
      ray.y = heightMax + sx.y + sz.y;
      // The height that stands when no layer is chosen or the cast meets nothing.
      float ground = heightMin;
      if (heightLayers.value != 0) {
        const float distance = heightMax - heightMin;
        const int n = radius != 0.0f
                          ? Physics::SphereCastNonAlloc(ray, radius, Vector3(0, -1, 0), hits, distance, heightLayers)
                          : Physics::RaycastNonAlloc(ray, Vector3(0, -1, 0), hits, distance, heightLayers);
        if (n > 0) ground = hits[0].point.y;
      }
      // The second channel is set to dry ground, as in Size, so casting a chunk again also resets
      // its wetness.
      buffer.Store(x % CHUNK_SIZE, z % CHUNK_SIZE, Vector4(ground, -tableDepth, 0, 0));
    }
  writeBuffer_->MarkChanged();
  writeBuffer_->Apply();
  // The replacement's rectangle passes through texture coordinates: a row
  // either side is counted as written too.
  BeginWrite();
  // Only A is replaced. The forces and wetness passes read it, so they compute the rows around
  // this chunk again on their next run.
  HydrixReplace::Replace(dataA_, RectInt{CHUNK_SIZE * chunkX, CHUNK_SIZE * chunkZ, CHUNK_SIZE, CHUNK_SIZE},
                         writeBuffer_, Vector4(1, 1, 1, 1));
  EndWrite(kRowsA, CHUNK_SIZE * chunkZ - 1, CHUNK_SIZE * chunkZ + CHUNK_SIZE + 1);
}

// Only leaves a request. OnRenderObject carries it out once the simulation is activated, and
// several calls before that amount to one reset.
void HydrixSimulation::Reset() { awaitingFluidReset_ = true; }

// Sets the same fluid in all columns. Ground and outflow are left as they are, and the custom
// channels beside the foam become 0.
void HydrixSimulation::ReplaceFluids(float depth, const Color& color, float emission, float smoothness, float metallic,
                                     float foam, float viscosity) {
  if (!Activated()) return;
  HydrixReplace::Replace(dataC_, std::nullopt, nullptr, Vector4(depth, 0, 0, 0));
  HydrixReplace::Replace(dataD_, std::nullopt, nullptr, Vector4(color.r, color.g, color.b, color.a));
  HydrixReplace::Replace(dataE_, std::nullopt, nullptr, Vector4(emission, smoothness, metallic, viscosity));
  HydrixReplace::Replace(dataF_, std::nullopt, nullptr, Vector4(foam, 0, 0, 0));
}

// Kept apart from ReplaceFluids; a full reset needs both, or the old flow would go on to act on
// the new fluid.
void HydrixSimulation::ReplaceOutflow() {
  if (Activated()) HydrixReplace::Replace(dataB_, std::nullopt, nullptr, Vector4(0, 0, 0, 0));
}

void HydrixSimulation::ReplaceHeights(float groundHeight, float wetDepth) {
  // The wet depth shares its channel with the -tableDepth written by Size and UpdateGround, so dry
  // ground is -tableDepth here and not 0.
  if (Activated()) HydrixReplace::Replace(dataA_, std::nullopt, nullptr, Vector4(groundHeight, wetDepth, 0, 0));
}

void HydrixSimulation::OnRenderObject() {
  if (!Activated()) return;
  // One chunk per call spreads the cost of the casts over several frames.
  if (!dirtyChunks_.empty()) {
    // Copied and removed before the update, since erasing the entry would leave a reference to it
    // dangling.
    const Vector2Int chunk = dirtyChunks_.front();
    dirtyChunks_.erase(dirtyChunks_.begin());
    UpdateGround(chunk.x, chunk.y);
  }
  if (awaitingFluidReset_) {
    // No depth, black with full alpha, and all other fluid values at 0.
    ReplaceFluids(0.0f, Color(0, 0, 0, 1), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    ReplaceOutflow();
    awaitingFluidReset_ = false;
  }
}

// ---------------------------------------------------------------- creation

HydrixSimulation* HydrixSimulation::Create(int layer, Transform* parent) {
  return Create(layer, parent, Vector3(), Quaternion::identity(), Vector3::one());
}

HydrixSimulation* HydrixSimulation::Create(int layer, Transform* parent, const Vector3& localPosition,
                                           const Quaternion& localRotation, const Vector3& localScale) {
  // Only the node and its component are made here; the grid is laid out by Start from the fields
  // as they are then.
  GameObject* g = KestovHelper::CreateNode("Simulation", layer, parent, localPosition, localRotation, localScale);
  return g->AddComponent<HydrixSimulation>();
}

// Lists the settings that can be reached by name. The textures, matrices and pass memory are left
// out because Size and the passes rebuild them, and a new setting has to be added here to be
// visible to reflection.
void HydrixSimulation::DescribeType(Reflect::TypeBuilder<HydrixSimulation>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixSimulation");
  t.Field("size", &HydrixSimulation::size);
  t.Field("separation", &HydrixSimulation::separation);
  t.Field("resolution", &HydrixSimulation::resolution);
  t.Field("center", &HydrixSimulation::center);
  t.Field("stretch", &HydrixSimulation::stretch);
  t.Field("simulating", &HydrixSimulation::simulating);
  t.Field("wetness", &HydrixSimulation::wetness);
  t.Field("tableDepth", &HydrixSimulation::tableDepth);
  t.Field("dryRate", &HydrixSimulation::dryRate);
  t.Field("heightLayers", &HydrixSimulation::heightLayers);
  t.Field("heightMin", &HydrixSimulation::heightMin);
  t.Field("heightMax", &HydrixSimulation::heightMax);
  t.Field("heightRadius", &HydrixSimulation::heightRadius);
  t.Field("speed", &HydrixSimulation::speed);
  t.Field("foamClearRate", &HydrixSimulation::foamClearRate);
  t.Field("customData", &HydrixSimulation::customData);
  t.Field("precisionA", &HydrixSimulation::precisionA);
  t.Field("precisionB", &HydrixSimulation::precisionB);
  t.Field("precisionC", &HydrixSimulation::precisionC);
  t.Field("precisionD", &HydrixSimulation::precisionD);
  t.Field("precisionE", &HydrixSimulation::precisionE);
  t.Field("precisionF", &HydrixSimulation::precisionF);
  t.Field("physicsModel", &HydrixSimulation::physicsModel);
  t.Field("physicsInstability", &HydrixSimulation::physicsInstability);
  t.Field("physicsSpread", &HydrixSimulation::physicsSpread);
  t.Field("physicsDamping", &HydrixSimulation::physicsDamping);
  t.Field("physicsSpeed", &HydrixSimulation::physicsSpeed);
  t.Field("physicsOverflow", &HydrixSimulation::physicsOverflow);
}

}  // namespace HYDRIX
