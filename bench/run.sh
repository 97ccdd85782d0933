#!/usr/bin/env bash
# Benchmark of both conversions against their JSON floors, on generated production-like grooms.
#   bench/run.sh [RUNS]        sizes: 100,000 x 20 and 1,000,000 x 20 points (SIZES overrides)
# Prints one line per run (wall seconds, MB/s of JSON, points per second, peak MiB, CPU seconds)
# and the ratios of the median times and peaks to the floors measured in the same run. Each
# conversion also runs held to one CPU by taskset, which gives the program one thread, beside
# its run on every CPU it may use (the threads it uses are printed). Rounds alternate
# floor and conversion so that both see the same load. The Python routes follow in each round:
# numpy arrays -> miravel_groom_io.write beside json.dumps + file + program write and beside its
# floor, the arrays converted to float32 and int32 and saved with np.save + fsync, and
# miravel_groom_io.read -> numpy beside program read + json.loads and beside its own floor,
# reading the archive file and widening as many floats as the groom has points and widths
# (bench/python_routes.py). At 2M points, the Blender add-on's import and export times inside
# Blender close each size (bench/blender_routes.py).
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
one_cpu=(taskset -c "$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')")
python=(env PYTHONPATH="$dir/python" /usr/bin/python3 "$root/bench/python_routes.py")

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# run KEY LABEL BYTES POINTS COMMAND...: runs the command once under the meter, prints the run
# and appends its wall time, peak and CPU time to walls_KEY, peaks_KEY and cpus_KEY.
run() {
  local key=$1 label=$2 bytes=$3 points=$4; shift 4
  local run_wall run_peak status run_cpu
  local -n walls_ref="walls_$key" peaks_ref="peaks_$key" cpus_ref="cpus_$key"
  rm -f "$out/tmp.abc" "$out/tmp.json"
  read -r run_wall run_peak status run_cpu < <("$meter" "$@")
  [ "$status" = 0 ] || { echo "$label failed with status $status" >&2; exit 1; }
  awk -v l="$label" -v i="$i" -v w="$run_wall" -v m="$run_peak" -v b="$bytes" -v p="$points" -v c="$run_cpu" \
    'BEGIN {printf "  %-14s run %d: %7.2f s  %7.1f MB/s  %6.2f Mpoints/s  peak %8.1f MiB  cpu %6.2f s\n", l, i, w, b/w/1e6, p/w/1e6, m, c}'
  walls_ref+=("$run_wall"); peaks_ref+=("$run_peak"); cpus_ref+=("$run_cpu")
}

# pyrun KEY LABEL BYTES POINTS ROUTE ARGS...: a Python route under the meter; the route times
# itself (its input is prepared untimed) into $out/route_time, the meter gives the peak.
pyrun() {
  local key=$1 label=$2 bytes=$3 points=$4 route_wall; shift 4
  local -n walls_ref="walls_$key"
  run "$key" "$label" "$bytes" "$points" "${python[@]}" "$@" "$out/route_time"
  route_wall=$(cat "$out/route_time")
  walls_ref[-1]=$route_wall
  awk -v l="$label" -v w="$route_wall" 'BEGIN {printf "  %-14s        route alone %7.2f s\n", l, w}'
}

