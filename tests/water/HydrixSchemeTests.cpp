// The water scheme's invariants, run headless through the manager: volume,
// a lake at rest, no negative or non-finite depth, the same bits for any
// thread split and for the plain reference loop, mirrors and transposes,
// and the speed of a dam-break front.
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "WaterFixture.h"
#include "water/hydrix/HydrixModifier.h"
#include "water/hydrix/HydrixScheme.h"

using namespace HYDRIX;

namespace {

// Bumpy ground in about -2..2 and a dam-break start: deep water on the
// lower x half.
void DamBreakOverBumps(int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
  a.x = 2.0f * std::sin(0.1f * x) * std::cos(0.13f * z);
  a.y = -1.0f;
  // A level surface at height 3 over columns 0 to 63 of 129; the ground stays at or below 2, so
  // the depth there is at least 1.
  c = x < 64 ? std::max(0.0f, 3.0f - a.x) : 0.0f;
}

// x, y, z and w hold what a column sends toward +x, -x, +z and -z, in units of depth. On each side
// only the channel that points out of the grid is summed, and a corner adds two different
// channels, not one twice.
double BorderOutflow(const HydrixSimulation& s) {
  const TexelBuffer& b = s.CurrentHydrixDataB()->texels();
  double sum = 0.0;
  const int w = b.width(), h = b.height();
  for (int z = 0; z < h; ++z) sum += static_cast<double>(b.Load(0, z).y) + b.Load(w - 1, z).x;
  for (int x = 0; x < w; ++x) sum += static_cast<double>(b.Load(x, 0).w) + b.Load(x, h - 1).z;
  return sum;
}

}  // namespace

TEST_F(WaterTest, AClosedBasinKeepsItsVolume) {
  HydrixSimulation* s = MakeSimulation(129, 129);
  Fill(*s, DamBreakOverBumps);
  const double start = TotalDepth(*s);
  Steps(kLongRun);
  EXPECT_NEAR(TotalDepth(*s), start, 1e-6 * start);
}

TEST_F(WaterTest, AnOpenBasinKeepsWhatDidNotDrain) {
  HydrixSimulation* s = MakeSimulation(129, 129, [](HydrixSimulation& sim) { sim.physicsOverflow = true; });
  Fill(*s, DamBreakOverBumps);
  const double start = TotalDepth(*s);
  double drained = 0.0;
  // One step at a time, because the flow texture holds only the last transport; a single
  // Steps(kLongRun) would lose what drained before it.
  for (int i = 0; i < kLongRun; ++i) {
    Steps(1);
    // Border channels are what the last transport let out of the grid.
    drained += BorderOutflow(*s);
  }
  // Without this the sum below would also hold for a basin that let nothing out.
  EXPECT_GT(drained, 0.01 * start);
  EXPECT_NEAR(TotalDepth(*s) + drained, start, 1e-6 * start);
}

TEST_F(WaterTest, ALakeAtRestStaysBitIdenticalAndItsIslandsDry) {
  HydrixSimulation* s = MakeSimulation(129, 129);
  Fill(*s, [](int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
    a.x = -2.5f + 4.0f * std::sin(0.21f * x) * std::cos(0.17f * z);  // -6.5 .. 1.5
    // Every wet column has its surface at 0.7, but the depth is rounded, so ground plus depth can
    // differ in the last bits from column to column. The scheme must not turn that into flow, or
    // the comparison after the run fails.
    c = std::max(0.0f, 0.7f - a.x);
  });
  const Reference::State start = Snapshot(*s);
  Steps(kLongRun);
  // Bits and not a tolerance: a tiny flow per step could add up over a long run and still pass a
  // loose check.
  EXPECT_TRUE(Same(s->CurrentHydrixDataC()->texels(), start.c));
  EXPECT_TRUE(Same(s->CurrentHydrixDataB()->texels(), start.b));
  int islands = 0;
  for (int z = 0; z < 129; ++z)
    for (int x = 0; x < 129; ++x)
      if (start.a.Load(x, z).x > 0.7f) {
        ++islands;
        EXPECT_EQ(s->CurrentHydrixDataC()->texels().Load(x, z).x, 0.0f);
      }
  // Makes sure the start had dry ground to check at all.
  EXPECT_GT(islands, 100);
}

