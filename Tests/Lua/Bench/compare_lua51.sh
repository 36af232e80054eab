#!/bin/sh
# Times the lua50 tool against Debian's lua5.1 on the same programs in one run: the best of
# RUNS wall-clock times for each, and their ratio (lua50 / lua5.1; the goal is <= 1.0).
# Usage: compare_lua51.sh LUA50 [PROGRAM_DIR] [RUNS]   (use a Release build of lua50)
set -u
lua50=$1
dir=${2:-$(dirname "$0")/programs}
runs=${3:-5}
if ! command -v lua5.1 >/dev/null 2>&1; then
  apt-get install -y lua5.1 >/dev/null 2>&1 || { apt-get update >/dev/null 2>&1 && apt-get install -y lua5.1 >/dev/null 2>&1; }
fi
command -v lua5.1 >/dev/null 2>&1 || { echo "lua5.1 is not installed"; exit 1; }

# Wall-clock nanoseconds of one run of "$@".
elapsed() {
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $((end - start))
}

# The two interpreters run alternately, so load from other work hits both alike; the best of
# RUNS counts.
printf "%-14s %10s %10s %7s\n" program lua5.1 lua50 ratio
for prog in "$dir"/*.lua; do
  name=$(basename "$prog" .lua)
  ref=""
  new=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    r=$(cd "$dir" && elapsed lua5.1 "$name.lua")
    n=$(cd "$dir" && elapsed "$lua50" "$name.lua")
    if [ -z "$ref" ] || [ "$r" -lt "$ref" ]; then ref=$r; fi
    if [ -z "$new" ] || [ "$n" -lt "$new" ]; then new=$n; fi
    i=$((i + 1))
  done
  ratio=$(awk -v a="$new" -v b="$ref" 'BEGIN { printf "%.2f", a / b }')
  printf "%-14s %9.3fs %9.3fs %7s\n" "$name" "$(awk -v n="$ref" 'BEGIN{print n/1e9}')" \
    "$(awk -v n="$new" 'BEGIN{print n/1e9}')" "$ratio"
done
