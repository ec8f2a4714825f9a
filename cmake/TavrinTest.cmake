# tavrin_test(NAME SOURCES ... LIBS ... [LABELS ...] [ENV ...] [THREADS] [PLAIN])
#   THREADS: also built and run in the ThreadSanitizer configuration (target tsan_tests, label threads).
#   PLAIN:   built and run in the configuration without sanitizers (target plain_tests, label plain).
#   LABELS:  labels of its own; `slow` for a test that takes minutes under the sanitizers.
#
# Every test is labelled by what it needs (see tavrin_test_labels), and its timeout follows from its
# labels, so that a hung test of the fast subset is stopped in a minute or two rather than ten:
#   unit        no window, no game, no network: the fast inner loop, `ctest -L unit`
#   gl          a window on SDL's offscreen driver (Mesa's software GL)
#   game        a running game through the headless runner
#   screenshot  keeps its frames in $TAVRIN_SCREENSHOT_DIR
#   net         sockets on the loopback network
#   slow        minutes under the sanitizers (declared with LABELS slow)
#   fuzz        a harness replaying its seed corpus and their mutations
#   verify      a content generator or a recording checked against what is checked in
#   timed       holds a deadline a protocol sets (a join answered within a second): run alone, and
#               in the optimised build only, where the program keeps its own pace
#   table       a large table of played cases (declared with LABELS table): tens of minutes of
#               processor time under the sanitizers, so it runs in the optimised build only
find_package(GTest REQUIRED)

if(NOT TARGET tsan_tests)
  add_custom_target(tsan_tests)
  add_custom_target(plain_tests)
endif()

# The headless-GL environment of every test that opens a window: SDL's offscreen driver on Mesa's
# software rasteriser. Mesa's driver is unloaded before LeakSanitizer looks at it; preloading keeps its
# blocks nameable. TAVRIN_GAME_ENV adds OpenAL Soft's null device for the running game.
set(TAVRIN_MESA_PRELOAD
    "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri/swrast_dri.so:/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libEGL_mesa.so.0:/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libglapi.so.0")
# The rasteriser draws on the test's own thread (LP_NUM_THREADS=0): tests run side by side, and its
# helper threads, one a core, cost more in hand-offs than they save there.
set(TAVRIN_OFFSCREEN_ENV "SDL_VIDEODRIVER=offscreen" "SDL_NO_SIGNAL_HANDLERS=1" "ASAN_OPTIONS=verify_asan_link_order=0"
    "LD_PRELOAD=${TAVRIN_MESA_PRELOAD}" "LP_NUM_THREADS=0")
set(TAVRIN_GAME_ENV ${TAVRIN_OFFSCREEN_ENV} "ALSOFT_DRIVERS=null")

# Seconds a test of each label may take, the longest of its labels counting. Sized for the
# sanitizer build on a loaded two-core machine.
set(TAVRIN_TIMEOUT_unit 120)
set(TAVRIN_TIMEOUT_verify 300)
set(TAVRIN_TIMEOUT_fuzz 300)
set(TAVRIN_TIMEOUT_gl 300)
set(TAVRIN_TIMEOUT_net 300)
set(TAVRIN_TIMEOUT_threads 600)   # ThreadSanitizer runs them several times slower
set(TAVRIN_TIMEOUT_game 600)
set(TAVRIN_TIMEOUT_screenshot 600)
set(TAVRIN_TIMEOUT_slow 1800)

# tavrin_test_labels(TEST LABELS ...): sets the test's labels and the timeout they call for; a test
# with none of the labels that need a window, a game, the network or minutes is a `unit` test.
# For tests declared with add_test (tavrin_test calls it for its own).
function(tavrin_test_labels name)
  cmake_parse_arguments(L "" "" "LABELS" ${ARGN})
  set(labels ${L_LABELS})
  set(heavy gl game screenshot net slow fuzz verify x11)
  set(is_unit TRUE)
  foreach(label IN LISTS labels)
    if(label IN_LIST heavy)
      set(is_unit FALSE)
    endif()
  endforeach()
  if(is_unit)
    list(APPEND labels unit)
  endif()
  list(REMOVE_DUPLICATES labels)
  set(timeout 0)
  foreach(label IN LISTS labels)
    if(DEFINED TAVRIN_TIMEOUT_${label} AND TAVRIN_TIMEOUT_${label} GREATER timeout)
      set(timeout ${TAVRIN_TIMEOUT_${label}})
    endif()
  endforeach()
  if(timeout EQUAL 0)
    set(timeout 300)
  endif()
  # Without a record of earlier runs (a fresh clone) CTest starts the tests in the order declared;
  # the long ones start first, so that on two cores none is left running alone at the end.
  set(cost 1)
  if("slow" IN_LIST labels)
    set(cost 1000)
  elseif("game" IN_LIST labels)
    set(cost 100)
  elseif("gl" IN_LIST labels OR "fuzz" IN_LIST labels)
    set(cost 10)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} COST ${cost})
endfunction()

# A test file is compiled without optimisation in the builds CI runs: the code under test keeps
# the build's level and instrumentation, and a test body runs once. Under the sanitizers that is
# 40% less compile time than -Og, in the Release build three quarters less than -O3.
# Every test file sees TAVRIN_TEST_SOURCE_DIR, the source tree its fixtures read.
function(tavrin_test_flags name)
  if(TAVRIN_SANITIZE OR TAVRIN_TSAN OR CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_compile_definitions(${name} PRIVATE TAVRIN_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# GoogleTest and the standard headers most test files include, precompiled once (TAVRIN_PCH) and
# reused by every test built with the same flags: parsing them was a fifth of a test file's time.
if(TAVRIN_PCH AND NOT TARGET tavrin_test_pch)
  add_library(tavrin_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/PrecompiledTestHeaders.cpp)
  target_link_libraries(tavrin_test_pch PRIVATE GTest::gtest)
  tavrin_test_flags(tavrin_test_pch)
  target_precompile_headers(tavrin_test_pch PRIVATE <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio>
                            <cstdlib> <cstring> <fstream> <functional> <memory> <string> <vector>)
endif()

function(tavrin_test name)
  cmake_parse_arguments(T "THREADS;PLAIN" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  tavrin_test_flags(${name})
  if(TARGET tavrin_test_pch)
    target_precompile_headers(${name} REUSE_FROM tavrin_test_pch)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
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
  # What the test needs, read from its declaration.
  if("${T_ENV}" MATCHES "SDL_VIDEODRIVER=offscreen")
    list(APPEND labels gl)
  endif()
  if("${T_LIBS}" MATCHES "(^|;)(tavrin_testing|quorrin_testing)(;|$)")
    list(APPEND labels game)
  endif()
  if("${T_ENV}" MATCHES "TAVRIN_SCREENSHOT_DIR=" OR name MATCHES "screenshot")
    list(APPEND labels screenshot)
  endif()
  if(name MATCHES "(^|_)net(work)?_")
    list(APPEND labels net)
  endif()
  set(env ${T_ENV}
      "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp"
      "TAVRIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
  tavrin_test_labels(${name} LABELS ${labels})
endfunction()
