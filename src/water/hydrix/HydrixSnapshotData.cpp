/*
 * Converts water textures step by step between pooled render textures, CPU textures and plain
 * bytes, and checks the bytes before they are turned back into textures. Capture runs the chain
 * towards the bytes and Restore runs it back, each step reading the form that the step before it
 * left in the slot. The intermediate textures stay in their slots between calls and are reused
 * while size and format match, until a release method drops them. Slots are optional and are
 * created on first use by the methods that write them.
 */
#include "water/hydrix/HydrixSnapshotData.h"

#include <cmath>
#include <cstring>

#include "engine/io/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"
#include "water/hydrix/KestovRenderTextureManager.h"

namespace HYDRIX {

using KESTOV::Common::KestovHelper;
using KESTOV::Common::KestovRenderTextureManager;

namespace {

// The render-texture formats a stored slot may name.
bool Restorable(RenderTextureFormat f) {
  // These nine formats map one to one in both GetFormat overloads. Any other would fall to their
  // defaults and come back as four floats, so a new format has to be added here and in both
  // overloads.
  switch (f) {
    case RenderTextureFormat::ARGB32:
    case RenderTextureFormat::ARGBHalf:
    case RenderTextureFormat::ARGBFloat:
    case RenderTextureFormat::RGFloat:
    case RenderTextureFormat::RGHalf:
    case RenderTextureFormat::RFloat:
    case RenderTextureFormat::RHalf:
    case RenderTextureFormat::R8:
    case RenderTextureFormat::RG16: return true;
    default: return false;
  }
}

// Builds the number from the low byte up, so the result does not depend on the host's byte order,
// and copies the bits with memcpy because the bytes need not be aligned. Bytes 00 00 80 3F give
// 0x3F800000, which is 1.0.
float LoadFloat(const uint8_t* p) {
  uint32_t bits = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                  static_cast<uint32_t>(p[3]) << 24;
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// The same low-byte-first order for 16 bits: bytes 00 3C give 0x3C00, which is 1.0 as a half.
float LoadHalf(const uint8_t* p) {
  return TexelBuffer::FromHalfBits(static_cast<uint16_t>(p[0] | static_cast<uint16_t>(p[1]) << 8));
}

}  // namespace

// ---------------------------------------------------------------- formats

TextureFormat HydrixSnapshotData::GetFormat(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return TextureFormat::ARGB32;
    case RenderTextureFormat::ARGBHalf: return TextureFormat::RGBAHalf;
    case RenderTextureFormat::ARGBFloat: return TextureFormat::RGBAFloat;
    case RenderTextureFormat::RGFloat: return TextureFormat::RGFloat;
    case RenderTextureFormat::RGHalf: return TextureFormat::RGHalf;
    case RenderTextureFormat::RFloat: return TextureFormat::RFloat;
    case RenderTextureFormat::RHalf: return TextureFormat::RHalf;
    case RenderTextureFormat::R8: return TextureFormat::R8;
    case RenderTextureFormat::RG16: return TextureFormat::RG16;
    // Falls back to the widest layout in the list, four 32-bit floats per texel.
    default: return TextureFormat::RGBAFloat;
  }
}

RenderTextureFormat HydrixSnapshotData::GetFormat(TextureFormat format) {
  switch (format) {
    case TextureFormat::ARGB32: return RenderTextureFormat::ARGB32;
    case TextureFormat::RGBAHalf: return RenderTextureFormat::ARGBHalf;
    case TextureFormat::RGBAFloat: return RenderTextureFormat::ARGBFloat;
    case TextureFormat::RGFloat: return RenderTextureFormat::RGFloat;
    case TextureFormat::RGHalf: return RenderTextureFormat::RGHalf;
    case TextureFormat::RFloat: return RenderTextureFormat::RFloat;
    case TextureFormat::RHalf: return RenderTextureFormat::RHalf;
    case TextureFormat::R8: return RenderTextureFormat::R8;
    case TextureFormat::RG16: return RenderTextureFormat::RG16;
    default: return RenderTextureFormat::ARGBFloat;
  }
}

// ------------------------------------------------------------ one texture

void TextureData::UpdateReadable(Vector2Int size, TextureFormat readableFormat) {
  // A CPU texture of another size or format is dropped and made anew below; a matching one is
  // kept, so repeated captures of the same grid allocate none.
  if (ReadableData &&
      (ReadableData->width() != size.x || ReadableData->height() != size.y || ReadableData->format() != readableFormat))
    ReadableData = nullptr;
  if (!ReadableData) ReadableData = std::make_shared<Texture2D>(size.x, size.y, readableFormat, false);
}

void TextureData::ConvertRawToReadable() {
  if (!RawData) return;
  UpdateReadable(Vector2Int(RawData->width(), RawData->height()), HydrixSnapshotData::GetFormat(RawData->format()));
  // ReadPixels is given only a rectangle and a destination, so the source has to be the active
  // target while it runs; EndActive closes the bracket straight afterwards.
  KestovHelper::BeginActive(RawData);
  ReadableData->ReadPixels(Rect(0, 0, static_cast<float>(RawData->width()), static_cast<float>(RawData->height())), 0,
                           0);
  KestovHelper::EndActive();
  ReadableData->Apply();
}

void TextureData::ConvertReadableToSerializable() {
  if (!ReadableData) return;
  // Bytes, size and format are set together, since Check measures the byte count against the other
  // two.
  SerializableData = ReadableData->GetRawTextureData();
  SerializableSize = Vector2Int(ReadableData->width(), ReadableData->height());
  SerializableFormat = HydrixSnapshotData::GetFormat(ReadableData->format());
}

void TextureData::ConvertSerializableToReadable() {
  if (SerializableData.empty()) return;
  UpdateReadable(SerializableSize, HydrixSnapshotData::GetFormat(SerializableFormat));
  ReadableData->LoadRawTextureData(SerializableData);
  ReadableData->Apply();
}

void TextureData::ConvertReadableToRaw() {
  if (!ReadableData) return;
  // The format comes from the CPU texture, not from SerializableFormat, so this step works the
  // same after a load and after a capture.
  const RenderTextureFormat format = HydrixSnapshotData::GetFormat(ReadableData->format());
  // A pooled texture that no longer fits goes back to the pool before another is requested; simply
  // overwriting the pointer would skip that return.
  if (RawData && (RawData->width() != ReadableData->width() || RawData->height() != ReadableData->height() ||
                  RawData->format() != format))
    ReleaseRaw();
  if (!RawData) {
    RenderTextureDescriptor d(ReadableData->width(), ReadableData->height(), format, 0);
    d.useMipMap = false;
    d.autoGenerateMips = false;
    RawData = KestovRenderTextureManager::GetTemporary(d, "HydrixSnapshot");
  }
  Graphics::Blit(ReadableData, RawData);
}

// Callers test RawData for null right after this to decide whether to request a new texture, so
// the pointer must take the value ReleaseTemporary returns.
void TextureData::ReleaseRaw() { RawData = KestovRenderTextureManager::ReleaseTemporary(RawData); }

void TextureData::ReleaseReadable() { ReadableData = nullptr; }

std::optional<std::string> TextureData::Check(int slot) const {
  if (SerializableData.empty()) return std::nullopt;  // nothing to restore: skipped
  if (!Restorable(SerializableFormat)) return "unknown format " + Reflect::EnumName(SerializableFormat);
  const int w = SerializableSize.x, h = SerializableSize.y;
  const int largest = SystemInfo::maxTextureSize();
  // Bounds both sides before they are multiplied, so a size read from a file can neither be
  // negative when cast to size_t nor ask for an oversized texture.
  if (w < 1 || h < 1 || w > largest || h > largest)
    return "size " + std::to_string(w) + " x " + std::to_string(h) + " outside 1 x 1 to " + std::to_string(largest) +
           " x " + std::to_string(largest);
  const TextureFormat readable = HydrixSnapshotData::GetFormat(SerializableFormat);
  const size_t texel = static_cast<size_t>(BytesPerTexel(readable));
  // The product is taken in size_t, not int. A 128 x 64 ARGBFloat slot at 16 bytes per texel needs
  // 8192 * 16 = 131072 bytes, and one byte more or less is refused.
  const size_t expected = static_cast<size_t>(w) * static_cast<size_t>(h) * texel;
  if (SerializableData.size() != expected)
    return std::to_string(SerializableData.size()) + " bytes for " + std::to_string(w) + " x " + std::to_string(h) +
           " " + Reflect::EnumName(SerializableFormat) + ", " + std::to_string(expected) + " expected";
  const TexelLayout layout = LayoutOf(readable);
  // Eight-bit normalised channels can hold neither a negative nor a non-finite value, so the size
  // test is enough for them.
  if (layout.type == TexelType::UNorm8) return std::nullopt;
  const size_t size = layout.type == TexelType::Float ? 4 : 2;
  const size_t values = expected / size;
  // Walks single channel values, not texels: the 131072 bytes of the example above are 32768
  // floats.
  for (size_t i = 0; i < values; ++i) {
    const uint8_t* p = SerializableData.data() + i * size;
    const float v = size == 4 ? LoadFloat(p) : LoadHalf(p);
    // Has to come before the sign test, because a NaN compares false with 0 and would pass it.
    if (!std::isfinite(v)) return "a value that is no finite number";
    // Only the first channel of slot 2 is a depth: with four channels that is i = 0, 4, 8 and so
    // on. In slot 1 the sign test below covers every channel, as all four are fluxes.
    const bool depth = slot == 2 && i % static_cast<size_t>(layout.channels) == 0;
    if ((depth || slot == 1) && v < 0.0f) return slot == 1 ? "a negative flux" : "a negative depth";
  }
  return std::nullopt;
}

void TextureData::DescribeType(Reflect::TypeBuilder<TextureData>& t) {
  t.FullName("HYDRIX.TextureData");
  t.Field("SerializableData", &TextureData::SerializableData).present = [](const void* o) {
    return !static_cast<const TextureData*>(o)->SerializableData.empty();
  };
  t.Field("SerializableFormat", &TextureData::SerializableFormat);
  t.Field("SerializableSize", &TextureData::SerializableSize);
}

// ------------------------------------------------------------------ record

const std::array<const char*, HydrixSnapshotData::SLOTS>& HydrixSnapshotData::SlotNames() {
  // The position is the slot index, so the first six must keep the order of the arrays in
  // SimulationToRaw and RawToSimulation. DescribeType registers the slots under these names, so
  // renaming one changes the field it is stored under.
  static const std::array<const char*, SLOTS> names = {
      "CurrentHydrixDataA",   "CurrentHydrixDataB",   "CurrentHydrixDataC",   "CurrentHydrixDataD",
      "CurrentHydrixDataE",   "CurrentHydrixDataF",   "CurrentParticleDataA", "CurrentParticleDataB",
      "CurrentParticleDataC", "CurrentParticleDataD", "CurrentParticleDataE", "CurrentParticleDataF"};
  return names;
}

TextureData* HydrixSnapshotData::GetData(int index) {
  if (index < 0 || index >= SLOTS) return nullptr;
  auto& slot = slots_[static_cast<size_t>(index)];
  // Creates the slot on request, which makes it count as present from then on; use Find to look
  // without that effect.
  if (!slot) slot.emplace();
  return &*slot;
}

const TextureData* HydrixSnapshotData::Find(int index) const {
  if (index < 0 || index >= SLOTS || !slots_[static_cast<size_t>(index)]) return nullptr;
  return &*slots_[static_cast<size_t>(index)];
}

// Copies one simulation texture into the slot's raw copy, requesting a pooled texture when none
// fits. A null source creates no slot and only gives back the raw copy of an existing one.
void HydrixSnapshotData::Read(const std::shared_ptr<RenderTexture>& source, std::optional<TextureData>& slot) {
  if (!source) {
    if (slot) slot->ReleaseRaw();
    return;
  }
  if (!slot) slot.emplace();
  RenderTextureFormat format = source->format();
  // Two-channel float textures travel as four channels.
  if (format == RenderTextureFormat::RGFloat) format = RenderTextureFormat::ARGBFloat;
  // Compares with the widened format. Against the source's own RGFloat the held ARGBFloat copy
  // would look wrong on each capture and be replaced every time.
  if (slot->RawData && (slot->RawData->format() != format || slot->RawData->width() != source->width() ||
                        slot->RawData->height() != source->height()))
    slot->ReleaseRaw();
  if (!slot->RawData) {
    // Takes over the source's whole description and changes only the colour format, so the copy
    // has the same size.
    RenderTextureDescriptor d = source->descriptor();
    d.colorFormat = format;
    slot->RawData = KestovRenderTextureManager::GetTemporary(d, "HydrixSnapshot");
  }
  Graphics::Blit(source, slot->RawData);
}

void HydrixSnapshotData::Write(const std::optional<TextureData>& slot, const std::shared_ptr<RenderTexture>& target) {
  if (!slot || !slot->RawData || !target) return;
  // Writes into the simulation's current texture instead of replacing the texture object, so the
  // simulation keeps ownership of its own.
  Graphics::Blit(slot->RawData, target);
}

void HydrixSnapshotData::SimulationToRaw(HydrixSimulation* s) {
  if (!s || !s->Activated()) return;
  // Points at the simulation's own handles and is rebuilt on each call, because its texture
  // objects change every step. The order A to F sets the slot index.
  const std::shared_ptr<RenderTexture>* data[6] = {&s->CurrentHydrixDataA(), &s->CurrentHydrixDataB(),
                                                   &s->CurrentHydrixDataC(), &s->CurrentHydrixDataD(),
                                                   &s->CurrentHydrixDataE(), &s->CurrentHydrixDataF()};
  for (int i = 0; i < 6; ++i) Read(*data[i], slots_[static_cast<size_t>(i)]);
}

void HydrixSnapshotData::RawToSimulation(HydrixSimulation* s) {
  if (!s || !s->Activated()) return;
  const std::shared_ptr<RenderTexture>* data[6] = {&s->CurrentHydrixDataA(), &s->CurrentHydrixDataB(),
                                                   &s->CurrentHydrixDataC(), &s->CurrentHydrixDataD(),
                                                   &s->CurrentHydrixDataE(), &s->CurrentHydrixDataF()};
  // Only the six water slots are written back, and one without a raw copy is skipped, leaving that
  // texture's contents alone.
  for (int i = 0; i < 6; ++i) Write(slots_[static_cast<size_t>(i)], *data[i]);
}

// The conversions and releases visit slots 0 to 10, creating them.
void HydrixSnapshotData::ConvertRawToReadable() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ConvertRawToReadable();
}
// Despite the name nothing is encoded as an image: the stored form is the plain texel bytes.
void HydrixSnapshotData::ConvertReadableToPng() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ConvertReadableToSerializable();
}
void HydrixSnapshotData::ConvertReadableToRaw() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ConvertReadableToRaw();
}
// Drops both kinds of texture but keeps the stored bytes, so the record can still be saved or
// restored afterwards.
void HydrixSnapshotData::Release() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ReleaseAll();
}
void HydrixSnapshotData::ReleaseRaw() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ReleaseRaw();
}
void HydrixSnapshotData::ReleaseReadable() {
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ReleaseReadable();
}

