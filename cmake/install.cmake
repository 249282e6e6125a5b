# cmake --install build/release --prefix DIR: the game as a packager or a player installs it, by
# GNUInstallDirs. The binary finds its content under the data folder of its own prefix
# (cmake/build_info.cmake), so the prefix can be moved or copied whole.
include(GNUInstallDirs)

# The day of this version's release, from the newest entry of packaging/changelog: in the
# metadata and the manual page, so that two builds of one version are byte for byte the same.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS packaging/changelog)
file(STRINGS packaging/changelog LASTWALL_CHANGELOG_DATE REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX MATCH "[A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${LASTWALL_CHANGELOG_DATE}")
if(NOT CMAKE_MATCH_3)
  message(FATAL_ERROR "packaging/changelog: no date in its newest entry's closing line \"${LASTWALL_CHANGELOG_DATE}\"")
endif()
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months "${CMAKE_MATCH_2}" _month)
math(EXPR _month "${_month} + 1")
if(_month EQUAL 0)
  message(FATAL_ERROR "packaging/changelog: \"${CMAKE_MATCH_2}\" is not a month in \"${LASTWALL_CHANGELOG_DATE}\"")
endif()
set(_day "${CMAKE_MATCH_1}")
foreach(_part _month _day)
  string(LENGTH "${${_part}}" _length)
  if(_length EQUAL 1)
    set(${_part} "0${${_part}}")
  endif()
endforeach()
set(LASTWALL_RELEASE_DATE "${CMAKE_MATCH_3}-${_month}-${_day}")
set(LASTWALL_ID games.lastwall.LastWall)
set(packaging "${CMAKE_SOURCE_DIR}/packaging")
set(generated "${CMAKE_BINARY_DIR}/generated")

install(TARGETS lastwall RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY assets/ DESTINATION "${CMAKE_INSTALL_DATADIR}/lastwall/assets" PATTERN "*.md" EXCLUDE)
install(FILES "${packaging}/${LASTWALL_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
configure_file("${packaging}/${LASTWALL_ID}.metainfo.xml" "${generated}/${LASTWALL_ID}.metainfo.xml" @ONLY)
install(FILES "${generated}/${LASTWALL_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The icon is drawn from the battle art (tools/art/icon.py); the pictures at the usual sizes are
# rasterised from it at build time, where rsvg-convert (Debian: librsvg2-bin) is found.
install(FILES "${packaging}/lastwall.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
find_program(LASTWALL_RSVG_CONVERT rsvg-convert)
if(LASTWALL_RSVG_CONVERT)
  set(icons)
  foreach(size 16 22 24 32 48 64 128 256 512)
    set(png "${generated}/icons/${size}x${size}/lastwall.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${generated}/icons/${size}x${size}"
      COMMAND "${LASTWALL_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${packaging}/lastwall.svg"
      DEPENDS "${packaging}/lastwall.svg" VERBATIM)
    list(APPEND icons "${png}")
  endforeach()
  add_custom_target(lastwall_icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): only the scalable icon is installed")
endif()

# The manual page is written from the binary's own --help, so the two never disagree.
set(man "${generated}/lastwall.6.gz")
add_custom_command(OUTPUT "${man}"
  COMMAND "${CMAKE_COMMAND}" -DGAME=$<TARGET_FILE:lastwall> -DTEMPLATE=${packaging}/lastwall.6.in
          -DOUT=${generated}/lastwall.6 -DVERSION=${PROJECT_VERSION} -DDATE=${LASTWALL_RELEASE_DATE}
          -P "${CMAKE_SOURCE_DIR}/cmake/man_page.cmake"
  DEPENDS lastwall "${packaging}/lastwall.6.in" "${CMAKE_SOURCE_DIR}/cmake/man_page.cmake" VERBATIM)
add_custom_target(lastwall_man ALL DEPENDS "${man}")

# What the install takes from the build besides the game, in one target (scripts/play.sh builds
# it with the game). A build of the game alone (--target lastwall) leaves these unmade or older
# than the game, so the install makes them first: a packager's install never fails, nor installs
# a manual page of another build, for want of a build step. After a whole build they are newer
# than the game and the install builds nothing.
add_custom_target(lastwall_install_files DEPENDS lastwall_man)
set(_install_outputs "${man}")
if(LASTWALL_RSVG_CONVERT)
  add_dependencies(lastwall_install_files lastwall_icons)
  list(APPEND _install_outputs ${icons})
endif()
install(CODE "
  set(_stale FALSE)
  foreach(_output ${_install_outputs})
    if(NOT EXISTS \"\${_output}\" OR \"$<TARGET_FILE:lastwall>\" IS_NEWER_THAN \"\${_output}\")
      set(_stale TRUE)
    endif()
  endforeach()
  if(_stale)
    message(STATUS \"Building the icons and the manual page the install needs\")
    execute_process(COMMAND \"${CMAKE_COMMAND}\" --build \"${CMAKE_BINARY_DIR}\" --target lastwall_install_files
                    RESULT_VARIABLE _built)
    if(NOT _built EQUAL 0)
      message(FATAL_ERROR \"the icons and the manual page could not be built: cmake --build \\\"${CMAKE_BINARY_DIR}\\\" --target lastwall_install_files\")
    endif()
  endif()
")
install(FILES "${man}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
foreach(png ${icons})
  get_filename_component(_size_dir "${png}" DIRECTORY)
  get_filename_component(_size "${_size_dir}" NAME)
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}/apps")
endforeach()

add_test(NAME install.PlaysALevelFromAMovedPrefix
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/install_test.sh" "${CMAKE_BINARY_DIR}" "${PROJECT_VERSION}")
add_test(NAME install.BuildInfoNamesTheCommitOrUnknown
         COMMAND bash "${CMAKE_SOURCE_DIR}/tests/install/build_info_test.sh" "${CMAKE_SOURCE_DIR}")
