# The engine core and the game know nothing of SDL: the build already fails
# on <SDL.h> there (no SDL include path), and this check also catches the
# spellings that would slip through (<SDL2/SDL.h>) and any include of the SDL
# backend's own headers (platform/sdl/), which would link only by luck.
# Called by ctest with SOURCE_DIR.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(patterns
  maths/*.h maths/*.cpp platform/*.h platform/*.cpp
  game/*.h game/*.cpp objects/*.h objects/*.cpp progress/*.h progress/*.cpp
  menus/*.h menus/*.cpp dialog/*.h dialog/*.cpp ads/*.h ads/*.cpp classic/*.h classic/*.cpp
  app/AppDelegate.h app/AppDelegate.cpp
  autoplay/*.h autoplay/*.cpp)
# What drives the game on the SDL backend, by design.
set(allowed autoplay/Install.cpp)

set(globs)
foreach(p IN LISTS patterns)
  list(APPEND globs ${SOURCE_DIR}/${p})
endforeach()
file(GLOB files RELATIVE ${SOURCE_DIR} ${globs})
list(REMOVE_ITEM files ${allowed})

set(bad)
foreach(f IN LISTS files)
  file(STRINGS ${SOURCE_DIR}/${f} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "[<\"](SDL2/)?SDL[A-Za-z0-9_]*\\.h[>\"]" OR line MATCHES "[<\"]platform/sdl/")
      list(APPEND bad "${f}: ${line}")
    endif()
  endforeach()
endforeach()
list(LENGTH files checked)
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "SDL reached the core or the game:\n  ${text}")
endif()
message(STATUS "${checked} core and game files, none includes SDL or the SDL backend")
