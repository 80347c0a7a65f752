#!/bin/sh
# Runs the browser test in WORK (a folder of the build tree) against the page writer WRITER.
# Installs playwright-core from the lockfile first when WORK has not got it yet.
set -eu
source_dir=$(cd "$(dirname "$0")" && pwd)
work=$1
writer=$2
mkdir -p "$work"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$source_dir/report_page_test.mjs" "$work/"
cd "$work"
if [ ! -f node_modules/playwright-core/package.json ] || ! cmp -s package-lock.json node_modules/.installed-lock.json; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.installed-lock.json
fi
exec node report_page_test.mjs "$writer"
