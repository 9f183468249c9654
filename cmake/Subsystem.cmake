# Our libraries and the programs built on them. Each records the folder it
# owns and the libraries it uses (GAME_FOLDER, GAME_USES); at the end of the
# configure step game_write_layers() writes that graph to layers.cmake in the
# build folder, where the include check (cmake/CheckLayers.cmake) reads it.
# The USES given here are thus both what is linked and what is checked.

# Links our libraries: static ones whole, so that types that register
# themselves from static initialisers (and are then only found by name, from
# data files) are never dropped by the linker; the header-only records parts
# (named <owner>_records, and so known before they are defined) and other
# interface libraries plainly.
function(game_link_uses target scope)
  foreach(lib ${ARGN})
    set(type "")
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
    endif()
    if(lib MATCHES "_records$" OR type STREQUAL "INTERFACE_LIBRARY")
      target_link_libraries(${target} ${scope} ${lib})
    else()
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endforeach()
endfunction()

# Records a library or program of the layer graph.
function(game_layer target folder)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
  set_target_properties(${target} PROPERTIES GAME_FOLDER "${rel}" GAME_USES "${ARGN}")
  set_property(GLOBAL APPEND PROPERTY GAME_LAYER_TARGETS ${target})
endfunction()

# game_subsystem(NAME [USES our libraries...] [EXTERNAL third-party targets...])
# A static library from every source under the current directory except its
# records/ part (see game_records). Sources are globbed so that parallel work
# on separate folders never touches the same list.
function(game_subsystem name)
  cmake_parse_arguments(ARG "" "" "USES;EXTERNAL" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  set(records_dir ${CMAKE_CURRENT_SOURCE_DIR}/records/)
  string(LENGTH ${records_dir} records_length)
  foreach(source ${sources})
    string(SUBSTRING ${source} 0 ${records_length} head)
    if(head STREQUAL records_dir)
      list(REMOVE_ITEM sources ${source})
    endif()
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  game_link_uses(${name} PUBLIC ${ARG_USES})
  target_link_libraries(${name} PUBLIC ${ARG_EXTERNAL})
  game_warnings(${name})
  # The fuzzers' coverage (the sanitizer build only): what the fuzz targets
  # run of ours is library code.
  target_compile_options(${name} PRIVATE ${GAME_FUZZ_COVERAGE})
  game_precompiled_headers(${name})
  game_layer(${name} ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_USES})
endfunction()

# game_records(OWNER [USES our libraries...])
# The header-only records/ part of a subsystem, the target OWNER_records: the
# plain records, interfaces, events and inline operations that libraries
# below the owner need of it. It may use only the libraries below the lowest
# library that includes it (the engine and other records parts, for what the
# foundation reads).
function(game_records owner)
  cmake_parse_arguments(ARG "" "" "USES" ${ARGN})
  set(name ${owner}_records)
  file(GLOB_RECURSE compiled CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/records/*.cpp)
  if(compiled)
    message(FATAL_ERROR "${name} is header-only, but holds ${compiled}")
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
  # Being headers only, it links nothing itself: every library that uses it
  # uses (and links) the engine already, and a second whole-archive engine
  # from here would define everything twice.
  game_layer(${name} ${CMAKE_CURRENT_SOURCE_DIR}/records ${ARG_USES})
endfunction()

# Links our libraries into a program whose sources lie in FOLDER.
function(game_program target folder)
  game_link_uses(${target} PRIVATE ${ARGN})
  game_layer(${target} ${folder} ${ARGN})
  set_target_properties(${target} PROPERTIES GAME_PROGRAM ON)
  if(GAME_SANITIZE)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerOptions.cpp)
  endif()
endfunction()

# Writes the graph: libraries bottom up (the subsystem order), then programs.
function(game_write_layers file)
  get_property(targets GLOBAL PROPERTY GAME_LAYER_TARGETS)
  set(text "# Written by CMake at configure time from game_subsystem, game_records and\n")
  string(APPEND text "# game_program: our libraries and programs, the folder each owns and what\n")
  string(APPEND text "# each uses. Read by cmake/CheckLayers.cmake.\n")
  list(JOIN GAME_SUBSYSTEMS " " subsystems)
  string(APPEND text "set(GAME_SUBSYSTEMS engine ${subsystems})\n")
  string(APPEND text "set(GAME_INCLUDE_ROOTS src tests app)\n")
  set(libraries "")
  set(programs "")
  foreach(target ${targets})
    get_target_property(folder ${target} GAME_FOLDER)
    get_target_property(uses ${target} GAME_USES)
    get_target_property(program ${target} GAME_PROGRAM)
    if(program)
      list(APPEND programs ${target})
    else()
      list(APPEND libraries ${target})
    endif()
    string(APPEND text "set(GAME_LAYER_${target}_FOLDER \"${folder}\")\n")
    string(APPEND text "set(GAME_LAYER_${target}_USES \"${uses}\")\n")
  endforeach()
  string(APPEND text "set(GAME_LIBRARIES \"${libraries}\")\n")
  string(APPEND text "set(GAME_PROGRAMS \"${programs}\")\n")
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
