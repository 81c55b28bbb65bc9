#!/bin/sh
# Regenerates common/text/PinyinData.* and common/text/LunarCalendarData.* from ICU.
# Needs libicu-dev (pkg-config icu-uc icu-i18n). Run from anywhere.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -o "$tmp/gen" "$here/gen_text_tables.cpp" $(pkg-config --cflags --libs icu-uc icu-i18n)
"$tmp/gen" "$root/common/text"