// Looks through Find, so checking creates no slots, and covers all twelve. Callers split the
// result at its first ": ", which works because no slot name contains one.
std::optional<std::string> HydrixSnapshotData::Check() const {
  for (int i = 0; i < SLOTS; ++i)
    if (const TextureData* d = Find(i))
      if (auto why = d->Check(i)) return std::string(SlotNames()[static_cast<size_t>(i)]) + ": " + *why;
  return std::nullopt;
}

bool HydrixSnapshotData::ConvertCompressedToReadable() {
  if (auto why = Check()) {
    const size_t colon = why->find(": ");
    Log::Error("Water snapshot refused: {0}: {1}", why->substr(0, colon), why->substr(colon + 2));
    // Copies of an earlier capture must not slip through to the simulation.
    for (auto& slot : slots_)
      if (slot) slot->ReleaseAll();
    return false;
  }
  // Starts only once the whole record has passed, so an unfit slot 4 cannot leave slots 0 to 3
  // already converted.
  for (int i = 0; i < SLOTS - 1; ++i) GetData(i)->ConvertSerializableToReadable();
  return true;
}

HydrixSnapshotData HydrixSnapshotData::StoredCopy() const {
  HydrixSnapshotData copy;
  for (int i = 0; i < SLOTS; ++i)
    if (const TextureData* d = Find(i)) {
      // Reached only for slots the source has, so absent slots stay absent in the copy. The bytes
      // are duplicated, and later changes to either record do not show in the other.
      TextureData& to = *copy.GetData(i);
      to.SerializableData = d->SerializableData;
      to.SerializableFormat = d->SerializableFormat;
      to.SerializableSize = d->SerializableSize;
    }
  return copy;
}

