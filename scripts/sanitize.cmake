# Read by the sanitizer build of scripts/sanitize.sh after the project's own set-up
# (CMAKE_PROJECT_INCLUDE). The translation unit that compiles exprtk, the one source built with
# exprtk's include folder, is compiled at -O0 there: at -O1 under both sanitizers it takes about
# a quarter of an hour and 4 GB, at -O0 about four minutes and 2.6 GB, with every check kept.

function(station_sanitize_exprtk_unit dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_source_file_property(includes "${source}" TARGET_DIRECTORY ${target} INCLUDE_DIRECTORIES)
      if(includes AND "${EXPRTK_DIR}" IN_LIST includes)
        set_property(SOURCE "${source}" TARGET_DIRECTORY ${target}
                     APPEND PROPERTY COMPILE_OPTIONS -O0)
        message(STATUS "sanitize: ${source} (exprtk) at -O0")
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    station_sanitize_exprtk_unit("${subdir}")
  endforeach()
endfunction()

# Once every folder has been read.
cmake_language(DEFER CALL station_sanitize_exprtk_unit "${CMAKE_SOURCE_DIR}")
