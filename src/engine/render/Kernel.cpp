/*
 * Runs kernel passes on the CPU, in bands of rows shared out over the thread pool. Run first
 * prepares every step on the calling thread, then gives the pool two callbacks: Begin builds a
 * step's KernelContext and returns its tile count, and RunTile calls the kernel for one band.
 * Kernels read textures through the TexelViews the context holds, and per-texel kernels write
 * through RowOutputs. Targets are marked as changed only after the last step.
 */
#include "engine/render/Kernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/threading/ThreadPool.h"

// Tries for an exact texel before filtering. With a width of 4, u = 0.375 gives 0.375 * 4 - 0.5 =
// 1, the centre of texel 1, which is then loaded as it is. Mirror is left out because Unwrapped
// handles only Clamp and Repeat.
Vector4 TexelView::SampleSlow(float u, float v) const {
  int x, y;
  // Clamped four-channel views have been looked at for a centre already.
  if (!clampCentres_ && filter_ != FilterMode::Point && data_ && wrap_ != TextureWrapMode::Mirror &&
      TexelBuffer::CentreTexel(Unwrapped(u) * width_ - 0.5f, width_, wrap_, x) &&
      TexelBuffer::CentreTexel(Unwrapped(v) * height_ - 0.5f, height_, wrap_, y))
    return Load(x, y);
  // An unbound view is white. An empty buffer is a different case: it has texels_ but no data_, so
  // it skips the test above and is sampled by the buffer itself.
  if (!texels_) return {1, 1, 1, 1};
  return filter_ == FilterMode::Point ? texels_->SamplePoint(u, v, wrap_) : texels_->Sample(u, v, wrap_);
}

bool TexelView::Uniform(Vector4& value, size_t maxTexels) const {
  if (!texels_) {
    value = Vector4(1, 1, 1, 1);
    return true;
  }
  if (texels_->empty()) {
    value = Vector4(0, 0, 0, 0);
    return true;
  }
  // Bounds the cost of the scan below.
  if (texels_->texelCount() > maxTexels) return false;
  const std::vector<float>& data = texels_->data();
  // Compares each float with the same channel of the first texel: with 4 channels, data[6] against
  // data[2]. Bits are compared because == would treat 0 and -0 as alike.
  for (size_t i = static_cast<size_t>(channels_); i < data.size(); ++i)
    if (std::bit_cast<uint32_t>(data[i]) != std::bit_cast<uint32_t>(data[i % static_cast<size_t>(channels_)]))
      return false;
  value = texels_->Load(0, 0);
  for (float c : {value.x, value.y, value.z, value.w})
    if (!std::isfinite(c) || (c == 0.0f && std::signbit(c))) return false;
  return true;
}

// Resolves the texture inputs in order of precedence: the source as "_MainTex", then the
// material's own textures, then the shader's defaults for those the material does not set. The
// spans are kept, not copied, so what they point to must outlive the context.
KernelContext::KernelContext(const Material& material, const ::Texture* source, std::span<TexelBuffer* const> targets,
                             std::span<const std::shared_ptr<TexelBuffer>> snapshots,
                             std::span<const ::Texture* const> aliased)
    : material_(material), source_(source), targets_(targets), snapshots_(snapshots), aliased_(aliased) {
  if (!targets.empty()) {
    width_ = targets[0]->width();
    height_ = targets[0]->height();
  }
  static const int mainTex = Shader::PropertyToID("_MainTex");
  if (source_) textures_.emplace_back(mainTex, View(source_));
  for (const auto& e : material.properties().entries())
    if (auto* t = std::get_if<std::shared_ptr<::Texture>>(&e.value))
      if (!(e.id == mainTex && source_)) textures_.emplace_back(e.id, View(t->get()));
  const Shader& shader = *material.shader();
  for (size_t i = 0; i < shader.properties().size(); ++i) {
    const ShaderPropertyInfo& p = shader.properties()[i];
    const int id = shader.propertyIds()[i];
    auto* t = std::get_if<std::shared_ptr<::Texture>>(&p.defaultValue);
    if (!t || !*t || material.properties().Has(id) || (id == mainTex && source_)) continue;
    textures_.emplace_back(id, View(t->get()));
  }
}

