/*
 * Lays the city's roads on a lattice of tile corners and paints them into a texture shown by a
 * projector. BuildGraph prices the edges above water; Build then removes edges inside buildings,
 * draws outlines and trunk roads, and joins the remaining buildings by searched paths. Drawing a
 * road also makes its edges cheaper, so later searches prefer it. After that, AddBuilding fits in
 * a new building, and RequestRoad finds a path that a truck builds segment by segment. The graph,
 * solver and texture sit in the shared state behind net_, and road work needs Build to have run
 * first.
 */
#include "world/roads/RoadManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/reflect/TypeBuilder.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Texture2D.h"
#include "engine/routine/Routine.h"
#include "foundation/events/DependencyLocator.h"
#include "foundation/rules/GameExtensions.h"
#include "world/buildings/BuildingManager.h"
#include "world/buildings/SimpleBuildingBehaviour.h"
#include "world/props/PropManager.h"
#include "world/roads/IConstructionQueue.h"
#include "world/roads/Truck.h"
#include "world/terrain/WorldBehaviour.h"

namespace City {

using Pathfinding::Graph;
using Pathfinding::PriorityQueue;

namespace {
// The road's own look when the projector comes without a material.
constexpr Color kRoadTint{0.27f, 0.27f, 0.3f, 1.0f};

// Moves a coordinate pair by one vertex; y grows to the north.
void Step(Direction d, int& x, int& y) {
  switch (d) {
    case Direction::North: ++y; break;
    case Direction::East: ++x; break;
    case Direction::South: --y; break;
    case Direction::West: --x; break;
  }
}
}  // namespace

// --- Set-up ---

void RoadManager::Start() {
  // Looked up once every service of the scene is awake: the locator keeps a miss.
  if (!cityGenerator) cityGenerator = DependencyLocator::Locate<IConstructionQueue>();
  // Runs after the construction queue is looked up, because the queue's margin goes into the grid
  // width.
  SetUpTexture();
  Subscribe();
  if (!projector) Log::Error("{0}: RoadManager.projector is not set: the roads are not shown", name());
  if (!CanMakeTrucks())
    Log::Error(
        "{0}: no truck can be made (RoadManager.propManager, or its PropManager.propTemplates entry Truck, is "
        "missing): sites are built without waiting for a road",
        name());
}

void RoadManager::OnEnable() { Subscribe(); }
void RoadManager::OnDisable() { Unsubscribe(); }

// Start, OnEnable and Build all call this, so it returns early when the current world is already
// subscribed. If `world` has changed since, the old subscription is removed before the new one is
// made; otherwise edits would arrive from both.
void RoadManager::Subscribe() {
  WorldBehaviour* w = world.Get();
  if (!w || !enabled() || net_->subscribedWorld.Get() == w) return;
  Unsubscribe();
  w->OnWorldWasEdited.Add(this, &RoadManager::OnWorldWasEdited);
  net_->subscribedWorld = w;
}

// Works from the world that was subscribed, not from `world`, which may point elsewhere by now.
void RoadManager::Unsubscribe() {
  if (WorldBehaviour* w = net_->subscribedWorld.Get()) w->OnWorldWasEdited.Remove(this, &RoadManager::OnWorldWasEdited);
  net_->subscribedWorld = nullptr;
}

// Tiles per side. Without a world it is 0, which makes BuildingOnTile reject every tile.
int RoadManager::T() const {
  const WorldBehaviour* w = world.Get();
  return w ? w->tileMapSize() : 0;
}

IConstructionQueue* RoadManager::ConstructionQueue() const { return cityGenerator.Get(); }

int RoadManager::Margin() const {
  const IConstructionQueue* q = ConstructionQueue();
  return q ? q->Margin() : 1;
}

PropManager* RoadManager::Props() const {
  if (PropManager* p = propManager.Get()) return p;
  return DependencyLocator::Locate<PropManager>().Get();
}

// Checks the template rather than a live truck: the Truck entry must exist, its object must be
// alive and it must carry a Truck component. RequestRoad refuses when this is false.
bool RoadManager::CanMakeTrucks() const {
  const PropManager* props = Props();
  if (!props) return false;
  const Handle<GameObject>* entry = props->propTemplates.Find(PropType::Truck);
  const GameObject* original = entry ? entry->Get() : nullptr;
  return original && original->GetComponent<Truck>();
}

void RoadManager::SetUpTexture() {
  Network& n = *net_;
  // Refreshed on each call, since ToPixel scales by it: 32 tiles with margin 1 give 31.
  n.gridWidth = T() - Margin();
  // Created once; a later call keeps what is already painted.
  if (!n.texture) {
    const int size = std::max(resolution, 1);
    n.texture = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32, false);
    n.texture->wrapMode = TextureWrapMode::Clamp;
    n.texture->filterMode = FilterMode::Point;
    n.texture->SetPixels(std::vector<Color>(static_cast<size_t>(size) * size, fillColor));
    n.texture->Apply(false);
  }
  if (Projector* p = projector.Get()) {
    // The material is the projector's own copy: the texture is this city's.
    std::shared_ptr<Material> material;
    if (p->material) {
      material = std::make_shared<Material>(*p->material);
    } else {
      material = std::make_shared<Material>("Projector/Light");
      material->SetColor(kRoadTint);
    }
    material->SetTexture("_ShadowTex", n.texture);
    p->material = material;
    p->SetEnabled(true);
  }
}

