#!/usr/bin/env bash
# The user's path under Wine in a prefix of its own, BUILD_DIR/userpath-prefix, made afresh:
# the demo GIS data in its C:\GIS, test_userpath.exe run there, then what the host program's
# sessions left held against the Linux build's tamsel-host, and every Wine process of the
# prefix ended, whatever happened.
#   run_user_path.sh BUILD_DIR LINUX_BIN_DIR TEST_PROGRAM
set -euo pipefail
build=$(realpath "$1")
linux=$2
program=$3
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=$build/userpath-prefix WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
started=$(date +%s%N)
stop() { wineserver -k 2>/dev/null || true; }
trap stop EXIT

if [ -d "$WINEPREFIX" ]; then
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$WINEPREFIX"
fi
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
if [ -x "$build/bin/wine_keep_alive.exe" ]; then
  setsid wine "$build/bin/wine_keep_alive.exe" </dev/null >/dev/null 2>&1 &
fi
echo "user_path: prefix ready in $(( ($(date +%s%N) - started) / 1000000 )) ms"

"$here/../win32/prepare_gis_data.sh" "$linux"
rm -rf "$build/userpath-output"
mkdir -p "$build/userpath-output"
status=0
wine "$program" || status=$?
echo "user_path: Wine part $(( ($(date +%s%N) - started) / 1000000 )) ms"
if ! "$here/../win32/compare_with_linux.sh" "$build/userpath-output" "$linux" report-variant0 report-variant1 grid gis; then
  status=1
fi
echo "user_path: $(( ($(date +%s%N) - started) / 1000000 )) ms in all"
exit "$status"
