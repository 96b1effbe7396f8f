#!/usr/bin/env bash
# Benchmark (not a test): fapiao against the floor (MuPDF alone opening each
# file and interpreting page 1 into its bounding-box device) and against a
# pdfminer.six reading of page 1, over a folder of about 2,000 invoices made
# of copies of the fixtures and, when present, of ../shared/corpus.
#
#   bench/run.sh [TARGET_FILES]      (default 2000; REPEAT=3 rounds, MINER_REPEAT=2
#                                     of them with pdfminer)
#
# Prints per-file times, the ratios a/b and c/a, fapiao's peak RSS, and how
# its time and memory grow from 500 to TARGET_FILES files. The PDF folders hold
# classic invoices (and other PDFs) only; fully digital PDFs and OFD files are
# timed on their own.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
target=${1:-2000}
repeat=${REPEAT:-3}
out=$repo/build-release
work=$out/bench-work

cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DFAPIAO_TESTS=OFF >/dev/null
cmake --build "$out" -j2 --target fapiao fapiao-inspect >/dev/null
cc -O2 -Wall -Wextra -Werror bench/floor.c $(pkg-config --cflags mupdf) \
  $(pkg-config --static --libs mupdf harfbuzz) -o "$out/bench-floor"

# Candidates: every PDF and OFD of the fixtures and the shared corpus that
# fapiao reads to a report on its own (files made to stop the run are left
# out, as one of them would end the timed run).
rm -rf "$work" && mkdir -p "$work/probe"
sources=(tests/fixtures)
[[ -d ../shared/corpus ]] && sources+=(../shared/corpus)
find "${sources[@]}" -type f \( -iname '*.pdf' -o -iname '*.ofd' \) | sort >"$work/candidates"
: >"$work/good-pdf"
: >"$work/good-ofd"
: >"$work/good-digital"
while IFS= read -r f; do
  rm -rf "$work/probe" && mkdir "$work/probe" && cp "$f" "$work/probe/"
  if "$out/fapiao" "$work/probe" </dev/null >/dev/null 2>&1; then
    case "${f,,}" in
      *.pdf)
        if "$out/fapiao-inspect" "$f" 2>/dev/null | grep -q '^读取器：digital_pdf'; then
          echo "$f" >>"$work/good-digital"
        else
          echo "$f" >>"$work/good-pdf"
        fi
        ;;
      *) echo "$f" >>"$work/good-ofd" ;;
    esac
  fi
done <"$work/candidates"
npdf=$(wc -l <"$work/good-pdf")
nofd=$(wc -l <"$work/good-ofd")
ndigital=$(wc -l <"$work/good-digital")
echo "readable without a stop: $npdf PDF, $ndigital fully digital PDF and $nofd OFD files" \
  "of $(wc -l <"$work/candidates")"
((npdf > 0)) || { echo "no PDF files to time"; exit 1; }