// Callers paint a whole batch into the texture and then call this once, rather than after each
// line.
void RoadManager::Upload() {
  if (!net_->texture) return;
  net_->texture->Apply(false);
  ++net_->uploads;
}

// --- Grid ---

int RoadManager::Height(int x, int y) const { return world->GetHeightInSteps(x, y); }

// A vertex exactly at the water level counts as water. So does one outside the height grid, which
// lets callers ask about the neighbours at i + 1 and j + 1 without a bounds check.
bool RoadManager::AboveWater(int x, int y) const {
  const WorldBehaviour* w = world.Get();
  const int n = w ? w->worldData.heightMapSize : 0;
  if (x < 0 || y < 0 || x >= n || y >= n) return false;
  return w->GetHeightInSteps(x, y) > w->worldData.waterLevel;
}

// Coordinate 1 falls on pixel 0. With grid width 32 and resolution 512, vertex 5 gives 4 / 32 *
// 512 = pixel 64. The result may lie outside the texture, so painters have to clip.
int RoadManager::ToPixel(int v) const {
  const int g = net_->gridWidth;
  if (g <= 0) return 0;
  return static_cast<int>(
      std::trunc(static_cast<float>(v - 1) / static_cast<float>(g) * static_cast<float>(resolution)));
}

// Road vertices are tile corners, hence the shift on x and z; the height is left as the world
// gives it.
Vector3 RoadManager::NodePosition(int x, int y) const {
  return world->GetWorldPositionFromTile(x, y) - Vector3(kCornerOffset, 0.0f, kCornerOffset);
}

Vector3 RoadManager::NodePosition(int node) const {
  const int t = std::max(T(), 1), k = std::abs(node);
  return NodePosition(k % t, k / t);
}

// Returns a vertex key. The north and east corners lie one past the last tile: a building at (4,
// 6), 2 wide and 3 long, on a map of 32 tiles has its north-east corner at (6, 9), key 6 + 9 * 32
// = 294.
int RoadManager::GetCornerTile(const SimpleBuildingBehaviour& b, Corner corner) const {
  const int x = b.instanceData.x, y = b.instanceData.y, t = T();
  switch (corner) {
    case Corner::SouthWest: return b.PositionKey();
    case Corner::NorthWest: return x + (y + b.length) * t;
    case Corner::NorthEast: return x + b.width + (y + b.length) * t;
    case Corner::SouthEast: return x + b.width + y * t;
  }
  Log::Warning("Cannot find building {0} corner {1}", b.name(), static_cast<int>(corner));
  return b.PositionKey();
}

// Picks the corner that faces away from the target. An equal coordinate counts as lying beyond it,
// so a building on the target itself gives NorthEast.
RoadManager::Corner RoadManager::GetFurthestCorner(int x, int y, int targetX, int targetY) {
  if (x < targetX && y < targetY) return Corner::SouthWest;
  if (x < targetX) return Corner::NorthWest;
  if (y < targetY) return Corner::SouthEast;
  return Corner::NorthEast;
}

