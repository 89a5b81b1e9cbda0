# Puts the default configuration (examples/config) beside the built program, where the program
# looks for it first. Files already there are left alone: the program saves its settings there.
# Called as: cmake -DSOURCE=<examples/config> -DDEST=<program folder> -P copy_default_config.cmake
file(GLOB files "${SOURCE}/*")
foreach(file ${files})
  get_filename_component(name "${file}" NAME)
  if(NOT name STREQUAL "README.txt" AND NOT EXISTS "${DEST}/${name}")
    file(COPY "${file}" DESTINATION "${DEST}")
  endif()
endforeach()
