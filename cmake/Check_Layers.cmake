# The program's layers, lowest first. The core's folders are layers of their
# own (core/text at the bottom, core/fleet at its top); the windows (ui/) and
# the command-line tool (cli/) stand on the whole core and never on each other;
# the program (app/) on the windows; the echo helper (echo/) on core/text and
# core/common alone. Every include of the program's own names its layer from the
# one include root (src/): "core/fleet/Plan.h", "ui/shell/UOpenConf.h". The
# check reads the layer from the include's text, in every folder however deep,
# in both spellings (quotes and angle brackets); an include that climbs out of
# its folder ("../fleet/Plan.h") is judged by where it leads, and one that names
# a core folder without its root ("fleet/Plan.h") is refused, as it does not say
# its layer. Used at configure time (include this file and call cx_check_layers)
# and as a script by a test:
#   cmake -DROOT=<folder holding core/, ui/, cli/...> -P cmake/Check_Layers.cmake
set(CX_CORE_LAYERS text common lang shell dali params image options update fleet)

# The rank of a path below the root ("core/params/x.h", "ui/..."), or -1 for none of ours.
function(cx_layer_rank path out)
  set(rank -1)
  if(path MATCHES "^core/([A-Za-z_]+)/")
    list(FIND CX_CORE_LAYERS "${CMAKE_MATCH_1}" rank)
  elseif(path MATCHES "^(ui|cli)/")
    set(rank 100)
  elseif(path MATCHES "^app/")
    set(rank 200)
  elseif(path MATCHES "^echo/")
    set(rank 1)  # as core/common
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(cx_check_layers root)
  set(problems "")
  file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
  foreach(source IN LISTS sources)
    cx_layer_rank("${source}" own)
    if(own EQUAL -1)
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(STRINGS "${root}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included "${line}")
      if(included MATCHES "^\\.\\./|^\\./")
        # Where a relative include leads, from the file's own folder.
        get_filename_component(resolved "${root}/${folder}/${included}" ABSOLUTE)
        file(RELATIVE_PATH included "${root}" "${resolved}")
      endif()
      cx_layer_rank("${included}" theirs)
      if(theirs EQUAL -1)
        # Not from the root: a folder of the core or the windows named bare says no layer.
        if(included MATCHES "^([A-Za-z_]+)/")
          list(FIND CX_CORE_LAYERS "${CMAKE_MATCH_1}" bare)
          if(NOT bare EQUAL -1)
            string(APPEND problems "  ${source} includes ${included}, which does not name its layer (core/${included}?)\n")
          endif()
        endif()
        continue()
      endif()
      set(upward FALSE)
      if(theirs GREATER own)
        set(upward TRUE)
      endif()
      # The windows and the command-line tool stand side by side: neither includes the other.
      if(own EQUAL 100 AND theirs EQUAL 100)
        string(REGEX MATCH "^[a-z]+" own_side "${source}")
        string(REGEX MATCH "^[a-z]+" their_side "${included}")
        if(NOT own_side STREQUAL their_side)
          set(upward TRUE)
        endif()
      endif()
      # The echo helper takes the echo exchange and the text helpers, nothing above them.
      if(source MATCHES "^echo/" AND NOT included MATCHES "^(core/(text|common)|echo)/")
        set(upward TRUE)
      endif()
      if(upward)
        get_filename_component(their_folder "${included}" DIRECTORY)
        string(REGEX MATCH "^[a-z]+(/[A-Za-z_]+)?" own_layer "${folder}")
        string(REGEX MATCH "^[a-z]+(/[A-Za-z_]+)?" their_layer "${their_folder}")
        string(APPEND problems "  ${source} includes ${included}: ${their_layer}/ is a layer above or beside ${own_layer}/\n")
      endif()
    endforeach()
  endforeach()
  if(problems)
    string(REPLACE ";" " " order "${CX_CORE_LAYERS}")
    message(FATAL_ERROR "The layers (lowest first: core/ ${order}, then ui/ and cli/ side by side, then app/) "
                        "are crossed:\n${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  cx_check_layers("${ROOT}")
endif()
