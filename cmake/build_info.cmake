# The version and the commit a build was made from, which --version prints. The commit is read at
# every build rather than at configure time, so a binary never names a commit older than its
# sources; the file is rewritten only when it changes, so an unchanged build recompiles nothing.
# A build from a tarball, or on a machine without git, says "unknown".
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  set(commit unknown)
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --show-toplevel
                    OUTPUT_VARIABLE top RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # Only our own checkout: a tarball unpacked inside some other repository is not built from it.
    if(rc EQUAL 0)
      file(REAL_PATH "${top}" top)
      file(REAL_PATH "${SOURCE_DIR}" source)
    endif()
    if(rc EQUAL 0 AND top STREQUAL source)
      execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
                      OUTPUT_VARIABLE head RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(rc EQUAL 0 AND head)
        set(commit "${head}")
        execute_process(COMMAND "${GIT}" -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
                        OUTPUT_VARIABLE changes RESULT_VARIABLE rc ERROR_QUIET)
        if(rc EQUAL 0 AND changes)
          string(APPEND commit "-modified")
        endif()
      endif()
    endif()
  endif()
  file(WRITE "${OUT}.new" "// Written at build time by cmake/build_info.cmake.\n#include \"app/version.h\"\n\n"
       "namespace lw {\n"
       "std::string_view game_version() { return \"${VERSION}\"; }\n"
       "std::string_view build_commit() { return \"${commit}\"; }\n"
       "}  // namespace lw\n")
  file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT}.new")
  return()
endif()

set(LASTWALL_BUILD_INFO "${CMAKE_BINARY_DIR}/generated/build_info.cpp")
add_custom_target(lastwall_build_info_file
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DVERSION=${PROJECT_VERSION} -DOUT=${LASTWALL_BUILD_INFO}
          -P "${CMAKE_CURRENT_LIST_FILE}"
  BYPRODUCTS "${LASTWALL_BUILD_INFO}" VERBATIM)
add_library(lastwall_build_info STATIC "${LASTWALL_BUILD_INFO}")
target_include_directories(lastwall_build_info PRIVATE src)
add_dependencies(lastwall_build_info lastwall_build_info_file)

# Where an installed binary finds its content: the data folder as seen from the programs' folder,
# whatever a packager chose for either. The build tree is named so that only a binary inside it
# ever falls back to the source folder.
include(GNUInstallDirs)
file(RELATIVE_PATH LASTWALL_INSTALLED_ASSETS "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/lastwall/assets")
set_source_files_properties(src/app/assets_dir.cpp PROPERTIES COMPILE_DEFINITIONS
  "LASTWALL_INSTALLED_ASSETS=\"${LASTWALL_INSTALLED_ASSETS}\";LASTWALL_BUILD_TREE=\"${CMAKE_BINARY_DIR}\"")
