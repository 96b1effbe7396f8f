#!/usr/bin/env bash
# Cross-builds fapiao.exe and fapiao-inspect.exe for 64-bit Windows on Debian 12:
# static programs that need only Windows' own DLLs, in build-windows/ with res/
# beside them, and build-windows/fapiao-windows-x64.zip for the user.
#
# Debian ships for MinGW only the compiler and zlib; every other library is
# built here from Debian's source packages (apt-get source) into a prefix that
# is kept between runs (FAPIAO_WINDOWS_DEPS, default ~/.cache/fapiao-windows).
# Options: --deps-only (stop after the libraries), --tests (also build the test
# programs, for scripts/test-windows.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
with_tests=OFF
deps_only=0
for arg in "$@"; do
  case $arg in
    --tests) with_tests=ON ;;
    --deps-only) deps_only=1 ;;
    *) echo "build-windows: unknown option $arg" >&2; exit 2 ;;
  esac
done

host=x86_64-w64-mingw32
# shellcheck source=scripts/mupdf-source.sh
source scripts/mupdf-source.sh
mupdf_key=$(mupdf_key)
cache=${FAPIAO_WINDOWS_DEPS:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/fapiao-windows}
prefix=$cache/prefix
src=$cache/src
jobs=${FAPIAO_JOBS:-$(nproc)}  # a shared machine: FAPIAO_JOBS=2
mkdir -p "$prefix"/{lib/pkgconfig,include,stamps} "$src"

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

