/*
 * Keeps a counter of moments and stamps each row of six textures with the moment of its last
 * change. Reconcile catches writes made elsewhere, Note stamps announced ones, and ChangedAround
 * asks whether a pass must run for a row. Record has to follow the simulation's own writes, or the
 * next Reconcile would take them for foreign ones and stamp every row.
 */
#include "water/hydrix/HydrixRowChanges.h"

#include <algorithm>
#include <cstring>

#include "engine/render/RenderTexture.h"

namespace HYDRIX {

void HydrixRowChanges::Reconcile(const Textures& textures, int rows) {
  if (rows != rows_) {
    rows_ = rows;
    for (auto& c : changed_) c.assign(static_cast<size_t>(std::max(rows, 0)), 0);
    // Forgetting the identities makes the loop below stamp every row.
    seen_ = {};
  }
  for (size_t i = 0; i < textures.size(); ++i) {
    const RenderTexture* t = textures[i] ? textures[i]->get() : nullptr;
    const Seen now = t ? Seen{t->uniqueId(), t->version()} : Seen{};
    // A missing texture has id 0 and counts as changed at each call.
    if (now.id == seen_[i].id && now.version == seen_[i].version && now.id != 0) continue;
    Tick();
    std::fill(changed_[i].begin(), changed_[i].end(), now_);
    seen_[i] = now;
  }
}

void HydrixRowChanges::Note(int mask, int y0, int y1) {
  Tick();
  y0 = std::max(y0, 0);
  y1 = std::min(y1, rows_);
  for (size_t i = 0; i < changed_.size(); ++i)
    if (mask & (1 << i))
      for (int z = y0; z < y1; ++z) changed_[i][static_cast<size_t>(z)] = now_;
}

void HydrixRowChanges::Record(const Textures& textures) {
  for (size_t i = 0; i < textures.size(); ++i) {
    const RenderTexture* t = textures[i] ? textures[i]->get() : nullptr;
    seen_[i] = t ? Seen{t->uniqueId(), t->version()} : Seen{};
  }
}

bool HydrixRowChanges::ChangedAround(int mask, int z, int radius, uint64_t since) const {
  // The upper end is exclusive: z = 5 with radius 1 looks at rows 4 to 6.
  const int z0 = std::max(z - radius, 0), z1 = std::min(z + radius + 1, rows_);
  for (size_t i = 0; i < changed_.size(); ++i) {
    if (!(mask & (1 << i))) continue;
    for (int r = z0; r < z1; ++r)
      if (changed_[i][static_cast<size_t>(r)] >= since) return true;
  }
  return false;
}

// Compares bits, so 0 and -0 differ, which only costs a run.
bool HydrixPassMemory::Same(const std::vector<float>& now) const {
  return ranAt != 0 && values.size() == now.size() &&
         std::memcmp(values.data(), now.data(), now.size() * sizeof(float)) == 0;
}

}  // namespace HYDRIX