// Null for tiles off the map too, so the trunk scan can probe line - 1 freely.
SimpleBuildingBehaviour* RoadManager::BuildingOnTile(int x, int y) const {
  const BuildingManager* m = buildingManager.Get();
  const int t = T();
  if (!m || x < 0 || y < 0 || x >= t || y >= t) return nullptr;
  return m->GetBuildingInTile(x, y);
}

// --- The graph ---

float RoadManager::EdgeWeight(int a, int b, int line) const {
  const PathfindRoadDetails& d = pathfindRoadDetails;
  const int m = Margin();
  // Flat ground costs 1 and each height step adds heightCost: with heightCost 2, heights 3 and 5
  // give 2 * 2 + 1 = 5.
  float w = d.heightCost * static_cast<float>(std::abs(a - b)) + 1.0f;
  if (line == m && d.biasAgainstEdge > 1.0f)
    w *= d.biasAgainstEdge;
  else if ((line - m) % 3 == 0)
    w *= 1.0f - d.biasForMainRoads;
  return w;
}

void RoadManager::BuildGraph() {
  Network& n = *net_;
  const int t = T(), m = Margin(), end = t - 2 * m + 2;
  Graph g(n.edges, t);
  for (int i = m; i < end; ++i)
    for (int j = m; j < end; ++j) {
      if (!AboveWater(i, j)) continue;
      const int h = Height(i, j);
      // A north edge passes its column as the line and an east edge its row, so a whole straight
      // column or row shares one discount or surcharge.
      if (AboveWater(i, j + 1)) n.edges.Set(g.VerticalKey(i, j), EdgeWeight(h, Height(i, j + 1), i));
      if (AboveWater(i + 1, j)) n.edges.Set(g.HorizontalKey(i, j), EdgeWeight(h, Height(i + 1, j), j));
    }
  // The local graph only served to make keys. This one refers to the same cost table and lives on,
  // with the solver built on top of it.
  n.graph = std::make_unique<Graph>(n.edges, t);
  n.solver = std::make_unique<Pathfinding::Solver>(*n.graph, 1.0f - pathfindRoadDetails.straightPathPriority);
}

// Takes away edges that now touch water. The edges that stay keep their costs, including the
// discounts of roads already drawn. Erasing a key that is already absent does nothing, so repeated
// edits do no harm to the count.
void RoadManager::OnWorldWasEdited(bool terrainAffected) {
  Network& n = *net_;
  if (!terrainAffected || !n.initialized) return;
  const int t = T(), m = Margin(), end = t - 2 * m + 2;
  const Graph& g = *n.graph;
  for (int i = m; i < end; ++i)
    for (int j = m; j < end; ++j) {
      if (!AboveWater(i, j)) {
        n.edges.Erase(g.VerticalKey(i, j));
        n.edges.Erase(g.HorizontalKey(i, j));
        continue;
      }
      if (!AboveWater(i, j + 1)) n.edges.Erase(g.VerticalKey(i, j));
      if (!AboveWater(i + 1, j)) n.edges.Erase(g.HorizontalKey(i, j));
    }
}

// Removes the edges strictly inside the footprint and leaves its rim passable, so that roads can
// run around the building. Returns whether one of the removed edges was discounted.
bool RoadManager::RemoveInteriorEdges(const SimpleBuildingBehaviour& b) {
  Network& n = *net_;
  const Graph& g = *n.graph;
  const int x = b.instanceData.x, y = b.instanceData.y;
  bool crossed = false;
  auto remove = [&](int key) {
    if (const float* cost = n.edges.Find(key)) {
      // With a heightCost of 0 or more an undiscounted edge costs at least 1, so a lower value
      // comes from the main-road bias or from a road drawn over it.
      crossed = crossed || *cost < 1.0f;
      n.edges.Erase(key);
    }
  };
  // For a building at (4, 6), 2 wide and 3 long, this removes the east edges in rows 7 and 8 and
  // the loop below the north edges in column 5.
  for (int i = x; i < x + b.width; ++i)
    for (int j = y + 1; j < y + b.length; ++j) remove(g.HorizontalKey(i, j));
  for (int i = x + 1; i < x + b.width; ++i)
    for (int j = y; j < y + b.length; ++j) remove(g.VerticalKey(i, j));
  return crossed;
}

// --- Painting ---