# fill DIR LIST COUNT: COUNT files copied from LIST round-robin into
# sub-folders of 100 files each; writes DIR.list with the copies' paths.
fill() {
  local dir=$1 list=$2 count=$3 i=0
  mapfile -t files <"$list"
  mkdir -p "$dir"
  : >"$dir.list"
  while ((i < count)); do
    local sub
    sub=$(printf '%s/c%03d' "$dir" $((i / 100)))
    mkdir -p "$sub"
    local src=${files[i % ${#files[@]}]}
    local dst
    dst="$sub/$(printf '%05d' "$i")_$(basename "$src")"
    cp "$src" "$dst"
    echo "$dst" >>"$dir.list"
    i=$((i + 1))
  done
}

# timed CMD...: runs CMD once; prints "seconds peak_rss_kb".
timed() {
  if ! /usr/bin/time -o "$work/time.out" -f '%e %M' "$@" </dev/null >/dev/null 2>&1; then
    echo "failed: $*" >&2
    exit 1
  fi
  tail -1 "$work/time.out"
}

# faster A B: true when the number A is below B (or B is empty).
faster() { [[ -z $2 ]] || awk -v a="$1" -v b="$2" 'BEGIN{exit !(a<b)}'; }

sizes=(500 1000 "$target")
for n in "${sizes[@]}"; do fill "$work/pdf$n" "$work/good-pdf" "$n"; done
cat $(cat "$work/pdf$target.list") >/dev/null  # warm the page cache

# A shared machine's speed drifts during a run, so the programs take turns
# round after round and each keeps its best round. The floor and pdfminer
# time themselves inside their process (3rd field of their output).
miner_rounds=${MINER_REPEAT:-2}
declare -A secs rss
floor="" miner=""
for ((round = 0; round < repeat; round++)); do
  for n in "${sizes[@]}"; do
    read -r s m <<<"$(timed "$out/fapiao" "$work/pdf$n")"
    [[ -n $s ]] || exit 1
    find "$work/pdf$n" -maxdepth 1 -name 'PDF发票信息-*.xls' -delete
    if faster "$s" "${secs[$n]:-}"; then secs[$n]=$s rss[$n]=$m; fi
  done
  t=$("$out/bench-floor" "$work/pdf$target.list" | awk '{print $3}')
  if faster "$t" "$floor"; then floor=$t; fi
  if ((round < miner_rounds)); then
    t=$(/usr/bin/python3 bench/pdfminer_page1.py "$work/pdf$target.list" | awk '{print $3}')
    if faster "$t" "$miner"; then miner=$t; fi
  fi
done

echo
echo "fapiao over PDF folders (best of $repeat; time includes walk, report and start-up):"
for n in "${sizes[@]}"; do
  awk -v n="$n" -v s="${secs[$n]}" -v m="${rss[$n]}" \
    'BEGIN{printf "  %5d files: %7.2f s  %6.2f ms/file  peak RSS %6.1f MB\n", n, s, 1000*s/n, m/1024}'
done

a=${secs[$target]}
awk -v n="$target" -v a="$a" -v b="$floor" -v c="$miner" -v m="${rss[$target]}" \
  -v m5="${rss[500]}" -v a5="${secs[500]}" 'BEGIN{
  printf "\n%d PDF files, per file:\n", n
  printf "  (a) fapiao              %6.2f ms\n", 1000*a/n
  printf "  (b) floor (MuPDF bbox)  %6.2f ms\n", 1000*b/n
  printf "  (c) pdfminer.six        %6.2f ms\n", 1000*c/n
  printf "  a/b = %.2f (target <= 1.5)   c/a = %.2f (target >= 6)\n", a/b, c/a
  printf "  peak RSS %.1f MB at %d files, %.1f MB at 500 (+%.1f MB; targets < 200 MB, <= +20 MB)\n",
         m/1024, n, m5/1024, (m-m5)/1024
  printf "  time per file at %d vs 500 files: %.2f x\n", n, (a/n)/(a5/500)
}'

# on_its_own LABEL LIST: a folder filled from LIST in proportion, timed alone.
on_its_own() {
  local label=$1 list=$2 count dir
  count=$(wc -l <"$list")
  ((count > 0)) || return 0
  local n=$((count * (target / (npdf + count) + 1)))
  dir="$work/$(basename "$list")"
  fill "$dir" "$list" "$n"
  local osecs="" orss="" round s m
  for ((round = 0; round < repeat; round++)); do
    read -r s m <<<"$(timed "$out/fapiao" "$dir")"
    [[ -n $s ]] || exit 1
    find "$dir" -maxdepth 1 -name 'PDF发票信息-*.xls' -delete
    if faster "$s" "$osecs"; then osecs=$s orss=$m; fi
  done
  awk -v l="$label" -v n="$n" -v s="$osecs" -v m="$orss" 'BEGIN{
    printf "\n%s on its own: %d files, %.2f s, %.2f ms/file, peak RSS %.1f MB\n", l, n, s, 1000*s/n, m/1024}'
}
on_its_own "Fully digital PDF" "$work/good-digital"
on_its_own "OFD" "$work/good-ofd"
