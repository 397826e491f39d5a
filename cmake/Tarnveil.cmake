# tarnveil_library(NAME [DEPS ...]): a static library of every .cpp in the
# calling folder (and its sub folders given by SUBDIRS), game text in CP932.
function(tarnveil_library name)
  cmake_parse_arguments(TL "" "" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub ${TL_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fexec-charset=CP932)
  list(REMOVE_ITEM TL_DEPS ${name})
  if(TL_DEPS)
    target_link_libraries(${name} PUBLIC ${TL_DEPS})
  endif()
endfunction()

# tarnveil_test(NAME DEPS ...): one gtest executable from tests/NAME/*.cpp.
function(tarnveil_test name)
  cmake_parse_arguments(TT "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_compile_options(${name}_tests PRIVATE -fexec-charset=CP932)
  # Every test program installs the game's scenes, hooks and saved tables first
  # (testinstall, compiled once in tests/CMakeLists.txt).
  target_link_libraries(${name}_tests PRIVATE ${TT_DEPS} GTest::gtest GTest::gtest_main testsupport
                        testinstall)
  # The generated data set is made once for the build tree before any of
  # them runs (tests/CMakeLists.txt, GeneratedGameFolder).
  gtest_discover_tests(${name}_tests
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 ENVIRONMENT "TARNVEIL_BUILD_DIR=${PROJECT_BINARY_DIR}"
               FIXTURES_REQUIRED gamedata
    DISCOVERY_TIMEOUT 60)
endfunction()
