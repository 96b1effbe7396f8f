#!/usr/bin/env bash
# Benchmark (not a test): fapiao on one thread and on every core against the
# stock floor (Debian's own MuPDF, unpatched, alone, one thread, opening each
# file and interpreting page 1 into a device that does nothing) and against a
# pdfminer.six reading of page 1, over a folder of about 2,000 PDF invoices
# made of copies of the fixtures and, when present, of ../shared/corpus; the
# same against the floor on the real invoices of ../shared/corpus/real and on
# the generated ones apart; then fapiao's peak memory on mixed folders (half
# PDF, half OFD) of 2,000 and 10,000 files, the OFD and digital invoices
# timed on their own, and the time a clean build of the patched MuPDF takes
# on two cores (as in CI). With BASE=FAPIAO (a build without the QR finder,
# such as the commit before it): the QR code's cost on classic PDFs, side by
# side with that build. Scans and photos (read by text recognition) are timed
# apart on one thread, per page.
#
#   bench/run.sh [TARGET_FILES]      (default 2000; REPEAT=3 rounds, MINER_REPEAT=2
#                                     of them with pdfminer; BIG=10000 files for memory;
#                                     BASE=path/to/fapiao, QR_COPIES=50, QR_ONLY=1;
#                                     CORES=N instead of every core; MUPDF_BUILD=0
#                                     skips the MuPDF build)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
target=${1:-2000}
big=${BIG:-10000}
repeat=${REPEAT:-3}
cores=${CORES:-$(nproc)}
out=$repo/build-release
work=$out/bench-work

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DFAPIAO_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" -j2 --target fapiao fapiao-inspect >/dev/null
# The floor links Debian's own MuPDF (libmupdf-dev), not the patched one the
# programs link (scripts/build-mupdf.sh).
stock() { env -u PKG_CONFIG_PATH pkg-config "$@"; }
cc -O2 -Wall -Wextra -Werror bench/floor.c $(stock --cflags mupdf) \
  $(stock --static --libs mupdf harfbuzz) -o "$out/bench-floor"

