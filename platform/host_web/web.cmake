# The browser build (emscripten): included by the top CMakeLists.txt when the
# toolchain is emscripten's. Only the game itself is built (no tests, benchmarks
# or packaging); SDL2 and its satellites come from the static prefix that
# tools/setup.sh --web builds from Debian's source packages.
set(SUGARSPOON_WEB_PREFIX ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH
  "Prefix with the static SDL2, SDL2_image, SDL2_ttf, SDL2_mixer and FreeType built for the web")
if(NOT EXISTS ${SUGARSPOON_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "No SDL2 for the web in ${SUGARSPOON_WEB_PREFIX}: run tools/setup.sh --web "
    "(or tools/web/build_libraries.sh ${CMAKE_BINARY_DIR})")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH ${SUGARSPOON_WEB_PREFIX})
list(PREPEND CMAKE_PREFIX_PATH ${SUGARSPOON_WEB_PREFIX})
# Emscripten's own sysroot has an SDL2 package file for its (unavailable) port: not that one.
foreach(lib SDL2 SDL2_image SDL2_mixer SDL2_ttf)
  set(${lib}_DIR ${SUGARSPOON_WEB_PREFIX}/lib/cmake/${lib} CACHE PATH "" FORCE)
endforeach()

set(SUGARSPOON_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SUGARSPOON_BUILD_BENCH OFF CACHE BOOL "" FORCE)
if(CMAKE_BUILD_TYPE STREQUAL RelWithDebInfo)
  set(CMAKE_BUILD_TYPE Release)  # the page's download: no debug sections
endif()

# The workers (images, saving, ads, photos) stay threads: web workers on shared memory.
# Exceptions are caught as on the desktop (the scene and preference parsers use them).
# The coroutine library is LLVM 14's experimental one there (compat/coroutine).
add_compile_options(-pthread -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fexceptions)

# The header-only libraries are Debian's own (nlohmann-json3-dev, libcli11-dev,
# libtweeny-dev), seen through a folder of their own so that no other host header
# reaches the browser's compile.
set(SUGARSPOON_WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${SUGARSPOON_WEB_HOST_HEADERS})
foreach(dir nlohmann CLI tweeny)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${SUGARSPOON_WEB_HOST_HEADERS}/${dir} SYMBOLIC)
endforeach()
include_directories(SYSTEM ${SUGARSPOON_WEB_HOST_HEADERS} ${CMAKE_CURRENT_LIST_DIR}/compat)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
# The font is the host's (fonts-comic-neue), preloaded into the page; the toolchain
# would look for it only inside its own root.
find_path(SUGARSPOON_FONT_DIR ComicNeue-Bold.otf NO_CMAKE_FIND_ROOT_PATH
  PATHS /usr/share/fonts/opentype/comic-neue /usr/share/fonts/truetype/comic-neue
  DOC "Folder with ComicNeue-Bold.otf and ComicNeue-Regular.otf")

# SDL2_image reads PNG and JPEG with its built-in stb_image, yet its package file
# still asks for libpng and libjpeg: nothing to link for them.
add_library(JPEG::JPEG INTERFACE IMPORTED)
add_library(PNG::PNG INTERFACE IMPORTED)
# Emscripten's JavaScript optimiser needs Debian's node-acorn, which a Node.js that
# is not Debian's own does not look for in /usr/share/nodejs.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The SDL libraries, found here so that every folder sees them; the prefix has the
# satellites' static libraries only, under the names the desktop's packages give.
find_package(SDL2 REQUIRED)
foreach(lib SDL2_image SDL2_mixer SDL2_ttf)
  find_package(${lib} REQUIRED)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} ALIAS ${lib}::${lib}-static)
  endif()
endforeach()