struct ExtremeCase {
  float depth, ground, speed, viscosity;
  bool overflow;
  Vector3 size;
  float separation = 1.0f;  // 1.25 over (40, 21): lx 1.25, lz 21 / 17
};
void PrintTo(const ExtremeCase& c, std::ostream* os) {
  *os << "depth " << c.depth << " ground " << c.ground << " speed " << c.speed << " viscosity " << c.viscosity
      << (c.overflow ? " open" : " closed");
}

class ExtremeStarts : public WaterTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(ExtremeStarts, NeverGiveANegativeOrNonFiniteDepth) {
  const ExtremeCase& e = GetParam();
  HydrixSimulation* s = MakeSimulation(e.size, e.separation, [&](HydrixSimulation& sim) {
    sim.speed = e.speed;
    sim.physicsOverflow = e.overflow;
  });
  Fill(*s, [&](int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4& esmv, Vector4&) {
    // n lies in -1 to 1, so the ground reaches both signs of e.ground and the viscosity below runs
    // from 0 to e.viscosity.
    const float n = std::sin(1.7f * x + 0.3f * z) * std::cos(0.9f * z - 2.1f * x);
    a.x = e.ground * n;
    c = std::max(0.0f, e.depth * (0.5f + 0.5f * std::sin(0.37f * x * z + 1.3f)));
    // Along a row 7x runs through all remainders of 5, so one column in five is dry, which puts
    // dry columns right beside deep ones.
    if ((x * 7 + z * 3) % 5 == 0) c = 0.0f;
    esmv.w = e.viscosity * (0.5f + 0.5f * n);
  });
  const double start = TotalDepth(*s);
  bool ok = true;
  for (int i = 0; i < 2000 && ok; i += 100) {
    Steps(100);
    for (float d : s->CurrentHydrixDataC()->texels().data()) ok = ok && std::isfinite(d) && d >= 0.0f;
    for (float f : s->CurrentHydrixDataB()->texels().data()) ok = ok && std::isfinite(f) && f >= 0.0f;
  }
  EXPECT_TRUE(ok);
  // Only a closed basin has to keep its water. The tolerance is ten times wider than for the
  // gentler starts above.
  if (!e.overflow) {
    EXPECT_NEAR(TotalDepth(*s), start, 1e-5 * start);
  }
}

// Deep water over steep ground, at low and high speed, with and without viscosity, open and
// closed. The last row is a film of at most 0.01 over ground up to 50 high, where a column holds
// almost nothing to send down a steep slope.
INSTANTIATE_TEST_SUITE_P(Table, ExtremeStarts,
                         ::testing::Values(ExtremeCase{300.0f, 50.0f, 10.0f, 0.0f, false, {32, 0, 32}},
                                           ExtremeCase{300.0f, 50.0f, 500.0f, 0.0f, false, {32, 0, 32}},
                                           ExtremeCase{300.0f, 50.0f, 500.0f, 1.0f, true, {32, 0, 32}},
                                           ExtremeCase{5.0f, 50.0f, 500.0f, 0.0f, true, {40, 0, 21}, 1.25f},
                                           ExtremeCase{300.0f, 1.0f, 100.0f, 0.5f, false, {40, 0, 21}, 1.25f},
                                           ExtremeCase{0.01f, 50.0f, 500.0f, 0.0f, false, {32, 0, 32}}));

// Guards the two table rows that need different spacings: 40 / 1.25 is 32 spaces of 1.25, while 21
// / 1.25 = 16.8 becomes 17 spaces of about 1.235.
TEST_F(WaterTest, ExtremeGridHasUnequalSpacing) {
  HydrixSimulation* s = MakeSimulation(Vector3(40, 0, 21), 1.25f);
  EXPECT_NE(s->ColumnSeparation().x, s->ColumnSeparation().z);
}

namespace {

// A start that uses every channel: bumps, a dam break, colours, viscosity
// and foam, with wetness on.
void RichStart(int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
  DamBreakOverBumps(x, z, a, b, c, d, e, f);
  // The comparison counts as 0 or 1: red is 0.8 in every third column and 0.2 elsewhere, and blue
  // alternates by row. Neighbours differ in colour, so flow between them has something to mix.
  d = Vector4(0.2f + 0.6f * (x % 3 == 0), 0.5f, z % 2 ? 1.0f : 0.0f, 1.0f);
  e = Vector4(0, 0.5f, 0, 0.05f * (z % 4));
  f = Vector4(x > 40 && x < 90 ? 1.0f : 0.0f, 0, 0, 0);
}

struct Run {
  TexelBuffer a, b, c, d, e, f;
};

}  // namespace