# Candidates: every PDF, OFD and XML of the fixtures and the shared corpus
# that fapiao reads to a report on its own (files made to stop the run are
# left out, as one of them would end the timed run). Fully digital invoices
# (a folder named "digital" in their path) are timed apart.
rm -rf "$work" && mkdir -p "$work/probe"
sources=(tests/fixtures)
[[ -d ../shared/corpus ]] && sources+=(../shared/corpus)
find "${sources[@]}" -type f \( -iname '*.pdf' -o -iname '*.ofd' -o -iname '*.xml' -o \
  -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' -o -iname '*.tif' -o -iname '*.tiff' -o \
  -iname '*.bmp' \) | grep -v '/hostile/' | sort >"$work/candidates"
: >"$work/good-pdf"
: >"$work/good-real"
: >"$work/good-generated"
: >"$work/good-ofd"
: >"$work/good-digital"
: >"$work/good-scan"
while IFS= read -r f; do
  rm -rf "$work/probe" && mkdir "$work/probe" && cp "$f" "$work/probe/"
  if "$out/fapiao" -j 1 "$work/probe" </dev/null >/dev/null 2>&1; then
    case "${f,,}" in
      *.jpg | *.jpeg | *.png | *.tif | *.tiff | *.bmp)
        # A picture of no invoice is read too (and gets no row).
        echo "$f" >>"$work/good-scan"
        ;;
      *.pdf)
        shown=$("$out/fapiao-inspect" "$f" 2>/dev/null || true)
        if grep -q '"OcrFields"' <<<"$shown"; then
          echo "$f" >>"$work/good-scan"  # a page that is only a picture
        elif grep -q '^读取器：digital_pdf' <<<"$shown"; then
          echo "$f" >>"$work/good-digital"
        else
          echo "$f" >>"$work/good-pdf"
          case $f in
            */corpus/real/*) echo "$f" >>"$work/good-real" ;;
            *) echo "$f" >>"$work/good-generated" ;;
          esac
        fi
        ;;
      *) echo "$f" >>"$work/good-ofd" ;;
    esac
  fi
done <"$work/candidates"
npdf=$(wc -l <"$work/good-pdf")
nofd=$(wc -l <"$work/good-ofd")
ndig=$(wc -l <"$work/good-digital")
nscan=$(wc -l <"$work/good-scan")
echo "readable without a stop: $npdf PDF, $nofd OFD, $ndig digital and $nscan scanned files of" \
  "$(wc -l <"$work/candidates")"
((npdf > 0)) || { echo "no PDF files to time"; exit 1; }

# fill DIR LIST COUNT: COUNT files linked from LIST round-robin into
# sub-folders of 100 files each; writes DIR.list with their paths.
fill() {
  local dir=$1 list=$2 count=$3 i=0
  mapfile -t files <"$list"
  mkdir -p "$dir"
  : >"$dir.list"
  while ((i < count)); do
    local sub src dst
    sub=$(printf '%s/c%03d' "$dir" $((i / 100)))
    mkdir -p "$sub"
    src=${files[i % ${#files[@]}]}
    dst="$sub/$(printf '%05d' "$i")_$(basename "$src")"
    ln "$src" "$dst" 2>/dev/null || cp "$src" "$dst"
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

# fapiao_round KEY DIR JOBS: one timed run; keeps the best time of KEY.
declare -A secs rss
fapiao_round() {
  local s m
  read -r s m <<<"$(timed "$out/fapiao" -j "$3" "$2")"
  [[ -n $s ]] || exit 1
  find "$2" -maxdepth 1 -name 'PDF发票信息-*.xls' -delete
  if faster "$s" "${secs[$1]:-}"; then secs[$1]=$s rss[$1]=$m; fi
}

# QR_ONLY=1 (with BASE): only the QR code's cost below.
if [[ -z ${QR_ONLY:-} ]]; then
  fill "$work/pdf" "$work/good-pdf" "$target"
  # The real invoices and the generated ones, each on its own.
  sets=()
  for set in real generated; do
    if [[ -s $work/good-$set ]]; then
      fill "$work/pdf-$set" "$work/good-$set" "$target"
      sets+=("$set")
    fi
  done
  # Mixed folders for memory: PDF and OFD files taking turns (PDF alone when
  # no OFD file reads).
  awk 'NR==FNR{p[np++]=$0; next} {o[no++]=$0}
       END{n = np > no ? np : no; for (i = 0; i < n; i++) {print p[i % np]; if (no) print o[i % no]}}' \
    "$work/good-pdf" "$work/good-ofd" >"$work/good-mixed"
  fill "$work/mixed$target" "$work/good-mixed" "$target"
  fill "$work/mixed$big" "$work/good-mixed" "$big"
  cat $(cat "$work/pdf.list") >/dev/null  # warm the page cache
  for set in "${sets[@]}"; do cat $(cat "$work/pdf-$set.list") >/dev/null; done

  # A shared machine's speed drifts during a run, so the programs take turns
  # round after round and each keeps its best round. The floor and pdfminer
  # time themselves inside their process (3rd field of their output).
  miner_rounds=${MINER_REPEAT:-2}
  floor="" miner=""
  declare -A set_floor
  for ((round = 0; round < repeat; round++)); do
    fapiao_round one "$work/pdf" 1
    fapiao_round all "$work/pdf" "$cores"
    t=$("$out/bench-floor" "$work/pdf.list" | awk '{print $3}')
    if faster "$t" "$floor"; then floor=$t; fi
    for set in "${sets[@]}"; do
      fapiao_round "one-$set" "$work/pdf-$set" 1
      fapiao_round "two-$set" "$work/pdf-$set" 2
      fapiao_round "all-$set" "$work/pdf-$set" "$cores"
      t=$("$out/bench-floor" "$work/pdf-$set.list" | awk '{print $3}')
      if faster "$t" "${set_floor[$set]:-}"; then set_floor[$set]=$t; fi
    done
    if ((round < miner_rounds)); then
      t=$(/usr/bin/python3 bench/pdfminer_page1.py "$work/pdf.list" | awk '{print $3}')
      if faster "$t" "$miner"; then miner=$t; fi
    fi
    fapiao_round mixed "$work/mixed$target" "$cores"
    fapiao_round mixed1 "$work/mixed$target" 1
    fapiao_round big "$work/mixed$big" "$cores"
  done

  awk -v n="$target" -v a1="${secs[one]}" -v a2="${secs[all]}" -v b="$floor" -v c="$miner" \
    -v cores="$cores" 'BEGIN{
    printf "\n%d PDF files, per file (best of the rounds; fapiao includes walk, report, start-up):\n", n
    printf "  (a1) fapiao, 1 thread          %6.2f ms\n", 1000*a1/n
    printf "  (a2) fapiao, %d threads         %6.2f ms\n", cores, 1000*a2/n
    printf "  (b)  floor (MuPDF, 1 thread)   %6.2f ms\n", 1000*b/n
    printf "  (c)  pdfminer.six              %6.2f ms\n", 1000*c/n
    printf "  a1/b = %.2f   a2/b = %.2f\n", a1/b, a2/b
    printf "  c/a1 = %.2f (target >= 6)      c/a2 = %.2f (target >= 10)\n", c/a1, c/a2
  }'
  for set in "${sets[@]}"; do
    awk -v n="$target" -v set="$set" -v a1="${secs[one-$set]}" -v a2="${secs[two-$set]}" \
      -v a="${secs[all-$set]}" -v b="${set_floor[$set]}" -v cores="$cores" 'BEGIN{
      printf "\n%d %s PDF files against the stock floor, per file (best of the rounds):\n", n, set
      printf "  fapiao, 1 thread     %6.2f ms  %.2f x the floor (target <= 0.85)\n", 1000*a1/n, a1/b
      printf "  fapiao, 2 threads    %6.2f ms  %.2f x the floor (target <= 0.5)\n", 1000*a2/n, a2/b
      printf "  fapiao, %d threads   %6.2f ms  %.2f x the floor\n", cores, 1000*a/n, a/b
      printf "  stock floor          %6.2f ms\n", 1000*b/n
    }'
  done
  awk -v n="$target" -v N="$big" -v m="${rss[mixed]}" -v m1="${rss[mixed1]}" -v M="${rss[big]}" \
    -v s="${secs[mixed]}" -v S="${secs[big]}" -v cores="$cores" 'BEGIN{
    printf "\nmixed folders (half PDF, half OFD), %d threads:\n", cores
    printf "  %6d files: %7.2f s  peak RSS %6.1f MB (1 thread: %.1f MB)\n", n, s, m/1024, m1/1024
    printf "  %6d files: %7.2f s  peak RSS %6.1f MB (target < 100 MB)\n", N, S, M/1024
    printf "  growth %.2f KB per file from %d to %d files (target <= 5)\n", (M-m)/(N-n), n, N
    printf "  time per file at %d vs %d files: %.2f x\n", N, n, (S/N)/(s/n)
  }'

  # own LIST NAME: the files of LIST timed on their own, on all cores.
  own() {
    local list=$1 name=$2 count dir=$work/$2
    count=$(($(wc -l <"$list") * (target / (npdf + nofd + 1) + 1)))
    fill "$dir" "$list" "$count"
    for ((round = 0; round < repeat; round++)); do fapiao_round "$name" "$dir" "$cores"; done
    awk -v n="$count" -v s="${secs[$name]}" -v m="${rss[$name]}" -v name="$name" -v c="$cores" \
      'BEGIN{printf "\n%s on its own (%d threads): %d files, %.2f s, %.2f ms/file, peak RSS %.1f MB\n",
             name, c, n, s, 1000*s/n, m/1024}'
  }
  ((nofd > 0)) && own "$work/good-ofd" OFD
  ((ndig > 0)) && own "$work/good-digital" digital
  # Scans: every scanned file once, on one thread (about a second each: the
  # text recogniser dominates), best of the rounds.
  if ((nscan > 0)); then
    fill "$work/scan" "$work/good-scan" "$nscan"
    for ((round = 0; round < repeat; round++)); do fapiao_round scan "$work/scan" 1; done
    awk -v n="$nscan" -v s="${secs[scan]}" -v m="${rss[scan]}" \
      'BEGIN{fmt = "\nscans and photos, 1 thread: %d files, %.2f s, %.0f ms per page (target <= 1000), peak RSS %.1f MB\n"
             printf fmt, n, s, 1000*s/n, m/1024}'
  fi

  # The patched MuPDF built from scratch as CI builds it: two jobs, no
  # compiler cache, the source package copied from the local cache (CI
  # downloads it).
  if [[ ${MUPDF_BUILD:-1} != 0 ]]; then
    mupdf_cache=${FAPIAO_MUPDF_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/fapiao-mupdf}
    rm -rf "$work/mupdf-ci" && mkdir -p "$work/mupdf-ci"
    [[ -d $mupdf_cache/src ]] && cp -r "$mupdf_cache/src" "$work/mupdf-ci/"
    started=$SECONDS
    CCACHE_DISABLE=1 FAPIAO_MUPDF_CACHE=$work/mupdf-ci FAPIAO_MUPDF_JOBS=2 \
      bash scripts/build-mupdf.sh >/dev/null 2>"$work/mupdf-ci.log" ||
      { tail "$work/mupdf-ci.log"; exit 1; }
    echo
    echo "MuPDF from source, clean, 2 jobs (what CI adds): $((SECONDS - started)) s (target <= 600 s)"
    rm -rf "$work/mupdf-ci"
  fi
fi

# ---- the QR code's cost, against BASE (a build without the QR finder) ----
# Each distinct classic PDF that both builds read without a stop, QR_COPIES
# copies in a folder of its own, timed with both builds in turns, best round
# each; the same run on an empty folder (start-up, template, report) is taken
# off, so a file's figure is what reading it costs. Per file at the median of
# the files, and the median of the files' differences. Then the whole folder
# of those files on one thread and on every core, both builds.
[[ -n ${BASE:-} ]] || exit 0
base=$(realpath "$BASE")
copies=${QR_COPIES:-50}
qr=$work/qr
rm -rf "$qr" && mkdir -p "$qr/probe" "$qr/empty"
: >"$qr/classic"
while IFS= read -r f; do
  "$out/fapiao-inspect" "$f" 2>/dev/null | grep -q '^读取器：classic_pdf' || continue
  rm -rf "$qr/probe" && mkdir "$qr/probe" && cp "$f" "$qr/probe/"
  "$base" -y -j 1 "$qr/probe" </dev/null >/dev/null 2>&1 && echo "$f" >>"$qr/classic"
done <"$work/good-pdf"
mapfile -t classic <"$qr/classic"
echo
echo "the QR code's cost: ${#classic[@]} classic PDFs both builds read, $copies copies each"
((${#classic[@]} > 0)) || exit 0
for ((i = 0; i < ${#classic[@]}; i++)); do
  mkdir -p "$qr/f$i"
  for ((k = 0; k < copies; k++)); do
    ln "${classic[i]}" "$qr/f$i/$k.pdf" 2>/dev/null || cp "${classic[i]}" "$qr/f$i/$k.pdf"
  done
done
fill "$qr/all" "$qr/classic" "$target"
cat "${classic[@]}" >/dev/null

# stopwatch BIN DIR JOBS: seconds of one run (microseconds kept).
stopwatch() {
  local start=$EPOCHREALTIME
  "$1" -y -j "$3" "$2" </dev/null >/dev/null 2>&1 || { echo "failed: $1 on $2" >&2; exit 1; }
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN{printf "%.6f", b - a}'
  find "$2" -maxdepth 1 -name 'PDF发票信息-*' -delete
}
declare -A best
keep() { if faster "$2" "${best[$1]:-}"; then best[$1]=$2; fi; }
for ((round = 0; round < repeat; round++)); do
  for side in base new; do
    bin=$base
    [[ $side == new ]] && bin=$out/fapiao
    keep "$side-empty" "$(stopwatch "$bin" "$qr/empty" 1)"
    for ((i = 0; i < ${#classic[@]}; i++)); do keep "$side-$i" "$(stopwatch "$bin" "$qr/f$i" 1)"; done
    keep "$side-all1" "$(stopwatch "$bin" "$qr/all" 1)"
    keep "$side-all" "$(stopwatch "$bin" "$qr/all" "$cores")"
  done
done
: >"$qr/per-file"
for ((i = 0; i < ${#classic[@]}; i++)); do
  awk -v b="${best[base-$i]}" -v be="${best[base-empty]}" -v n="${best[new-$i]}"     -v ne="${best[new-empty]}" -v k="$copies"     'BEGIN{o = 1000 * (b - be) / k; w = 1000 * (n - ne) / k; printf "%.4f %.4f %.4f\n", o, w, w - o}'     >>"$qr/per-file"
done
median() { cut -d' ' -f"$1" "$qr/per-file" | sort -g | awk '{v[NR] = $1} END {
  printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
awk -v o="$(median 1)" -v w="$(median 2)" -v d="$(median 3)" -v n="$target" -v c="$cores"   -v b1="${best[base-all1]}" -v n1="${best[new-all1]}" -v b2="${best[base-all]}"   -v n2="${best[new-all]}" 'BEGIN{
  printf "  per file at the median, 1 thread: without the QR finder %.3f ms, with it %.3f ms\n", o, w
  printf "  the QR code'"'"'s cost, median of the files'"'"' differences: %.3f ms (target <= 0.5)\n", d
  printf "  %d of them, 1 thread: %.2f ms/file without, %.2f ms/file with (%.3f x)\n",
    n, 1000 * b1 / n, 1000 * n1 / n, n1 / b1
  printf "  %d of them, %d threads: %.2f ms/file without, %.2f ms/file with (%.3f x; not worse: <= 1)\n",
    n, c, 1000 * b2 / n, 1000 * n2 / n, n2 / b2
}'
exit 0
