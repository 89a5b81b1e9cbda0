# station_add_tests(<prefix> <libraries...>)
# Every tests/*_test.cpp beside the calling CMakeLists, and in the tests/ folder of each of its
# role folders (<role>/tests/*_test.cpp), becomes one GoogleTest program and one CTest entry named
# <prefix>.<file name>. The folder's tests/support/*.cpp are compiled once into the library
# <prefix>_test_support, which every test program of the folder links. Tests run with a fixed
# time zone, the C locale and the offscreen Qt platform, so results never depend on the machine.
set(STATION_TEST_ENV
  "TZ=Europe/Moscow"
  "LC_ALL=C.UTF-8"
  "QT_QPA_PLATFORM=offscreen"
  "STATION_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "STATION_BINARY_DIR=${CMAKE_BINARY_DIR}")

function(station_add_tests prefix)
  file(GLOB test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp")
  file(GLOB role_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/tests/*_test.cpp")
  foreach(src ${role_tests})
    # A subfolder with a CMakeLists of its own is another library that adds its own tests.
    get_filename_component(role_dir ${src} DIRECTORY)
    get_filename_component(role_dir ${role_dir} DIRECTORY)
    if(NOT EXISTS "${role_dir}/CMakeLists.txt")
      list(APPEND test_sources ${src})
    endif()
  endforeach()
  file(GLOB support_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp")
  set(support)
  if(support_sources)
    set(support ${prefix}_test_support)
    add_library(${support} STATIC ${support_sources})
    target_link_libraries(${support} PUBLIC ${ARGN} GTest::gtest GTest::gmock Qt5::Test)
    target_include_directories(${support} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  endif()
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    set(target ${prefix}_${name})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${support} ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Qt5::Test)
    get_filename_component(test_dir ${src} DIRECTORY)
    target_include_directories(${target} PRIVATE "${test_dir}" "${CMAKE_CURRENT_SOURCE_DIR}/tests")
    add_test(NAME ${prefix}.${name} COMMAND ${target})
    set_tests_properties(${prefix}.${name} PROPERTIES
      ENVIRONMENT "${STATION_TEST_ENV}"
      WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endforeach()
endfunction()

# station_add_benchmark(<target> <source> <libraries...>): a Google Benchmark program, built
# when the library is present and never part of the test run.
function(station_add_benchmark target src)
  if(benchmark_FOUND)
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE ${ARGN} benchmark::benchmark)
  endif()
endfunction()
