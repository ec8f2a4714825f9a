#!/usr/bin/env bash
# The physics and level benchmarks of an earlier revision against the current tree's, in one run.
# Builds the revision's bench_physics_engine and bench_quorrin_levels (Release, clang, ccache) from a
# copy of its tree under build/bench-against/ (removed afterwards), and the current tree's in
# build/bench-against/current. Then runs each benchmark of both, one process at a time, the two in
# turn (old first in odd repetitions, new first in even ones), repeated, pinned to the same cores, in
# the tests' headless environment (SDL's offscreen driver on Mesa's software GL drawing on the calling
# thread, OpenAL's null device). Prints per benchmark the median of each side's time and of its
# median counters, the ratio new / old and the range of the repetitions' own ratios (the noise), and
# ours / Box2D on each side. Box2D is the same library on both sides: its ratios show the run's noise.
# Benchmarks that exist on one side only are listed as such. A measurement: nothing passes or fails.
# A repetition of everything takes about 13 minutes, most of it the recorded playthrough.
#   tools/bench_against.sh [-n repetitions] [-c cpus] <revision> [benchmark-regex ...]
#     -n  repetitions of each benchmark on each side (default 3)
#     -c  the cores both sides are pinned to, as taskset -c takes them (default: the last two)
#     benchmark-regex: only benchmarks whose name matches one (grep -E), e.g. Pyramid LevelFrames
# The raw results (Google Benchmark's JSON, one file a run) stay in build/bench-against/last-run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

reps=3
cpus="$(( $(nproc) - 2 ))-$(( $(nproc) - 1 ))"
usage() { sed -n '/^#   tools/,/^#     benchmark-regex/p' "$0" >&2; exit 2; }
while getopts "n:c:" option; do
  case $option in
    n) reps=$OPTARG ;;
    c) cpus=$OPTARG ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || usage
rev=$(git rev-parse --verify --quiet "$1^{commit}") || { echo "no such revision: $1" >&2; exit 2; }
shift
filters=("$@")
[[ $reps =~ ^[1-9][0-9]*$ ]] || { echo "repetitions must be a positive number: $reps" >&2; exit 2; }

benches=(bench_physics_engine bench_quorrin_levels)
work=build/bench-against
old=$work/rev-${rev:0:10}
results=$work/last-run
mkdir -p "$work"
# One run at a time in a tree: a second would remove the first's copy and results under it.
exec 9>"$work/lock"
flock -n 9 || { echo "tools/bench_against.sh is already running in this tree" >&2; exit 1; }
rm -rf "$old" "$results"
trap 'rm -rf "$root/$old"' EXIT

build() {   # build <source> <build dir>
  CC=clang CXX=clang++ cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BENCH=ON \
        -DTAVRIN_TESTS=OFF >/dev/null
  ninja -C "$2" -j3 "${benches[@]}" >/dev/null
}
started=$(date +%s)
echo "building ${rev:0:10} in $old and the current tree in $work/current"
mkdir -p "$old/src"
git archive "$rev" | tar -x -C "$old/src"
build "$old/src" "$old/build"
build . "$work/current"
echo "built in $(( $(date +%s) - started )) s"

# The tests' headless environment (cmake/TavrinTest.cmake).
multiarch=$(gcc -dumpmachine)
mesa=/usr/lib/$multiarch/dri/swrast_dri.so:/usr/lib/$multiarch/libEGL_mesa.so.0:/usr/lib/$multiarch/libglapi.so.0
export SDL_VIDEODRIVER=offscreen SDL_NO_SIGNAL_HANDLERS=1 LP_NUM_THREADS=0 ALSOFT_DRIVERS=null
[ -e "/usr/lib/$multiarch/dri/swrast_dri.so" ] && export LD_PRELOAD=$mesa