// These ask the material on every call, unlike textures, which are resolved in the constructor. A
// value needed per texel is better read once per tile, in the setup function of PerTexel.
float KernelContext::Float(int id) const { return material_.GetFloat(id); }
int KernelContext::Int(int id) const { return material_.GetInt(id); }
Vector4 KernelContext::Vector(int id) const { return material_.GetVector(id); }
Matrix4x4 KernelContext::Matrix(int id) const { return material_.GetMatrix(id); }
bool KernelContext::Keyword(std::string_view keyword) const { return material_.IsKeywordEnabled(keyword); }

TexelView KernelContext::View(const ::Texture* texture) const {
  if (!texture) return {};
  // aliased_ and snapshots_ run in parallel: entry i of one is the copy of entry i of the other.
  // Wrap and filter modes still come from the texture itself.
  for (size_t i = 0; i < aliased_.size(); ++i)
    if (aliased_[i] == texture) return TexelView(snapshots_[i].get(), texture->wrapMode, texture->filterMode);
  // Inputs were synced before the pass started, so this does not read back.
  return TexelView(&texture->texels(), texture->wrapMode, texture->filterMode);
}

TexelView KernelContext::Texture(int id) const {
  for (const auto& [key, view] : textures_)
    if (key == id) return view;
  return {};
}

TexelView KernelContext::Source() const { return View(source_); }

namespace KernelDetail {

// Targets past the fourth get no output. For a tile 100 texels wide, one target takes 100 + 3
// slots, and three targets take 400 + 3, since any number above one uses a stride of 4.
RowOutputs::RowOutputs(const KernelContext& k, const RectInt& tile)
    : k_(k),
      x0_(tile.x),
      width_(tile.width),
      targets_(std::min(k.targetCount(), 4)),
      stride_(targets_ == 1 ? 1 : 4),
      values_(static_cast<size_t>(tile.width) * static_cast<size_t>(stride_) + 3),
      float4_(static_cast<size_t>(targets_)) {
  for (int i = 0; i < targets_; ++i) {
    const TexelBuffer& t = k.target(i);
    float4_[static_cast<size_t>(i)] = t.type() == TexelType::Float && t.channels() == 4;
    // The packing row is needed only if some target cannot take four floats directly.
    if (!float4_[static_cast<size_t>(i)]) row_.resize(static_cast<size_t>(tile.width));
  }
  direct_ = targets_ == 1 && float4_[0];
}

// In the direct case the texels already went into the target through Immediate. Otherwise target i
// starts at slot i and advances by the stride: with a stride of 4, target 2 reads slots 2, 6, 10
// and so on.
void RowOutputs::Store(int y) {
  if (direct_) return;
  for (int i = 0; i < targets_; ++i) {
    const Vector4* v = values_.data() + i;
    if (float4_[static_cast<size_t>(i)]) {
      float* p = k_.target(i).Row(y) + static_cast<size_t>(x0_) * 4;
      for (int x = 0; x < width_; ++x, p += 4, v += stride_) p[0] = v->x, p[1] = v->y, p[2] = v->z, p[3] = v->w;
      continue;
    }
    // Packs this target's slots side by side, as StoreRow takes one unbroken row.
    for (size_t x = 0; x < row_.size(); ++x, v += stride_) row_[x] = *v;
    k_.target(i).StoreRow(x0_, y, width_, row_.data());
  }
}

}  // namespace KernelDetail

