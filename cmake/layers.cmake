# The layers of the game as libraries. Their order is read from the README's layout section, the
# one line "platform → foundation → ... → app" that tests/app/layers_test.cpp reads too, so the
# order is written once. For each layer L (the folder src/L):
#   lastwall_L_objects  its sources, compiled once
#   lastwall_L          a static library of them, linking the layers just to its left
#   lastwall_check_L    a program of nothing but the whole of lastwall_L, linked against the
#                       layers to its left alone: every symbol the layer uses must be defined by
#                       itself, by them or by the system's libraries, so a call from a layer into
#                       one to its right (or beside it) stops the build, naming the symbol.
# A static library alone refuses nothing: the program it ends in has every layer. A shared
# library linked with --no-undefined would do the same check, but its objects would have to be
# compiled position independent as for a library, which the game would pay for in every frame.
# src/app/main.cpp is the program's own; every other file of src/ belongs to its layer.

file(STRINGS "${CMAKE_CURRENT_SOURCE_DIR}/README.md" LASTWALL_LAYER_LINE ENCODING UTF-8 REGEX "^platform → ")
list(LENGTH LASTWALL_LAYER_LINE lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "README.md: the layout section needs exactly one line \"platform → ... → app\"")
endif()
string(REPLACE " → " ";" LASTWALL_LAYER_GROUPS "${LASTWALL_LAYER_LINE}")

# The check programs are linked as on Linux; the fuzz preset's objects ask for libFuzzer's hooks,
# which only its fuzz targets link, and the web build checks nothing the native one does not.
set(LASTWALL_LAYER_CHECK ON)
if(EMSCRIPTEN OR LASTWALL_FUZZ OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(LASTWALL_LAYER_CHECK OFF)
endif()

set(LASTWALL_LAYERS "")
set(left "")         # every layer to the left of the current group
set(just_left "")    # the group just to the left, which carries the rest along
set(pch_from "")
foreach(group ${LASTWALL_LAYER_GROUPS})
  string(REPLACE ", " ";" members "${group}")
  foreach(layer ${members})
    if(NOT IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}")
      message(FATAL_ERROR "README.md names the layer \"${layer}\", but there is no folder src/${layer}")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/src/${layer}/*.cpp")
    list(FILTER sources EXCLUDE REGEX ".*/src/app/main\\.cpp$")
    add_library(lastwall_${layer}_objects OBJECT ${sources})
    target_compile_options(lastwall_${layer}_objects PRIVATE ${LASTWALL_WARNINGS})
    # The heavy headers nearly every file includes, compiled once for the engine and once for
    # the game's layers, which share their flags.
    if(pch_from STREQUAL "" OR layer STREQUAL "platform")
      target_precompile_headers(lastwall_${layer}_objects PRIVATE ${LASTWALL_PCH})
      if(NOT layer STREQUAL "platform")
        set(pch_from lastwall_${layer}_objects)
      endif()
    else()
      target_precompile_headers(lastwall_${layer}_objects REUSE_FROM ${pch_from})
    endif()
    # Linked directly, the objects become the library's; to those who link the library they pass
    # on only what compiling against them needs.
    add_library(lastwall_${layer} STATIC)
    target_link_libraries(lastwall_${layer} PUBLIC lastwall_${layer}_objects)
    foreach(lower ${just_left})
      target_link_libraries(lastwall_${layer}_objects PUBLIC lastwall_${lower})
    endforeach()
    set(lastwall_layer_left_${layer} ${left})
    list(APPEND LASTWALL_LAYERS ${layer})
  endforeach()
  list(APPEND left ${members})
  set(just_left ${members})
endforeach()

# The check programs, built with everything else: an upward call fails the ordinary build.
function(lastwall_layer_check)
  if(NOT LASTWALL_LAYER_CHECK)
    return()
  endif()
  set(main "${CMAKE_BINARY_DIR}/layer_check/check_main.cpp")
  file(CONFIGURE OUTPUT "${main}" CONTENT "// The layer check's program: it only has to link.\nint main() { return 0; }\n")
  add_custom_target(lastwall_layer_check ALL)
  foreach(layer ${LASTWALL_LAYERS})
    add_executable(lastwall_check_${layer} "${main}")
    set_target_properties(lastwall_check_${layer} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/layer_check)
    # The layer whole, and through its own links the layers to its left, as libraries the
    # linker takes only what is asked of.
    target_link_libraries(lastwall_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lastwall_${layer}>")
    add_dependencies(lastwall_layer_check lastwall_check_${layer})
  endforeach()
endfunction()