void RoadManager::DrawLine(MapTile a, MapTile b, int width, const Color& color) {
  Texture2D* texture = net_->texture.get();
  if (!texture) return;
  const int half = width / 2;
  int x0 = ToPixel(std::min(a.x, b.x)), x1 = ToPixel(std::max(a.x, b.x));
  int y0 = ToPixel(std::min(a.y, b.y)), y1 = ToPixel(std::max(a.y, b.y));
  // Lengthens the line by half its width at both ends, along its run, so that lines meeting at a
  // right angle fill their shared corner: width 4 adds 2 pixels at each end.
  if (std::abs(b.y - a.y) < std::abs(b.x - a.x)) {
    x0 -= half;
    x1 += half;
  } else {
    y0 -= half;
    y1 += half;
  }
  // The helper widens across the line and clips to the texture.
  GameExtensions::DrawLine(*texture, x0, y0, x1, y1, width, color);
}

// Walks from a to b edge by edge, painting and discounting the edges that exist and skipping the
// rest, which leaves gaps over water and inside buildings. The two points should share a row or a
// column; equal points return early, because GetDirection would throw on them.
void RoadManager::DrawRoad(MapTile a, MapTile b, int width) {
  Network& n = *net_;
  if (!n.graph || (a.x == b.x && a.y == b.y)) return;
  Graph& g = *n.graph;
  const Direction d = Graph::GetDirection(a.x, a.y, b.x, b.y);
  const bool alongX = d == Direction::East || d == Direction::West;
  const int steps = alongX ? std::abs(b.x - a.x) : std::abs(b.y - a.y);
  // The discount compounds: with biasForExistingRoads 0.25, an edge of cost 1 drops to 0.75 when
  // first drawn and to 0.5625 when drawn again.
  const float cut = 1.0f - pathfindRoadDetails.biasForExistingRoads;
  int x = a.x, y = a.y;
  for (int s = 0; s < steps; ++s) {
    int nx = x, ny = y;
    Step(d, nx, ny);
    if (g.IsPassable(x, y, d)) {
      DrawLine(MapTile(x, y), MapTile(nx, ny), width, roadColor);
      g.UpdateCost(x, y, d, cut);
    }
    x = nx;
    y = ny;
  }
}

// `sides` is a mask of Side bits, and each set side is drawn along the footprint's rim through
// DrawRoad, so missing edges are skipped.
void RoadManager::DrawOutline(const SimpleBuildingBehaviour& b, int sides, int width) {
  const int x = b.instanceData.x, y = b.instanceData.y, right = x + b.width, top = y + b.length;
  if (sides & static_cast<int>(Side::North)) DrawRoad(MapTile(x, top), MapTile(right, top), width);
  if (sides & static_cast<int>(Side::East)) DrawRoad(MapTile(right, top), MapTile(right, y), width);
  if (sides & static_cast<int>(Side::South)) DrawRoad(MapTile(right, y), MapTile(x, y), width);
  if (sides & static_cast<int>(Side::West)) DrawRoad(MapTile(x, y), MapTile(x, top), width);
}

// Both keys must name neighbouring vertices, as only the one edge leaving `from` is checked and
// discounted. A vanished edge is passed over silently.
void RoadManager::CutSegment(int from, int to) {
  Network& n = *net_;
  Graph& g = *n.graph;
  int ax = 0, ay = 0, bx = 0, by = 0;
  g.GetPosition(from, ax, ay);
  g.GetPosition(to, bx, by);
  const Direction d = Graph::GetDirection(ax, ay, bx, by);
  if (!g.IsPassable(ax, ay, d)) return;
  DrawLine(MapTile(ax, ay), MapTile(bx, by), widthSide, roadColor);
  g.UpdateCost(ax, ay, d, 1.0f - pathfindRoadDetails.biasForExistingRoads);
}

// The truck routine asks this before and after each drive, because a new building or a terrain
// edit may have removed the edge in between.
bool RoadManager::SegmentExists(const Segment& s) const {
  const Graph* g = net_->graph.get();
  if (!g) return false;
  int x = 0, y = 0;
  g->GetPosition(s.from, x, y);
  return g->IsPassable(x, y, s.direction);
}

