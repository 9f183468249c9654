// Snapshots: what a capture stores, restoring at every precision, partial
// records, refused records, the JSON file of the snapshot component.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "WaterFixture.h"
#include "engine/data/XmlRecord.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "water/hydrix/HydrixSnapshot.h"
#include "water/hydrix/HydrixSnapshotData.h"

using namespace HYDRIX;

namespace {

// Distinct values in every channel of every texture.
void Varied(int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
  // Depth and fluxes are zero or more in every column, since Restore refuses a negative one. The 0
  // to 1 channels stay in range up to the last column of the 101 grid: at x = 100, d.x is 1.0 and
  // e.w is 0.5, so an 8-bit format has nothing to clip.
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  a = Vector4(0.25f * fx - 3.0f, 0.125f * fz - 1.0f, 0, 1);
  b = Vector4(0.001f * fx, 0.002f * fz, 0.0005f * (fx + fz), 0.003f);
  c = 0.1f * fx + 0.01f * fz;
  d = Vector4(fx / 100.0f, fz / 100.0f, 0.5f, 0.75f);
  e = Vector4(0.1f, 0.2f, 0.3f, 0.4f + fx / 1000.0f);
  f = Vector4(fz / 100.0f, 0.5f, 0.25f, 0.125f);
}

// Compares the raw bits of the floats, without tolerance, so a restore must be exact. The sizes
// come first because memcmp reads as many bytes as the left buffer holds. Width and height are not
// looked at, so both states must come from the same grid.
bool SameTextures(const Reference::State& p, const Reference::State& q) {
  auto same = [](const TexelBuffer& a, const TexelBuffer& b) {
    return a.data().size() == b.data().size() &&
           std::memcmp(a.data().data(), b.data().data(), a.data().size() * sizeof(float)) == 0;
  };
  return same(p.a, q.a) && same(p.b, q.b) && same(p.c, q.c) && same(p.d, q.d) && same(p.e, q.e) && same(p.f, q.f);
}

}  // namespace

// The helpers serve one pattern: Grid fills known water, a capture records it, ReplaceInputs
// overwrites it, and a restore has to bring it back. Without the overwrite a restore that did
// nothing would pass.
class SnapshotTest : public WaterTest {
 protected:
  HydrixSimulation* Grid(int n, const std::function<void(HydrixSimulation&)>& setup = {}) {
    // The hook runs before the frame that activates the water, so simulating and whatever setup
    // changes, such as the precisions, are in place by then. Fill has to come after it, because it
    // writes straight into the current textures.
    HydrixSimulation* s = MakeSimulation(n, n, [&](HydrixSimulation& sim) {
      sim.simulating = false;
      if (setup) setup(sim);
    });
    Fill(*s, Varied);
    return s;
  }
  // Other water in every texture.
  static void ReplaceInputs(HydrixSimulation& s) {
    Fill(s, [](int, int, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
      a = Vector4(7, 7, 0, 1);
      b = Vector4(0, 0, 0, 0);
      c = 0.5f;
      d = e = f = Vector4(0, 0, 0, 0);
    });
  }
  std::string Stored(HydrixSnapshotData& d) { return XmlRecord::Write(Reflect::TypeOf<HydrixSnapshotData>(), &d); }
};

