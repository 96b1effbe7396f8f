#!/usr/bin/env bash
# Maintainer tool, not run in CI: opens a report in LibreOffice Calc in a
# virtual X display and saves a screenshot of the window, so that a change
# to row heights, column widths or fonts can be looked at as a clerk sees it.
#
# Needs Debian's xvfb, libreoffice-calc (not -nogui) and imagemagick (for `import`) and
# xdotool (to turn to another sheet); a CJK
# font (fonts-noto-cjk) makes the Chinese text readable. None of them is
# installed by scripts/bootstrap.sh.
#
#   bash tools/screenshot_report.sh REPORT.xls OUT.png [SHEET [CELL]]
#   bash tools/screenshot_report.sh --examples OUT.png [SHEET [CELL]]
#
# --examples runs build/fapiao -k on a copy of examples/ and shows its report.
# SHEET, a number n, shows the n-th sheet instead of the first (2: 汇总);
# CELL (e.g. P1) scrolls the window to that cell, for the columns further right.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb import xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done
command -v soffice >/dev/null || { echo "LibreOffice (soffice) is not installed" >&2; exit 2; }
[ $# -ge 2 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
work=$(mktemp -d)
cleanup() {
  [ -n "${office_pid:-}" ] && kill "$office_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

report=$1
out=$(realpath -m "$2")
sheet=${3:-}
cell=${4:-}
if [ "$report" = --examples ]; then
  cp -r examples "$work/examples"
  find "$work/examples" -name 'PDF发票信息-*' -delete
  build/fapiao -y -k "$work/examples" >/dev/null 2>&1 || true
  report=$(ls "$work"/examples/PDF发票信息-*.xls)
fi
cp "$report" "$work/report.xls"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
x_pid=$!
for _ in $(seq 1 50); do
  [ -s "$work/display" ] && break
  sleep 0.2
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
display=:$(head -n1 "$work/display")
DISPLAY=$display soffice -env:UserInstallation="file://$work/profile" --norestore --nologo \
  --calc "$work/report.xls" >/dev/null 2>&1 &
office_pid=$!
# The first start builds the profile; wait until a Calc window shows.
shown=0
for _ in $(seq 1 60); do
  sleep 1
  if DISPLAY=$display import -window root "$work/shot.png" 2>/dev/null &&
    [ "$(stat -c %s "$work/shot.png")" -gt 30000 ]; then
    shown=1
    break
  fi
done
# libreoffice-calc-nogui, which tools/check_report_libreoffice.sh can use,
# replaces libreoffice-calc and opens no window.
((shown)) || { echo "no LibreOffice window within a minute (libreoffice-calc installed?)" >&2; exit 1; }
sleep 4
for _ in $(seq 2 "${sheet:-1}"); do
  DISPLAY=$display xdotool key ctrl+Next
  sleep 1
done
if [ -n "$cell" ]; then
  # Ctrl+Shift+F5 puts the cursor in the Name Box.
  DISPLAY=$display xdotool key ctrl+shift+F5
  sleep 0.5
  DISPLAY=$display xdotool key ctrl+a
  DISPLAY=$display xdotool type "$cell"
  DISPLAY=$display xdotool key Return
  sleep 1
fi
DISPLAY=$display import -window root "$out"
echo "$out"
