# The web build's two programs of the same sources: `lastwall`, the page a browser plays
# (build/web/site/), and `lastwall_node`, which node runs headless with the native build's
# arguments, so the two builds can be compared run for run.

set(LASTWALL_WEB_PAGE ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(LASTWALL_FONTS /usr/share/fonts/truetype/dejavu)
file(GLOB_RECURSE LASTWALL_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/assets/*)

# A self-built SDL2 calls these from its JavaScript; without them the canvas stays black and
# sound never resumes. In a file, as the names' dollar signs would not survive make and the shell.
file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(LASTWALL_WEB_LINK -sALLOW_MEMORY_GROWTH=1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json)

set_target_properties(lastwall PROPERTIES OUTPUT_NAME index SUFFIX .html
                                          RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
target_link_options(lastwall PRIVATE ${LASTWALL_WEB_LINK}
  -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
  "SHELL:--shell-file ${LASTWALL_WEB_PAGE}/shell.html" "SHELL:--pre-js ${LASTWALL_WEB_PAGE}/storage.js"
  "SHELL:--pre-js ${LASTWALL_WEB_PAGE}/page.js"
  # The content at /assets, the fonts where the desktop finds them.
  "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${LASTWALL_FONTS}/DejaVuSans.ttf@${LASTWALL_FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${LASTWALL_FONTS}/DejaVuSans-Bold.ttf@${LASTWALL_FONTS}/DejaVuSans-Bold.ttf")
set_property(TARGET lastwall APPEND PROPERTY LINK_DEPENDS
  ${LASTWALL_WEB_PAGE}/shell.html ${LASTWALL_WEB_PAGE}/storage.js ${LASTWALL_WEB_PAGE}/page.js
  ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lastwall.svg ${LASTWALL_ASSET_FILES})
# The gzip -9 copy beside each file of the site, which web/serve.mjs (or a static server set to
# send precompressed files) gives a browser that takes gzip; -n keeps names and times out of it,
# so the same build gives the same bytes.
# The page's icon is the game's own (packaging/), as SVG.
add_custom_command(TARGET lastwall POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/packaging/lastwall.svg favicon.svg
  COMMAND gzip -9 -n -k -f index.html index.js index.wasm index.data favicon.svg
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/site VERBATIM)

add_executable(lastwall_node src/app/main.cpp)
target_compile_options(lastwall_node PRIVATE ${LASTWALL_WARNINGS})
target_link_libraries(lastwall_node PRIVATE lastwall_app)
# NODERAWFS: the program sees the real file system, as the native one does (assets, save
# folders, screenshots); EXIT_RUNTIME: its exit code and last lines reach the shell. The wasm is
# read from disk and compiled at once: a node with fetch would otherwise try to download it.
target_link_options(lastwall_node PRIVATE ${LASTWALL_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                                          -sWASM_ASYNC_COMPILATION=0)
