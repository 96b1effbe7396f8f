# Fails when a file under src/ includes a header of a higher layer.
#
#   cmake -DSRC=<source>/src -P check_layers.cmake
#
# Layers from the bottom: util, page, platform, record, readers, report, then app and
# inspect (the two programs, which do not include each other). A file may
# include its own layer and any lower one. Inside readers/, a reader family's
# folder does not include readers/choose.h (choosing sits above the families).

set(layers util page platform record readers report app inspect)
set(rank_util 0)
set(rank_page 1)
set(rank_platform 2)
set(rank_record 3)
set(rank_readers 4)
set(rank_report 5)
set(rank_app 6)
set(rank_inspect 6)

file(GLOB_RECURSE files RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp ${SRC}/*.c)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" layer "${file}")
  if(NOT DEFINED rank_${layer})
    string(APPEND faults "  ${file}: folder '${layer}' is no layer (add it to cmake/check_layers.cmake)\n")
    continue()
  endif()
  file(STRINGS ${SRC}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" target "${header}")
    if(NOT DEFINED rank_${target})
      continue()  # a header beside the file, or not ours
    endif()
    if(rank_${target} GREATER rank_${layer} OR
       (rank_${target} EQUAL rank_${layer} AND NOT target STREQUAL layer))
      string(APPEND faults "  ${file}: includes ${header} (layer ${target} is not below ${layer})\n")
    endif()
    if(file MATCHES "^readers/[^/]+/" AND header STREQUAL "readers/choose.h")
      string(APPEND faults "  ${file}: a reader family includes readers/choose.h\n")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Include layering broken:\n${faults}")
endif()
