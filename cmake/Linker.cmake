# Every test program links each of our libraries whole; lld (Debian: lld)
# does that several times faster than the default linker, which stays the
# fallback where lld is not installed.
option(GAME_FAST_LINKER "Link with lld when it is installed" ON)
if(GAME_FAST_LINKER)
  find_program(GAME_LLD NAMES ld.lld)
  if(GAME_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
