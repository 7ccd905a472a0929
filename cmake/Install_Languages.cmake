# Copies the shipped language files and flags into the program's LANGUAGE
# folder, but only those missing there: a user's own file is never replaced.
file(MAKE_DIRECTORY "${DEST}")
file(GLOB shipped "${SOURCE}/*")
foreach(f IN LISTS shipped)
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${DEST}/${name}")
    file(COPY "${f}" DESTINATION "${DEST}")
  endif()
endforeach()
