#!/usr/bin/env bash
# Fails when a C or C++ file of the project is not as clang-format (Debian's,
# with .clang-format) writes it. To fix: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
cf=$(command -v clang-format || command -v clang-format-14)
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 "$cf" --dry-run -Werror
echo "clang-format: clean"
