# The graph of graph.cmake with an edge that goes up: low uses high too.
set(GAME_SUBSYSTEMS low high)
set(GAME_INCLUDE_ROOTS src)
set(GAME_LAYER_low_FOLDER "src/low")
set(GAME_LAYER_low_USES "high")
set(GAME_LAYER_high_FOLDER "src/high")
set(GAME_LAYER_high_USES "low")
set(GAME_LIBRARIES "low;high")
set(GAME_PROGRAMS "")
