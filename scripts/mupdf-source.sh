# Sourced by scripts/build-mupdf.sh (Linux) and scripts/build-windows.sh: both
# programs link the same MuPDF, Debian's source package with the patches of
# patches/mupdf/ applied, configured alike. The caller sets `root` (the
# repository) before sourcing.

shopt -s nullglob
mupdf_patches=("$root"/patches/mupdf/*.patch)
shopt -u nullglob

# Only PDF is opened, and without JavaScript: the other document formats are
# left out (their files compile to nearly nothing). Colour management is off
# as in Debian's package; the fonts are those Debian's package embeds, less
# the Noto and SIL fallbacks that PDF reading never asks for.
mupdf_xcflags="-DFZ_ENABLE_ICC=0 -DFZ_ENABLE_XPS=0 -DFZ_ENABLE_SVG=0 -DFZ_ENABLE_CBZ=0"
mupdf_xcflags+=" -DFZ_ENABLE_IMG=0 -DFZ_ENABLE_HTML=0 -DFZ_ENABLE_EPUB=0 -DFZ_ENABLE_JS=0"
mupdf_xcflags+=" -DTOFU_NOTO -DTOFU_SIL"

# mupdf_key: names one configuration (this file, the patches): a change to
# either gives a new build instead of reusing a stale one.
mupdf_key() {
  cat "$root/scripts/mupdf-source.sh" "$root/scripts/build-mupdf.sh" "${mupdf_patches[@]}" | sha256sum | cut -c1-12
}

# mupdf_fetch SRC: downloads Debian's source package of mupdf into SRC once
# (the release's own version is the fallback when a security update's source
# is not on the mirror) and prints its .dsc file.
mupdf_fetch() {
  local src=$1 dsc
  mkdir -p "$src"
  dsc=$(find "$src" -maxdepth 1 -name 'mupdf_*.dsc' | sort | tail -n 1)
  if [[ -z $dsc ]]; then
    (cd "$src" && { apt-get source -qq --download-only mupdf >/dev/null 2>&1 ||
      apt-get source -qq --download-only mupdf/bookworm >/dev/null; })
    dsc=$(find "$src" -maxdepth 1 -name 'mupdf_*.dsc' | sort | tail -n 1)
  fi
  [[ -n $dsc ]] || { echo "mupdf: no source package of mupdf" >&2; return 1; }
  echo "$dsc"
}

# mupdf_prepare DSC DIR: unpacks a fresh copy of the source package into DIR
# (Debian's own patches applied), applies ours, embeds the fonts as Debian's
# package does (base 14 from URW converted by AFDKO's tx, CJK from Droid and
# Noto) and generates the CMap tables.
mupdf_prepare() {
  local dsc=$1 dir=$2 p
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >/dev/null
  # dpkg-source leaves a copy of the upstream tarball beside DIR.
  [[ $(dirname "$dir") -ef $(dirname "$dsc") ]] || rm -f "$(dirname "$dir")"/mupdf_*.orig.tar.*
  for p in "${mupdf_patches[@]}"; do
    patch -d "$dir" -p1 --quiet --no-backup-if-mismatch <"$p" ||
      { echo "mupdf: $p does not apply" >&2; return 1; }
  done
  (cd "$dir" &&
    ln -sf /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf resources/fonts/droid/ &&
    ln -sf /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf resources/fonts/droid/ 2>/dev/null
    ln -sf /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc \
      resources/fonts/han/SourceHanSerif-Regular.ttc &&
    rm -rf resources/fonts/urw/input && mkdir -p resources/fonts/urw/input && cd resources/fonts/urw &&
    for f in /usr/share/fonts/type1/urw-base35/*; do ln -s "$f" input/; done &&
    mv input/D050000L.afm input/Dingbats.afm && mv input/D050000L.t1 input/Dingbats.t1 &&
    PATH=/usr/libexec/afdko:$PATH nice -n 10 bash tocff.sh >/dev/null 2>&1 &&
    mv D050000L.cff Dingbats.cff)
  (cd "$dir" && mkdir -p source/pdf/cmaps && nice -n 10 sh scripts/runcmapdump.sh >/dev/null)
}
