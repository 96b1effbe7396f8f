#!/usr/bin/env bash
# Builds the MuPDF that the Linux programs link: Debian's source package with
# the patches of patches/mupdf/ (see patches/mupdf/README.md), static
# libraries only (no tools, no viewer), third-party libraries from the system
# as Debian's package does. Called by CMake when it configures; a build is
# kept under FAPIAO_MUPDF_CACHE (default ~/.cache/fapiao-mupdf), one folder per
# configuration, so that only a change of the patches builds again.
# Prints the prefix (include/, lib/) on its last line; progress goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
# shellcheck source=scripts/mupdf-source.sh
source scripts/mupdf-source.sh

cache=${FAPIAO_MUPDF_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/fapiao-mupdf}
key=$(mupdf_key)
prefix=$cache/$key
if [[ -e $prefix/done ]]; then
  echo "$prefix"
  exit 0
fi

jobs=${FAPIAO_MUPDF_JOBS:-2}
started=$SECONDS
echo "build-mupdf: building MuPDF from Debian's source package with ${#mupdf_patches[@]} patches" \
  "into $prefix ($jobs jobs)" >&2
dsc=$(mupdf_fetch "$cache/src")
work=$cache/work-$key
mupdf_prepare "$dsc" "$work"

cc=${CC:-cc}
command -v ccache >/dev/null && cc="ccache $cc"
log=$work/build.log
(cd "$work" && nice -n 10 make -j "$jobs" build=release OS=Linux CC="$cc" \
  USE_SYSTEM_LIBS=yes USE_SYSTEM_MUJS=yes USE_SYSTEM_LCMS2=yes \
  HAVE_GLUT=no HAVE_X11=no HAVE_CURL=no \
  XCFLAGS="-g -O2 -fPIC $mupdf_xcflags" libs >"$log" 2>&1) ||
  { tail -30 "$log" >&2; echo "build-mupdf: failed, see $log" >&2; exit 1; }

rm -rf "$prefix" && mkdir -p "$prefix/lib" "$prefix/include"
cp "$work/build/release/libmupdf.a" "$work/build/release/libmupdf-third.a" "$prefix/lib/"
cp -r "$work/include/mupdf" "$prefix/include/"
mkdir -p "$prefix/lib/pkgconfig"
# Debian's own mupdf.pc lists its dependencies only for static linking and
# leaves harfbuzz out; this one names what the patched libraries need.
cat >"$prefix/lib/pkgconfig/mupdf.pc" <<PC
Name: mupdf
Description: MuPDF from Debian's source package with fapiao's patches
Version: $(dpkg-parsechangelog -l "$work/debian/changelog" -S Version 2>/dev/null || echo 1.21.1)
Requires.private: freetype2 harfbuzz libopenjp2 libjpeg gumbo
Libs: $prefix/lib/libmupdf.a
Libs.private: $prefix/lib/libmupdf-third.a -ljbig2dec -lz -lm
Cflags: -I$prefix/include
PC
echo "$((SECONDS - started)) s with $jobs jobs" >"$prefix/build-time"
rm -rf "$work"
touch "$prefix/done"
echo "build-mupdf: done in $((SECONDS - started)) s" >&2
echo "$prefix"
