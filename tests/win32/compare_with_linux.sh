#!/usr/bin/env bash
# Holds what the Windows module wrote under Wine against what the Linux build writes for the
# same database and the same clicks: the message lines, the rows named in rows.txt and the
# report folder, byte for byte.
#   compare_with_linux.sh OUTPUT_DIR LINUX_BIN_DIR CASE...
# OUTPUT_DIR/CASE holds what the Wine run left: initial.sqlite (the database before the first
# click; missing when the host named no reachable database), Tamsel.ini, lines.txt (steps and message lines), rows.txt (query and the hexadecimal of its UTF-8 value) and
# reports/ (C:\Daten) and, for a case that read them, GIS/ (C:\GIS: raster, shapefiles). The Linux run is tamsel-host on a home made from the same files.
set -euo pipefail
output=$1
linux=$2
shift 2
host=$linux/tamsel-host
if [ ! -x "$host" ]; then
  echo "compare_with_linux: $host not built (cmake --build --preset default --target tamsel-host)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
compared=0
for case in "$@"; do
  from=$output/$case
  if [ ! -f "$from/lines.txt" ]; then
    echo "compare_with_linux: $case: no output of the Wine run in $from" >&2
    failed=1
    continue
  fi
  home=$work/$case
  mkdir -p "$home/ADDINS" "$home/drive_c/Daten"
  # Without initial.sqlite the host's connection string named no reachable database.
  [ -f "$from/initial.sqlite" ] && cp "$from/initial.sqlite" "$home/recorder.sqlite"
  cp "$from/Tamsel.ini" "$home/ADDINS/Tamsel.ini"
  [ -d "$from/GIS" ] && cp -r "$from/GIS" "$home/drive_c/GIS"
  printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dorset Software\\Recorder 6]\r\n"Addin Path"="%s"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Dorset Software\\Recorder 6\\Settings]\r\n"Report Path"="C:\\\\Daten\\\\"\r\n' \
    "$linux/" > "$home/registry.reg"
  printf '[Shell]\r\nOpener=print\r\n' > "$home/tamsel-host.ini"

  # The same steps, and the same answers to the questions in the order they were asked:
  # tamsel-host gives each question the next --answer.
  steps=()
  answers=()
  while IFS= read -r line; do
    case "$line" in
      "selected "*) read -r _ table key <<<"$line"; steps+=(select "$table" "$key") ;;
      "click "*) steps+=(click "${line#click }") ;;
      "question "*" -> yes"*) answers+=(--answer=yes) ;;
      "question "*" -> no"*) answers+=(--answer=no) ;;
      "question "*" -> cancel"*) answers+=(--answer=cancel) ;;
    esac
  done <"$from/lines.txt"
  "$host" --home "$home" "${answers[@]}" "${steps[@]}" >"$home/out.txt" 2>&1 || true

  pattern='^(selected|click|message:|error:|question) '
  if ! diff <(grep -E "$pattern" "$from/lines.txt") <(grep -E "$pattern" "$home/out.txt") >"$work/$case.diff"; then
    echo "compare_with_linux: $case: the message lines differ (< Wine, > Linux):"; cat "$work/$case.diff"; failed=1
  fi
  [ -f "$home/recorder.sqlite" ] && while IFS= read -r query && IFS= read -r value; do
    linuxValue=$(sqlite3 "$home/recorder.sqlite" "SELECT hex(CAST(($query) AS TEXT))")
    if [ "$linuxValue" != "$value" ]; then
      echo "compare_with_linux: $case: $query gives \"$value\" under Wine, \"$linuxValue\" on Linux"; failed=1
    fi
  done <"$from/rows.txt"
  if [ -d "$from/reports" ] && ! diff -r "$from/reports" "$home/drive_c/Daten" >"$work/$case.pages"; then
    echo "compare_with_linux: $case: the report folders differ:"; head -20 "$work/$case.pages"; failed=1
  fi
  compared=$((compared + 1))
done
[ "$failed" = 0 ] && echo "compare_with_linux: $compared cases identical under Wine and on Linux"
exit "$failed"
