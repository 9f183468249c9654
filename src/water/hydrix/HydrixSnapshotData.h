#pragma once
// The water of a simulation as a record: each of its six data textures
// travels raw copy (a pooled render texture) -> readable copy (a CPU
// texture) -> stored bytes, and back. Twelve slots, A..F of the water and
// six particle slots that no simulation fills; absent slots are not
// stored. The stored form per slot: the raw texel bytes (little-endian, row
// by row from row 0), the render-texture format by name and the size.
// Restoring checks every slot that holds bytes before anything reaches the
// simulation, so a crafted save cannot overrun a buffer or allocate a huge
// texture.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/TextureFormat.h"

class RenderTexture;
class Texture2D;

namespace HYDRIX {

class HydrixSimulation;

struct TextureData {
  std::shared_ptr<RenderTexture> RawData;   // not stored
  std::shared_ptr<Texture2D> ReadableData;  // not stored
  std::vector<uint8_t> SerializableData;
  RenderTextureFormat SerializableFormat = RenderTextureFormat::ARGB32;
  Vector2Int SerializableSize;

  void ConvertRawToReadable();
  void ConvertReadableToSerializable();
  // Call Check first: this trusts the stored form.
  void ConvertSerializableToReadable();
  void ConvertReadableToRaw();
  void UpdateReadable(Vector2Int size, TextureFormat readableFormat);
  void ReleaseRaw();
  void ReleaseReadable();
  void ReleaseAll() {
    ReleaseRaw();
    ReleaseReadable();
  }
  // Why the stored bytes cannot be restored, or nothing. `slot` is the
  // slot index (2: depths, 1: fluxes, which may not be negative).
  std::optional<std::string> Check(int slot) const;

  static void DescribeType(Reflect::TypeBuilder<TextureData>& t);
};

class HydrixSnapshotData {
 public:
  static constexpr int SLOTS = 12;
  static const std::array<const char*, SLOTS>& SlotNames();

  // The slot (0..11), created empty when absent; null for another index.
  TextureData* GetData(int index);
  const TextureData* Find(int index) const;

  // The stored form alone, without the intermediates that the copies
  // would otherwise share (a restore writes into them).
  HydrixSnapshotData StoredCopy() const;

  void SimulationToRaw(HydrixSimulation* simulation);
  void RawToSimulation(HydrixSimulation* simulation);
  void ConvertRawToReadable();
  void ConvertReadableToPng();
  // Refuses the whole record (logging "Water snapshot refused: ..." and
  // returning false, nothing converted) when any slot's bytes are unfit.
  bool ConvertCompressedToReadable();
  void ConvertReadableToRaw();
  void Release();
  void ReleaseRaw();
  void ReleaseReadable();
  // The first unfit slot as "field: reason", or nothing.
  std::optional<std::string> Check() const;
  // The load sequence: checks, then stored -> readable -> raw -> simulation.
  bool Restore(HydrixSimulation* simulation);
  // The save sequence: simulation -> raw -> readable -> stored.
  void Capture(HydrixSimulation* simulation);

  static void Read(const std::shared_ptr<RenderTexture>& source, std::optional<TextureData>& slot);
  static void Write(const std::optional<TextureData>& slot, const std::shared_ptr<RenderTexture>& target);
  static TextureFormat GetFormat(RenderTextureFormat format);
  static RenderTextureFormat GetFormat(TextureFormat format);

  static void DescribeType(Reflect::TypeBuilder<HydrixSnapshotData>& t);

 private:
  std::array<std::optional<TextureData>, SLOTS> slots_;
};

}  // namespace HYDRIX
