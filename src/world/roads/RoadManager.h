#pragma once
// The city's roads. They are not objects: the manager paints them into one
// square texture that a projector lays over the terrain, and keeps a cost
// graph of tile edges in which a road is an edge whose cost has been cut to
// a hundredth. Build outlines the city's buildings, draws trunk roads along
// the grid lines many buildings border and connects every building still
// without access to the nearest road. While the city grows, each new site
// asks for a road (RequestRoad): a truck drives the path from the nearest
// road one tile edge at a time and the road is painted behind it; then the
// site is built. Flooded ground loses its edges for good; painted roads stay.
//
// Grid terms: T tiles per side; the graph's width is T, so a vertex's node
// key is the key of the tile it is the south-west corner of. m is the
// growth margin. Grid coordinate v maps to pixel trunc((v − 1) / (T − m) ·
// resolution); pixels past the texture are clipped.
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/EnumInfo.h"
#include "foundation/binding/RunTimeState.h"
#include "world/records/BuildingInstance.h"
#include "world/records/MapTile.h"
#include "world/roads/EdgeCosts.h"
#include "world/roads/Graph.h"
#include "world/roads/PriorityQueue.h"
#include "world/roads/Solver.h"
#include "engine/reflect/ReflectExtern.h"

class Projector;
class Routine;
class Texture2D;

namespace Reflect {
template <class T>
class TypeBuilder;
}  // namespace Reflect

namespace City {

class BuildingManager;
class IConstructionQueue;
class PropManager;
class SimpleBuildingBehaviour;
class WorldBehaviour;

class RoadManager : public Component {
 public:
  REFLECT_NESTED_ENUM(Corner, int, SouthWest = 0, NorthWest = 1, NorthEast = 2, SouthEast = 3)
  REFLECT_NESTED_FLAGS(Side, int, None = 0, North = 1, East = 2, South = 4, West = 8)

  struct TrunkRoadDetails {
    int separation = 3;      // grid lines between candidates
    int initialOffset = 3;   // first candidate line after the margin
    int minLength = 1;       // a candidate must be longer
    int streakLength = 3;    // edges in a row without a building that end a candidate
    int maxRoadCount = 100;  // side trunk roads drawn at most
    static void DescribeType(Reflect::TypeBuilder<TrunkRoadDetails>& t);
  };
  struct PathfindRoadDetails {
    float biasForMainRoads = 0.0f;       // cost cut on every third grid line
    float biasForExistingRoads = 0.99f;  // cost cut on an edge once a road is drawn
    float straightPathPriority = 0.01f;  // the solver's straight factor is 1 − this
    float biasAgainstEdge = 1.5f;        // cost factor on the margin line
    float heightCost = 1.0f;             // per step of height difference
    static void DescribeType(Reflect::TypeBuilder<PathfindRoadDetails>& t);
  };
  struct BuildingOutlineDetails {
    bool randomize = false;  // a random subset of the four sides
    float frequency = 1.0f;  // chance that a building is outlined
    static void DescribeType(Reflect::TypeBuilder<BuildingOutlineDetails>& t);
  };
  // A site's road is complete; construction may begin.
  using RoadBuilt = std::function<void(const ScheduledBuilding&)>;

  static constexpr Color fillColor{0.0f, 0.0f, 0.0f, 0.0f};
  static constexpr Color roadColor{1.0f, 1.0f, 1.0f, 1.0f};
  // What a tile's corner needs to become a node position (tile centre −
  // half a tile of the default width 2).
  static constexpr float kCornerOffset = 1.0f;
  static constexpr int kMaxSegments = 101;

  // --- Authored ---
  Handle<WorldBehaviour> world;
  Handle<BuildingManager> buildingManager;
  Handle<PropManager> propManager;
  Handle<Projector> projector;
  int resolution = 256;
  int widthMain = 3;
  int widthSide = 1;
  bool drawTrunkRoads = true;
  TrunkRoadDetails trunkRoadDetails;
  bool pathfindOrphans = true;
  PathfindRoadDetails pathfindRoadDetails;
  bool outlineBuildings = true;
  BuildingOutlineDetails buildingOutlineDetails;
  float drawRoadSegmentTime = 0.5f;  // kept for authored data; the trucks set the pace