namespace {

// Fewer texels than this make a tile that costs more to hand to another
// thread than to write here.
constexpr size_t kTexelsPerTile = 8192;
// Tiles per thread taking part: a few, so that a worker that wakes late (or
// is descheduled mid-tile on a busy machine) holds up at most a small tile
// while the others take the rest.
constexpr size_t kTilesPerThread = 4;

// A step made ready to run: its targets' texels, and the inputs that are
// also targets (read from copies taken when the step begins).
struct PreparedStep {
  // Points into the caller's steps, which must stay alive until the run ends.
  const KernelStep* step = nullptr;
  std::vector<TexelBuffer*> buffers;
  // Same order and length as snapshots once Begin has run; the context looks copies up by index.
  std::vector<const ::Texture*> aliased;
  std::vector<std::shared_ptr<TexelBuffer>> snapshots;
  // Empty until Begin, because the context needs the snapshots taken there.
  std::optional<KernelContext> context;
  RectInt region;
  int rowsPerTile = 1;
};

// The calling thread works too, hence the + 1: with 7 workers, asking for 16 threads gives 8, and
// 0 also means all 8.
unsigned Participants(const KernelSchedule& schedule) {
  const unsigned all = ThreadPool::Shared().WorkerCount() + 1;
  return schedule.threads > 0 ? std::min(static_cast<unsigned>(schedule.threads), all) : all;
}

// A rowsPerTile set in the schedule wins over everything. Otherwise, 1024 x 1024 texels with 8
// participants allow min(8 * 4, 1048576 / 8192) = 32 tiles of 32 rows, while 100 x 100 texels
// allow one tile, so the step is not split. The result is at least 1, as TileCount divides by it.
int RowsPerTile(int width, int height, const KernelSchedule& schedule, unsigned participants) {
  if (schedule.rowsPerTile > 0) return schedule.rowsPerTile;
  const size_t texels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (participants < 2) return std::max(height, 1);
  const size_t tiles = std::min<size_t>(participants * kTilesPerThread, texels / kTexelsPerTile);
  if (tiles < 2) return std::max(height, 1);
  return static_cast<int>((static_cast<size_t>(height) + tiles - 1) / tiles);
}

// Rounds up so that the remainder gets a tile: 100 rows in bands of 32 make 4 tiles.
size_t TileCount(int height, int rowsPerTile) {
  return height <= 0 ? 0 : static_cast<size_t>((height + rowsPerTile - 1) / rowsPerTile);
}

// Checks and creates the targets, and syncs every input here, on the
// calling thread, so that no tile ever reads back from a GPU.
void Prepare(const KernelStep& step, PreparedStep& out) {
  out.step = &step;
  for (const auto& t : step.targets) {
    if (!t) throw std::invalid_argument("A pass needs render targets.");
    t->Create();
    if (t->width() != step.targets[0]->width() || t->height() != step.targets[0]->height())
      throw std::invalid_argument("Render targets of a pass must have the same size.");
  }
  // A second loop, so that buffers are collected only once every target has been created and
  // checked.
  for (const auto& t : step.targets) out.buffers.push_back(&t->mutableTexels());
  auto consider = [&](const ::Texture* input) {
    if (!input) return;
    // Called only for its effect of syncing the texels; the result is not needed.
    input->texels();
    // An input can be both the source and a material texture, so the search keeps it from being
    // listed, and later copied, twice.
    for (const auto& t : step.targets)
      if (t.get() == input && std::find(out.aliased.begin(), out.aliased.end(), input) == out.aliased.end())
        out.aliased.push_back(input);
  };
  consider(step.source);
  for (const auto& e : step.material->properties().entries())
    if (auto* tex = std::get_if<std::shared_ptr<::Texture>>(&e.value)) consider(tex->get());
}

// Makes the step's context (after the steps before it have run) and
// returns its number of tiles.
size_t Begin(PreparedStep& p, const KernelSchedule& schedule, unsigned participants) {
  p.snapshots.clear();
  // Copied now and not in Prepare, so that the copy includes what earlier steps wrote to the
  // texture.
  for (const ::Texture* input : p.aliased) p.snapshots.push_back(std::make_shared<TexelBuffer>(input->texels()));
  const KernelContext& context =
      p.context.emplace(*p.step->material, p.step->source, p.buffers, p.snapshots, p.aliased);
  p.region = {0, 0, context.width(), context.height()};
  if (p.step->pass->region) {
    RectInt r = p.step->pass->region(context);
    // Clips the region to the targets: x = -10 with a width of 30 becomes x = 0 with a width of
    // 20. A region wholly outside ends with a size of 0.
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.xMax(), context.width()), y1 = std::min(r.yMax(), context.height());
    p.region = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  // No tiles means that the kernel is not called for this step.
  if (p.region.width <= 0 || p.region.height <= 0) return 0;
  p.rowsPerTile = RowsPerTile(p.region.width, p.region.height, schedule, participants);
  return TileCount(p.region.height, p.rowsPerTile);
}

// Bands do not overlap, and the last one is cut at the region's end: for a region of 100 rows from
// y = 10 in bands of 32, tile 3 covers rows 106 to 109.
void RunTile(const PreparedStep& p, size_t tile) {
  const int y0 = p.region.y + static_cast<int>(tile) * p.rowsPerTile;
  const int y1 = std::min(y0 + p.rowsPerTile, p.region.yMax());
  p.step->pass->kernel(*p.context, RectInt{p.region.x, y0, p.region.width, y1 - y0});
}

}  // namespace

