#!/usr/bin/env bash
# Builds fapiao and runs it on the bundled sample folder examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/bootstrap.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target fapiao
build/fapiao examples