  // The city generator (the scene's, found at start, when unset); none:
  // margin 1, returned plots are dropped.
  Handle<IConstructionQueue> cityGenerator;

  // --- State ---
  bool initialized() const { return net_->initialized; }
  int gridWidth() const { return net_->gridWidth; }
  const std::shared_ptr<Texture2D>& texture() const { return net_->texture; }
  // The graph's weights, edited in place by the network.
  Pathfinding::EdgeCosts& edges() { return net_->edges; }
  const Pathfinding::EdgeCosts& edges() const { return net_->edges; }
  Pathfinding::Graph* graph() const { return net_->graph.get(); }
  Pathfinding::Solver* solver() const { return net_->solver.get(); }
  // Texture uploads so far (one per Build, truck segment or immediate road).
  int Uploads() const { return net_->uploads; }
  int Margin() const;
  IConstructionQueue* ConstructionQueue() const;

  // --- Operations ---
  void Build();
  void Reset();
  void AddBuilding(SimpleBuildingBehaviour& building, bool forceOutline);
  void GenerateRoad(SimpleBuildingBehaviour& building, bool applyImmediately);
  bool RequestRoad(const ScheduledBuilding& building, RoadBuilt callback);
  void SprayPaintCircle(MapTile tile, int radius, float density);

  // --- Helpers ---
  int ToPixel(int v) const;
  int GetCornerTile(const SimpleBuildingBehaviour& building, Corner corner) const;
  static Corner GetFurthestCorner(int x, int y, int targetX, int targetY);
  static Corner GetOppositeCorner(Corner corner) { return static_cast<Corner>((static_cast<int>(corner) + 2) % 4); }
  // The world position of vertex (x, y): its tile's centre moved back to
  // the corner.
  Vector3 NodePosition(int x, int y) const;
  Vector3 NodePosition(int node) const;
  // A road from a to b along one grid line, a unit at a time: drawn and cut
  // where an edge exists, skipped where none does.
  void DrawRoad(MapTile a, MapTile b, int width);
  // Pixels from grid point a to b, `width` wide, ends widened by width div 2.
  void DrawLine(MapTile a, MapTile b, int width, const Color& color);
  void Upload();

  static void DescribeType(Reflect::TypeBuilder<RoadManager>& t);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Segment {
    int from = 0;
    int to = 0;
    Direction direction = Direction::North;
  };
  struct Trunk {
    MapTile from;
    MapTile to;
  };

  int T() const;
  int Height(int x, int y) const;
  // Vertices off the grid count as under water.
  bool AboveWater(int x, int y) const;
  void SetUpTexture();
  void BuildGraph();
  float EdgeWeight(int a, int b, int line) const;
  // True when a road crossed the footprint.
  bool RemoveInteriorEdges(const SimpleBuildingBehaviour& building);
  void DrawOutline(const SimpleBuildingBehaviour& building, int sides, int width);
  void DrawTrunkRoads(std::unordered_set<int>& served);
  void ScanTrunk(bool vertical, int line, Pathfinding::PriorityQueue<Trunk>& out, std::unordered_set<int>& served);
  SimpleBuildingBehaviour* BuildingOnTile(int x, int y) const;
  void Subscribe();
  void Unsubscribe();
  PropManager* Props() const;
  bool CanMakeTrucks() const;
  // Draws the unit road from node to node with the side width and cuts its
  // cost; nothing where the edge is gone.
  void CutSegment(int from, int to);
  bool SegmentExists(const Segment& s) const;
  void HandBack(const ScheduledBuilding& plot) const;
  void OnWorldWasEdited(bool terrainAffected);
  Routine BuildRoadSequence(ScheduledBuilding plot, RoadBuilt callback, std::vector<Segment> segments, bool overflow);

  // One live network; a copy of the manager starts without one.
  struct Network {
    std::shared_ptr<Texture2D> texture;
    Pathfinding::EdgeCosts edges;
    std::unique_ptr<Pathfinding::Graph> graph;
    std::unique_ptr<Pathfinding::Solver> solver;
    bool initialized = false;
    int gridWidth = 0;
    int uploads = 0;
    Handle<WorldBehaviour> subscribedWorld;
  };
  RunTimeState<Network> net_;
};

}  // namespace City

REFLECT_EXTERN(City::RoadManager)
