# game_subsystem(NAME [USES our libraries...] [EXTERNAL third-party targets...])
# A static library from every source under the current directory. Sources
# are globbed so that parallel work on separate folders never touches the
# same list. Our own libraries are always linked whole, so that types that
# register themselves from static initialisers (and are then only found by
# name, from data files) are never dropped by the linker.
function(game_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;EXTERNAL" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  foreach(lib ${ARG_USES})
    target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  game_warnings(${name})
endfunction()

# Links our libraries whole into an executable.
function(game_link_whole target)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endforeach()
endfunction()
