/*
 * Turns the particles of the ParticleSystem on the same object into draw items for one camera.
 * Collect takes the bounds and material, builds camera-dependent quads or mesh instances as one
 * item, and adds the trails as a second. It reads the particles without changing them, so it can
 * run for several views between two steps. The renderer's own material and the bounds are kept
 * between calls and remade when what they were built from changes.
 */
#include "engine/render/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Ribbon.h"
#include "engine/render/Texture2D.h"
#include "engine/render/particles/ParticleSystem.h"

namespace {

// A white disc whose alpha falls off smoothly to its rim: puffs of smoke,
// flames and glows all read as round soft blobs rather than squares.
std::shared_ptr<Texture> ParticleSoftDisc() {
  // Built on first use and then shared by all renderers without a texture of their own.
  static const std::shared_ptr<Texture> disc = [] {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture2D>(kSize, kSize, TextureFormat::RGBA32);
    t->SetName("Default-ParticleDisc");
    t->wrapMode = TextureWrapMode::Clamp;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
        // 1 at the centre and 0 from the rim outwards, so the corners are fully transparent. The
        // curve below eases both ends: 0.5 stays 0.5, while 0.25 drops to about 0.16.
        const float falloff = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        t->SetPixel(x, y, Color(1, 1, 1, falloff * falloff * (3.0f - 2.0f * falloff)));
      }
    t->Apply();
    return t;
  }();
  return disc;
}

// What drawing needs of one particle, already in world space, so that sorting moves these small
// records and leaves the system's list alone. `distance` is squared.
struct Drawn {
  Vector3 centre;  // world
  Vector3 velocity;
  float size;
  float rotation;
  Color color;
  float distance;
};

// Derives `r` from the seed just as the simulation does, so a random size stays the same from
// frame to frame instead of flickering.
float Size(const ParticleSystem& s, const Particle& p) {
  float r = static_cast<float>(p.randomSeed) / 16777215.0f;
  float k = s.sizeOverLifetime.enabled ? s.sizeOverLifetime.size.Evaluate(p.ageFraction(), r) : 1.0f;
  return p.startSize * k;
}

Color Tint(const ParticleSystem& s, const Particle& p) {
  float r = static_cast<float>(p.randomSeed) / 16777215.0f;
  Color c = p.startColor;
  if (s.colorOverLifetime.enabled) c = c * s.colorOverLifetime.color.Evaluate(p.ageFraction(), r);
  return c;
}

// Must agree with the simulation's own choice of space, or particles would be drawn away from
// where they collide.
Matrix4x4 SimulationToWorld(const ParticleSystem& s) {
  return s.main.simulationSpace == ParticleSystemSimulationSpace::World ? Matrix4x4::identity()
                                                                        : s.transform().localToWorldMatrix();
}

}  // namespace

// An authored material takes precedence. Otherwise one is made and reused until the blend mode or
// texture changes; a new one then replaces it, so edits made to the old one are not carried over.
std::shared_ptr<Material> ParticleSystemRenderer::DrawMaterial() {
  if (auto authored = sharedMaterial()) return authored;
  if (!look_ || lookBlend_ != blendMode || lookTexture_ != texture.get()) {
    look_ = std::make_shared<Material>(blendMode == ParticleSystemBlendMode::Additive ? "Particles/Additive"
                                                                                      : "Particles/Standard Unlit");
    look_->SetName(gameObject() ? gameObject()->name() + " particles" : "Particles");
    look_->SetMainTexture(texture ? texture : ParticleSoftDisc());
    lookBlend_ = blendMode;
    lookTexture_ = texture.get();
  }
  return look_;
}

