#include "engine/render/Kernel.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/threading/ThreadPool.h"

KernelContext::KernelContext(const Material& material, const ::Texture* source, std::span<TexelBuffer* const> targets,
                             std::span<const std::shared_ptr<TexelBuffer>> snapshots,
                             std::span<const ::Texture* const> aliased)
    : material_(material), source_(source), targets_(targets), snapshots_(snapshots), aliased_(aliased) {
  if (!targets.empty()) {
    width_ = targets[0]->width();
    height_ = targets[0]->height();
  }
  static const int mainTex = Shader::PropertyToID("_MainTex");
  if (source_) textures_.emplace_back(mainTex, View(source_));
  for (const auto& e : material.properties().entries())
    if (auto* t = std::get_if<std::shared_ptr<::Texture>>(&e.value))
      if (!(e.id == mainTex && source_)) textures_.emplace_back(e.id, View(t->get()));
  for (const auto& p : material.shader()->properties()) {
    int id = Shader::PropertyToID(p.name);
    auto* t = std::get_if<std::shared_ptr<::Texture>>(&p.defaultValue);
    if (!t || !*t || material.properties().Has(id) || (id == mainTex && source_)) continue;
    textures_.emplace_back(id, View(t->get()));
  }
}

float KernelContext::Float(int id) const { return material_.GetFloat(id); }
int KernelContext::Int(int id) const { return material_.GetInt(id); }
Vector4 KernelContext::Vector(int id) const { return material_.GetVector(id); }
Matrix4x4 KernelContext::Matrix(int id) const { return material_.GetMatrix(id); }
bool KernelContext::Keyword(std::string_view keyword) const { return material_.IsKeywordEnabled(keyword); }

TexelView KernelContext::View(const ::Texture* texture) const {
  if (!texture) return {};
  for (size_t i = 0; i < aliased_.size(); ++i)
    if (aliased_[i] == texture) return TexelView(snapshots_[i].get(), texture->wrapMode, texture->filterMode);
  // Inputs were synced before the pass started, so this does not read back.
  return TexelView(&texture->texels(), texture->wrapMode, texture->filterMode);
}

TexelView KernelContext::Texture(int id) const {
  for (const auto& [key, view] : textures_)
    if (key == id) return view;
  return {};
}

TexelView KernelContext::Source() const { return View(source_); }

namespace KernelRunner {

void Run(const ShaderPass& pass, const Material& material, const ::Texture* source,
         std::span<const std::shared_ptr<RenderTexture>> targets) {
  if (!pass.kernel || targets.empty()) return;
  for (const auto& t : targets) {
    if (!t) throw std::invalid_argument("A pass needs render targets.");
    t->Create();
    if (t->width() != targets[0]->width() || t->height() != targets[0]->height())
      throw std::invalid_argument("Render targets of a pass must have the same size.");
  }
  std::vector<TexelBuffer*> buffers;
  for (const auto& t : targets) buffers.push_back(&t->mutableTexels());

  // Inputs that are also targets are read from a copy taken now. Every input
  // is synced here, on the calling thread, so tiles never read back.
  std::vector<const ::Texture*> aliased;
  std::vector<std::shared_ptr<TexelBuffer>> snapshots;
  auto consider = [&](const ::Texture* input) {
    if (!input) return;
    input->texels();
    for (const auto& t : targets)
      if (t.get() == input && std::find(aliased.begin(), aliased.end(), input) == aliased.end()) {
        aliased.push_back(input);
        snapshots.push_back(std::make_shared<TexelBuffer>(input->texels()));
      }
  };
  consider(source);
  for (const auto& e : material.properties().entries())
    if (auto* tex = std::get_if<std::shared_ptr<::Texture>>(&e.value)) consider(tex->get());

  KernelContext context(material, source, buffers, snapshots, aliased);
  RectInt region{0, 0, context.width(), context.height()};
  if (pass.region) {
    RectInt r = pass.region(context);
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.xMax(), context.width()), y1 = std::min(r.yMax(), context.height());
    region = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  if (region.width > 0 && region.height > 0) {
    const size_t texels = static_cast<size_t>(region.width) * static_cast<size_t>(region.height);
    if (texels <= 4096) {
      pass.kernel(context, region);
    } else {
      size_t rows = std::max<size_t>(1, 4096 / static_cast<size_t>(region.width));
      ThreadPool::Shared().ParallelFor(
          static_cast<size_t>(region.y), static_cast<size_t>(region.yMax()), rows, [&](size_t y0, size_t y1) {
            RectInt tile{region.x, static_cast<int>(y0), region.width, static_cast<int>(y1 - y0)};
            pass.kernel(context, tile);
          });
    }
  }
  for (const auto& t : targets) t->MarkChanged();
}

}  // namespace KernelRunner
