# The web build: Debian's emscripten, finding its libraries first in the prefix that
# scripts/web_deps.sh builds from Debian's source packages (never the host's, never a port).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

get_filename_component(LASTWALL_WEB_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build/web-deps/prefix" REALPATH)
if(NOT EXISTS "${LASTWALL_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No web libraries in ${LASTWALL_WEB_PREFIX}: run bash scripts/web.sh --build")
endif()
list(PREPEND CMAKE_FIND_ROOT_PATH "${LASTWALL_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${LASTWALL_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${LASTWALL_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Emscripten's sysroot carries configs for its download-only ports (SDL2 among them); ours win.
set(SDL2_DIR "${LASTWALL_WEB_PREFIX}/lib/cmake/SDL2" CACHE PATH "")
