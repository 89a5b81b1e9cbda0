# Puts the default configuration (examples/config) beside the built program, where the program
# looks for it first. A file the program saved there since (newer than the default) is left alone;
# a default changed since the last copy replaces the old copy.
# Called as: cmake -DSOURCE=<examples/config> -DDEST=<program folder> -P copy_default_config.cmake
file(GLOB files "${SOURCE}/*")
foreach(file ${files})
  get_filename_component(name "${file}" NAME)
  if(NOT name STREQUAL "README.txt" AND "${file}" IS_NEWER_THAN "${DEST}/${name}")
    file(COPY "${file}" DESTINATION "${DEST}")
  endif()
endforeach()
