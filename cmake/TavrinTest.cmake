# tavrin_test(NAME SOURCES ... LIBS ... [LABELS ...] [ENV ...] [THREADS] [PLAIN])
#   THREADS: also built and run in the ThreadSanitizer configuration (target tsan_tests, label threads).
#   PLAIN:   built and run in the configuration without sanitizers (target plain_tests, label plain).
find_package(GTest REQUIRED)

if(NOT TARGET tsan_tests)
  add_custom_target(tsan_tests)
  add_custom_target(plain_tests)
endif()

function(tavrin_test name)
  cmake_parse_arguments(T "THREADS;PLAIN" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(labels ${T_LABELS})
  if(T_THREADS)
    list(APPEND labels threads)
    add_dependencies(tsan_tests ${name})
  endif()
  if(T_PLAIN)
    list(APPEND labels plain)
    add_dependencies(plain_tests ${name})
  endif()
  set(env ${T_ENV}
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp"
      "TAVRIN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" ENVIRONMENT "${env}" TIMEOUT 600)
endfunction()