// Wears away road paint in a speckled disc by setting pixels back to the fill colour. `density` is
// the chance for each pixel. Only the picture changes: edges and their costs stay as they were.
void RoadManager::SprayPaintCircle(MapTile tile, int radius, float density) {
  Texture2D* texture = net_->texture.get();
  if (!texture || net_->gridWidth <= 0) return;
  const int cx = ToPixel(tile.x), cy = ToPixel(tile.y);
  const int r = static_cast<int>(
      std::trunc(static_cast<float>(radius) / static_cast<float>(net_->gridWidth) * static_cast<float>(resolution)));
  // Squares are taken in 64 bits. With the strict comparison below, a radius that truncates to 0
  // pixels clears nothing.
  const long long rr = static_cast<long long>(r) * r;
  // Only pixels inside the texture are visited (and draw a number).
  const int xFrom = std::max(cx - r, 0), xTo = std::min(cx + r, texture->width() - 1);
  const int yFrom = std::max(cy - r, 0), yTo = std::min(cy + r, texture->height() - 1);
  for (int px = xFrom; px <= xTo; ++px)
    for (int py = yFrom; py <= yTo; ++py) {
      const long long dx = px - cx, dy = py - cy;
      if (dx * dx + dy * dy < rr && Random::value() <= density) texture->SetPixel(px, py, fillColor);
    }
  Upload();
}

// --- Building the network ---

void RoadManager::Build() {
  Network& n = *net_;
  if (!world || !buildingManager) {
    Log::Error("{0}: RoadManager needs its world and building manager to build roads", name());
    return;
  }
  // Done on the first call only; a second Build works on the existing graph with its discounts
  // until Reset clears it.
  if (!n.initialized) {
    SetUpTexture();
    BuildGraph();
    n.initialized = true;
    Subscribe();
  }
  PriorityQueue<Handle<SimpleBuildingBehaviour>> order;
  for (SimpleBuildingBehaviour* b : buildingManager->Buildings()) {
    // The priority is the building's volume, so the smallest is dequeued first: 2 x 3 tiles with 4
    // floors gives 24.
    order.Enqueue(b, static_cast<float>(b->width * b->length * b->height));
    RemoveInteriorEdges(*b);
    if (outlineBuildings && Random::value() < buildingOutlineDetails.frequency) {
      // 15 sets all four side bits; a random mask may leave sides out.
      const int sides = buildingOutlineDetails.randomize ? Random::Range(0, 16) : 15;
      DrawOutline(*b, sides, widthSide);
    }
  }
  // Position keys of the buildings beside accepted trunk stretches; these get no path of their own
  // below.
  std::unordered_set<int> served;
  if (drawTrunkRoads) DrawTrunkRoads(served);
  if (pathfindOrphans)
    while (order.Count() > 0) {
      SimpleBuildingBehaviour* b = order.Dequeue().Get();
      // Passes false so that the many paths share the single upload at the end.
      if (b && !served.contains(b->PositionKey())) GenerateRoad(*b, false);
    }
  Upload();
}

// Follows one line of edges and gathers stretches with buildings alongside. A stretch ends at a
// missing edge, at an edge costing more than 1, or after streakLength edges in a row without a
// building. Those that pass the test in `finish` are queued as candidates and their buildings
// marked as served.
void RoadManager::ScanTrunk(bool vertical, int line, PriorityQueue<Trunk>& out, std::unordered_set<int>& served) {
  const TrunkRoadDetails& d = trunkRoadDetails;
  const Network& n = *net_;
  const Graph& g = *n.graph;
  const int m = Margin(), end = T() - 2 * m + 2;
  int sideA = 0, sideB = 0, first = 0, last = 0, gap = 0;
  bool inStreak = false;
  std::vector<int> keys;
  auto finish = [&] {
    // Needs buildings on both sides and more than minLength edges: first 4 and last 9 make 6
    // edges, which passes a minLength of 5 but not of 6.
    if (inStreak && sideA >= 1 && sideB >= 1 && last + 1 - first > d.minLength) {
      const float a = static_cast<float>(sideA), b = static_cast<float>(sideB);
      const Trunk trunk = vertical ? Trunk{MapTile(line, first), MapTile(line, last + 1)}
                                   : Trunk{MapTile(first, line), MapTile(last + 1, line)};
      // Negated because Dequeue takes the smallest. The score favours balanced sides: 4 and 4
      // score 8, while 6 and 2 score 8 - 2 = 6.
      out.Enqueue(trunk, -(a + b - 0.5f * std::abs(a - b)));
      served.insert(keys.begin(), keys.end());
    }
    inStreak = false;
    sideA = sideB = gap = 0;
    keys.clear();
  };
  for (int k = m; k < end; ++k) {
    const float* cost = n.edges.Find(vertical ? g.VerticalKey(line, k) : g.HorizontalKey(k, line));
    if (!cost || *cost > 1.0f) {
      finish();
      continue;
    }
    // West and east of a north edge; north and south of an east edge.
    SimpleBuildingBehaviour* a = vertical ? BuildingOnTile(line - 1, k) : BuildingOnTile(k, line);
    SimpleBuildingBehaviour* b = vertical ? BuildingOnTile(line, k) : BuildingOnTile(k, line - 1);
    if (a || b) {
      if (!inStreak) {
        inStreak = true;
        first = k;
      }
      // Moves only on an edge with a building, so a trailing gap is not part of the trunk.
      last = k;
      gap = 0;
      // A building counts once for each edge it borders, so a long one weighs more; the served set
      // merges its repeated keys.
      if (a) {
        ++sideA;
        keys.push_back(a->PositionKey());
      }
      if (b) {
        ++sideB;
        keys.push_back(b->PositionKey());
      }
    } else if (inStreak && ++gap >= d.streakLength) {
      finish();
    }
  }
  // Closes a stretch that is still open at the end of the line.
  finish();
}

