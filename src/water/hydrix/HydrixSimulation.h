#pragma once
// A grid of water columns over the component's local XZ plane, kept in six
// data textures (one texel per column):
//   A ground height, wet height (relative to the ground)
//   B outgoing flux towards +x, -x, +z, -z (depth units per step)
//   C water depth
//   D colour; E emission, smoothness, metallic, viscosity; F foam, custom 1-3
// All work on the water is done by passes that read these textures and
// write new pooled temporaries, so the texture objects change every step:
// fetch them each time through the accessors. The acting HydrixManager
// steps every enabled simulation from the physics step; the ground is cast
// from the colliders one 32 x 32 chunk per render callback.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/LayerMask.h"
#include "engine/math/Color.h"
#include "engine/math/Geometry.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/VectorInt.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/RenderTexture.h"
#include "water/hydrix/HydrixRowChanges.h"
#include "water/hydrix/HydrixTypes.h"

class Material;
class MaterialPropertyBlock;
class Texture2D;
class Transform;

namespace HYDRIX {

class HydrixSimulation : public Component {
 public:
  static constexpr int CHUNK_SIZE = 32;

  // Authored settings.
  Vector3 size{100.0f, 0.0f, 100.0f};
  float separation = 1.0f;
  float resolution = 1.0f;
  bool center = false;
  bool stretch = true;
  bool simulating = true;
  bool wetness = false;
  float tableDepth = 1.0f;
  float dryRate = 1.0f;
  LayerMask heightLayers = LayerMask(1);
  float heightMin = -100.0f;
  float heightMax = 100.0f;
  float heightRadius = 0.0f;
  float speed = 10.0f;
  float foamClearRate = 0.5f;
  CustomDataType customData = CustomDataType::None;
  FloatPrecision precisionA = FloatPrecision::Full;
  FloatPrecision precisionB = FloatPrecision::Full;
  FloatPrecision precisionC = FloatPrecision::Full;  // any other value stores 8 bits
  Precision01 precisionD = Precision01::Byte;
  Precision01 precisionE = Precision01::Byte;
  Precision01 precisionF = Precision01::Byte;
  PhysicsType physicsModel = PhysicsType::Standard;
  float physicsInstability = 0.0f;
  float physicsSpread = 2.0f;
  float physicsDamping = 0.15f;
  float physicsSpeed = 1.0f;
  bool physicsOverflow = false;

  // Raised once per physics step, after the passes (also when not simulating).
  Event<> OnUpdated;

  ~HydrixSimulation() override;

  bool Activated() const { return dataA_ != nullptr; }
  bool Simulating() const { return simulating; }
  void SetSimulating(bool value) { simulating = value; }
  bool Wetness() const { return wetness; }
  void SetWetness(bool value) { wetness = value; }

  const std::shared_ptr<RenderTexture>& CurrentHydrixDataA() const { return dataA_; }
  const std::shared_ptr<RenderTexture>& CurrentHydrixDataB() const { return dataB_; }
  const std::shared_ptr<RenderTexture>& CurrentHydrixDataC() const { return dataC_; }
  const std::shared_ptr<RenderTexture>& CurrentHydrixDataD() const { return dataD_; }
  const std::shared_ptr<RenderTexture>& CurrentHydrixDataE() const { return dataE_; }
  const std::shared_ptr<RenderTexture>& CurrentHydrixDataF() const { return dataF_; }

  Vector3 ColumnMin() const { return columnMin_; }
  Vector3 ColumnMax() const { return columnMax_; }
  Vector3 ColumnSeparation() const { return columnSeparation_; }
  Vector2Int ColumnCount() const { return columnCount_; }
  // World to column coordinates (column i's centre at i), as the programs get it.
  const Matrix4x4& WorldToColumn() const { return worldToPixel_; }
  Vector3 ColumnStepX() const { return {columnSeparation_.x, 0.0f, 0.0f}; }
  Vector3 ColumnStepZ() const { return {0.0f, 0.0f, columnSeparation_.z}; }
  float VolumePerColumn() const { return columnSeparation_.x * columnSeparation_.z; }

  // The enabled simulations, in the order they were enabled.
  static const std::vector<HydrixSimulation*>& Instances() { return instances_; }

  bool PartiallyUpdated() const { return partiallyUpdated_; }
  bool IsGroundDirty() const { return !dirtyChunks_.empty(); }
  bool AwaitingFluidReset() const { return awaitingFluidReset_; }
  const std::vector<Vector2Int>& DirtyChunks() const { return dirtyChunks_; }

