/*
 * Reads the water under a box and reduces it to totals and the deepest column. Update primes the
 * probe at intervals, OnRenderObject starts a read when it is primed and none is running, and
 * HandleSamples takes the answer and raises the event. The rectangle and simulation are remembered
 * at the start of the read, because the component may have moved before the answer comes.
 */
#include "water/hydrix/HydrixSampleArea.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "water/hydrix/HydrixCommon.h"
#include "water/hydrix/HydrixManager.h"
#include "water/hydrix/HydrixReader.h"
#include "water/hydrix/HydrixSimulation.h"
#include "water/hydrix/KestovHelper.h"

namespace HYDRIX {

void HydrixSampleArea::OnEnable() { HydrixManager::EnsureThisComponentExists(); }

// Only the continuous mode counts time. The others read when primed_ is already set, as it is
// initially or after Refresh.
void HydrixSampleArea::Update() {
  if (check != CheckType::Continuously) return;
  counter_ += Time::deltaTime();
  if (counter_ >= checkInterval) primed_ = true;
}

Bounds HydrixSampleArea::CalculateLocalBounds() const {
  // With size (4, 0, 2) and center off, the centre is (2, 0, 1) and the box runs from 0 to 4 and 0
  // to 2. Height is left out.
  const Vector3 c = center ? Vector3() : Vector3(size.x / 2.0f, 0.0f, size.z / 2.0f);
  return Bounds(c, Vector3(size.x, 0.0f, size.z));
}

void HydrixSampleArea::OnRenderObject() {
  // One read at a time: a Refresh during a read stays primed and is served after the answer.
  if (!primed_ || reader_) return;
  HydrixSimulation* sim = HydrixSimulation::FindSimulation(transform().position(), simulation.Get());
  if (!sim || !sim->Activated()) return;
  const Bounds local = CalculateLocalBounds();
  const Bounds world = HydrixCommon::CalculateWorldBounds(transform(), local);
  const RectInt rect = sim->CalculatePixelRect(world);
  // Still primed: tried again at the next callback.
  if (rect.width <= 0 || rect.height <= 0) return;
  const Vector3 mn = local.min();
  // Applied from right to left: world to local, the box's minimum to 0, then division by the size.
  // In a centred box 4 wide, local x = 1 becomes (1 + 2) / 4 = 0.75.
  const Matrix4x4 shapeMatrix = Matrix4x4::Scale(Vector3(1.0f / local.size().x, 1.0f, 1.0f / local.size().z)) *
                                Matrix4x4::Translate(Vector3(-mn.x, 0.0f, -mn.z)) * transform().worldToLocalMatrix();
  const Vector3 up = transform().up();
  // The plane through the component's position across its up axis. Upright at height 3 it is (0,
  // 1, 0, -3).
  const Vector4 plane(
      up.x, up.y, up.z,
      -(up.x * transform().position().x + up.y * transform().position().y + up.z * transform().position().z));
  HydrixReader* r = HydrixReader::SampleFluidArea(sim, rect, shape, shapeChannel, shapeMatrix, plane, this);
  // A full batch refuses the read: still primed, no result.
  if (!r) return;
  primed_ = false;
  // Keeps the remainder, so a late read does not shift the rhythm: 2.3 at an interval of 1 leaves
  // 0.3. A zero interval would make fmod return NaN.
  counter_ = checkInterval > 0.0f ? std::fmod(counter_, checkInterval) : 0.0f;
  reader_ = r;
  readerPixels_ = rect;
  readerSimulation_ = sim;
}

void HydrixSampleArea::HandleSamples(HydrixSimulation* sim, const std::vector<Color>& samples) {
  // Cleared first, so that the next render callback can start another read.
  reader_ = nullptr;
  if (!sim) sim = readerSimulation_.Get();
  totalFluidDepth = 0.0f;
  deepestFluidDepth = 0.0f;
  float ground = 0.0f;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Color& c = samples[i];
    totalFluidDepth += c.r;
    // Strictly greater, so the first of equally deep columns wins.
    if (c.g > deepestFluidDepth) {
      deepestFluidDepth = c.g;
      // Sample i belongs to pixel column i of the rectangle, while blue already holds the row in
      // the texture.
      deepestColumn = Vector2Int(readerPixels_.x + static_cast<int>(i), static_cast<int>(c.b));
      ground = c.a;
    }
  }
  // Without a simulation the positions and the volume keep their earlier values.
  if (sim) {
    const Vector3 p = sim->GetPixelToWorldMatrix().MultiplyPoint3x4(
        Vector3(static_cast<float>(deepestColumn.x), static_cast<float>(deepestColumn.y), 0.0f));
    deepestGroundPosition = Vector3(p.x, ground, p.z);
    deepestFluidPosition = Vector3(p.x, ground + deepestFluidDepth, p.z);
    // Depth times the area of a column: a total of 10 with columns 0.5 by 0.5 is a volume of 2.5.
    totalFluidVolume = totalFluidDepth * sim->ColumnSeparation().x * sim->ColumnSeparation().z;
  }
  sampled = true;
  // Raised last, so listeners see the complete result.
  onSampled_.Invoke(this);
}

HydrixSampleArea* HydrixSampleArea::Create(int layer, Transform* parent) {
  return KESTOV::Common::KestovHelper::CreateNode("Sample Area", layer, parent, Vector3(), Quaternion::identity(),
                                                  Vector3::one())
      ->AddComponent<HydrixSampleArea>();
}

void HydrixSampleArea::DescribeType(Reflect::TypeBuilder<HydrixSampleArea>& t) {
  t.Base<Component>();
  t.FullName("HYDRIX.HydrixSampleArea");
  t.Field("simulation", &HydrixSampleArea::simulation);
  t.Field("size", &HydrixSampleArea::size);
  t.Field("shapeChannel", &HydrixSampleArea::shapeChannel);
  t.Field("center", &HydrixSampleArea::center);
  t.Field("check", &HydrixSampleArea::check);
  t.Field("checkInterval", &HydrixSampleArea::checkInterval);
}

}  // namespace HYDRIX
