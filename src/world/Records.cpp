// The world's records that no lower library reads, findable by name for the
// record serializer. Those the foundation reads are registered there.
#include "world/records/TileStatistics.h"
#include "world/terrain/ObservableTileStatistics.h"

REGISTER_TYPE(TileStatistics)
REGISTER_TYPE(ObservableTileStatistics)
