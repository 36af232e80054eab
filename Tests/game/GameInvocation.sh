#!/bin/sh
# One run of the game: GameInvocation.sh STATUS STREAM FRAGMENT ABSENT COMMAND...
# Passes when the run ends (within the timeout) with exit STATUS and STREAM (stdout or stderr)
# holds FRAGMENT, or is empty when FRAGMENT is EMPTY; ABSENT (unless "-") must appear in neither.
status=$1 stream=$2 fragment=$3 absent=$4
shift 4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
timeout -s KILL 120 "$@" >"$dir/stdout" 2>"$dir/stderr"
got=$?
echo "--- stdout"; cat "$dir/stdout"; echo "--- stderr"; cat "$dir/stderr"; echo "--- exit $got"
[ "$got" = "$status" ] || { echo "FAIL: exit $got, expected $status"; exit 1; }
if [ "$fragment" = EMPTY ]; then
  [ -s "$dir/$stream" ] && { echo "FAIL: $stream is not empty"; exit 1; }
else
  grep -qF -- "$fragment" "$dir/$stream" || { echo "FAIL: $stream lacks '$fragment'"; exit 1; }
fi
if [ "$absent" != - ] && grep -qF -- "$absent" "$dir/stdout" "$dir/stderr"; then
  echo "FAIL: the output holds '$absent'"
  exit 1
fi
exit 0