# median_of KEY: "<median wall> <median peak> <median CPU>" of the runs recorded under KEY.
median_of() {
  local -n walls_ref="walls_$1" peaks_ref="peaks_$1" cpus_ref="cpus_$1"
  echo "$(printf '%s\n' "${walls_ref[@]}" | median) $(printf '%s\n' "${peaks_ref[@]}" | median)" \
    "$(printf '%s\n' "${cpus_ref[@]}" | median)"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "threads used by read: $("$dir/bench/bench_cpu_count") (one thread where held to one CPU)"
for size in $sizes; do
  strands=${size%x*}; per=${size#*x}; points=$((strands * per))
  input="$out/groom_$size.json"
  # A rebuilt generator may write other bytes: regenerate rather than measure a stale input.
  [ -f "$input" ] && [ "$input" -nt "$dir/bench/bench_generate_groom" ] ||
    "$dir/bench/bench_generate_groom" "$strands" "$per" "$input"
  rm -f "$out/groom_$size.abc" "$out/groom_$size.read.json"
  "$tool" write "$input" "$out/groom_$size.abc" >/dev/null
  "$tool" read "$out/groom_$size.abc" "$out/groom_$size.read.json" >/dev/null
  [ -f "$out/groom_$size.pickle" ] && [ "$out/groom_$size.pickle" -nt "$input" ] ||
    "${python[@]}" prepare "$input" "$out/groom_$size.pickle"
  in_bytes=$(stat -c %s "$input"); read_bytes=$(stat -c %s "$out/groom_$size.read.json")
  echo "== $strands strands x $per points ($points points, $((in_bytes / 1000000)) MB JSON in, $((read_bytes / 1000000)) MB JSON out)"
  for key in wf w w1 rf r r1 pjw pnw pwf pjr pnr pnf; do
    declare -a "walls_$key=()" "peaks_$key=()" "cpus_$key=()"
  done
  # Each round measures every floor next to its conversion, so a change in the machine's load
  # shows in both.
  for ((i = 1; i <= runs; i++)); do
    run wf "write floor" "$in_bytes" "$points" "$floor" parse "$input"
    run w "write" "$in_bytes" "$points" "$tool" write "$input" "$out/tmp.abc"
    run w1 "write 1 cpu" "$in_bytes" "$points" "${one_cpu[@]}" "$tool" write "$input" "$out/tmp.abc"
    run rf "read floor" "$read_bytes" "$points" "$floor" roundtrip "$out/groom_$size.read.json" "$out/tmp.json"
    run r "read" "$read_bytes" "$points" "$tool" read "$out/groom_$size.abc" "$out/tmp.json"
    run r1 "read 1 cpu" "$read_bytes" "$points" "${one_cpu[@]}" "$tool" read "$out/groom_$size.abc" "$out/tmp.json"
    pyrun pjw "py json write" "$in_bytes" "$points" json-write "$input" "$tool" "$out/tmp.abc"
    pyrun pwf "py write floor" "$in_bytes" "$points" numpy-write-floor "$out/groom_$size.pickle" "$out/tmp.abc"
    pyrun pnw "py numpy write" "$in_bytes" "$points" numpy-write "$out/groom_$size.pickle" "$out/tmp.abc"
    pyrun pjr "py json read" "$read_bytes" "$points" json-read "$out/groom_$size.abc" "$tool"
    pyrun pnr "py numpy read" "$read_bytes" "$points" numpy-read "$out/groom_$size.abc"
    pyrun pnf "py read floor" "$read_bytes" "$points" numpy-read-floor "$out/groom_$size.abc" "$points"
  done
  read -r wf wfm _ < <(median_of wf); read -r w wm wc < <(median_of w)
  read -r rf rfm _ < <(median_of rf); read -r r rm_ rc < <(median_of r)
  read -r w1 _ w1c < <(median_of w1); read -r r1 r1m r1c < <(median_of r1)
  abc_mib=$(awk -v b="$(stat -c %s "$out/groom_$size.abc")" 'BEGIN {printf "%.1f", b/1048576}')
  awk -v w="$w" -v wf="$wf" -v wm="$wm" -v wfm="$wfm" -v r="$r" -v rf="$rf" -v rm="$rm_" -v rfm="$rfm" \
      -v wc="$wc" -v rc="$rc" -v w1="$w1" -v w1c="$w1c" -v r1="$r1" -v r1c="$r1c" -v r1m="$r1m" \
      -v abc="$abc_mib" 'BEGIN {
    printf "  threads (median): write one thread %.2f s cpu %.2f s, all threads %.2f s cpu %.2f s\n", w1, w1c, w, wc
    printf "                    read  one thread %.2f s cpu %.2f s, all threads %.2f s cpu %.2f s\n", r1, r1c, r, rc
    printf "                    read all-thread wall / one-thread wall %.2f (target <= 0.60)\n", r/r1
    printf "  read peak %.1f MiB (one thread %.1f) for a %.1f MiB archive: %.1f MiB above it (target <= 64)\n", rm, r1m, abc, rm-abc
    printf "  ratios (median): write time %.2f (target <= 1.30), write peak %.2f (<= 1.20)\n", w/wf, wm/wfm
    printf "                   read time  %.2f (target <= 1.00), read peak  %.2f (<= 1.00)\n", r/rf, rm/rfm
    printf "                   read CPU / write CPU %.2f (target <= 1.30)\n", rc/wc }'
  read -r pjw pjwm _ < <(median_of pjw); read -r pnw pnwm _ < <(median_of pnw)
  read -r pjr pjrm _ < <(median_of pjr); read -r pnr pnrm _ < <(median_of pnr)
  read -r pnf _ _ < <(median_of pnf); read -r pwf _ _ < <(median_of pwf)
  awk -v a="$pnw" -v b="$pjw" -v am="$pnwm" -v bm="$pjwm" -v c="$pnr" -v d="$pjr" -v cm="$pnrm" -v dm="$pjrm" \
      -v f="$pnf" -v g="$pwf" 'BEGIN {
    printf "  python (median): numpy write / json write time %.3f (target <= 0.10), peak %.2f\n", a/b, am/bm
    printf "                   numpy write / its floor time  %.2f (target <= 1.50)\n", a/g
    printf "                   numpy read / json read time   %.3f (target <= 0.20), peak %.2f\n", c/d, cm/dm
    printf "                   numpy read / its floor time   %.2f (target <= 2.00)\n", c/f }'
  rm -f "$out/tmp.abc" "$out/tmp.json" "$out/route_time"
  # The Blender add-on at 2M points at most: import as hair curves and export, inside Blender,
  # with the module built here (Blender's Python takes its library from the first python3 on
  # PATH, so PATH holds Debian's own folders only).
  if ((points <= 2000000)) && command -v blender >/dev/null; then
    mkdir -p "$out/blender/addons" && ln -sfn "$root/src/blender_addon/io_scene_groom" "$out/blender/addons/"
    env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin PYTHONPATH="$dir/python" \
      BLENDER_USER_SCRIPTS="$out/blender" BLENDER_USER_CONFIG="$out/blender/config" \
      blender -b --factory-startup --python-use-system-env --python-exit-code 1 \
      --python "$root/bench/blender_routes.py" -- "$out/groom_$size.abc" "$out/tmp.abc" "$runs" |
      grep '^  blender'
  fi
done
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
