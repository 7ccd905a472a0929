# The core's folders form layers, lowest first; a file may include headers of
# its own layer and of those below, never of one above. Used at configure time
# (include this file and call cx_check_layers) and as a script by a test:
#   cmake -DROOT=<folder holding the layers' folders> -P cmake/Check_Layers.cmake
set(CX_CORE_LAYERS text common lang shell dali params image options update fleet)

function(cx_check_layers root)
  set(problems "")
  list(LENGTH CX_CORE_LAYERS count)
  foreach(folder IN LISTS CX_CORE_LAYERS)
    list(FIND CX_CORE_LAYERS ${folder} own)
    file(GLOB sources "${root}/${folder}/*.h" "${root}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z_]+)/.*" "\\1" included "${line}")
        list(FIND CX_CORE_LAYERS ${included} theirs)
        if(theirs GREATER own)
          file(RELATIVE_PATH shown "${root}" "${source}")
          string(APPEND problems "  ${shown} includes ${included}/, a layer above ${folder}/\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "The core's layers (lowest first: ${CX_CORE_LAYERS}) are crossed upwards:\n${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  cx_check_layers("${ROOT}")
endif()