namespace KernelRunner {

void Run(const ShaderPass& pass, const Material& material, const ::Texture* source,
         std::span<const std::shared_ptr<RenderTexture>> targets, const KernelSchedule& schedule) {
  // A pass without a kernel or without targets is skipped quietly, without an error.
  if (!pass.kernel || targets.empty()) return;
  KernelStep step{&pass, 0, &material, source, {targets.begin(), targets.end()}};
  Run(std::span<const KernelStep>(&step, 1), schedule);
}

void Run(std::span<const KernelStep> steps, const KernelSchedule& schedule) {
  // Steps that fail this test are dropped before preparation, so they form no phase.
  auto runs = [](const KernelStep& s) { return s.pass && s.pass->kernel && !s.targets.empty(); };
  std::vector<PreparedStep> prepared;
  prepared.reserve(static_cast<size_t>(std::count_if(steps.begin(), steps.end(), runs)));
  for (const KernelStep& step : steps)
    if (runs(step)) Prepare(step, prepared.emplace_back());

  // Wake no more workers than the largest step can use.
  const unsigned participants = Participants(schedule);
  size_t maxTiles = 0;
  for (const PreparedStep& p : prepared) {
    int w = p.buffers[0]->width(), h = p.buffers[0]->height();
    // A pass that writes a small region (a read-back slot) is split by its
    // region, so that it wakes no worker it cannot use.
    if (p.step->pass->region) {
      // No step has run yet and no copies exist, so a region function sees the live textures here
      // and is called again in Begin. This result only sets the number of workers; the area
      // written comes from Begin.
      const KernelContext probe(*p.step->material, p.step->source, p.buffers, {}, {});
      const RectInt r = p.step->pass->region(probe);
      // The same clipping as in Begin, held to between 0 and the target's size.
      w = std::clamp(std::min(r.xMax(), w) - std::max(r.x, 0), 0, w);
      h = std::clamp(std::min(r.yMax(), h) - std::max(r.y, 0), 0, h);
    }
    maxTiles = std::max(maxTiles, TileCount(h, RowsPerTile(w, h, schedule, participants)));
  }
  ThreadPool::Shared().RunPhases(
      prepared.size(), maxTiles, participants, [&](size_t p) { return Begin(prepared[p], schedule, participants); },
      [&](size_t p, size_t tile) { RunTile(prepared[p], tile); });
  // Kernels write straight into the buffers, so the textures must be told. This happens on the
  // calling thread, after all phases are done.
  for (const PreparedStep& p : prepared)
    for (const auto& t : p.step->targets) t->MarkChanged();
}

}  // namespace KernelRunner
