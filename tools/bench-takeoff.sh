#!/usr/bin/env bash
# Speed of the take-off against a plain script, on the same drawing in one run.
# The floor plan tool draws a plan of about 100,000 entities; the host program
# opens it and takes it off by script as a surveyor does (walls and beams by
# sample curve, columns, doors and windows by sample block, door labels by
# sample text, floors by inner points), opens the check window, which scans
# the drawing, and exports the workbook. The peer, a python3 script over
# ezdxf and openpyxl, reads the same file, works out the same quantities by
# the same rules and writes the same sheet. Each side's time is its whole
# process, reading the drawing included. Each side runs several times in turn
# (the suite 5, the script 3): a single run's time swings by a tenth or more on
# a shared machine, the first run after a pause pays for reading its libraries
# from disk again. Prints each side's median time and range, the ratio of the
# medians (peer / ours; the goal is at least 20) and whether the two workbooks
# hold the same rows, numbers and merged runs.
#
#   tools/bench-takeoff.sh [BUILD_DIR] [--bays-x NX --bays-y NY] [--rooms N] [--keep DIR]
#                          [--runs N] [--peer-runs N]
#
# The default plan is 119 x 119 bays (100,705 entities) with 40 rooms.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KTN_BUILD_DIR:-$top/build}"
nx=119 ny=119 rooms=40 keep= runs=5 peer_runs=3
while [ $# -gt 0 ]; do
  case "$1" in
    --bays-x) nx="$2"; shift 2 ;;
    --bays-y) ny="$2"; shift 2 ;;
    --rooms) rooms="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --peer-runs) peer_runs="$2"; shift 2 ;;
    -h | --help) sed -n '2,20s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "bench-takeoff: unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done
bin="$build/bin"
py=/usr/bin/python3
peer="$top/tools/bench-takeoff-peer.py"
for f in "$bin/cadhost" "$bin/Takeoff.arx" "$bin/takeoffbench/TakeoffBench.arx" "$bin/ktn-register-install"; do
  [ -e "$f" ] || { echo "bench-takeoff: build first ($f; ninja cadhost TakeoffArx TakeoffBench ktn-register-install)" >&2; exit 1; }
done
"$py" -c 'import ezdxf, openpyxl' 2>/dev/null || { echo "bench-takeoff: $py needs ezdxf and openpyxl" >&2; exit 1; }

if [ -n "$keep" ]; then
  work="$keep"
  rm -rf "$work" && mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi

# An install folder of the run's own with the sample catalogue, registered in a
# registry store of its own; the samples are matched by layer and colour.
mkdir -p "$work/install/sys" "$work/registry" "$work/path"
cp "$top/samples/install/sys/CompInfo.xml" "$work/install/sys/"
printf '[QuantitySetting]\nPointCaseColor=1\nPointCaseLayer=1\nPointCaseMirror=0\nPointCaseRotate=0\nLineCaseColor=1\nLineCaseLayer=1\n' \
  > "$work/install/sys/ProductReg.ini"
export KTN_REGISTRY_DIR="$work/registry" KTN_DRIVE_C="$work/c"
"$bin/ktn-register-install" "$work/install" >/dev/null
# The exported workbook is handed to the desktop's program: none here.
printf '#!/bin/sh\nexit 0\n' > "$work/path/xdg-open"
chmod +x "$work/path/xdg-open"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b - a }'; }
# The median of the numbers given, then the least and the greatest: "median lo hi".
spread() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  printf "%.3f %.3f %.3f", m, v[1], v[NR] }'; }

echo "drawing the plan ($nx x $ny bays) ..."
"$py" "$top/tools/floorplan/make-floor-plan" "$work/plan.dxf" --bays-x "$nx" --bays-y "$ny" | tee "$work/plan.txt"
entities=$(awk '{ print $(NF - 1) }' "$work/plan.txt")
"$py" "$peer" job --bays-x "$nx" --bays-y "$ny" --rooms "$rooms" > "$work/job.txt"
"$py" "$peer" script "$work/job.txt" > "$work/run.scr"

echo "the suite: cadhost, $runs runs ..."
times=()
for ((i = 1; i <= runs; ++i)); do
  t0=$(now)
  PATH="$work/path:$PATH" "$bin/cadhost" -p "$bin;$bin/takeoffbench" "$work/plan.dxf" -s "$work/run.scr" </dev/null \
    > "$work/cadhost-$i.txt" 2>&1 || { tail -40 "$work/cadhost-$i.txt" >&2; echo "bench-takeoff: cadhost failed" >&2; exit 1; }
  t1=$(now)
  times+=("$(elapsed "$t0" "$t1")")
done
read -r ours ours_lo ours_hi <<< "$(spread "${times[@]}")"
cp "$work/cadhost-$runs.txt" "$work/cadhost.txt"
book=$(sed -n 's/^工作簿 //p' "$work/cadhost.txt" | tail -1 | tr '\\' '/')
[ -n "$book" ] && [ -f "$book" ] || { tail -40 "$work/cadhost.txt" >&2; echo "bench-takeoff: no workbook exported" >&2; exit 1; }
# The steps as the script's marks timed them: the median of the runs.
cat "$work"/cadhost-*.txt | awk '$1 == "计时" { n[$2]++; v[$2, n[$2]] = $3; if (n[$2] == 1) order[++k] = $2 }
  END { for (j = 1; j <= k; ++j) { s = order[j]; c = n[s]
          for (a = 1; a <= c; ++a) for (b = a + 1; b <= c; ++b) if (v[s, b] < v[s, a]) { t = v[s, a]; v[s, a] = v[s, b]; v[s, b] = t }
          m = c % 2 ? v[s, (c + 1) / 2] : (v[s, c / 2] + v[s, c / 2 + 1]) / 2
          printf "  %8.3f s  %s\n", m, s } }'

echo "the peer: $py with ezdxf and openpyxl, $peer_runs runs ..."
times=()
for ((i = 1; i <= peer_runs; ++i)); do
  t0=$(now)
  "$py" "$peer" run "$work/job.txt" "$work/plan.dxf" "$work/install/sys/CompInfo.xml" "$work/peer.xlsx"
  t1=$(now)
  times+=("$(elapsed "$t0" "$t1")")
done
read -r theirs theirs_lo theirs_hi <<< "$(spread "${times[@]}")"

if "$py" "$peer" compare "$book" "$work/peer.xlsx"; then agree=yes; else agree=NO; fi
rows=$("$py" -c 'import openpyxl, sys; print(openpyxl.load_workbook(sys.argv[1]).active.max_row - 1)' "$book")
awk -v n="$entities" -v p="$theirs" -v o="$ours" -v a="$agree" -v r="$rows" \
    -v peerruns="$peer_runs runs, $theirs_lo to $theirs_hi" -v ourruns="$runs runs, $ours_lo to $ours_hi" 'BEGIN {
  ratio = p / o
  printf "take-off of %d entities: peer %.3f s  ours %.3f s  ratio %.1f %s; %d rows, same numbers: %s\n",
         n, p, o, ratio, (ratio >= 20 ? "ok" : "SLOW"), r, a
  printf "  (medians: peer of %s s; ours of %s s)\n", peerruns, ourruns
}'
[ "$agree" = yes ]
