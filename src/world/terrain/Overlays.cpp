// The two diagnostic overlays.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "world/terrain/GridOverlay.h"
#include "world/terrain/TileOverlay.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

namespace {
// An overlay with no material of its own falls back to the built-in immediate one, so a pass is
// bound before any vertex is sent.
void SetLinePass(const AssetRef<Material>& material) {
  if (material)
    material->SetPass(0);
  else
    ImmediateMaterial()->SetPass(0);
}
}  // namespace

// Straight-line distance in tiles, not world units: from cell (2, 2) to (0, 1) it is the root of
// 5, about 2.24.
float TileOverlay::Distance(int aX, int aY, int bX, int bY) {
  const float dx = static_cast<float>(aX - bX), dy = static_cast<float>(aY - bY);
  return std::sqrt(dx * dx + dy * dy);
}

// Each cell becomes one quad whose four corners are set on the ground separately, so it tilts with
// a slope. GL::End is reached even when nothing is visible, which keeps it paired with GL::Begin.
void TileOverlay::OnPostRender(Camera&) {
  SetLinePass(lineMaterial);
  GL::Begin(GL::QUADS);
  WorldBehaviour* w = world.Get();
  if (isVisible && w && !tiles.empty()) {
    const int width = static_cast<int>(tiles.size());
    int height = static_cast<int>(tiles[0].size());
    // Columns may differ in length. The shortest one limits j, so the cell lookup below stays
    // inside each column, and one empty column means nothing is drawn.
    for (const auto& column : tiles) height = std::min(height, static_cast<int>(column.size()));
    // Both the centre cell and the radius of the disc: a 5 x 7 block gives 2, a disc around cell
    // [2, 2].
    const int a = std::min(width, height) / 2;
    // Measured from the tile's centre to each side, so a quad covers 0.8 of the tile and leaves a
    // gap to its neighbours.
    const float half = 0.4f * static_cast<float>(w->worldData.tileWidth);
    const float floor = w->Center().y;
    for (int i = 0; i < width; ++i)
      for (int j = 0; j < height; ++j) {
        const int tx = i + xCoord, ty = j + yCoord;
        // The highlight wins over the yes/no colour. Its default of (-1, -1) matches no cell while
        // the block starts at coordinates of 0 or more.
        Color colour = (tx == highlightTile.x && ty == highlightTile.y)
                           ? highlightColor
                           : (tiles[static_cast<size_t>(i)][static_cast<size_t>(j)] ? okColor : notOkColor);
        if (overlayType == OverlayType::Circle) {
          const float d = Distance(a, a, i, j);
          // With a = 2, cell [0, 2] at distance 2 keeps its full colour, [0, 1] at about 2.24 is
          // drawn at half alpha, and [0, 0] at about 2.83 is left out.
          if (d >= static_cast<float>(a) + 0.5f) continue;
          if (d > static_cast<float>(a)) colour.a *= 0.5f;
        }
        GL::Color(colour);
        const Vector3 centre = w->GetWorldPositionFromTile(tx, ty);
        // The corners run around the outline. A crosswise order would fold the quad into two
        // triangles.
        for (auto [dx, dz] :
             {std::pair{-1.0f, -1.0f}, std::pair{-1.0f, 1.0f}, std::pair{1.0f, 1.0f}, std::pair{1.0f, -1.0f}}) {
          Vector3 corner(centre.x + dx * half, 0.0f, centre.z + dz * half);
          // GetHeight reads only x and z of the corner, so the 0 put into y above has no effect.
          // Ground lower than the map's centre is drawn at the centre's level.
          corner.y = std::max(w->GetHeight(corner), floor);
          GL::Vertex(corner);
        }
      }
  }
  GL::End();
}

void TileOverlay::DescribeType(Reflect::TypeBuilder<TileOverlay>& t) {
  t.Base<Component>();
  t.FullName("City.TileOverlay");
  t.Field("isVisible", &TileOverlay::isVisible);
  t.Field("offsetY", &TileOverlay::offsetY);
  t.Field("world", &TileOverlay::world);
  t.Field("start", &TileOverlay::start);
  t.Field("stop", &TileOverlay::stop);
  t.Field("xCoord", &TileOverlay::xCoord);
  t.Field("yCoord", &TileOverlay::yCoord);
  t.Field("overlayType", &TileOverlay::overlayType);
  t.Field("lineMaterial", &TileOverlay::lineMaterial);
  t.Field("okColor", &TileOverlay::okColor);
  t.Field("notOkColor", &TileOverlay::notOkColor);
  t.Field("highlightColor", &TileOverlay::highlightColor);
  t.Field("tiles", &TileOverlay::tiles);
  t.Field("highlightTile", &TileOverlay::highlightTile);
}

