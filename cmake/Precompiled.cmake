# Precompiled standard headers. Nearly every file includes most of these,
# and parsing them again in each file was about a fifth of a clean build.
# Only the standard library (and GoogleTest for tests) goes in, so a file
# that forgets one of our own includes still fails to build; turn the
# option off to check that the standard includes are complete too.
option(GAME_PRECOMPILED_HEADERS "Precompile the standard headers of each target" ON)

set(GAME_PRECOMPILED_STD
    <algorithm> <any> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdlib> <filesystem> <functional>
    <limits> <map> <memory> <mutex> <optional> <span> <sstream> <stdexcept> <string> <string_view>
    <tuple> <typeindex> <typeinfo> <unordered_map> <utility> <variant> <vector>)

# game_precompiled_headers(TARGET [extra headers...])
# Building the header costs about as much as three files, so targets of a
# handful of files go without.
function(game_precompiled_headers target)
  if(NOT GAME_PRECOMPILED_HEADERS)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count GREATER_EQUAL 8)
    target_precompile_headers(${target} PRIVATE ${GAME_PRECOMPILED_STD} ${ARGN})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      # GCC 12 drops "#pragma GCC diagnostic" from precompiled headers (its
      # bug 64117), and the standard library silences its own false
      # overflow reports in std::string with exactly these three.
      target_compile_options(${target} PRIVATE -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
    endif()
  endif()
endfunction()
