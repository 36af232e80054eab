#!/bin/sh
# GameSignal.sh SIGNAL COMMAND...: runs the command, sends it SIGNAL after a second, and exits
# with the command's status (its output passes through).
signal=$1
shift
"$@" &
pid=$!
sleep 1
kill -"$signal" "$pid"
wait "$pid"
