# The program's layers, lowest first. The core's folders are layers of their
# own, in the order of CX_CORE_LAYERS (core/text at the bottom, core/fleet at
# its top; src/CMakeLists.txt makes one library a layer from this list). Above
# the whole core stand the windows (ui/) and the command-line tool (cli/) side
# by side, never one on the other. Within the windows, ui/common and the shared
# state (ui/shell/UComon.h) are below every window; each window's folder stands
# beside the others (a window talks to another through signals that the main
# window connects); the main window and the creation of the windows
# (ui/shell/UTesselleFirmWare, ui/shell/UWindows) are above them all. The
# program (app/) stands on the windows. The echo helper (echo/) takes only what
# cx40215-echo links: core/text and the echo exchange (core/system/Icmp_Socket.h).
# Every include of the program's own names its layer from the one include root
# (src/): "core/fleet/Plan.h", "ui/shell/UOpenConf.h". The check reads the layer
# from the include's text, in every folder however deep, in both spellings
# (quotes and angle brackets); an include that climbs out of its folder
# ("../fleet/Plan.h") is judged by where it leads, and one that names a core
# folder without its root ("fleet/Plan.h") is refused, as it does not say its
# layer. Used at configure time (include this file and call cx_check_layers) and
# as a script by a test:
#   cmake -DROOT=<folder holding core/, ui/, cli/...> -P cmake/Check_Layers.cmake
set(CX_CORE_LAYERS text system lang program dali params image options update fleet)

# The rank of a path below the root ("core/params/x.h", "ui/..."), or -1 for none of ours.
function(cx_layer_rank path out)
  set(rank -1)
  if(path MATCHES "^core/([A-Za-z_]+)/")
    list(FIND CX_CORE_LAYERS "${CMAKE_MATCH_1}" rank)
  elseif(path MATCHES "^ui/common/" OR path MATCHES "^ui/shell/UComon\\.")
    set(rank 100)
  elseif(path MATCHES "^ui/shell/(UTesselleFirmWare|UWindows)\\.")
    set(rank 102)
  elseif(path MATCHES "^ui/")
    set(rank 101)
  elseif(path MATCHES "^cli/")
    set(rank 100)
  elseif(path MATCHES "^app/")
    set(rank 200)
  elseif(path MATCHES "^echo/")
    set(rank 1)  # as core/system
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
      string(REGEX MATCH "^[a-z]+" own_side "${source}")
      string(REGEX MATCH "^[a-z]+" their_side "${included}")
      if(own GREATER_EQUAL 100 AND theirs GREATER_EQUAL 100 AND own LESS 200 AND NOT own_side STREQUAL their_side)
        set(upward TRUE)
      endif()
      # A window's folder never includes another's.
      if(own EQUAL 101 AND theirs EQUAL 101)
        string(REGEX MATCH "^ui/[A-Za-z_]+" own_window "${source}")
        string(REGEX MATCH "^ui/[A-Za-z_]+" their_window "${included}")
        if(NOT own_window STREQUAL their_window)
          set(upward TRUE)
        endif()
      endif()
      # The echo helper takes what it links: the text helpers and the echo exchange.
      if(source MATCHES "^echo/" AND NOT included MATCHES "^(core/text/|core/system/Icmp_Socket\\.h$|echo/)")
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
    message(FATAL_ERROR "The layers (lowest first: core/ ${order}, then ui/ and cli/ side by side, "
                        "in ui/ first common/ and the shared state, then each window's folder beside the others, "
                        "then the main window; then app/) "
                        "are crossed:\n${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ROOT)
  cx_check_layers("${ROOT}")
endif()