// The carried colours in bytes (the default), halves and floats: the
// transport mixes a four-channel texel at once where it can.
TEST_F(WaterTest, AnyThreadSplitAndThePlainLoopGiveTheSameBits) {
  constexpr int kSteps = 150;
  for (const Precision01 precision : {Precision01::Byte, Precision01::Half, Precision01::Full}) {
    SCOPED_TRACE(static_cast<int>(precision));
    auto configure = [precision](HydrixSimulation& sim) {
      sim.wetness = true;
      sim.precisionD = sim.precisionE = precision;
    };
    auto run = [&](int threads, int rows) {
      RenderSystem::Of().kernelSchedule() = KernelSchedule{threads, rows};
      HydrixSimulation* s = MakeSimulation(129, 129, configure);
      Fill(*s, RichStart);
      Steps(kSteps);
      Reference::State out = Snapshot(*s);
      // The old grid has to be gone before the next run; a frame of zero time lets the destruction
      // take effect without a step.
      Object::Destroy(s->gameObject());
      Frame(0.0f);
      return out;
    };
    // One thread with the grid in one piece against seven with 43 pieces of 3 rows, so that many
    // rows have neighbours in another piece.
    const Reference::State one = run(1, 129);
    const Reference::State seven = run(7, 3);

    // The reference from the same start, with the same foam steps.
    HydrixSimulation* s = MakeSimulation(129, 129, configure);
    // This simulation is never stepped. It supplies the settings and the start, already rounded to
    // the texture formats, and at the end its depth still shows the start, to compare the moved
    // water against.
    Fill(*s, RichStart);
    Reference::State ref = Snapshot(*s);
    const Vector3 sep = s->ColumnSeparation();
    const Scheme::StepParams p = Scheme::StepParams::Make(s->speed, s->physicsSpeed, s->physicsSpread,
                                                          s->physicsDamping, s->physicsInstability, sep.x, sep.z);
    float counter = 0.0f;
    for (int i = 0; i < kSteps; ++i) {
      // The order has to be the simulation's: forces, then transport with the whole foam steps
      // due, then wetness.
      Reference::Forces(ref, p);
      counter += s->foamClearRate * 255.0f * 0.02f;
      Reference::Transport(ref, HydrixSimulation::SnapPixel255(counter, 1.0f), false);
      Reference::Wetness(ref, s->tableDepth, s->dryRate, 0.02f);
    }
    const TexelBuffer Reference::State::*textures[6] = {&Reference::State::a, &Reference::State::b,
                                                        &Reference::State::c, &Reference::State::d,
                                                        &Reference::State::e, &Reference::State::f};
    for (int i = 0; i < 6; ++i) {
      EXPECT_TRUE(Same(one.*textures[i], seven.*textures[i])) << "texture "
                                                              << "ABCDEF"[i];
      EXPECT_TRUE(Same(one.*textures[i], ref.*textures[i])) << "texture "
                                                            << "ABCDEF"[i];
    }
    // The water did move.
    EXPECT_FALSE(Same(one.c, Snapshot(*s).c));
    Object::Destroy(s->gameObject());
    Frame(0.0f);
  }
}

