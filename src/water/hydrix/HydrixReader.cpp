/*
 * Gathers water samples from many requesters into one shared buffer and returns them through their
 * handlers, usually some frames later. The sampling calls compute their values at once and store
 * them in the next free slots; Update then copies the used rows, starts the read-back and, once
 * the data is there, passes each request its colors. A request moves from the added list to the
 * waiting list and, through Complete, into a pool for reuse. All of this state sits in one
 * ReaderState per engine, so the sampling calls and Update work on the same batch.
 */
#include "water/hydrix/HydrixReader.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/core/Engine.h"
#include "engine/io/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/AsyncGPUReadback.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "water/hydrix/HydrixCommon.h"
#include "water/hydrix/HydrixProbe.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"
#include "water/hydrix/KestovRenderTextureManager.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;
using KESTOV::Common::KestovRenderTextureManager;

namespace {

constexpr int kSlots = HydrixReader::BUFFER_WIDTH * HydrixReader::BUFFER_DEPTH;

// The reader's class-wide state, one per engine: its buffers are that
// engine's textures, so it lives (and ends) with the engine as a system.
struct ReaderState final : EngineSystem {
  // The batch being collected and the batch being read back. Both lists hold plain pointers; the
  // objects belong to live until Complete moves them to the pool.
  std::vector<HydrixReader*> addedReaders;
  std::vector<HydrixReader*> waitingReaders;
  std::vector<std::unique_ptr<HydrixReader>> pool;
  // Owned while queued or waiting, in queuing order (so served from the front).
  std::deque<std::unique_ptr<HydrixReader>> live;
  // Slots are written into addedBuffer, while sampleBuffer holds a copy of the batch under way, so
  // new writes cannot disturb it.
  std::shared_ptr<RenderTexture> addedBuffer;
  std::shared_ptr<RenderTexture> sampleBuffer;
  Vector2Int sampleSize;
  // The next free slot of the batch being collected, set back to 0 at dispatch.
  int index = 0;
  std::shared_ptr<Texture2D> readBuffer;
  std::vector<Color> tempColors;
  // Meaningful only while requestSent is true.
  AsyncGPUReadbackRequest request;
  bool requestSent = false;
};

ReaderState& State() { return Engine::CurrentSystem<ReaderState>(); }

RenderTextureDescriptor BufferDescription() {
  return RenderTextureDescriptor(HydrixReader::BUFFER_WIDTH, HydrixReader::BUFFER_DEPTH, RenderTextureFormat::ARGBFloat,
                                 0);
}

// Created on first use. Point filtering keeps a slot from being mixed with its neighbours.
std::shared_ptr<RenderTexture> Buffer(ReaderState& s) {
  if (!s.addedBuffer) {
    s.addedBuffer = std::make_shared<RenderTexture>(BufferDescription());
    s.addedBuffer->SetName("HydrixReaderBuffer");
    s.addedBuffer->filterMode = FilterMode::Point;
    s.addedBuffer->Create();
  }
  return s.addedBuffer;
}

// Prefers a pooled reader, whose slot list Complete has already emptied. The plain pointer is
// taken before ownership moves into live, because r is null afterwards.
HydrixReader* NewRequest(ReaderState& s, HydrixSimulation* simulation, ISampleHandler* handler) {
  std::unique_ptr<HydrixReader> r;
  if (!s.pool.empty()) {
    r = std::move(s.pool.back());
    s.pool.pop_back();
  } else {
    r = std::make_unique<HydrixReader>();
  }
  r->simulation = simulation;
  r->handler = handler;
  HydrixReader* raw = r.get();
  s.live.push_back(std::move(r));
  s.addedReaders.push_back(raw);
  return raw;
}

bool Refused(HydrixSimulation* simulation, ISampleHandler* handler) {
  return !simulation || !simulation->Activated() || !handler;
}

// Whether the batch can take `asked` more slots; warns when it cannot.
bool Fits(const ReaderState& s, int asked, bool warn) {
  // With index at 65530 there are 6 slots free: a point request of 5 fits, an area 10 columns wide
  // does not.
  const int free = kSlots - s.index;
  if (asked <= free) return true;
  if (warn) Log::Warning("Water read-back batch is full: {0} slots asked, {1} free", asked, free);
  return false;
}

// The simulation's textures as the reader passes read them.
Probe::Grids ReaderGridsOf(const HydrixSimulation& simulation) {
  // A missing texture becomes null. Checked throws on that for A, B and C, while D, E and F are
  // filled in afterwards and so stay untested until a pass reads them.
  auto texels = [](const std::shared_ptr<RenderTexture>& t) { return t ? &t->texels() : nullptr; };
  Probe::Grids g = Probe::Checked({texels(simulation.CurrentHydrixDataA()), texels(simulation.CurrentHydrixDataB()),
                                   texels(simulation.CurrentHydrixDataC())});
  g.d = texels(simulation.CurrentHydrixDataD());
  g.e = texels(simulation.CurrentHydrixDataE());
  g.f = texels(simulation.CurrentHydrixDataF());
  return g;
}

// Writes the next slot of `request`: what the reader pass would draw there.
void WriteSlot(TexelBuffer& buffer, HydrixReader& request, const Vector4& value) {
  // Slots are recorded in the order of writing, which is also the order of the colors the handler
  // receives.
  const Vector2Int slot = request.AllocatePixel();
  buffer.Store(slot.x, slot.y, value);
}

HydrixReader* QueueColumns(ReaderState& s, HydrixSimulation* simulation, const RectInt& pixels, ISampleHandler* handler,
                           HydrixReader* request, int pass, Probe::ColumnInputs in) {
  // Done before a request is created, so a throw over A, B or C leaves no empty request in the
  // batch.
  in.grids = ReaderGridsOf(*simulation);
  // A given request must still belong to the batch being collected, as its new slots go into that
  // batch's buffer. It keeps the simulation and handler it was created with.
  if (!request) request = NewRequest(s, simulation, handler);
  in.toWorld = simulation->GetCoordToWorldMatrix();
  in.range = Vector4(static_cast<float>(pixels.yMin()), static_cast<float>(pixels.yMax()), 0, 0);
  const std::shared_ptr<RenderTexture> buffer = Buffer(s);
  TexelBuffer& texels = buffer->mutableTexels();
  // Each column of the rectangle takes a slot, even one beyond the grid, which Column clamps to
  // the border; the handler thus gets exactly pixels.width values per call.
  for (int x = pixels.xMin(); x < pixels.xMax(); ++x) {
    in.pixel = Vector4(static_cast<float>(x), 0, 0, 0);
    WriteSlot(texels, *request, Probe::Column(in, pass));
  }
  buffer->MarkChanged();
  return request;
}

}  // namespace

