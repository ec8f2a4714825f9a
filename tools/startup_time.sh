#!/usr/bin/env bash
# Measures the game's start-up: from the moment the engine asks for the application to the first
# presented frame of the logo, as the game itself reports it (Quorrin --startup-time). Runs the
# given executable (the release build by default) headless several times and prints every
# figure and their median.
#   tools/startup_time.sh [path/to/Quorrin] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
exe=${1:-build/release/app/Quorrin}
runs=${2:-5}
[ -x "$exe" ] || { echo "no executable at $exe (build it first, e.g. tools/play.sh builds build/release)" >&2; exit 1; }
figures=()
for ((i = 0; i < runs; ++i)); do
  line=$(SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SDL_NO_SIGNAL_HANDLERS=1 \
         timeout -k 5 60 "$exe" --startup-time --quit-after-first-frame 2>&1 >/dev/null | grep '^startup:' || true)
  [ -n "$line" ] || { echo "run $((i + 1)): no start-up line" >&2; exit 1; }
  ms=$(sed -E 's/.* ([0-9.]+) ms .*/\1/' <<<"$line")
  echo "run $((i + 1)): $ms ms"
  figures+=("$ms")
done
printf '%s\n' "${figures[@]}" | sort -n | awk '{ a[NR] = $1 } END { printf "median of %d runs: %s ms\n", NR, (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
