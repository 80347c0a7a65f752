#!/bin/sh
# Runs the browser test in WORK (a folder of the build tree) against the page writer WRITER.
# Installs playwright-core from the lockfile first when WORK has not got it yet.
#
#   run_browser_test.sh WORK WRITER [--picture PNG] [--write-picture PNG]
#
# --picture holds the user guide's picture of a recording sheet against a fresh drawing;
# --write-picture draws it anew, for example from the source folder:
#   sh tests/browser/run_browser_test.sh build/tests/browser/node build/bin/write_demo_page \
#      --write-picture docs/aufnahmeprotokoll.png
set -eu
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$1
writer=$(realpath "$2")
shift 2
# The picture options name files from the caller's folder; the test runs in WORK.
set -- "$@" --end
while [ "$1" != --end ]; do
  case "$1" in
  --picture | --write-picture)
    [ $# -ge 3 ] && [ "$2" != --end ] || { echo "run_browser_test.sh: $1 needs a file" >&2; exit 2; }
    set -- "$@" "$1" "$(realpath -m "$2")"
    shift 2
    ;;
  *)
    echo "run_browser_test.sh: unknown option $1" >&2
    exit 2
    ;;
  esac
done
shift
mkdir -p "$work"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/report_page_test.mjs" \
   "$source_dir/picture.mjs" "$work/"
cd "$work"
if [ ! -f node_modules/playwright-core/package.json ] || ! cmp -s package-lock.json node_modules/.installed-lock.json; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock.json
fi
exec node report_page_test.mjs "$writer" "$@"
