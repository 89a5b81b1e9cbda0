#!/usr/bin/env bash
# Sets up (see setup.sh), builds the whole suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there, offscreen like the
# normal tests. The first report of either sanitizer, or a leak left at exit, ends that program
# with its stacks, and the test and the script fail. Only leaks of system libraries are
# suppressed (sanitize-lsan.supp says which and why). Slow, so not part of CI.
# SANITIZE_JOBS sets the build and test parallelism (default: every core).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-sanitize"
jobs="${SANITIZE_JOBS:-$(nproc)}"

bash "$here/scripts/setup.sh"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# Debug at -O1: assertions on, stacks that follow the source, tests not too slow. The exprtk
# unit is compiled at -O0 (sanitize.cmake says why).
cmake -S "$here" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_PROJECT_INCLUDE="$here/scripts/sanitize.cmake" >/dev/null
cmake --build "$build" -j "$jobs"

# The programs that tests start (drosmin, pelagor...) inherit these. A program that a sanitizer
# ends exits with 86, a status no test expects of a program, so the test fails even where it
# keeps the program's output to itself. Allocation stacks are recorded whole (slower) so that a suppression matches a
# library's function wherever it stands in the stack.
export ASAN_OPTIONS="exitcode=86:halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="exitcode=86:halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$here/scripts/sanitize-lsan.supp"
cd "$build"
status=0
ctest --output-on-failure -j "$jobs" --timeout 1200 -E '^vestrel_ui\.track3d_page_test$' || status=1
# The 3D page draws through Mesa's llvmpipe, whose compiler registers the unwind tables of the
# code it generates while holding the unwinder's lock; a full unwind of an allocation made then
# waits on that lock for ever. That test records short stacks instead, and so cannot tell the
# GL driver's and D-Bus's allocations from ours: its leak check is off, every other check stays.
ASAN_OPTIONS="${ASAN_OPTIONS/fast_unwind_on_malloc=0/fast_unwind_on_malloc=1}:detect_leaks=0" \
  ctest --output-on-failure --timeout 1200 -R '^vestrel_ui\.track3d_page_test$' || status=1
exit $status
