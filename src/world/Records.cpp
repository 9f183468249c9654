// The world's records that no lower library reads, findable by name for the
// record serializer. Those the foundation reads are registered there.
#include "disasters/records/ObstaclePacket.h"
#include "world/generation/LandmarkPacket.h"
#include "world/generation/SupplementaryData.h"
#include "world/records/TileStatistics.h"
#include "world/terrain/ObservableTileStatistics.h"

REGISTER_TYPE(TileStatistics)
REGISTER_TYPE(ObservableTileStatistics)
REGISTER_TYPE(ObstaclePacket)
REGISTER_TYPE(City::LandmarkPacket)
REGISTER_TYPE(City::SupplementaryData)

REFLECT_INSTANTIATE(TileStatistics)

REFLECT_INSTANTIATE(ObstaclePacket)

REFLECT_INSTANTIATE(City::SupplementaryData)

REFLECT_INSTANTIATE(City::LandmarkPacket)