// Scans all the lines before drawing, because drawing lowers edge costs and the scan reads them.
// The best vertical and the best horizontal candidate become main roads.
void RoadManager::DrawTrunkRoads(std::unordered_set<int>& served) {
  const TrunkRoadDetails& d = trunkRoadDetails;
  // At least 1, or the loops below would never advance.
  const int m = Margin(), t = T(), step = std::max(d.separation, 1);
  PriorityQueue<Trunk> vertical, horizontal;
  for (int x = m + d.initialOffset; x < t - 2 * m; x += step) ScanTrunk(true, x, vertical, served);
  for (int y = m + d.initialOffset; y < t - 2 * m; y += step) ScanTrunk(false, y, horizontal, served);
  if (vertical.Count() > 0) {
    const Trunk best = vertical.Dequeue();
    DrawRoad(best.from, best.to, widthMain);
  }
  if (horizontal.Count() > 0) {
    const Trunk best = horizontal.Dequeue();
    DrawRoad(best.from, best.to, widthMain);
  }
  // Both orientations now compete on the same score. The two main roads do not count towards
  // maxRoadCount.
  PriorityQueue<Trunk> rest = vertical + horizontal;
  for (int drawn = 0; drawn < d.maxRoadCount && rest.Count() > 0; ++drawn) {
    const Trunk next = rest.Dequeue();
    DrawRoad(next.from, next.to, widthSide);
  }
}

void RoadManager::Reset() {
  // Comes first, so that no truck routine resumes on a graph that is gone.
  StopAllRoutines();
  Network& n = *net_;
  n.edges.Clear();
  // The solver was built on the graph, so it is dropped before it.
  n.solver.reset();
  n.graph.reset();
  n.initialized = false;
  if (n.texture) {
    const int size = n.texture->width() * n.texture->height();
    n.texture->SetPixels(std::vector<Color>(static_cast<size_t>(size), fillColor));
    Upload();
  }
}

void RoadManager::AddBuilding(SimpleBuildingBehaviour& building, bool forceOutline) {
  if (!net_->initialized) return;
  const bool crossed = RemoveInteriorEdges(building);
  // A building that covered no discounted edge leaves the picture alone unless the caller forces
  // an outline.
  if (!crossed && !forceOutline) return;
  // Wipes the paint under the footprint before the outline is drawn; the other way round would
  // erase part of the new outline.
  if (Texture2D* texture = net_->texture.get()) {
    const int x = building.instanceData.x, y = building.instanceData.y;
    GameExtensions::FillRect(*texture, ToPixel(x), ToPixel(y), ToPixel(x + building.width),
                             ToPixel(y + building.length), fillColor);
  }
  DrawOutline(building, 15, widthSide);
  Upload();
}