// A lake at rest beside dry land, where a pass copies the rows around
// which nothing changed: a write the simulation is not told of (texels set
// directly), a stamp that says which rows it wrote, and the flow they start
// all come out as the plain loop computes them.
TEST_F(WaterTest, RowsLeftAtRestGiveThePlainLoopsBitsThroughWritesAndStamps) {
  HydrixSimulation* s = MakeSimulation(33, 65, [](HydrixSimulation& sim) { sim.wetness = true; });
  Fill(*s, [](int x, int z, Vector4& a, Vector4&, float& c, Vector4& d, Vector4& e, Vector4&) {
    a.x = z < 30 ? 0.3f * std::sin(0.2f * x) * std::cos(0.3f * z) : 2.0f + 0.1f * std::sin(0.5f * x);
    a.y = -1.0f;
    // The lake's surface is at 1 and the land starts at about 1.9, so the land stays dry until
    // water is poured on it.
    c = z < 30 ? 1.0f - a.x : 0.0f;
    d = Vector4(0.2f, 0.4f, 0.6f, 1.0f);
    e = Vector4(0, 0.5f, 0, 0.1f);
  });
  Reference::State ref = Snapshot(*s);
  const Vector3 sep = s->ColumnSeparation();
  const Scheme::StepParams p = Scheme::StepParams::Make(s->speed, s->physicsSpeed, s->physicsSpread, s->physicsDamping,
                                                        s->physicsInstability, sep.x, sep.z);
  float counter = 0.0f;
  // Moves the simulation and the plain loop on by the same n. All calls share counter, so the foam
  // fraction left by one phase carries over to the next; starting it anew would shift the foam
  // steps of the two against each other.
  auto step = [&](int n) {
    Steps(n);
    for (int i = 0; i < n; ++i) {
      Reference::Forces(ref, p);
      counter += s->foamClearRate * 255.0f * 0.02f;
      Reference::Transport(ref, HydrixSimulation::SnapPixel255(counter, 1.0f), false);
      Reference::Wetness(ref, s->tableDepth, s->dryRate, 0.02f);
    }
  };
  auto expectSame = [&](const char* phase) {
    const Reference::State now = Snapshot(*s);
    const TexelBuffer Reference::State::*textures[6] = {&Reference::State::a, &Reference::State::b,
                                                        &Reference::State::c, &Reference::State::d,
                                                        &Reference::State::e, &Reference::State::f};
    for (int i = 0; i < 6; ++i)
      EXPECT_TRUE(Same(now.*textures[i], ref.*textures[i])) << phase << ", "
                                                            << "ABCDEF"[i];
  };
  step(20);
  expectSame("at rest");

  // Water poured onto the dry land behind the simulation's back, with foam.
  RenderTexture* c = s->CurrentHydrixDataC().get();
  // Fetched after the steps, since a pass can make another texture the current one and an earlier
  // pointer would then write into a stale one.
  RenderTexture* f = s->CurrentHydrixDataF().get();
  for (int z = 45; z < 48; ++z)
    for (int x = 10; x < 13; ++x) {
      // The patch lies 15 rows beyond the lake, where no water has been. The plain loop gets the
      // same values, so both sides go on from equal states.
      c->mutableTexels().Store(x, z, Vector4(0.5f, 0, 0, 0));
      ref.c.Store(x, z, Vector4(0.5f, 0, 0, 0));
      f->mutableTexels().Store(x, z, Vector4(1.0f, 0, 0, 0));
      ref.f.Store(x, z, Vector4(1.0f, 0, 0, 0));
    }
  // MarkChanged takes no rows, so the passes must find out themselves which ones are no longer at
  // rest.
  c->MarkChanged();
  f->MarkChanged();
  step(40);
  expectSame("after the unannounced write");

  // A stamp into the lake; the plain loop goes on from what it wrote.
  auto* rain = HydrixModifier::Create(0, nullptr, Vector3(8, 0, 10), Quaternion::identity(), Vector3::one());
  rain->size = Vector3(3, 0, 3);
  rain->mode = ModeType::AddFluid;
  // Manually, so that the stamp falls once, in ApplyNow, and not again during the 40 steps.
  rain->apply = ApplyType::Manually;
  rain->strength = 0.3f;
  rain->ApplyNow(1.0f);
  // The plain loop has no stamps, so it takes over the whole state; what follows checks the steps
  // after the stamp, not the stamp.
  ref = Snapshot(*s);
  step(40);
  expectSame("after the stamp");
}

