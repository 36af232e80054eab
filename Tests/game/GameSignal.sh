#!/bin/sh
# GameSignal.sh SIGNAL COMMAND...: runs the command, sends it SIGNAL once it has said it waits for
# the disc (so its handlers are in place), and exits with the command's status; its output passes
# through.
signal=$1
shift
err=$(mktemp)
trap 'rm -f "$err"' EXIT
"$@" 2>"$err" &
pid=$!
tries=0
until grep -q "waiting for the disc" "$err" || [ $tries -ge 600 ]; do
  sleep 0.1
  tries=$((tries + 1))
done
kill -"$signal" "$pid"
wait "$pid"
status=$?
cat "$err" >&2
exit $status