// Here start and stop are distances from the terrain's origin in world units, not tile numbers.
void GridOverlay::OnPostRender(Camera&) {
  SetLinePass(lineMaterial);
  GL::Begin(GL::LINES);
  WorldBehaviour* w = world.Get();
  if (isVisible && w) {
    GL::Color(mainColor);
    const Vector3 origin = w->TerrainPosition();
    // GetHeight(x, z) takes and returns values relative to the terrain, so the origin is added on
    // all three axes.
    auto point = [&](float x, float z) {
      return Vector3(origin.x + x, origin.y + w->GetHeight(x, z) + offsetY, origin.z + z);
    };
    auto segment = [&](float ax, float az, float bx, float bz) {
      GL::Vertex(point(ax, az));
      GL::Vertex(point(bx, bz));
    };
    // The two corners may come in either order. Halves round to the even number in the default
    // rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
    const int x0 = static_cast<int>(std::nearbyint(std::min(start.x, stop.x)));
    const int x1 = static_cast<int>(std::nearbyint(std::max(start.x, stop.x)));
    const int z0 = static_cast<int>(std::nearbyint(std::min(start.z, stop.z)));
    const int z1 = static_cast<int>(std::nearbyint(std::max(start.z, stop.z)));
    const auto f = [](int v) { return static_cast<float>(v); };
    switch (overlayType) {
      case OverlayType::Square:
        // Edges are cut into pieces one unit long so that they follow the ground; a single long
        // line would pass through hills.
        for (int x = x0; x < x1; ++x) {
          segment(f(x), f(z0), f(x + 1), f(z0));
          segment(f(x), f(z1), f(x + 1), f(z1));
        }
        for (int z = z0; z < z1; ++z) {
          segment(f(x0), f(z), f(x0), f(z + 1));
          segment(f(x1), f(z), f(x1), f(z + 1));
        }
        break;
      case OverlayType::Cross: {
        // Taken from the unrounded corners, so an arm can lie between whole units: 2 and 5 give
        // 3.5.
        const float zm = (start.z + stop.z) / 2.0f, xm = (start.x + stop.x) / 2.0f;
        for (int x = x0; x < x1; ++x) segment(f(x), zm, f(x + 1), zm);
        for (int z = z0; z < z1; ++z) segment(xm, f(z), xm, f(z + 1));
        break;
      }
      case OverlayType::Circle: {
        // Also keeps the division by segments below away from zero.
        if (segments < 1) break;
        const float cx = f(x0 + x1) / 2.0f, cz = f(z0 + z1) / 2.0f;
        // The radius is half the extent in x; the extent in z only places the centre. From 2 to 8
        // the centre is 5 and the first point lies 3 to its left.
        float dx = f(x0) - cx, dz = 0.0f;
        const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
        const float c = std::cos(step), s = std::sin(step);
        for (int k = 0; k < segments; ++k) {
          // Turns the offset by one step. Both new values need the old dx and dz, so they are
          // computed before either is overwritten. With 4 segments (-3, 0) turns to (0, -3).
          const float rx = c * dx - s * dz, rz = c * dz + s * dx;
          segment(cx + dx, cz + dz, cx + rx, cz + rz);
          dx = rx;
          dz = rz;
        }
        break;
      }
    }
  }
  GL::End();
}

void GridOverlay::DescribeType(Reflect::TypeBuilder<GridOverlay>& t) {
  t.Base<Component>();
  t.FullName("City.GridOverlay");
  t.Field("isVisible", &GridOverlay::isVisible);
  t.Field("offsetY", &GridOverlay::offsetY);
  t.Field("world", &GridOverlay::world);
  t.Field("start", &GridOverlay::start);
  t.Field("stop", &GridOverlay::stop);
  t.Field("overlayType", &GridOverlay::overlayType);
  t.Field("segments", &GridOverlay::segments);
  t.Field("lineMaterial", &GridOverlay::lineMaterial);
  t.Field("mainColor", &GridOverlay::mainColor);
}

}  // namespace City

REGISTER_TYPE(City::TileOverlay)
REGISTER_TYPE(City::GridOverlay)
