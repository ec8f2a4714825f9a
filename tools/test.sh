#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer + UndefinedBehaviorSanitizer and runs every
# test but the content checks; then runs the thread tests under ThreadSanitizer (built with gcc), and
# every test, the content checks with them, in an optimised Release build without sanitizers, where
# the small-object pool itself serves every engine object. The sanitizer and Release builds use
# clang: under the sanitizers it compiles a test file in about a third of gcc's time, and that build
# was over half of what the whole run costs on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

# Each stage reports its wall time and the processor time of everything it ran (user + system, of
# all cores): on a shared machine the second says what the stage costs, the first what it waited.
stage_start=0
stage_cpu=0
# (`times` runs in this shell: in a subshell it would see no children.)
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu_seconds() {
  times >"$times_file"
  cpu=$(tail -1 "$times_file" | awk '{ t = 0; for (i = 1; i <= 2; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%d", t }')
}
summary=""
stage() { stage_start=$(date +%s); cpu_seconds; stage_cpu=$cpu; echo; echo "==> $1"; }
stage_done() {
  cpu_seconds
  local wall=$(( $(date +%s) - stage_start ))
  cpu=$(( cpu - stage_cpu ))
  echo "==> $1 took ${wall} s (processor time ${cpu} s)"
  summary+=$(printf '%6d s %7d s  %s' "$wall" "$cpu" "$1")$'\n'
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
export SDL_NO_SIGNAL_HANDLERS=1

stage "dependencies"
tools/deps.sh
stage_done "dependencies"

# CMake reads CC and CXX only when it first configures a tree: one configured before with another
# compiler is configured afresh (naming the compiler with -D instead would drop the other options).
fresh_unless_clang() {
  fresh=()
  if [ -f "$1/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++$' "$1/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
}

stage "ASan+UBSan build with clang"
fresh_unless_clang build/asan
CC=clang CXX=clang++ cmake "${fresh[@]}" -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DTAVRIN_SANITIZE=ON -DTAVRIN_WERROR=ON >/dev/null
ninja -C build/asan -j"$jobs"
stage_done "ASan+UBSan build with clang"

# The content checks (`verify`: the generators' output and the playthrough recording held against
# what is checked in) run once, in the Release stage: what they check does not depend on the build,
# and the code the recording runs is played under the sanitizers by game_playthrough_test. So do the
# large tables of played cases (`table`): the same frames as the game tests, thousands of times over,
# and the tests that hold a deadline (`timed`), which only the optimised build keeps at its own pace.
stage "ASan+UBSan tests"
ctest --test-dir build/asan --output-on-failure -j"$jobs" -LE 'verify|table|timed'
stage_done "ASan+UBSan tests"

stage "ThreadSanitizer build with gcc and thread tests"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DTAVRIN_TSAN=ON -DTAVRIN_WERROR=ON >/dev/null
ninja -C build/tsan -j"$jobs" tsan_tests
ctest --test-dir build/tsan --output-on-failure -j"$jobs" -L threads
stage_done "ThreadSanitizer build with gcc and thread tests"

stage "Release build with clang, without sanitizers, where the pool itself serves every engine object, and every test"
fresh_unless_clang build/release-tests
CC=clang CXX=clang++ cmake "${fresh[@]}" -S . -B build/release-tests -G Ninja \
      -DCMAKE_BUILD_TYPE=Release -DTAVRIN_WERROR=ON >/dev/null
ninja -C build/release-tests -j"$jobs"
ctest --test-dir build/release-tests --output-on-failure -j"$jobs"
stage_done "Release build with clang, without sanitizers, where the pool itself serves every engine object, and every test"

echo
echo "  wall   processor  stage (${jobs} jobs)"
printf '%s' "$summary"
echo "All tests passed (${root})."
