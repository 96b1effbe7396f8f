#!/usr/bin/env bash
# Benchmark (not a test), independent of the machine's load: two builds of
# fapiao side by side, file by file, in instructions (valgrind's callgrind),
# one thread. Each file is read alone in a folder of its own; the same run on
# an empty folder (start-up, template, report) is taken off, so a file's
# figure is what reading it costs. Prints per file and the medians of OLD,
# NEW and NEW - OLD; with NEW's callgrind files kept, the instructions spent
# finding the QR code (decode_candidates, decode_rendered: the candidates
# decoded and the page rendered) and within zxing-cpp (ReadBarcode).
#
#   bench/instructions.sh OLD_FAPIAO NEW_FAPIAO LIST
#
# LIST: one PDF per line (bench/run.sh leaves build-release/bench-work/good-pdf;
# only the files both builds read without a stop are counted).
set -euo pipefail
old=$(realpath "$1") new=$(realpath "$2") list=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# instructions BIN DIR OUT: the instructions of one run of BIN on DIR.
instructions() {
  nice valgrind --tool=callgrind --callgrind-out-file="$3" "$1" -y -j 1 "$2" \
    </dev/null >/dev/null 2>"$3.err" || return 1
  find "$2" -maxdepth 1 -name 'PDF发票信息-*' -delete
  awk '/^(summary|totals):/ {print $2; exit}' "$3"
}
# inclusive OUT PATTERN: the inclusive instructions of the functions matching PATTERN.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v p="$2" '$0 ~ p {gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0} END {printf "%.0f\n", best}'
}

mkdir -p "$work/empty"
old_empty=$(instructions "$old" "$work/empty" "$work/old-empty.out")
new_empty=$(instructions "$new" "$work/empty" "$work/new-empty.out")
printf '%-50s %12s %12s %12s %12s %12s\n' file old new new-old qr-finder zxing
: >"$work/rows"
i=0
while IFS= read -r f; do
  [[ -n $f ]] || continue
  i=$((i + 1))
  rm -rf "$work/one" && mkdir "$work/one" && cp "$f" "$work/one/"
  o=$(instructions "$old" "$work/one" "$work/old.out") || continue
  n=$(instructions "$new" "$work/one" "$work/new-$i.out") || continue
  q=$(($(inclusive "$work/new-$i.out" 'decode_candidates') +
    $(inclusive "$work/new-$i.out" 'decode_rendered')))
  z=$(inclusive "$work/new-$i.out" 'ZXing::ReadBarcode')
  rm -f "$work/new-$i.out"
  o=$((o - old_empty)) n=$((n - new_empty))
  echo "$o $n $((n - o)) $q $z" >>"$work/rows"
  printf '%-50s %12d %12d %12d %12d %12d\n' "$(basename "$f" | cut -c1-50)" "$o" "$n" $((n - o)) "$q" "$z"
done <"$list"
count=$(wc -l <"$work/rows")
((count > 0)) || { echo "no file both builds read"; exit 1; }
median() { cut -d' ' -f"$1" "$work/rows" | sort -n | awk '{v[NR] = $1} END {
  print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
awk -v n="$count" -v o="$(median 1)" -v w="$(median 2)" -v d="$(median 3)" -v q="$(median 4)" \
  -v z="$(median 5)" 'BEGIN {
  printf "\n%d files both builds read, one thread, instructions per file at the median:\n", n
  printf "  old %.2f M   new %.2f M   new - old %.2f M (%+.1f%%)\n", o / 1e6, w / 1e6, d / 1e6, 100 * d / o
  printf "  finding the QR code (new) %.2f M, of which zxing-cpp %.2f M\n", q / 1e6, z / 1e6
}'
