# Checks that the top-level folders of src/ form layers: a file includes
# only its own folder and the folders below it, never one above, and never a
# feature beside its own (what two features share belongs further down).
# A file of a feature's or the shell's logic (outside its ui/ folder) includes
# no screen and no widget, so that the logic stays a Qt Core library.
#
#   cmake -DSOURCE_DIR=<repository>/src -P scripts/check_layers.cmake
#
# Prints every include that breaks a rule and fails when there is one.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: give -DSOURCE_DIR=<the src folder>")
endif()

# The layers from the bottom up; folders of one rank stand side by side.
set(rank_platform 0)
set(rank_library 1)
set(rank_core 2)
set(rank_widgets 3)
set(rank_packager 4)
set(rank_gametools 4)
set(rank_tgltools 4)
set(rank_assistant 4)
set(rank_shell 5)
set(layers platform library core widgets packager gametools tgltools assistant shell)

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.h.in)
set(problems 0)
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" from "${file}")
  if(NOT DEFINED rank_${from})
    message(SEND_ERROR "${file}: src/${from} is no layer (one of: ${layers})")
    math(EXPR problems "${problems} + 1")
    continue()
  endif()
  # Logic: a file of a layer above the widgets that lies outside ui/.
  set(logic FALSE)
  if(rank_${from} GREATER 3 AND NOT file MATCHES "^[^/]+/ui/" AND NOT file STREQUAL "shell/main.cpp")
    set(logic TRUE)
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" to "${included}")
    if(NOT DEFINED rank_${to})
      continue()  # not one of ours (a generated or system header)
    endif()
    set(wrong "")
    if(NOT to STREQUAL from AND NOT rank_${to} LESS rank_${from})
      if(rank_${to} EQUAL rank_${from})
        set(wrong "src/${from} and src/${to} stand side by side")
      else()
        set(wrong "src/${to} lies above src/${from}")
      endif()
    elseif(logic AND (to STREQUAL "widgets" OR included MATCHES "^[^/]+/ui/"))
      set(wrong "logic outside ui/ includes no screen and no widget")
    endif()
    if(wrong)
      message(SEND_ERROR "src/${file} includes \"${included}\": ${wrong}")
      math(EXPR problems "${problems} + 1")
    endif()
  endforeach()
endforeach()

if(problems GREATER 0)
  message(FATAL_ERROR "${problems} include(s) break the layering of src/ (see ARCHITECTURE.md)")
endif()
