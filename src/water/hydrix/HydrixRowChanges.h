#pragma once
// Which rows of a simulation's six textures changed, and when: the passes
// leave a row as it is (a copy) when nothing they read around it changed
// since they last ran with the same values, because a pass is a function of
// its inputs alone and then writes what it wrote last time, bit for bit.
// Water at rest, and dry land, cost a copy instead of a step.
//
// Every write the simulation does not announce (a Replace, a snapshot, a
// test's own texels) is caught by the texture's identity and version, and
// counts as a change of every row.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class RenderTexture;

namespace HYDRIX {

class HydrixRowChanges {
 public:
  using Textures = std::array<const std::shared_ptr<RenderTexture>*, 6>;  // A to F
  static constexpr int kAll = 63;

  // Counts every row of a texture changed whose identity or version is
  // not the one recorded last (all of them when the row count changed).
  void Reconcile(const Textures& textures, int rows);
  // A new moment; what happens at it is stamped with it.
  uint64_t Tick() { return ++now_; }
  // Rows y0 <= z < y1 of the textures in `mask` (bit i: texture i) changed now.
  void Note(int mask, int y0, int y1);
  void NoteRow(int texture, int z) { changed_[static_cast<size_t>(texture)][static_cast<size_t>(z)] = now_; }
  // The textures' identities and versions, as they are now, as known.
  void Record(const Textures& textures);
  // Whether a row within `radius` of z of a texture in `mask` changed at
  // or after `since`.
  bool ChangedAround(int mask, int z, int radius, uint64_t since) const;
  int rows() const { return rows_; }
  uint64_t now() const { return now_; }

 private:
  struct Seen {
    uint64_t id = 0, version = 0;
  };
  uint64_t now_ = 0;
  int rows_ = 0;
  std::array<std::vector<uint64_t>, 6> changed_;  // per row, the moment of its last change
  std::array<Seen, 6> seen_;
};

// What a pass ran with last: a row whose surroundings did not change since
// then is copied when it runs again with the same values.
struct HydrixPassMemory {
  uint64_t ranAt = 0;  // 0: never
  std::vector<float> values;

  // Whether the pass may copy rows now: it ran before with these values.
  bool Same(const std::vector<float>& now) const;
};

}  // namespace HYDRIX
