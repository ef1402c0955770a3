# For builds made by the reliability scripts (tools/sanitize_tests.sh,
# tools/fuzz_all.sh, tools/monkey_*.sh): passed as -DCMAKE_PROJECT_INCLUDE, it adds
# tests/monkey and tests/fuzz at the end of the top-level directory unless
# tests/CMakeLists.txt has already added them. (Deferred code may not add
# subdirectories, so their files are included; they name paths by CMAKE_CURRENT_LIST_DIR.)
function(sugarspoon_attach_reliability)
  if(NOT SUGARSPOON_BUILD_TESTS)
    return()
  endif()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  foreach(sub monkey fuzz)
    set(marker ${sub})
    if(sub STREQUAL "fuzz")
      set(marker fuzz_prefs_regressions)
    endif()
    if(NOT TARGET ${marker} AND EXISTS ${CMAKE_SOURCE_DIR}/tests/${sub}/CMakeLists.txt)
      include(${CMAKE_SOURCE_DIR}/tests/${sub}/CMakeLists.txt)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL sugarspoon_attach_reliability)