  // Every chunk the grid covers, or one chunk, to be cast again (one per
  // render callback, first dirtied first).
  void DirtyGround();
  void DirtyGround(Vector2Int chunk);
  void UpdateGround(int chunkX, int chunkZ);
  // Empties the water at the next render callback (the ground stays).
  void Reset();
  void ReplaceFluids(float depth, const Color& color, float emission, float smoothness, float metallic, float foam,
                     float viscosity);
  void ReplaceOutflow();
  void ReplaceHeights(float groundHeight, float wetDepth);

  Matrix4x4 GetWorldToPixelMatrix() const { return worldToPixel_; }
  Matrix4x4 GetPixelToWorldMatrix() const { return pixelToWorld_; }
  Matrix4x4 GetWorldToCoordMatrix() const { return worldToCoord_; }
  Matrix4x4 GetCoordToWorldMatrix() const { return coordToWorld_; }
  void UpdateMatrices();
  // The texel rectangle a world box covers; empty at (0, 0) before activation.
  RectInt CalculatePixelRect(const Bounds& worldBounds) const;

  void SetVariables(Material& material) const;
  void SetVariables(MaterialPropertyBlock& block) const;
  void SetWetnessVariables(Material& material) const;
  void SetWetnessVariables(MaterialPropertyBlock& block) const;

  // The guarded single steps of the step loop.
  void UpdateFluidForces();
  void UpdateFluidTransport(float delta);
  void UpdateFluidWetness(float delta);
  void NotifyUpdated() { OnUpdated.Invoke(); }
  // A writer of the data textures that knows which rows it writes says so
  // around its write (bit i of `textures`: A to F), so that the passes
  // recompute only around them; any other write counts as one of every row.
  void BeginWrite();
  void EndWrite(int textures, int y0, int y1);

  // `current` when it is activated, else the activated simulation nearest
  // the point (the earlier one on ties), else `current` unchanged.
  static HydrixSimulation* FindSimulation(const Vector3& worldPoint, HydrixSimulation* current);
  bool GetOverlapXZ(const Vector3& worldPoint) const;
  float GetOverlapXZ(const Vector3& worldPoint, float radius) const;
  static float CalculateDistanceXZ(const Vector3& a, const Vector3& b);
  static float CalculateDistanceXZ(const Vector3& min, const Vector3& max, const Vector3& point);

  static HydrixSimulation* Create(int layer, Transform* parent);
  static HydrixSimulation* Create(int layer, Transform* parent, const Vector3& localPosition,
                                  const Quaternion& localRotation, const Vector3& localScale);

  // Whole steps of 1/255 taken from an accumulator: n = the counter
  // truncated; below the threshold 0 (the counter kept), else the counter
  // loses n and the result is n / 255.
  static float SnapPixel255(float& counter, float threshold);

  float foamClearCounter() const { return foamClearCounter_; }

  static void DescribeType(Reflect::TypeBuilder<HydrixSimulation>& t);

 protected:
  int ExecutionOrder() const override { return -100; }
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnRenderObject() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Size();
  RenderTextureDescriptor Description(int texture) const;
  void ReleaseTextures();
  HydrixRowChanges::Textures DataTextures();
  // Fills the row mask for a pass reading `reads` within `radius` rows;
  // `extra(z)` adds rows. Returns how many rows it computes.
  template <class Extra>
  int PlanRows(const HydrixPassMemory& memory, const std::vector<float>& values, int reads, int radius, Extra extra);
  // The mask to bind: none when every row is computed.
  std::shared_ptr<Texture> RowMask(int computed) const;
  // Rows the pass computed that came out unlike their input.
  void NoteChangedRows(int texture, const RenderTexture& before, const RenderTexture& after);
  void Remember(HydrixPassMemory& memory, std::vector<float> values);
  std::shared_ptr<RenderTexture> Copied(std::shared_ptr<RenderTexture>& from, const char* label);

  std::shared_ptr<RenderTexture> dataA_, dataB_, dataC_, dataD_, dataE_, dataF_;
  std::shared_ptr<Texture2D> writeBuffer_;
  bool partiallyUpdated_ = false;
  float foamClearCounter_ = 0.0f;
  Matrix4x4 worldToPixel_, pixelToWorld_, worldToCoord_, coordToWorld_;
  std::vector<Vector2Int> dirtyChunks_;
  Vector3 columnMin_, columnMax_;
  Vector2Int columnCount_;
  Vector3 columnSeparation_;
  bool awaitingFluidReset_ = false;
  HydrixRowChanges changes_;
  HydrixPassMemory forcesMemory_, transportMemory_, wetnessMemory_;
  float transportFoamRate_ = 0.0f;  // the foam clear rate the transport last ran with
  std::shared_ptr<Texture2D> rowMask_;
  std::vector<char> computedRows_;

  static inline std::vector<HydrixSimulation*> instances_;
};

}  // namespace HYDRIX
