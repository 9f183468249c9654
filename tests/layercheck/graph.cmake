# A layer graph of two libraries for the include check's own tests: high
# uses low. The trees good/ and bad/ differ in one include.
set(GAME_SUBSYSTEMS low high)
set(GAME_INCLUDE_ROOTS src)
set(GAME_LAYER_low_FOLDER "src/low")
set(GAME_LAYER_low_USES "")
set(GAME_LAYER_high_FOLDER "src/high")
set(GAME_LAYER_high_USES "low")
set(GAME_LIBRARIES "low;high")
set(GAME_PROGRAMS "")
