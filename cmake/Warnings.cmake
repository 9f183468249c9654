# Warnings for our own targets only (not third-party headers), as errors so
# that every build ./test makes (gcc and clang) stays clean. A newer compiler
# with new warnings can be tried with -DGAME_WARNINGS_AS_ERRORS=OFF.
option(GAME_WARNINGS_AS_ERRORS "Treat warnings in our own targets as errors" ON)

function(game_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(GAME_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports false overlaps inside std::string (its bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(GAME_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes every source but the batch file for a header, and a header's
    # class with a member of a file-local type is what this warns of.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
