#!/usr/bin/env bash
# Benchmark of both conversions against their JSON floors, on generated production-like grooms.
#   bench/run.sh [RUNS]        sizes: 100,000 x 20 and 1,000,000 x 20 points (SIZES overrides)
# Prints one line per run (wall seconds, MB/s of JSON, points per second, peak MiB) and the
# ratios of the median times and peaks to the floors measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
sizes=${SIZES:-"100000x20 1000000x20"}
"$root/scripts/install-deps.sh"
dir=$(BUILD_DIR="$root/build/bench" "$root/scripts/build.sh" -DMIRAVEL_BUILD_TESTS=OFF -DMIRAVEL_BUILD_BENCH=ON | tail -n 1)
out=${BENCH_OUT:-$root/bench/out}
mkdir -p "$out"
tool="$dir/miravel_groom_io"
meter="$dir/bench/bench_measure"
floor="$dir/bench/bench_json_floor"

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# measure LABEL BYTES POINTS COMMAND...: runs the command $runs times, prints each run,
# leaves the median wall time and peak in $wall and $peak.
measure() {
  local label=$1 bytes=$2 points=$3; shift 3
  local walls=() peaks=()
  for ((i = 1; i <= runs; i++)); do
    rm -f "$out/tmp.abc" "$out/tmp.json"
    read -r w m status < <("$meter" "$@")
    [ "$status" = 0 ] || { echo "$label failed with status $status" >&2; exit 1; }
    awk -v l="$label" -v i="$i" -v w="$w" -v m="$m" -v b="$bytes" -v p="$points" \
      'BEGIN {printf "  %-12s run %d: %7.2f s  %7.1f MB/s  %6.2f Mpoints/s  peak %8.1f MiB\n", l, i, w, b/w/1e6, p/w/1e6, m}'
    walls+=("$w"); peaks+=("$m")
  done
  wall=$(printf '%s\n' "${walls[@]}" | median)
  peak=$(printf '%s\n' "${peaks[@]}" | median)
}

for size in $sizes; do
  strands=${size%x*}; per=${size#*x}; points=$((strands * per))
  input="$out/groom_$size.json"
  [ -f "$input" ] || "$dir/bench/bench_generate_groom" "$strands" "$per" "$input"
  rm -f "$out/groom_$size.abc" "$out/groom_$size.read.json"
  "$tool" write "$input" "$out/groom_$size.abc" >/dev/null
  "$tool" read "$out/groom_$size.abc" "$out/groom_$size.read.json" >/dev/null
  in_bytes=$(stat -c %s "$input"); read_bytes=$(stat -c %s "$out/groom_$size.read.json")
  echo "== $strands strands x $per points ($points points, $((in_bytes / 1000000)) MB JSON in, $((read_bytes / 1000000)) MB JSON out)"
  measure "write floor" "$in_bytes" "$points" "$floor" parse "$input"; wf=$wall; wfm=$peak
  measure "write" "$in_bytes" "$points" "$tool" write "$input" "$out/tmp.abc"; w=$wall; wm=$peak
  measure "read floor" "$read_bytes" "$points" "$floor" roundtrip "$out/groom_$size.read.json" "$out/tmp.json"; rf=$wall; rfm=$peak
  measure "read" "$read_bytes" "$points" "$tool" read "$out/groom_$size.abc" "$out/tmp.json"; r=$wall; rm_=$peak
  awk -v w="$w" -v wf="$wf" -v wm="$wm" -v wfm="$wfm" -v r="$r" -v rf="$rf" -v rm="$rm_" -v rfm="$rfm" 'BEGIN {
    printf "  ratios (median): write time %.2f (target <= 1.30), write peak %.2f (<= 1.20)\n", w/wf, wm/wfm
    printf "                   read time  %.2f (target <= 1.00), read peak  %.2f (<= 1.00)\n", r/rf, rm/rfm }'
  rm -f "$out/tmp.abc" "$out/tmp.json"
done
