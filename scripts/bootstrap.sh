#!/usr/bin/env bash
# Installs every build, test and fixture dependency from Debian's archive
# when it is missing. Safe to run again; needs root (or sudo) only when
# something must be installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  # PDF layer: MuPDF, built from Debian's source package with the patches of
  # patches/mupdf/ (scripts/build-mupdf.sh), and what it links against; the
  # tools and fonts its build uses; Debian's own libmupdf-dev for the
  # benchmark's stock floor
  libmupdf-dev libmujs-dev libgumbo-dev libopenjp2-7-dev libjbig2dec0-dev
  libharfbuzz-dev libfreetype-dev libjpeg-dev zlib1g-dev
  dpkg-dev patch make afdko-bin fonts-urw-base35 fonts-droid-fallback fonts-noto-cjk
  # regular expressions, OFD container and XML
  libpcre2-dev libzip-dev libpugixml-dev
  # QR codes
  libzxing-dev
  # scans and photos: the text recogniser and its simplified Chinese model
  libtesseract-dev libleptonica-dev tesseract-ocr-chi-sim
  # the .xlsx report
  libxlsxwriter-dev
  # independent readers and writers used by tests and fixture scripts
  python3 python3-xlrd python3-xlwt python3-openpyxl python3-olefile python3-reportlab python3-pdfminer python3-qrcode python3-fonttools
  python3-pil poppler-utils
  fonts-wqy-zenhei poppler-data zip
  # Unicode's character data: the radical folding table is checked against it
  unicode-data
)

SUDO=""
[[ $(id -u) -ne 0 ]] && SUDO="sudo"

# MuPDF's source package comes through apt-get source, which needs the
# archive's source lists.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "bootstrap: adding Debian's source lists"
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee /etc/apt/sources.list.d/deb-src.sources >/dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
