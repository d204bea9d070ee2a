#!/usr/bin/env bash
# Fails when a library needs a symbol that only a library above it defines.
# Arguments: the subsystem archives, lowest first (platform ... game).
set -euo pipefail
nm_bin=${NM:-nm}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

libs=("$@")
for i in "${!libs[@]}"; do
  "$nm_bin" -g --defined-only "${libs[$i]}" 2>/dev/null | awk 'NF >= 3 { print $3 }' | sort -u >"$scratch/def$i"
  "$nm_bin" -g --undefined-only "${libs[$i]}" 2>/dev/null | awk '{ print $NF }' | sort -u >"$scratch/undef$i"
done

status=0
for i in "${!libs[@]}"; do
  # What this library and those below it define.
  : >"$scratch/below"
  for k in $(seq 0 "$i"); do cat "$scratch/def$k" >>"$scratch/below"; done
  sort -u -o "$scratch/below" "$scratch/below"
  comm -23 "$scratch/undef$i" "$scratch/below" >"$scratch/missing"
  for j in "${!libs[@]}"; do
    [ "$j" -gt "$i" ] || continue
    comm -12 "$scratch/missing" "$scratch/def$j" >"$scratch/upward"
    if [ -s "$scratch/upward" ]; then
      status=1
      echo "$(basename "${libs[$i]}") calls up into $(basename "${libs[$j]}"):"
      c++filt <"$scratch/upward" | sed 's/^/  /'
    fi
  done
done
[ "$status" -eq 0 ] && echo "layering holds across ${#libs[@]} libraries"
exit "$status"