bool HydrixReader::Ready() { return State().waitingReaders.empty(); }

int HydrixReader::UsedSlots() { return State().index; }

std::shared_ptr<RenderTexture> HydrixReader::AddedBuffer() { return Buffer(State()); }

// Slot 300 is texel (44, 1). The capacity is not tested here, so callers ask Fits for their whole
// request first.
Vector2Int HydrixReader::AllocatePixel() {
  ReaderState& s = State();
  const Vector2Int slot(s.index % BUFFER_WIDTH, s.index / BUFFER_WIDTH);
  ++s.index;
  Pixels.push_back(slot);
  return slot;
}

bool HydrixReader::SampleFluid(HydrixSimulation* simulation, const Vector3& worldPosition, ISampleHandler* handler) {
  if (Refused(simulation, handler)) return false;
  // The probe would read a coordinate that is not finite as 0 and answer with a border column, so
  // such a position is refused instead.
  if (!std::isfinite(worldPosition.x) || !std::isfinite(worldPosition.y) || !std::isfinite(worldPosition.z))
    return false;
  ReaderState& s = State();
  if (!Fits(s, POINT_SLOTS, false)) return false;
  const Probe::Grids grids = ReaderGridsOf(*simulation);
  HydrixReader* request = NewRequest(s, simulation, handler);
  // p.x and p.y are grid coordinates, p.y running along the simulation's z; the separation is
  // packed the same way, with its z in the second component.
  const Vector3 p = simulation->GetWorldToPixelMatrix().MultiplyPoint3x4(worldPosition);
  const Vector3 separation = simulation->ColumnSeparation();
  const Probe::PointInputs in{grids, Vector4(p.x, p.y, 0, 0), Vector4(separation.x, separation.z, 0, 0),
                              simulation->speed};
  const std::shared_ptr<RenderTexture> buffer = Buffer(s);
  TexelBuffer& texels = buffer->mutableTexels();
  // Color i of the answer is the result of pass i. Pass 2 to 4 throw if D, E or F is not there.
  for (int pass = 0; pass < POINT_SLOTS; ++pass) WriteSlot(texels, *request, Probe::Point(in, pass));
  buffer->MarkChanged();
  return true;
}

