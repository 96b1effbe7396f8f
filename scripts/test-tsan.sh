#!/usr/bin/env bash
# Builds the program and the tests with ThreadSanitizer and runs the tests
# that read on several threads: the ordered reader, the engine's shared
# memory cap, the fonts each engine keeps, and whole runs on fixture folders
# with -j 1, 2, 4 and 7 (a data race makes the program exit with status 66,
# which those tests see).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAPIAO_TSAN=ON "${launcher[@]}" >/dev/null
cmake --build build-tsan -j "$(nproc)" --target fapiao fapiao_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/../tests/tsan.supp" \
  ctest --output-on-failure -j "$(nproc)" -R '^(ParallelRead|ParallelRun|PdfLimits|PdfFontReuse|Cli|Run)\.')
