# Shared helpers for the per-folder targets.

# Collects the sources of a library folder: every .cpp/.h below DIR except its tests.
function(rigdeck_collect_sources out dir)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
  list(FILTER files EXCLUDE REGEX "/tests/")
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One test executable per sub-folder of TESTS_DIR (except support/ and fuzz/), so a test
# area builds and runs on its own. Each executable links LIBS and the shared test main.
function(rigdeck_add_test_folders tests_dir)
  cmake_parse_arguments(ARG "" "PREFIX;MAIN" "LIBS" ${ARGN})
  if(NOT ARG_MAIN)
    set(ARG_MAIN rigdeck_test_main_core)
  endif()
  file(GLOB children LIST_DIRECTORIES true "${tests_dir}/*")
  foreach(child IN LISTS children)
    if(NOT IS_DIRECTORY "${child}")
      continue()
    endif()
    get_filename_component(area "${child}" NAME)
    if(area STREQUAL "support" OR area STREQUAL "fuzz" OR area STREQUAL "fixtures")
      continue()
    endif()
    file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS "${child}/*.cpp" "${child}/*.h")
    if(NOT test_sources)
      continue()
    endif()
    set(target "${ARG_PREFIX}_${area}_tests")
    add_executable(${target} ${test_sources})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${ARG_MAIN})
    target_compile_definitions(${target} PRIVATE RIGDECK_TEST_DATA_DIR="${child}")
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  endforeach()
endfunction()