HydrixReader* HydrixReader::SampleFluidArea(HydrixSimulation* simulation, const RectInt& pixels,
                                            const std::shared_ptr<Texture>& shape, HydrixChannel channel,
                                            const Matrix4x4& shapeMatrix, const Vector4& shapePlane,
                                            ISampleHandler* handler) {
  if (Refused(simulation, handler) || pixels.width <= 0 || pixels.height <= 0) return nullptr;
  ReaderState& s = State();
  // Only the width counts, since a column is reduced to one slot whatever its height.
  if (!Fits(s, pixels.width, true)) return nullptr;
  // Without a shape the white texture gives each cell inside the unit square the same weight, the
  // sum of the channel vector's components.
  const std::shared_ptr<Texture> texture = shape ? shape : std::static_pointer_cast<Texture>(Texture2D::whiteTexture());
  Probe::ColumnInputs in;
  in.toShape = shapeMatrix;
  in.plane = shapePlane;
  in.channel = HydrixCommon::ChannelToVector(channel);
  in.shape = TexelView(&texture->texels(), texture->wrapMode, texture->filterMode);
  return QueueColumns(s, simulation, pixels, handler, nullptr, 1, in);
}

HydrixReader* HydrixReader::SampleFluidAreaDepth(HydrixSimulation* simulation, const RectInt& pixels,
                                                 ISampleHandler* handler, HydrixReader* request) {
  if (Refused(simulation, handler) || pixels.width <= 0 || pixels.height <= 0) return nullptr;
  ReaderState& s = State();
  if (!Fits(s, pixels.width, true)) return nullptr;
  // The shape, plane and channel stay at their defaults because pass 0 returns before using them.
  return QueueColumns(s, simulation, pixels, handler, request, 0, {});
}

void HydrixReader::Complete(const std::vector<Color>& colors) {
  // A handler destroyed meanwhile is skipped; a disabled one is still called.
  if (ISampleHandler* h = handler.Get()) h->HandleSamples(simulation.Get(), colors);
  // Emptied only after the handler has run. Until then the reader is not in the pool, so a request
  // queued by the handler cannot take over this one.
  Pixels.clear();
  simulation = nullptr;
  handler = nullptr;
  ReaderState& s = State();
  for (auto it = s.live.begin(); it != s.live.end(); ++it)
    if (it->get() == this) {
      // Ownership moves to the pool before the emptied entry is erased, so this object outlives
      // the call. The search starts after the handler because the handler may have added to live.
      s.pool.push_back(std::move(*it));
      s.live.erase(it);
      return;
    }
}

