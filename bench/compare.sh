#!/usr/bin/env bash
# Benchmark (not a test): two builds of fapiao side by side on the same
# folder of classic PDF invoices, one thread each, taking turns round after
# round (a machine's speed drifts), each keeping its best round. Used to show
# that a change does not slow classic files down.
#
#   bench/compare.sh OLD_FAPIAO NEW_FAPIAO [FILES]   (default 2000; REPEAT=5)
#
# The folder is made of copies of the classic PDFs that bench/run.sh found
# readable (run it once first), keeping only the ones both builds read
# without a stop. OLD_FAPIAO may predate the -j option: it is given -j 1 only
# when its --help mentions it.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1") new=$(realpath "$2")
target=${3:-2000}
repeat=${REPEAT:-5}
work=$PWD/build-release/bench-work
list=$work/good-pdf
[[ -s $list ]] || { echo "run bench/run.sh first (it lists the readable PDFs)"; exit 1; }

args_for() { if "$1" --help 2>&1 | grep -q -- '-j'; then echo "-j 1"; fi; }
old_args=$(args_for "$old") new_args=$(args_for "$new")

cmp=$work/compare
rm -rf "$cmp" && mkdir -p "$cmp/probe"
: >"$cmp/both"
while IFS= read -r f; do
  rm -rf "$cmp/probe" && mkdir "$cmp/probe" && cp "$f" "$cmp/probe/"
  # shellcheck disable=SC2086
  if "$old" $old_args "$cmp/probe" </dev/null >/dev/null 2>&1 &&
    "$new" $new_args "$cmp/probe" </dev/null >/dev/null 2>&1; then
    echo "$f" >>"$cmp/both"
  fi
done <"$list"
mapfile -t files <"$cmp/both"
echo "classic PDFs both builds read: ${#files[@]} of $(wc -l <"$list")"
((${#files[@]} > 0)) || { echo "no file both builds read (is each build next to its res/ folder?)"; exit 1; }
for ((i = 0; i < target; i++)); do
  sub=$(printf '%s/pdf/c%03d' "$cmp" $((i / 100)))
  mkdir -p "$sub"
  src=${files[i % ${#files[@]}]}
  ln "$src" "$sub/$(printf '%05d' "$i")_$(basename "$src")" 2>/dev/null ||
    cp "$src" "$sub/$(printf '%05d' "$i")_$(basename "$src")"
done
find "$cmp/pdf" -type f -exec cat {} + >/dev/null

best_old="" best_new=""
timed() {
  # shellcheck disable=SC2086
  /usr/bin/time -o "$cmp/time.out" -f '%e' "$@" </dev/null >/dev/null 2>&1
  find "$cmp/pdf" -maxdepth 1 -name '*.xls' -delete
  tail -1 "$cmp/time.out"
}
keep_best() { awk -v a="$1" -v b="$2" 'BEGIN{print (b == "" || a < b) ? a : b}'; }
for ((r = 0; r < repeat; r++)); do
  # shellcheck disable=SC2086
  t=$(timed "$old" $old_args "$cmp/pdf") && best_old=$(keep_best "$t" "$best_old")
  # shellcheck disable=SC2086
  t=$(timed "$new" $new_args "$cmp/pdf") && best_new=$(keep_best "$t" "$best_new")
  echo "round $((r + 1)): old $best_old s, new $best_new s (best so far)"
done
awk -v n="$target" -v a="$best_old" -v b="$best_new" 'BEGIN{
  printf "%d classic PDFs, one thread, best of the rounds:\n", n
  printf "  old %6.2f ms/file   new %6.2f ms/file   new/old = %.3f\n", 1000*a/n, 1000*b/n, b/a
}'
