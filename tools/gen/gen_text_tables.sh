#!/bin/sh
# Regenerates common/text/PinyinData.* (from ICU) and common/text/LunarCalendarData.* (from the
# published calendar tables of two npm packages, with ICU's calendar as a reported reference).
# Needs libicu-dev (pkg-config icu-uc icu-i18n), node and npm. Run from anywhere; the packages are
# installed into a temporary folder, the build itself never needs them.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/npm"
echo '{"private": true}' >"$tmp/npm/package.json"
npm install --prefix "$tmp/npm" --no-audit --no-fund --no-save --ignore-scripts lunisolar@2.6.0 solarlunar@3.1.0 >&2
node "$here/lunar_days.mjs" "$tmp/npm" lunisolar >"$tmp/lunisolar.txt"
node "$here/lunar_days.mjs" "$tmp/npm" solarlunar >"$tmp/solarlunar.txt"
c++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/gen" "$here/gen_text_tables.cpp" $(pkg-config --cflags --libs icu-uc icu-i18n)
"$tmp/gen" "$root/common/text" "$tmp/lunisolar.txt" "$tmp/solarlunar.txt"
