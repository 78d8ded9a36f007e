#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest. On a loaded machine Wine now and
# then fails to start a process at all: it ends at once with an error status,
# the program having printed nothing. Such a start is made again, once. A run
# that printed anything keeps its status, so a failing test still fails.
wine=${PELK_WINE:-wine}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2; do
  "$wine" "$@" >"$out" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ] || [ -s "$out" ] || [ "$attempt" -eq 2 ]; then
    cat "$out"
    exit "$rc"
  fi
  echo "wine ended with status $rc before the program printed anything; starting it again" >&2
done
