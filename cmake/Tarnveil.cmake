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
  if(TARNVEIL_UNITY_TESTS)
    tarnveil_unity_sources(${name} srcs)
  endif()
  add_executable(${name}_tests ${srcs})
  if(TARNVEIL_UNITY_TESTS)
    # A fixture of a file's anonymous namespace under its test's class in the
    # file's own namespace: still one translation unit's, as in a plain build.
    target_compile_options(${name}_tests PRIVATE -Wno-subobject-linkage)
  endif()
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

# tarnveil_unity_sources(NAME VAR): with TARNVEIL_UNITY_TESTS, the test files
# of VAR are compiled TARNVEIL_UNITY_BATCH at a time, so each batch parses
# gtest and the game's headers once. Each file's includes come first, at file
# scope; then the file itself inside a namespace of its own, where its
# includes are already done, so its file-local helpers never meet another
# file's. Files that are not *_test.cpp (shared helpers) compile alone.
function(tarnveil_unity_sources name var)
  set(out "")
  set(grouped "")
  foreach(src ${${var}})
    if(src MATCHES "_test\\.cpp$")
      list(APPEND grouped ${src})
    else()
      list(APPEND out ${src})
    endif()
  endforeach()
  list(SORT grouped)
  list(LENGTH grouped total)
  set(batch 0)
  set(count 0)
  set(done 0)
  set(text "")
  foreach(src ${grouped})
    get_filename_component(srcdir ${src} DIRECTORY)
    get_filename_component(stem ${src} NAME_WE)
    # The batch's text follows the file's includes: a changed file runs CMake
    # again (a batch is written only when its text changes).
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${src})
    file(STRINGS ${src} includes REGEX "^#include")
    foreach(line ${includes})
      set(local "")
      if(line MATCHES "^#include \"([^\"]+)\"")
        if(EXISTS ${srcdir}/${CMAKE_MATCH_1})
          set(local ${srcdir}/${CMAKE_MATCH_1})
        endif()
      endif()
      if(local)
        string(APPEND text "#include \"${local}\"\n")
      else()
        string(APPEND text "${line}\n")
      endif()
    endforeach()
    string(APPEND text "namespace unit_${stem} {\n#include \"${src}\"\n}  // namespace unit_${stem}\n")
    math(EXPR count "${count} + 1")
    math(EXPR done "${done} + 1")
    if(count EQUAL TARNVEIL_UNITY_BATCH OR done EQUAL total)
      set(file ${CMAKE_CURRENT_BINARY_DIR}/unity/${name}_${batch}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Made by CMake: a batch of ${name} tests.\n${text}" @ONLY)
      list(APPEND out ${file})
      math(EXPR batch "${batch} + 1")
      set(count 0)
      set(text "")
    endif()
  endforeach()
  set(${var} ${out} PARENT_SCOPE)
endfunction()
