foreach(folder IN LISTS FOLDERS)
  file(MAKE_DIRECTORY "${PROGRAM_DIR}/${folder}")
endforeach()