// Joins a building to the vertex the solver picks as its goal, drawing the whole path at once.
// Start and goal are node keys, and the path is read backwards from the goal through CameFrom.
void RoadManager::GenerateRoad(SimpleBuildingBehaviour& building, bool applyImmediately) {
  Network& n = *net_;
  if (!n.initialized) {
    Log::Error("Tried to generate road before building road network");
    return;
  }
  Pathfinding::Solver& s = *n.solver;
  const int start = building.PositionKey();
  const int goal = s.FindClosest(start, 1.0f);
  // A goal of 0 is taken to mean that none was found.
  if (goal == 0) return;
  if (!s.GenerateSolution(start, goal)) {
    Log::Warning("No solution found between {0} and {1}", start, goal);
    return;
  }
  int node = goal, segments = 0;
  while (node != start) {
    const int previous = s.CameFrom(node);
    CutSegment(node, previous);
    node = previous;
    // Ends the walk if the chain does not reach the start in time; segments cut up to then stay
    // drawn.
    if (++segments >= kMaxSegments) {
      Log::Warning("infinite loop failsafe triggered");
      break;
    }
  }
  if (applyImmediately) Upload();
}

// --- Roads built by trucks ---

void RoadManager::HandBack(const ScheduledBuilding& plot) const {
  if (IConstructionQueue* q = ConstructionQueue()) q->Enqueue(plot);
}

// False means that nothing was started and the callback will not come, so the caller has to go on
// without a road. True means a routine now owns the plot: it calls back once the road is complete,
// and otherwise hands the plot back or, if the truck drowned, drops it.
bool RoadManager::RequestRoad(const ScheduledBuilding& building, RoadBuilt callback) {
  Network& n = *net_;
  if (!n.initialized || !CanMakeTrucks()) return false;
  Pathfinding::Solver& s = *n.solver;
  const Graph& g = *n.graph;
  const int start = g.NodeKey(building.x, building.y);
  const int goal = s.FindClosest(start, 1.0f);
  if (goal == 0 || !s.GenerateSolution(start, goal)) return false;
  // The path is copied out now, since the shared solver may run other searches while the truck is
  // on its way.
  std::vector<Segment> segments;
  bool overflow = false;
  for (int node = goal; node != start;) {
    // Checked before adding, so at most kMaxSegments - 1 segments are accepted: a limit of 100
    // would allow 99.
    if (static_cast<int>(segments.size()) + 1 >= kMaxSegments) {
      overflow = true;
      break;
    }
    const int previous = s.CameFrom(node);
    int ax = 0, ay = 0, bx = 0, by = 0;
    g.GetPosition(node, ax, ay);
    g.GetPosition(previous, bx, by);
    // Stored from the goal towards the plot, which is the order in which the truck drives them.
    segments.push_back({node, previous, Graph::GetDirection(ax, ay, bx, by)});
    node = previous;
  }
  StartRoutine(BuildRoadSequence(building, std::move(callback), std::move(segments), overflow));
  return true;
}

// Takes its arguments by value because the routine lives on after RequestRoad has returned.
Routine RoadManager::BuildRoadSequence(ScheduledBuilding plot, RoadBuilt callback, std::vector<Segment> segments,
                                       bool overflow) {
  if (overflow) {
    Log::Warning("road infinite loop failsafe triggered, returning plot to queue");
    HandBack(plot);
    co_return;
  }
  // Happens when the goal is the start itself, as the loop in RequestRoad then adds nothing.
  if (segments.empty()) {
    Log::Warning("invalid starting conditions, road construction aborted");
    HandBack(plot);
    co_return;
  }
  PropManager* props = Props();
  Handle<Truck> truck =
      props ? props->AddTruck(NodePosition(segments.front().from), Truck::Heading(segments.front().direction))
            : nullptr;
  if (!truck) {
    HandBack(plot);
    co_return;
  }
  // The truck's object is gone by the time it is looked at again; its last
  // damage is kept here so that a drowned truck's plot is dropped.
  auto drowned = std::make_shared<bool>(false);
  // The handler holds its own share of the flag, so the flag stays valid even if the truck
  // outlives this routine.
  truck->OnDestroyed.Add([drowned](DamageType type) { *drowned = type == DamageType::Water; });
  auto lost = [&truck] {
    const Truck* t = truck.Get();
    return !t || t->IsDestroyed;
  };
  auto giveUp = [&] {
    const Truck* t = truck.Get();
    const bool water = *drowned || (t && t->LastDamageType == DamageType::Water);
    if (!water) HandBack(plot);
  };
  // For a truck that is still there but whose path has been cut: it is sent off and the plot
  // returned.
  auto abandon = [&] {
    if (Truck* t = truck.Get()) t->Dismiss();
    HandBack(plot);
  };
  for (const Segment& segment : segments) {
    if (lost()) {
      giveUp();
      co_return;
    }
    if (!SegmentExists(segment)) {
      abandon();
      co_return;
    }
    truck->Move(segment.direction, NodePosition(segment.to));
    // Also wakes when the truck is gone or destroyed; waiting for arrival alone could then last
    // forever.
    co_await WaitUntil([truck] {
      const Truck* t = truck.Get();
      return !t || t->IsDestroyed || t->HasArrived;
    });
    if (lost()) {
      giveUp();
      co_return;
    }
    // Checked again because the edge may have vanished during the drive.
    if (!SegmentExists(segment)) {
      abandon();
      co_return;
    }
    // Cut only on arrival and uploaded at once, so that the road appears behind the truck.
    CutSegment(segment.from, segment.to);
    Upload();
  }
  truck->Dismiss();
  // Reached only when every segment was built; the earlier exits never call back.
  if (callback) callback(plot);
}

