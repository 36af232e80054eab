#!/bin/sh
# Differential run of a compiler corpus: every program must print exactly the same under the
# reference, lua50 from source, and lua50 from chunks made by lua50c (plain and stripped). The
# reference is NAME.expected when present (behaviour only 5.0 has), otherwise lua5.1's output.
# Usage: luadiff.sh LUA50 LUA50C CORPUS_DIR WORK_DIR
set -u
lua50=$1
lua50c=$2
corpus=$3
work=$4

needs51=0
for src in "$corpus"/*.lua; do
  [ -f "${src%.lua}.expected" ] || needs51=1
done
if [ "$needs51" = 1 ] && ! command -v lua5.1 >/dev/null 2>&1; then
  echo "lua5.1 not found; installing it"
  if [ "$(id -u)" = 0 ]; then
    apt-get install -y lua5.1 >/dev/null 2>&1 || { apt-get update >/dev/null 2>&1 && apt-get install -y lua5.1 >/dev/null 2>&1; }
  else
    sudo -n apt-get install -y lua5.1 >/dev/null 2>&1
  fi
fi
if [ "$needs51" = 1 ] && ! command -v lua5.1 >/dev/null 2>&1; then
  echo "FAIL: lua5.1 is required for the differential test and could not be installed"
  exit 1
fi

mkdir -p "$work"
failed=0
count=0
for src in "$corpus"/*.lua; do
  name=$(basename "$src" .lua)
  count=$((count + 1))
  if [ -f "$corpus/$name.expected" ]; then
    cp "$corpus/$name.expected" "$work/$name.ref"
  else
    (cd "$corpus" && lua5.1 "$name.lua") >"$work/$name.ref" 2>&1
  fi
  (cd "$corpus" && "$lua50" "$name.lua") >"$work/$name.src" 2>&1
  (cd "$corpus" && "$lua50c" -o "$work/$name.luac" "$name.lua") >"$work/$name.c.log" 2>&1
  (cd "$corpus" && "$lua50c" -s -o "$work/$name.s.luac" "$name.lua") >>"$work/$name.c.log" 2>&1
  "$lua50" "$work/$name.luac" >"$work/$name.bin" 2>&1
  "$lua50" "$work/$name.s.luac" >"$work/$name.strip" 2>&1
  for kind in src bin strip; do
    if ! cmp -s "$work/$name.ref" "$work/$name.$kind"; then
      echo "FAIL: $name ($kind) differs from the reference:"
      diff "$work/$name.ref" "$work/$name.$kind" | head -20
      failed=$((failed + 1))
    fi
  done
done
if [ "$count" = 0 ]; then
  echo "FAIL: no corpus programs in $corpus"
  exit 1
fi
echo "$count programs, $failed mismatches"
[ "$failed" = 0 ]