TEST_F(SnapshotTest, ACaptureStoresEachTextureInItsFormatAndTheSixWaterAndFiveEmptyParticleSlots) {
  HydrixSimulation* s = Grid(101);
  HydrixSnapshotData data;
  data.Capture(s);
  // 101 x 101 is 10201 texels, at 16 bytes for ARGBFloat (163216), 4 for RFloat and ARGB32 (40804)
  // and 1 for R8. These are the formats of the default precisions, as Grid is called without a
  // setup.
  const struct {
    int slot;
    RenderTextureFormat format;
    size_t bytes;
  } want[] = {{0, RenderTextureFormat::ARGBFloat, 163216}, {1, RenderTextureFormat::ARGBFloat, 163216},
              {2, RenderTextureFormat::RFloat, 40804},     {3, RenderTextureFormat::ARGB32, 40804},
              {4, RenderTextureFormat::ARGB32, 40804},     {5, RenderTextureFormat::R8, 10201}};
  for (const auto& w : want) {
    const TextureData* t = data.Find(w.slot);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->SerializableFormat, w.format) << w.slot;
    EXPECT_EQ(t->SerializableData.size(), w.bytes) << w.slot;
    EXPECT_EQ(t->SerializableSize, Vector2Int(101, 101));
  }
  for (int i = 6; i < 11; ++i) {
    ASSERT_NE(data.Find(i), nullptr);
    EXPECT_TRUE(data.Find(i)->SerializableData.empty());
  }
  EXPECT_EQ(data.Find(11), nullptr);

  const std::string xml = Stored(data);
  // Each match must lie behind the one before, which proves that the slots are written in index
  // order. The pattern has the name right after the opening bracket, so a closing tag cannot
  // match.
  size_t at = 0;
  for (int i = 0; i < 11; ++i) {
    const size_t next = xml.find(std::string("<") + HydrixSnapshotData::SlotNames()[static_cast<size_t>(i)] + ">");
    ASSERT_NE(next, std::string::npos) << i;
    EXPECT_GT(next, at);
    at = next;
  }
  EXPECT_EQ(xml.find("CurrentParticleDataF"), std::string::npos);
  EXPECT_NE(xml.find("<CurrentParticleDataE><SerializableFormat>ARGB32</SerializableFormat><SerializableSize><x>0</x>"
                     "<y>0</y></SerializableSize></CurrentParticleDataE>"),
            std::string::npos);
  EXPECT_NE(xml.find("</SerializableData><SerializableFormat>ARGBFloat</SerializableFormat><SerializableSize><x>101</x>"
                     "<y>101</y>"),
            std::string::npos);
  EXPECT_EQ(xml.find("RawData"), std::string::npos);

  // Read back, the stored form is the same.
  HydrixSnapshotData read;
  ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<HydrixSnapshotData>(), &read, xml));
  for (int i = 0; i < 11; ++i) {
    ASSERT_NE(read.Find(i), nullptr);
    EXPECT_EQ(read.Find(i)->SerializableData, data.Find(i)->SerializableData) << i;
  }
  EXPECT_EQ(read.Find(11), nullptr);
}

TEST_F(SnapshotTest, TexelsAreLittleEndianRowByRowAndEightBitColourIsAlphaFirst) {
  HydrixSimulation* s = Grid(11);
  HydrixSnapshotData data;
  data.Capture(s);
  const std::vector<uint8_t>& c = data.Find(2)->SerializableData;
  const float depth = s->CurrentHydrixDataC()->texels().Load(3, 2).x;
  // Texel (3, 2) is number 2 * 11 + 3 = 25 in row order, so it starts at byte 100. The same offset
  // serves slot 3 below, because RFloat and ARGB32 both take 4 bytes per texel.
  const size_t i = (2 * 11 + 3) * 4;
  uint32_t bits;
  std::memcpy(&bits, &depth, 4);
  EXPECT_EQ(c[i], bits & 0xFF);
  EXPECT_EQ(c[i + 3], bits >> 24);
  const Vector4 colour = s->CurrentHydrixDataD()->texels().Load(3, 2);
  const std::vector<uint8_t>& d = data.Find(3)->SerializableData;
  // The alpha of 0.75 gives 0.75 * 255 = 191.25, stored as 191. Rounding is needed here because a
  // product may land just below a whole number.
  EXPECT_EQ(d[i + 0], std::lround(colour.w * 255.0f));  // A
  EXPECT_EQ(d[i + 1], std::lround(colour.x * 255.0f));  // R
  EXPECT_EQ(d[i + 3], std::lround(colour.z * 255.0f));  // B
}

TEST_F(SnapshotTest, CaptureThenRestoreGivesTheSameTexturesAtEveryPrecision) {
  const std::function<void(HydrixSimulation&)> setups[] = {
      [](HydrixSimulation&) {},
      [](HydrixSimulation& s) {
        s.precisionA = s.precisionB = s.precisionC = FloatPrecision::Half;
        s.precisionD = s.precisionE = s.precisionF = Precision01::Half;
      },
      [](HydrixSimulation& s) {
        s.precisionD = s.precisionE = s.precisionF = Precision01::Full;
        s.customData = CustomDataType::Three;
      },
      [](HydrixSimulation& s) { s.customData = CustomDataType::One; },
      [](HydrixSimulation& s) {
        s.customData = CustomDataType::One;
        s.precisionF = Precision01::Half;
      },
  };
  for (const auto& setup : setups) {
    HydrixSimulation* s = Grid(17, setup);
    // Read from the textures, not computed from Varied, so that any rounding to a coarser format
    // is already in it and the bitwise comparison stays fair.
    const Reference::State before = Snapshot(*s);
    HydrixSnapshotData data;
    data.Capture(s);
    // Through the stored form, into a fresh record.
    HydrixSnapshotData loaded;
    ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<HydrixSnapshotData>(), &loaded, Stored(data)));
    ReplaceInputs(*s);
    ASSERT_TRUE(loaded.Restore(s));
    EXPECT_TRUE(SameTextures(before, Snapshot(*s)));
    // And the record's own copies, without storing.
    ReplaceInputs(*s);
    data.RawToSimulation(s);
    EXPECT_TRUE(SameTextures(before, Snapshot(*s)));
    Object::Destroy(s->gameObject());
    Frame(0.0f);
  }
}