// --- Description ---

void RoadManager::TrunkRoadDetails::DescribeType(Reflect::TypeBuilder<TrunkRoadDetails>& t) {
  t.FullName("City.RoadManager.TrunkRoadDetails");
  t.Field("separation", &TrunkRoadDetails::separation);
  t.Field("initialOffset", &TrunkRoadDetails::initialOffset);
  t.Field("minLength", &TrunkRoadDetails::minLength);
  t.Field("streakLength", &TrunkRoadDetails::streakLength);
  t.Field("maxRoadCount", &TrunkRoadDetails::maxRoadCount);
}

void RoadManager::PathfindRoadDetails::DescribeType(Reflect::TypeBuilder<PathfindRoadDetails>& t) {
  t.FullName("City.RoadManager.PathfindRoadDetails");
  t.Field("biasForMainRoads", &PathfindRoadDetails::biasForMainRoads);
  t.Field("biasForExistingRoads", &PathfindRoadDetails::biasForExistingRoads);
  t.Field("straightPathPriority", &PathfindRoadDetails::straightPathPriority);
  t.Field("biasAgainstEdge", &PathfindRoadDetails::biasAgainstEdge);
  t.Field("heightCost", &PathfindRoadDetails::heightCost);
}

void RoadManager::BuildingOutlineDetails::DescribeType(Reflect::TypeBuilder<BuildingOutlineDetails>& t) {
  t.FullName("City.RoadManager.BuildingOutlineDetails");
  t.Field("randomize", &BuildingOutlineDetails::randomize);
  t.Field("frequency", &BuildingOutlineDetails::frequency);
}

// cityGenerator is not described here; Start looks it up when it is unset.
void RoadManager::DescribeType(Reflect::TypeBuilder<RoadManager>& t) {
  t.Base<Component>();
  t.FullName("City.RoadManager");
  t.Field("world", &RoadManager::world);
  t.Field("buildingManager", &RoadManager::buildingManager);
  t.Field("propManager", &RoadManager::propManager);
  t.Field("projector", &RoadManager::projector);
  t.Field("resolution", &RoadManager::resolution);
  t.Field("widthMain", &RoadManager::widthMain);
  t.Field("widthSide", &RoadManager::widthSide);
  t.Field("drawTrunkRoads", &RoadManager::drawTrunkRoads);
  t.Field("trunkRoadDetails", &RoadManager::trunkRoadDetails);
  t.Field("pathfindOrphans", &RoadManager::pathfindOrphans);
  t.Field("pathfindRoadDetails", &RoadManager::pathfindRoadDetails);
  t.Field("outlineBuildings", &RoadManager::outlineBuildings);
  t.Field("buildingOutlineDetails", &RoadManager::buildingOutlineDetails);
  t.Field("drawRoadSegmentTime", &RoadManager::drawRoadSegmentTime);
}

}  // namespace City

REGISTER_TYPE(City::RoadManager)

REFLECT_INSTANTIATE(City::RoadManager)