TEST_F(WaterTest, MirroredAndTransposedStartsGiveMirroredAndTransposedResults) {
  constexpr int n = 65, kSteps = 300;
  auto start = [](int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
    // The phase and the tilt in x keep the ground from being symmetric itself, in which case a
    // wrong mapping could go unseen.
    a.x = std::sin(0.3f * x + 0.1f) * std::cos(0.2f * z) + 0.05f * x;
    c = (x < 20 && z < 40) ? std::max(0.0f, 2.0f - a.x) : 0.0f;
  };
  // map turns a grid position into the position in start whose values it gets; for the mirror,
  // column 0 takes those of column 64.
  auto simulate = [&](const std::function<void(int&, int&)>& map) {
    HydrixSimulation* s = MakeSimulation(n, n);
    Fill(*s, [&](int x, int z, Vector4& a, Vector4& b, float& c, Vector4& d, Vector4& e, Vector4& f) {
      int sx = x, sz = z;
      map(sx, sz);
      start(sx, sz, a, b, c, d, e, f);
    });
    Steps(kSteps);
    Reference::State out = Snapshot(*s);
    Object::Destroy(s->gameObject());
    Frame(0.0f);
    return out;
  };
  const Reference::State plain = simulate([](int&, int&) {});
  const Reference::State mirrored = simulate([](int& x, int&) { x = n - 1 - x; });
  const Reference::State transposed = simulate([](int& x, int& z) { std::swap(x, z); });
  bool mirrorOk = true, transposeOk = true;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const Vector4 b = plain.b.Load(x, z), bm = mirrored.b.Load(n - 1 - x, z), bt = transposed.b.Load(z, x);
      // A mirror in x swaps the flows toward +x and -x and leaves those along z. The equality is
      // exact, so the scheme must not add up the directions in an order that rounds differently
      // for one side.
      mirrorOk = mirrorOk && plain.c.Load(x, z).x == mirrored.c.Load(n - 1 - x, z).x && b.x == bm.y && b.y == bm.x &&
                 b.z == bm.z && b.w == bm.w;
      // Swapping the axes trades +x with +z and -x with -z.
      transposeOk = transposeOk && plain.c.Load(x, z).x == transposed.c.Load(z, x).x && b.x == bt.z && b.y == bt.w &&
                    b.z == bt.x && b.w == bt.y;
    }
  EXPECT_TRUE(mirrorOk);
  EXPECT_TRUE(transposeOk);
}

namespace {
// Seconds until the last column of a 201-column channel holds 1 cm, after a
// dam break of 1 m in x < 50 over a dry flat bed.
float DamBreakArrival(HydrixSimulation* s, bool alongX, const std::function<void(int)>& steps) {
  const int last = 200;
  WaterTest::FillColumns(*s, [&](int x, int z, Vector4& a, Vector4&, float& c, Vector4&, Vector4&, Vector4&) {
    a.x = 0.0f;
    c = (alongX ? x : z) < 50 ? 1.0f : 0.0f;
  });
  // Time per step in the scheme's own seconds, taken from speed: 10 would give 0.02.
  const float tau = s->speed / 500.0f;
  for (int step = 1; step <= 4000; ++step) {
    steps(1);
    const TexelBuffer& c = s->CurrentHydrixDataC()->texels();
    if ((alongX ? c.Load(last, 1).x : c.Load(1, last).x) >= 0.01f) return static_cast<float>(step) * tau;
  }
  // Infinity fails the comparison with the expected time, so a front that never came cannot pass.
  return std::numeric_limits<float>::infinity();
}
}  // namespace

TEST_F(WaterTest, ADamBreakFrontArrivesNearRittersTime) {
  // Ritter's solution for a dry bed moves depth h at 2 sqrt(g h0) - 3 sqrt(g h). With h0 = 1 and h
  // = 0.01 that is 6.264 - 0.940 = 5.325 m/s. From the dam, between columns 49 and 50, to column
  // 200 it is 150.5 m, so 28.3 s.
  const float ritter = 150.5f / (2.0f * std::sqrt(9.81f) - 3.0f * std::sqrt(0.01f * 9.81f));
  EXPECT_NEAR(ritter, 28.3f, 0.05f);
  for (bool alongX : {true, false}) {
    // Damping is off because Ritter's solution has no friction.
    HydrixSimulation* s = MakeSimulation(alongX ? Vector3(200, 0, 3) : Vector3(3, 0, 200), 1.0f,
                                         [](HydrixSimulation& sim) { sim.physicsDamping = 0.0f; });
    ASSERT_EQ(s->ColumnCount().x, alongX ? 201 : 4);
    const float t = DamBreakArrival(s, alongX, [&](int n) { Steps(n); });
    EXPECT_NEAR(t, ritter, 0.1f * ritter) << (alongX ? "along x" : "along z");
    std::printf("dam break %s: 1 cm at the wall after %.2f s (Ritter %.2f s)\n", alongX ? "along x" : "along z", t,
                ritter);
    Object::Destroy(s->gameObject());
    Frame(0.0f);
  }
}