# ---- Debian packages: the cross compiler, build tools, the fonts MuPDF embeds ----
packages=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
  cmake ninja-build meson pkg-config dpkg-dev autoconf automake libtool make xz-utils zip
  ccache curl fonts-droid-fallback fonts-noto-cjk fonts-urw-base35 afdko-bin libgumbo-dev
  tesseract-ocr-chi-sim
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# apt-get source needs the archive's source lists.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "build-windows: adding Debian's source lists"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -qq
fi
if ((${#missing[@]})); then
  echo "build-windows: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
fi

export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig:/usr/$host/lib/pkgconfig
export PKG_CONFIG_PATH=
toolchain=$root/cmake/mingw-w64.cmake
export FAPIAO_WINDOWS_PREFIX=$prefix

cat >"$cache/meson-cross.ini" <<EOF
[binaries]
c = '$host-gcc-posix'
cpp = '$host-g++-posix'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
pkgconfig = 'pkg-config'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

# fetch NAME: unpacks Debian's source package NAME into $src and prints its
# folder. The release's own version is the fallback when a security update's
# source is not on the mirror.
fetch() {
  local name=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
  if [[ -z $dir ]]; then
    (cd "$src" && { apt-get source -qq "$name" >/dev/null 2>&1 ||
      apt-get source -qq "$name/bookworm" >/dev/null; })
    dir=$(find "$src" -maxdepth 1 -type d -name "$name-[0-9]*" | head -n 1)
  fi
  [[ -n $dir ]] || { echo "build-windows: no source for $name" >&2; exit 1; }
  echo "$dir"
}

# step NAME FUNCTION: runs FUNCTION once; a stamp in the prefix remembers it.
step() {
  local name=$1 fn=$2
  [[ -e $prefix/stamps/$name ]] && return 0
  echo "build-windows: building $name"
  local started=$SECONDS
  "$fn"
  touch "$prefix/stamps/$name"
  echo "build-windows: $name took $((SECONDS - started)) s"
}

cmake_dep() {  # cmake_dep SOURCE_DIR [options...]
  local dir=$1
  shift
  nice -n 10 cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$dir/build-win.log"
  nice -n 10 cmake --build "$dir/build-win" -j "$jobs" >>"$dir/build-win.log"
  cmake --install "$dir/build-win" >>"$dir/build-win.log"
}

build_jpeg() {
  cmake_dep "$(fetch libjpeg-turbo)" -DWITH_SIMD=OFF -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_TURBOJPEG=OFF
}
build_openjpeg() {
  cmake_dep "$(fetch openjpeg2)" -DBUILD_CODEC=OFF -DBUILD_TESTING=OFF
}
build_jbig2dec() {
  local dir
  dir=$(fetch jbig2dec)
  # jbig2.h defines `inline` away for old compilers; MinGW's headers then
  # emit their inline functions in every object.
  # Its autogen.sh always runs configure, with the arguments it is given.
  (cd "$dir" && CFLAGS="-O2 -Dinline=inline" ./autogen.sh --build="$(gcc -dumpmachine)" \
    --host=$host --prefix="$prefix" --disable-shared --without-libpng >"$dir/build-win.log" 2>&1 &&
    nice -n 10 make -j "$jobs" >/dev/null && make install >/dev/null)
}
build_freetype() {
  cmake_dep "$(fetch freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}
build_harfbuzz() {
  local dir
  dir=$(fetch harfbuzz)
  rm -rf "$dir/build-win"
  nice -n 10 meson setup "$dir/build-win" "$dir" --cross-file "$cache/meson-cross.ini" \
    --prefix "$prefix" --libdir lib --buildtype release -Ddefault_library=static \
    -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dicu=disabled \
    -Dgraphite=disabled -Dchafa=disabled -Dtests=disabled -Ddocs=disabled \
    -Dintrospection=disabled -Dbenchmark=disabled >"$dir/build-win.log"
  nice -n 10 ninja -C "$dir/build-win" -j "$jobs" >>"$dir/build-win.log"
  ninja -C "$dir/build-win" install >>"$dir/build-win.log"
}
build_pcre2() {
  cmake_dep "$(fetch pcre2)" -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DPCRE2_SUPPORT_LIBBZ2=OFF -DPCRE2_SUPPORT_LIBZ=OFF
}
build_libzip() {
  cmake_dep "$(fetch libzip)" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}
build_pugixml() {
  cmake_dep "$(fetch pugixml)"
}
build_zxing() {
  # Bookworm's zxing-cpp (1.4.0) has no source left in the archive; Debian's
  # newer package (2.3.0-4) has, in the same pool folder of the mirror that
  # apt-get source uses, and src/platform/qr.cpp builds against both. The
  # tarball is checked against the sha256 that 2.3.0-4's .dsc lists.
  # QR codes are only read: no writers, examples, tests or wrappers.
  local version=2.3.0
  local sha256=2fac5e5dd48337d24f41cd23bfaacf619280c245fa40c6c31d31d213ac0e4380
  local name=zxing-cpp_$version.orig.tar.xz
  local tarball=$src/$name dir=$src/zxing-cpp-$version pool
  if [[ ! -d $dir ]]; then
    if [[ ! -f $tarball ]]; then
      pool=$(cd "$src" && apt-get source --print-uris -qq zxing-cpp 2>/dev/null |
        sed -n "s|^'\(.*\)/zxing-cpp_[^/]*'.*|\1|p" | head -n 1)
      [[ -n $pool ]] || { echo "build-windows: apt-get source knows no zxing-cpp" >&2; exit 1; }
      curl -fsS --retry 3 -o "$tarball.part" "$pool/$name" ||
        { echo "build-windows: cannot fetch $pool/$name" >&2; exit 1; }
      mv "$tarball.part" "$tarball"
    fi
    echo "$sha256  $tarball" | sha256sum -c --quiet - >/dev/null 2>&1 || {
      echo "build-windows: $tarball is not zxing-cpp $version's source (sha256 differs)" >&2
      rm -f "$tarball"
      exit 1
    }
    tar -xJf "$tarball" -C "$src"
  fi
  cmake_dep "$dir" -DCMAKE_CXX_STANDARD=20 -DZXING_READERS=ON -DZXING_WRITERS=OFF \
    -DZXING_EXAMPLES=OFF -DZXING_BLACKBOX_TESTS=OFF -DZXING_UNIT_TESTS=OFF \
    -DZXING_PYTHON_MODULE=OFF -DZXING_C_API=OFF -DZXING_DEPENDENCIES=LOCAL
}
build_leptonica() {
  # The text recogniser's image library. The programs hand it gray pixels
  # they decoded themselves: none of its own image formats are built.
  local no
  no=(-DCMAKE_DISABLE_FIND_PACKAGE_{ZLIB,PNG,GIF,JPEG,TIFF,PkgConfig}=ON)
  cmake_dep "$(fetch leptonlib)" -DSW_BUILD=OFF -DBUILD_PROG=OFF "${no[@]}"
}
build_tesseract() {
  # The recogniser without its network and archive readers and without
  # OpenMP (each reading thread recognises on itself alone), without the
  # training tools. The legacy engine stays: without it the page layout
  # analysis found no text on a whole page. Only the library is built: its
  # command-line program is not needed (and links libraries the prefix lacks).
  local dir lib
  dir=$(fetch tesseract)
  nice -n 10 cmake -S "$dir" -B "$dir/build-win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DSW_BUILD=OFF -DBUILD_TRAINING_TOOLS=OFF \
    -DBUILD_TESTS=OFF -DDISABLE_CURL=ON -DDISABLE_ARCHIVE=ON -DOPENMP_BUILD=OFF \
    -DGRAPHICS_DISABLED=ON -DENABLE_LTO=OFF -DINSTALL_CONFIGS=OFF \
    -DFAST_FLOAT=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON -DLeptonica_DIR="$prefix/lib/cmake/leptonica" \
    >"$dir/build-win.log"
  nice -n 10 cmake --build "$dir/build-win" -j "$jobs" --target libtesseract >>"$dir/build-win.log"
  lib=$(find "$dir/build-win" -maxdepth 1 -name 'libtesseract*.a' | head -n 1)
  cp "$lib" "$prefix/lib/libtesseract.a"
  mkdir -p "$prefix/include/tesseract"
  cp "$dir"/include/tesseract/*.h "$prefix/include/tesseract/"
  cp "$dir"/build-win/include/tesseract/*.h "$prefix/include/tesseract/" 2>/dev/null || true
  printf '%s\n' "prefix=$prefix" "Name: tesseract" \
    "Description: the text recogniser (static; no curl, archive or OpenMP)" "Version: 5.3.0" \
    "Requires: lept" "Libs: -L$prefix/lib -ltesseract -lws2_32" "Cflags: -I$prefix/include" \
    >"$prefix/lib/pkgconfig/tesseract.pc"
}
build_xlsxwriter() {
  # Its own copy of minizip, on the prefix's zlib (MinGW's).
  cmake_dep "$(fetch libxlsxwriter)" -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF \
    -DBUILD_EXAMPLES=OFF -DUSE_DTOA_LIBRARY=ON
}
build_googletest() {
  cmake_dep "$(fetch googletest)" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}
build_iconv() {
  # GLib's source carries win_iconv, a small iconv on Windows' code pages.
  local tarball
  (cd "$src" && ls glib2.0_*.orig.tar.xz >/dev/null 2>&1 ||
    apt-get source --download-only -qq glib2.0 >/dev/null 2>&1 ||
    apt-get source --download-only -qq glib2.0/bookworm >/dev/null)
  tarball=$(ls "$src"/glib2.0_*.orig.tar.xz | head -n 1)
  mkdir -p "$src/win_iconv"
  tar -xJf "$tarball" -C "$src/win_iconv" --strip-components=2 --wildcards '*/glib/win_iconv.c'
  cat >"$prefix/include/iconv.h" <<'EOF'
/* iconv on Windows' code pages (win_iconv). */
#pragma once
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
typedef void* iconv_t;
iconv_t iconv_open(const char* tocode, const char* fromcode);
int iconv_close(iconv_t cd);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
#ifdef __cplusplus
}
#endif
EOF
  (cd "$src/win_iconv" && $CC -O2 -c win_iconv.c -o win_iconv.o && $AR rcs "$prefix/lib/libiconv.a" \
    win_iconv.o)
}
build_gumbo_stub() {
  # MuPDF's HTML import needs an HTML5 parser; fapiao opens no HTML, so the
  # parser is a stub that returns an empty document.
  cp /usr/include/gumbo.h /usr/include/tag_enum.h "$prefix/include/"
  mkdir -p "$src/gumbo-stub"
  cat >"$src/gumbo-stub/gumbo.c" <<'EOF'
#include <gumbo.h>
#include <string.h>
const GumboOptions kGumboDefaultOptions;
static GumboNode document;
static GumboOutput output;
GumboOutput* gumbo_parse_with_options(const GumboOptions* options, const char* buffer,
                                      size_t length) {
  (void)options; (void)buffer; (void)length;
  memset(&document, 0, sizeof document);
  document.type = GUMBO_NODE_DOCUMENT;
  output.document = &document;
  output.root = &document;
  return &output;
}
void gumbo_destroy_output(const GumboOptions* options, GumboOutput* output) {
  (void)options; (void)output;
}
const char* gumbo_normalized_tagname(GumboTag tag) { (void)tag; return ""; }
EOF
  (cd "$src/gumbo-stub" && $CC -O2 -I"$prefix/include" -c gumbo.c -o gumbo.o &&
    $AR rcs "$prefix/lib/libgumbo.a" gumbo.o)
  cat >"$prefix/lib/pkgconfig/gumbo.pc" <<EOF
Name: gumbo
Description: empty HTML5 parser
Version: 0.10.1
Libs: -L$prefix/lib -lgumbo
Cflags: -I$prefix/include
EOF
}
build_mupdf() {
  # The same MuPDF as the Linux build (scripts/mupdf-source.sh): Debian's
  # source with the patches of patches/mupdf/, configured alike. MuPDF asks
  # pkg-config for the libraries' flags on Linux only: a cross build is given
  # them.
  local dir=$src/mupdf-patched-$mupdf_key dsc
  rm -rf "$src"/mupdf-patched-*
  dsc=$(mupdf_fetch "$src")
  mupdf_prepare "$dsc" "$dir"
  (cd "$dir" && nice -n 10 make -j "$jobs" OS=mingw64-cross build=release \
    CC=$CC CXX=$CXX LD=$host-ld AR=$AR USE_SYSTEM_LIBS=yes USE_SYSTEM_MUJS=yes \
    USE_SYSTEM_LCMS2=yes HAVE_OBJCOPY=yes HAVE_GLUT=no HAVE_X11=no HAVE_CURL=no \
    PKG_CONFIG=pkg-config SYS_MUJS_CFLAGS= SYS_MUJS_LIBS= \
    SYS_FREETYPE_CFLAGS="$(pkg-config --cflags freetype2)" \
    SYS_HARFBUZZ_CFLAGS="$(pkg-config --cflags harfbuzz)" \
    SYS_OPENJPEG_CFLAGS="$(pkg-config --cflags libopenjp2)" \
    SYS_LIBJPEG_CFLAGS="$(pkg-config --cflags libjpeg)" \
    OBJCOPY_CMD='@mkdir -p $(dir $@); x86_64-w64-mingw32-ld -r -b binary -o $@ $<' \
    XCFLAGS="-O2 $mupdf_xcflags -DOPJ_STATIC -I$prefix/include" \
    libs >"$dir/build-win.log" 2>&1) || { tail -30 "$dir/build-win.log"; exit 1; }
  local out=$dir/build/mingw64-cross/release
  cp "$out/libmupdf.a" "$out/libmupdf-third.a" "$prefix/lib/"
  rm -rf "$prefix/include/mupdf" && cp -r "$dir/include/mupdf" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/mupdf.pc" <<EOF
Name: mupdf
Description: Library for rendering PDF documents
Version: 1.21.1
Requires.private: freetype2 harfbuzz libopenjp2 libjpeg gumbo
Libs: -L$prefix/lib -lmupdf
Libs.private: -lmupdf-third -ljbig2dec -lz -lm
Cflags: -I$prefix/include
EOF
}

total=$SECONDS
step jpeg build_jpeg
step openjpeg build_openjpeg
step jbig2dec build_jbig2dec
step freetype build_freetype
step harfbuzz build_harfbuzz
step pcre2 build_pcre2
step libzip build_libzip
step pugixml build_pugixml
step zxing-2.3.0 build_zxing
step leptonica build_leptonica
step tesseract build_tesseract
step xlsxwriter build_xlsxwriter
step googletest build_googletest
step iconv build_iconv
step gumbo-stub build_gumbo_stub
step "mupdf-$mupdf_key" build_mupdf
echo "build-windows: libraries ready in $prefix ($((SECONDS - total)) s)"
((deps_only)) && exit 0

# ---- the programs ----
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DFAPIAO_WINDOWS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DFAPIAO_TESTS=$with_tests \
  "${launcher[@]}" >/dev/null
nice -n 10 cmake --build build-windows -j "$jobs"

# What the user unpacks: the two programs (symbols stripped) and res/.
stage=build-windows/fapiao-windows-x64
rm -rf "$stage" build-windows/fapiao-windows-x64.zip
mkdir -p "$stage"
$host-strip -o "$stage/fapiao.exe" build-windows/fapiao.exe
$host-strip -o "$stage/fapiao-inspect.exe" build-windows/fapiao-inspect.exe
cp -r res "$stage/res"
rm -f "$stage/res/make_template.py"
# The recogniser's simplified Chinese model (Apache-2.0), from Debian's
# tesseract-ocr-chi-sim, with its licence.
mkdir -p "$stage/res/tessdata"
cp /usr/share/tesseract-ocr/5/tessdata/chi_sim.traineddata "$stage/res/tessdata/"
cp /usr/share/doc/tesseract-ocr-chi-sim/copyright "$stage/res/tessdata/chi_sim.copyright"
cp LICENSE "$stage/"
(cd build-windows && zip -qr fapiao-windows-x64.zip fapiao-windows-x64)
echo "build-windows: build-windows/fapiao.exe, build-windows/fapiao-inspect.exe," \
  "build-windows/fapiao-windows-x64.zip"
