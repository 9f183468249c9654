/*
 * Builds a sprite covering a whole texture and converts a sprite's texel rectangle to texture
 * coordinates.
 */
#include "engine/ui/Sprite.h"

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
  auto s = std::make_shared<Sprite>();
  s->name = name.empty() && texture ? texture->name() : std::move(name);
  if (texture) s->rect = Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
  // Moved last, because the name and size above are read from it.
  s->texture = std::move(texture);
  return s;
}

Rect Sprite::uvRect() const {
  if (!texture) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}
