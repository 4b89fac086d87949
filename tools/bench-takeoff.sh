#!/usr/bin/env bash
# Speed of the take-off against a plain script, on the same drawing in one run.
# The floor plan tool draws a plan of about 100,000 entities; the host program
# opens it and takes it off by script as a surveyor does (walls and beams by
# sample curve, columns, doors and windows by sample block, door labels by
# sample text, floors by inner points), opens the check window, which scans
# the drawing, and exports the workbook. The peer, a python3 script over
# ezdxf and openpyxl, reads the same file, works out the same quantities by
# the same rules and writes the same sheet. Each side is a whole process,
# reading the drawing included; the two are taken in turns, suite then
# script, round after round (tools/bench/alternate: 5 rounds, medians and
# ranges of wall time, CPU time and peak memory, the machine's load, all
# pinned to the same CPUs), so that neither profits from what ran just before
# it more than the other. After the first and the last round the two
# workbooks must hold the same rows, numbers and merged runs, or the run
# stops. Prints the steps as the suite's script timed them (medians), then
# the ratio of the medians (script / suite; the goal is at least 20).
#
#   tools/bench-takeoff.sh [BUILD_DIR] [--bays-x NX --bays-y NY] [--rooms N] [--keep DIR]
#                          [--rounds N] [--cpus LIST]
#
# The default plan is 119 x 119 bays (100,705 entities) with 40 rooms; --cpus
# as taskset takes it (default: the last two CPUs this shell may run on).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KTN_BUILD_DIR:-$top/build}"
nx=119 ny=119 rooms=40 keep= rounds=5 cpus=
while [ $# -gt 0 ]; do
  case "$1" in
    --bays-x) nx="$2"; shift 2 ;;
    --bays-y) ny="$2"; shift 2 ;;
    --rooms) rooms="$2"; shift 2 ;;
    --keep) keep="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cpus) cpus="$2"; shift 2 ;;
    -h | --help) sed -n '2,25s/^# \{0,1\}//p' "$0"; exit 0 ;;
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

echo "drawing the plan ($nx x $ny bays) ..."
"$py" "$top/tools/floorplan/make-floor-plan" "$work/plan.dxf" --bays-x "$nx" --bays-y "$ny" | tee "$work/plan.txt"
entities=$(awk '{ print $(NF - 1) }' "$work/plan.txt")
"$py" "$peer" job --bays-x "$nx" --bays-y "$ny" --rooms "$rooms" > "$work/job.txt"
"$py" "$peer" script "$work/job.txt" > "$work/run.scr"

# The two workbooks of a round agree (the check after the first and the last round).
cat > "$work/same-workbooks" <<EOF
#!/bin/sh
out="\$BENCH_OUTPUTS/suite-\$BENCH_ROUND.out"
book=\$(sed -n 's/^工作簿 //p' "\$out" | tail -1 | tr '\\\\' '/')
if [ -z "\$book" ] || [ ! -f "\$book" ]; then
  tail -40 "\$out" >&2
  echo "bench-takeoff: no workbook exported" >&2
  exit 1
fi
exec $(printf '%q ' "$py" "$peer") compare "\$book" $(printf '%q' "$work/peer.xlsx")
EOF
chmod +x "$work/same-workbooks"

cpu_option=()
[ -n "$cpus" ] && cpu_option=(--cpus "$cpus")
: > "$work/summary.tsv"
rm -rf "$work/runs"
PATH="$work/path:$PATH" "$py" "$top/tools/bench/alternate" --label "take-off of $entities entities" \
  --rounds "$rounds" "${cpu_option[@]}" --outputs "$work/runs" --summary "$work/summary.tsv" \
  --clean "$work/peer.xlsx" --check "$work/same-workbooks" \
  ::: suite "$bin/cadhost" -p "$bin;$bin/takeoffbench" "$work/plan.dxf" -s "$work/run.scr" \
  ::: script "$py" "$peer" run "$work/job.txt" "$work/plan.dxf" "$work/install/sys/CompInfo.xml" "$work/peer.xlsx"

# The steps as the suite's script marks timed them: the median of the rounds.
echo "the suite's steps (medians of the rounds):"
cat "$work"/runs/suite-[0-9]*.out | awk '$1 == "计时" { n[$2]++; v[$2, n[$2]] = $3; if (n[$2] == 1) order[++k] = $2 }
  END { for (j = 1; j <= k; ++j) { s = order[j]; c = n[s]
          for (a = 1; a <= c; ++a) for (b = a + 1; b <= c; ++b) if (v[s, b] < v[s, a]) { t = v[s, a]; v[s, a] = v[s, b]; v[s, b] = t }
          m = c % 2 ? v[s, (c + 1) / 2] : (v[s, c / 2] + v[s, c / 2 + 1]) / 2
          printf "  %8.3f s  %s\n", m, s } }'
book=$(sed -n 's/^工作簿 //p' "$work/runs/suite-$rounds.out" | tail -1 | tr '\\' '/')
rows=$("$py" -c 'import openpyxl, sys; print(openpyxl.load_workbook(sys.argv[1]).active.max_row - 1)' "$book")
awk -F '\t' -v n="$entities" -v r="$rows" '
  $2 == "suite" { o = $4; oc = $7 } $2 == "script" { p = $4; pc = $7 }
  END { ratio = p / o
        printf "take-off of %d entities: script %.3f s  suite %.3f s  ratio %.1f (CPU %.1f) %s; %d rows, same numbers: yes\n",
               n, p, o, ratio, pc / oc, (ratio >= 20 ? "ok" : "SLOW"), r }' "$work/summary.tsv"