TEST_F(SnapshotTest, ASecondCaptureReusesTheIntermediateCopies) {
  HydrixSimulation* s = Grid(11);
  HydrixSnapshotData data;
  data.Capture(s);
  const RenderTexture* raw = data.Find(0)->RawData.get();
  const Texture2D* readable = data.Find(0)->ReadableData.get();
  data.Capture(s);
  EXPECT_EQ(data.Find(0)->RawData.get(), raw);
  EXPECT_EQ(data.Find(0)->ReadableData.get(), readable);
}

TEST_F(SnapshotTest, ARecordWithOnlyTheDepthRestoresTheDepthAlone) {
  HydrixSimulation* s = Grid(11);
  HydrixSnapshotData data;
  data.Capture(s);
  HydrixSnapshotData onlyC;
  *onlyC.GetData(2) = *data.Find(2);
  // Drops the slot's intermediate copies. The serialized bytes have to outlive this, since Stored
  // writes them right after and the restore depends on them.
  onlyC.GetData(2)->ReleaseAll();
  const std::string xml = Stored(onlyC);
  HydrixSnapshotData loaded;
  ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<HydrixSnapshotData>(), &loaded, xml));
  const Reference::State before = Snapshot(*s);
  ReplaceInputs(*s);
  // A second reference for the slots the record lacks: they must keep the replaced water, neither
  // going back to the captured values nor to zero. At column (3, 2) the depth returns from 0.5 to
  // 0.32 while a.x stays 7.
  const Reference::State cleared = Snapshot(*s);
  ASSERT_TRUE(loaded.Restore(s));
  const Reference::State after = Snapshot(*s);
  EXPECT_TRUE(Same(after.c, before.c));
  EXPECT_TRUE(Same(after.a, cleared.a));
  EXPECT_TRUE(Same(after.d, cleared.d));
}

TEST_F(SnapshotTest, AnUnfitSlotRefusesTheWholeSnapshotAndTheWaterStays) {
  HydrixSimulation* s = Grid(101);
  HydrixSnapshotData good;
  good.Capture(s);
  auto nanBytes = [] {
    std::vector<uint8_t> b(101 * 101 * 4, 0);
    const float nan = std::nanf("");
    std::memcpy(&b[40], &nan, 4);
    return b;
  };
  // Puts -1 in the last float of the buffer. With 40804 bytes that is the depth of column (100,
  // 100), with 163216 bytes the fourth channel of that texel, so a check that stopped early or
  // read only the first channel would miss it.
  auto negative = [](size_t count) {
    std::vector<uint8_t> b(count, 0);
    const float v = -1.0f;
    std::memcpy(&b[count - 4], &v, 4);
    return b;
  };
  // Each entry spoils one slot of a good record and gives the start of the reason expected in the
  // log. 1 << 20 squared is 2^40 texels, more than a 32-bit product can hold. Slot 7 shows that
  // particle slots are checked too: empty they pass, but 3 bytes with a size of 0 x 0 do not.
  const struct {
    int slot;
    std::function<void(TextureData&)> spoil;
    std::string message;
  } cases[] = {
      {2, [](TextureData& t) { t.SerializableData.resize(12); },
       "CurrentHydrixDataC: 12 bytes for 101 x 101 RFloat, 40804 expected"},
      {3, [](TextureData& t) { t.SerializableFormat = static_cast<RenderTextureFormat>(77); },
       "CurrentHydrixDataD: unknown format 77"},
      {0, [](TextureData& t) { t.SerializableSize = Vector2Int(0, 101); }, "CurrentHydrixDataA: size 0 x 101 outside"},
      {1, [](TextureData& t) { t.SerializableSize = Vector2Int(1 << 20, 1 << 20); }, "CurrentHydrixDataB: size"},
      {2, [&](TextureData& t) { t.SerializableData = nanBytes(); },
       "CurrentHydrixDataC: a value that is no finite number"},
      {2, [&](TextureData& t) { t.SerializableData = negative(40804); }, "CurrentHydrixDataC: a negative depth"},
      {1, [&](TextureData& t) { t.SerializableData = negative(163216); }, "CurrentHydrixDataB: a negative flux"},
      {7, [](TextureData& t) { t.SerializableData.assign(3, 1); }, "CurrentParticleDataB: size 0 x 0 outside"},
  };
  for (const auto& c : cases) {
    HydrixSnapshotData bad;
    ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<HydrixSnapshotData>(), &bad, Stored(good)));
    c.spoil(*bad.GetData(c.slot));
    // The water must differ from the record, otherwise a restore that wrote some slots before it
    // met the bad one would go unseen. With slot 7 spoiled, slots 0 to 5 are all good.
    ReplaceInputs(*s);
    const Reference::State before = Snapshot(*s);
    // Without this an error from an earlier case could satisfy the check below.
    log->Clear();
    EXPECT_FALSE(bad.Restore(s)) << c.message;
    EXPECT_TRUE(SameTextures(before, Snapshot(*s))) << c.message;
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "Water snapshot refused: " + c.message)) << c.message;
  }
}

