# The SDL backends in the browser build (included at the end of
# platform/host_sdl/CMakeLists.txt). A page cannot load a library at run time, so
# SDL2_mixer is linked in (mixer_library_linked.cpp in place of mixer_library.cpp),
# and platform/host_web/ adds the page's side of the frame loop.
get_target_property(sources host_sdl SOURCES)
list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/mixer_library.cpp)
file(GLOB HOST_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/host_web/*.cpp)
set_property(TARGET host_sdl PROPERTY SOURCES ${sources} ${HOST_WEB_SOURCES})
target_link_libraries(host_sdl PUBLIC SDL2_mixer::SDL2_mixer)