// Runs in two stages: it dispatches the collected batch if none is waiting, then tries to serve
// the waiting one. Without asynchronous read-back both happen in the same call.
void HydrixReader::Update() {
  ReaderState& s = State();
  if (!s.addedReaders.empty() && s.waitingReaders.empty()) {
    // The lists change hands only when the waiting one is empty, which keeps a single batch under
    // way.
    s.waitingReaders = std::move(s.addedReaders);
    s.addedReaders.clear();
    s.sampleBuffer = KestovRenderTextureManager::GetTemporary(Buffer(s)->descriptor(), "HydrixReader");
    s.sampleSize = Vector2Int(BUFFER_WIDTH, BUFFER_DEPTH);
    // Slots are handed out row by row from the first: only the rows in use
    // are copied and read back (a few texels a frame, not the whole megabyte).
    const int rows = std::clamp((s.index + BUFFER_WIDTH - 1) / BUFFER_WIDTH, 1, BUFFER_DEPTH);
    // With 300 slots used, (300 + 255) / 256 gives 2 rows.
    Graphics::CopyTexture(*Buffer(s), 0, 0, BUFFER_WIDTH, rows, *s.sampleBuffer, 0, 0);
    // Reset only after the row count and the copy are done; the next batch overwrites the buffer
    // from its first slot.
    s.index = 0;
    s.requestSent = false;
    if (SystemInfo::supportsAsyncGPUReadback()) {
      s.request = AsyncGPUReadback::Request(s.sampleBuffer, 0, 0, BUFFER_WIDTH, 0, rows, 0, 1);
      s.requestSent = true;
    }
  }
  if (s.waitingReaders.empty()) return;
  // The texels are read where the read-back keeps them; the request is held
  // here so that they stay while the handlers run.
  AsyncGPUReadbackRequest held;
  // data is a view into either held or copied, so both are declared out here to outlive the loop
  // that reads it.
  std::vector<Vector4> copied;
  std::span<const Vector4> data;
  int width = BUFFER_WIDTH;
  if (s.sampleBuffer) {
    if (s.requestSent && !s.request.hasError()) {
      // Leaves the waiting list as it is, so the next Update comes back to this test and no new
      // batch is dispatched before then.
      if (!s.request.done()) return;  // a later frame
      held = s.request;
      data = held.GetData();
      width = held.width();
      s.requestSent = false;
    } else {
      // No asynchronous read-back, or it failed: read the copy now.
      s.requestSent = false;
      if (!s.readBuffer)
        s.readBuffer = std::make_shared<Texture2D>(s.sampleSize.x, s.sampleSize.y, TextureFormat::RGBAFloat, false);
      if (s.readBuffer->width() != s.sampleBuffer->width() || s.readBuffer->height() != s.sampleBuffer->height())
        s.readBuffer->Reinitialize(s.sampleBuffer->width(), s.sampleBuffer->height());
      // ReadPixels is given no source, so the copy is made active around it; the two calls must
      // stay paired.
      KestovHelper::BeginActive(s.sampleBuffer);
      s.readBuffer->ReadPixels(Rect(0, 0, static_cast<float>(s.sampleSize.x), static_cast<float>(s.sampleSize.y)), 0,
                               0);
      KestovHelper::EndActive();
      s.readBuffer->Apply();
      copied = s.readBuffer->GetPixelData();
      data = copied;
      width = s.readBuffer->width();
    }
  }
  // Handlers may queue new requests for the next batch while being served.
  std::vector<HydrixReader*> waiting = std::move(s.waitingReaders);
  s.waitingReaders.clear();
  for (HydrixReader* r : waiting) {
    s.tempColors.clear();
    for (const Vector2Int& p : r->Pixels) {
      // Row by row with the width of the data actually read: texel (44, 1) at width 256 is index
      // 300. A slot outside the data yields zeros, so the handler still gets one color per slot.
      const size_t i = static_cast<size_t>(p.x) + static_cast<size_t>(p.y) * static_cast<size_t>(width);
      s.tempColors.emplace_back(i < data.size() ? Color(data[i]) : Color(0, 0, 0, 0));
    }
    // Handed over, not copied; taken back (with its room) once served.
    std::vector<Color> colors = std::move(s.tempColors);
    r->Complete(colors);
    s.tempColors = std::move(colors);
  }
  // Given back after the last handler has run; the next dispatch takes a new temporary.
  s.sampleBuffer = KestovRenderTextureManager::ReleaseTemporary(s.sampleBuffer);
}

}  // namespace HYDRIX