// Valid for one system, one particle version and one placement. The matrix has to be compared too,
// because moving the object shifts local particles without a new version. With no particles the
// base class answers.
Bounds ParticleSystemRenderer::bounds() const {
  auto* system = GetComponent<ParticleSystem>();
  if (!system || system->particleCount() == 0) return Renderer::bounds();
  Matrix4x4 toWorld = SimulationToWorld(*system);
  if (boundsSystem_ == system->GetInstanceID() && boundsVersion_ == system->particlesVersion() &&
      boundsPlace_ == toWorld)
    return boundsKept_;
  // Starts at the first particle, since a box started at the origin would always include the
  // origin.
  Bounds b(toWorld.MultiplyPoint3x4(system->particles()[0].position), Vector3::zero());
  float largest = 0.0f;
  for (const Particle& p : system->particles()) {
    b.Encapsulate(toWorld.MultiplyPoint3x4(p.position));
    largest = std::max(largest, Size(*system, p));
  }
  // The box so far covers only centres; the largest size makes room for the quads around them.
  b.Expand(largest);
  boundsKept_ = b;
  boundsVersion_ = system->particlesVersion();
  boundsPlace_ = toWorld;
  boundsSystem_ = system->GetInstanceID();
  return b;
}

void ParticleSystemRenderer::Collect(RenderCollector& c) {
  auto* system = GetComponent<ParticleSystem>();
  if (!system || system->particleCount() == 0 || renderMode == ParticleSystemRenderMode::None) return;
  // Where nothing is drawn (headless) the renderer's own look has nothing
  // to hand over: only authored materials are recorded, as they always were.
  if (!c.needsGeometry() && !sharedMaterial()) return;
  const CameraView& view = c.view();
  const Matrix4x4 toWorld = SimulationToWorld(*system);
  const bool local = system->main.simulationSpace == ParticleSystemSimulationSpace::Local;

  const Bounds box = bounds();
  auto material = DrawMaterial();
  {
    DrawItem item;
    item.material = material;
    item.layer = gameObject()->layer();
    // sortingOrder shifts the item within the material's queue: queue 3000 with order 2 gives
    // 3002.
    item.queue = material->renderQueue() + sortingOrder;
    item.label = gameObject()->name();
    item.object = gameObject();
    item.distance = (transform().position() - view.position).magnitude();
    item.bounds = box;
    // Without geometry the item is still added, carrying its material, label and bounds.
    if (c.needsGeometry()) {
      std::vector<Drawn> drawn;
      drawn.reserve(system->particles().size());
      for (const Particle& p : system->particles()) {
        Vector3 centre = toWorld.MultiplyPoint3x4(p.position);
        // Includes the velocity over lifetime, so stretched quads point along the actual movement.
        Vector3 v = local ? toWorld.MultiplyVector(p.velocity + p.animatedVelocity) : p.velocity + p.animatedVelocity;
        drawn.push_back(
            {centre, v, Size(*system, p), p.rotation, Tint(*system, p), (centre - view.position).sqrMagnitude()});
      }
      // Farthest first, so that nearer particles blend over those behind them. Squared distances
      // give the same order without a square root.
      if (sortMode == ParticleSystemSortMode::Distance)
        std::sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) { return a.distance > b.distance; });
      if (renderMode == ParticleSystemRenderMode::Mesh && mesh) {
        // The item keeps pointers to these lists, so they come from the collector and not from
        // this function's stack. Both are filled in the same order: entry i of each belongs to the
        // same particle.
        auto& matrices = c.NewMatrices();
        auto& colors = c.NewColors();
        for (const Drawn& d : drawn) {
          matrices.push_back(Matrix4x4::TRS(d.centre, Quaternion::Euler(0, 0, d.rotation), Vector3::one() * d.size));
          colors.push_back(d.color);
        }
        item.mesh = mesh;
        item.instances = &matrices;
        item.instanceColors = &colors;
      } else {
        std::vector<Vector3> vertices;
        std::vector<Color> colors;
        std::vector<Vector2> uvs;
        std::vector<uint32_t> indices;
        for (const Drawn& d : drawn) {
          Vector3 right = view.right, up = view.up;
          // Horizontal quads lie flat in the world whatever the camera does; vertical ones stand
          // upright and turn only about the world's up axis. Other modes use the camera's axes.
          if (renderMode == ParticleSystemRenderMode::HorizontalBillboard) {
            right = Vector3::right();
            up = Vector3::forward();
          } else if (renderMode == ParticleSystemRenderMode::VerticalBillboard) {
            right = Vector3::Cross(Vector3::up(), view.forward).normalized();
            up = Vector3::up();
          }
          float half = d.size * 0.5f;
          Vector3 r, u;
          // Long axis along the movement, width across both movement and line of sight, so the
          // quad faces the camera. Size 1, lengthScale 2, speed 4 and velocityScale 0.1 give a
          // half length of 1.2. A particle almost at rest has no usable direction and is drawn as
          // a plain billboard.
          if (renderMode == ParticleSystemRenderMode::Stretch && d.velocity.sqrMagnitude() > 1e-8f) {
            u = d.velocity.normalized() * (half * lengthScale + d.velocity.magnitude() * velocityScale * 0.5f);
            r = Vector3::Cross(d.velocity, view.position - d.centre).normalized() * half;
          } else {
            float a = d.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
            // Turns both axes within the quad's plane: at 90 degrees `r` points along up and `u`
            // against right.
            r = (right * ca + up * sa) * half;
            u = (up * ca - right * sa) * half;
          }
          // Taken before the corners are added, so the indices refer to this quad. Its two
          // triangles share the diagonal from the first corner to the third.
          uint32_t base = static_cast<uint32_t>(vertices.size());
          vertices.insert(vertices.end(), {d.centre - r - u, d.centre - r + u, d.centre + r + u, d.centre + r - u});
          colors.insert(colors.end(), {d.color, d.color, d.color, d.color});
          uvs.insert(uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
          indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        auto m = c.NewMesh();
        Ribbon::Fill(*m, vertices, colors, uvs, indices);
        item.mesh = m;
      }
    }
    c.Add(std::move(item));
  }

  // A separate item because trails may have their own material; without one they use the
  // particles'.
  if (system->trails.enabled) {
    DrawItem item;
    item.material = trailMaterial ? trailMaterial : material;
    item.layer = gameObject()->layer();
    item.queue = item.material->renderQueue() + sortingOrder;
    item.label = gameObject()->name() + " trails";
    item.object = gameObject();
    item.bounds = box;
    if (c.needsGeometry()) {
      std::vector<Vector3> vertices;
      std::vector<Color> colors;
      std::vector<Vector2> uvs;
      std::vector<uint32_t> indices;
      std::vector<RibbonPoint> points;
      for (const Particle& p : system->particles()) {
        points.clear();
        const size_t n = p.trail.size();
        const float width = Size(*system, p);
        const Color tint = Tint(*system, p);
        for (size_t i = 0; i < n; ++i) {
          // Points are stored oldest first, so the index is reversed: three points get 1, 0.5 and
          // 0. A single point gets 0, which avoids dividing by zero.
          float t = n > 1 ? 1.0f - static_cast<float>(i) / (n - 1) : 0.0f;  // 0 at the particle
          float r = static_cast<float>(p.randomSeed) / 16777215.0f;
          points.push_back({toWorld.MultiplyPoint3x4(Vector3(p.trail[i])),
                            width * system->trails.widthOverTrail.Evaluate(t, r),
                            tint * system->trails.colorOverTrail.Evaluate(t, r), t});
        }
        // All trails are appended to the same lists and drawn as one mesh. They are built against
        // the camera's position, so each view needs its own.
        Ribbon::Append(points, view.position, false, vertices, colors, uvs, indices);
      }
      auto m = c.NewMesh();
      Ribbon::Fill(*m, vertices, colors, uvs, indices);
      item.mesh = m;
    }
    c.Add(std::move(item));
  }
}