# The benchmarks each side lists, after the filters.
list() {   # list <binary>
  "$1" --benchmark_list_tests | { if [ ${#filters[@]} -eq 0 ]; then cat; else grep -E "$(IFS='|'; echo "${filters[*]}")" || true; fi; }
}
mkdir -p "$results"
both=()
for bench in "${benches[@]}"; do
  list "$old/build/bench/$bench" >"$results/$bench.old"
  list "$work/current/bench/$bench" >"$results/$bench.new"
  while read -r name; do both+=("$bench $name"); done < <(comm -12 <(sort "$results/$bench.old") <(sort "$results/$bench.new"))
done
[ ${#both[@]} -gt 0 ] || echo "no benchmark on both sides matches"

echo "pinned to cores $cpus; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
started=$(date +%s)
for ((r = 1; r <= reps; ++r)); do
  echo "repetition $r of $reps ($(( $(date +%s) - started )) s, load $(cut -d' ' -f1 /proc/loadavg))"
  for entry in "${both[@]}"; do
    bench=${entry%% *}
    name=${entry#* }
    pattern="^$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$name")\$"
    file=$(tr '/:' '__' <<<"$bench.$name")
    sides=(old new)
    ((r % 2)) || sides=(new old)
    for side in "${sides[@]}"; do
      [ $side = old ] && exe=$old/build/bench/$bench || exe=$work/current/bench/$bench
      taskset -c "$cpus" "$exe" --benchmark_filter="$pattern" --benchmark_format=json \
          --benchmark_out="$results/$file.$side.$r.json" --benchmark_out_format=json >/dev/null 2>"$results/$file.$side.$r.err" ||
        echo "  $name ($side) failed: see $results/$file.$side.$r.err"
    done
  done
done
echo "ran in $(( $(date +%s) - started )) s, load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$results" "${rev:0:10}" "$reps" "${benches[@]}" <<'EOF'
import glob, json, os, re, statistics, sys

results, rev, reps, benches = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
# figures[(bench, name)][side] = list over repetitions of {figure: value}
def short(name):   # without the suffixes Google Benchmark adds for how a benchmark is timed
    return re.sub(r"/(manual_time|iterations:\d+)", "", name)

order = []
for bench in benches:
    with open(os.path.join(results, bench + ".old")) as f:
        order += [(bench, short(name)) for name in f.read().split()]
figures = {}
for path in sorted(glob.glob(os.path.join(results, "*.json"))):
    side = path.split(".")[-3]
    try:
        with open(path) as f:
            runs = json.load(f).get("benchmarks", [])
    except ValueError:
        print("unreadable (the run failed?): " + path)
        continue
    for run in runs:
        if run.get("run_type") == "aggregate" or run.get("error_occurred"):
            continue
        bench = os.path.basename(path).split(".")[0]
        name = short(run["run_name"])
        values = {"time (%s)" % run["time_unit"]: run["real_time"]}
        values.update({k: v for k, v in run.items() if "median" in k and isinstance(v, (int, float))})
        figures.setdefault((bench, name), {}).setdefault(side, []).append(values)

def fmt(v):
    return "%.0f" % v if abs(v) >= 1000 else "%.4g" % v

print()
print("new = the current tree, old = %s; medians of %d repetitions; ratio = new / old,"
      " [range of the repetitions' own ratios]" % (rev, reps))
rows = [("benchmark", "old", "new", "ratio", "per repetition")]
medians = {}
for bench, name in order:
    sides = figures.get((bench, name), {})
    if "old" not in sides or "new" not in sides:
        continue
    for figure in sides["new"][0]:
        old = [v[figure] for v in sides["old"] if figure in v]
        new = [v[figure] for v in sides["new"] if figure in v]
        if not old or not new:
            continue
        mo, mn = statistics.median(old), statistics.median(new)
        medians[(name, figure, "old")], medians[(name, figure, "new")] = mo, mn
        paired = [n / o for o, n in zip(old, new) if o > 0]
        label = name if figure.startswith("time") else "  " + figure
        if figure.startswith("time"):
            label += " " + figure[len("time "):]
        rows.append((label, fmt(mo), fmt(mn), "%.3f" % (mn / mo) if mo > 0 else "-",
                     "[%.3f, %.3f]" % (min(paired), max(paired)) if paired else "-"))
widths = [max(len(row[i]) for row in rows) for i in range(5)]
for row in rows:
    print("  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) for i, cell in enumerate(row)))

# Ours against Box2D, on each side.
pairs = [(name, re.sub(r"^Tavrin", "Box2D", name)) for (name, figure, side) in medians
         if name.startswith("Tavrin") and side == "old" and figure.startswith("time")]
pairs = [(ours, box) for ours, box in pairs if any(k[0] == box for k in medians)]
if pairs:
    print()
    print("ours / Box2D, time per frame")
    for ours, box in pairs:
        cells = []
        for side in ("old", "new"):
            o = next(v for k, v in medians.items() if k[0] == ours and k[2] == side and k[1].startswith("time"))
            b = next(v for k, v in medians.items() if k[0] == box and k[2] == side and k[1].startswith("time"))
            cells.append("%s %6.1f" % (side, o / b))
        print("  %-18s %s" % (ours, "   ".join(cells)))

for bench in benches:
    with open(os.path.join(results, bench + ".old")) as f:
        old = set(f.read().split())
    with open(os.path.join(results, bench + ".new")) as f:
        new = set(f.read().split())
    for name in sorted(old - new):
        print("only in %s: %s %s" % (rev, bench, name))
    for name in sorted(new - old):
        print("only in the current tree: %s %s" % (bench, name))
EOF
