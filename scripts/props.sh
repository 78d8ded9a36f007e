#!/usr/bin/env bash
# Builds pelk_props and runs it under Wine on a private Xvfb display: N random
# inputs per property (default 1,000,000), under the Japanese code page 932
# and under the Western code page 1252, both at once. Each run prints, per
# property, the count of inputs, failures and the seed into
# build/props/props-cp<code page>.log, and writes every failing input to
# build/props/failures-cp<code page>.txt; replay such a file with
#   wine build/bin/pelk_props.exe --replay 'Z:\path\to\failures-cp932.txt'
# Usage: scripts/props.sh [N] [SEED]. Exits with 1 when any input failed.
set -euo pipefail
. "$(dirname "$0")/common.sh"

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

runs=(932:ja_JP.UTF-8 1252:en_US.UTF-8)
pids=()
for run in "${runs[@]}"; do
  cp=${run%%:*}
  log "code page $cp: $count inputs per property, seed $seed; follow with: tail -f $out/props-cp$cp.log"
  (
    start=$(date +%s)
    LC_ALL=${run#*:} wine "$PELK_BUILD/bin/pelk_props.exe" --count "$count" --seed "$seed" \
      --failures "$(winepath -w "$out/failures-cp$cp.txt")" "${folder[@]}" </dev/null |
      tr -d '\r' >"$out/props-cp$cp.log" || true
    echo "code page $cp took $(($(date +%s) - start)) s" >>"$out/props-cp$cp.log"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

status=0
for run in "${runs[@]}"; do
  cp=${run%%:*}
  log "code page $cp"
  cat "$out/props-cp$cp.log"
  grep -q '^passed$' "$out/props-cp$cp.log" || status=1
done
exit $status