// The check has to come first, as the later steps take size and byte count as given. True means
// that the record passed; RawToSimulation still returns without writing when the simulation is
// null or not activated.
bool HydrixSnapshotData::Restore(HydrixSimulation* simulation) {
  if (!ConvertCompressedToReadable()) return false;
  ConvertReadableToRaw();
  RawToSimulation(simulation);
  return true;
}

// The order matters, as each step reads what the one before it wrote. The raw and readable copies
// stay held afterwards for the next capture; call Release to give them up.
void HydrixSnapshotData::Capture(HydrixSimulation* simulation) {
  SimulationToRaw(simulation);
  ConvertRawToReadable();
  ConvertReadableToPng();
}

void HydrixSnapshotData::DescribeType(Reflect::TypeBuilder<HydrixSnapshotData>& t) {
  t.FullName("HYDRIX.HydrixSnapshotData");
  // The slot index is a template argument, so the accessor lambdas can use it without capturing
  // anything. Reading an absent slot yields an empty TextureData and does not create the slot.
  auto slot = [&t]<int I>() {
    t.Property(
         SlotNames()[I], [](const HydrixSnapshotData& d) { return d.slots_[I] ? *d.slots_[I] : TextureData(); },
         [](HydrixSnapshotData& d, const TextureData& v) {
           // The stored form only: intermediates of the held slot stay.
           TextureData& to = *d.GetData(I);
           to.SerializableData = v.SerializableData;
           to.SerializableFormat = v.SerializableFormat;
           to.SerializableSize = v.SerializableSize;
         })
        .present = [](const void* o) { return static_cast<const HydrixSnapshotData*>(o)->slots_[I].has_value(); };
  };
  // Expands to one call per index from 0 to 11, in that order, so the properties are registered in
  // slot order and follow SLOTS when it changes.
  [&]<int... I>(std::integer_sequence<int, I...>) { (slot.template operator()<I>(), ...); }
  (std::make_integer_sequence<int, SLOTS>());
}

}  // namespace HYDRIX