TEST_F(SnapshotTest, TheSnapshotFileRoundTripsAndABadFileChangesNothing) {
  const Files::Path folder = std::filesystem::temp_directory_path() / ("hydrix-snapshot-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  Files::SetPersistentDataPath(folder);
  HydrixSimulation* s = Grid(9);
  auto* snapshot = s->gameObject()->AddComponent<HydrixSnapshot>();
  snapshot->simulation = s;
  EXPECT_EQ(snapshot->FinalPath(), folder / "HydrixWater.json");
  const Reference::State before = Snapshot(*s);
  snapshot->SaveToFile();
  ASSERT_TRUE(Files::Exists(folder / "HydrixWater.json"));
  ReplaceInputs(*s);
  snapshot->snapshotData = HydrixSnapshotData();
  snapshot->LoadFromFile();
  EXPECT_TRUE(SameTextures(before, Snapshot(*s)));

  const std::string text = Files::ReadAllText(folder / "HydrixWater.json");
  // The first text stops halfway and is no complete JSON; the second parses, but has a number
  // where the slot's object belongs. Both must leave the water alone and log an error that names
  // the file.
  for (const std::string& broken : {text.substr(0, text.size() / 2), std::string("{\"CurrentHydrixDataC\": 5}")}) {
    Files::WriteAllText(folder / "HydrixWater.json", broken);
    ReplaceInputs(*s);
    const Reference::State cleared = Snapshot(*s);
    log->Clear();
    snapshot->snapshotData = HydrixSnapshotData();
    snapshot->LoadFromFile();
    EXPECT_TRUE(SameTextures(cleared, Snapshot(*s)));
    EXPECT_TRUE(log->ContainsSubstring(LogLevel::Error, "HydrixWater.json"));
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SnapshotTest, AStoredSizeOtherThanTheGridsIsRescaledIntoIt) {
  HydrixSimulation* small = Grid(11);
  // Uniform water makes the expected result independent of how the rescale blends neighbours: a
  // weighted mean of equal values is that value.
  Fill(*small, [](int, int, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
    a = Vector4(1, -1, 0, 1);
    b = Vector4(0, 0, 0, 0);
    c = 0.5f;
    d = e = f = Vector4(0, 0, 0, 0);
  });
  HydrixSnapshotData data;
  data.Capture(small);
  HydrixSimulation* large = Grid(21);
  HydrixSnapshotData loaded;
  ASSERT_TRUE(XmlRecord::Read(Reflect::TypeOf<HydrixSnapshotData>(), &loaded, Stored(data)));
  // Unlike a byte count that disagrees with the stored size, a size that differs from the grid is
  // accepted: 11 x 11 texels in the record spread over 21 x 21.
  ASSERT_TRUE(loaded.Restore(large));
  for (float d : large->CurrentHydrixDataC()->texels().data()) EXPECT_FLOAT_EQ(d, 0.5f);
  for (int z = 0; z < 21; ++z) EXPECT_FLOAT_EQ(large->CurrentHydrixDataA()->texels().Load(z, z).x, 1.0f);
}
