#!/usr/bin/env bash
# Builds pelk_props and runs it under Wine on a private Xvfb display: N random
# inputs per property (default 1,000,000), under the Japanese code page 932
# and under the Western code page 1252, both at once. Each run prints, per
# property, the count of inputs, failures and the seed into
# build/props/props-cp<code page>.log, and writes every failing input to
# build/props/failures-cp<code page>.txt.
# Usage: scripts/props.sh [N] [SEED]
#        scripts/props.sh --replay FILE   (checks the inputs of a failures file again,
#                                          under the code page it was written in)
# Exits with 1 when any input failed.
set -euo pipefail
. "$(dirname "$0")/common.sh"

replay=
if [ "${1:-}" = --replay ]; then
  replay=$(realpath "${2:?which failures file?}")
fi
count=${1:-1000000}
seed=${2:-1}

pelk_install_packages
pelk_generate_locales
pelk_build pelk_props

trap 'pelk_wine_stop; pelk_xvfb_stop' EXIT
pelk_xvfb_start
pelk_wine_start
out="$PELK_BUILD/props"
mkdir -p "$out"
# Every input writes and replaces files: in memory where we can.
folder=()
if [ -d /dev/shm ] && [ -w /dev/shm ]; then folder=(--folder "$(winepath -w /dev/shm)"); fi
locale_of() { [ "$1" = 932 ] && echo ja_JP.UTF-8 || echo en_US.UTF-8; }

if [ -n "$replay" ]; then
  cp=$(sed -n '1s/.*code page \([0-9]*\).*/\1/p' "$replay")
  log "replaying $replay under code page ${cp:=932}"
  LC_ALL=$(locale_of "$cp") wine "$PELK_BUILD/bin/pelk_props.exe" --replay "$(winepath -w "$replay")" \
    --failures "$(winepath -w "$out/replay-failures-cp$cp.txt")" "${folder[@]}" </dev/null |
    sed -u 's/\r$//'
  exit 0
fi

pids=()
for cp in 932 1252; do
  log "code page $cp: $count inputs per property, seed $seed; follow with: tail -f $out/props-cp$cp.log"
  (
    start=$(date +%s)
    LC_ALL=$(locale_of "$cp") wine "$PELK_BUILD/bin/pelk_props.exe" --count "$count" --seed "$seed" \
      --failures "$(winepath -w "$out/failures-cp$cp.txt")" "${folder[@]}" </dev/null |
      sed -u 's/\r$//' >"$out/props-cp$cp.log" || true
    echo "code page $cp took $(($(date +%s) - start)) s" >>"$out/props-cp$cp.log"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
for cp in 932 1252; do
  log "code page $cp"
  cat "$out/props-cp$cp.log"
  grep -q '^passed$' "$out/props-cp$cp.log" || status=1
done
exit $status
