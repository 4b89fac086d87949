#!/usr/bin/env bash
# Writes cmake/code-order.txt: the functions of the suite's own libraries and programs in the order
# a headless host first runs them, so the linker lays them out together (KTN_CODE_ORDER). A run
# then maps a few hundred kilobytes of code instead of most of every library: the kernel maps a
# library's code in 64 KB windows around each page first used, and code spread over the whole
# library fills nearly all of them.
#
#   tools/code-order.sh [BUILD_DIR]
#
# Runs under valgrind's callgrind, in this order: the host on an empty drawing, reading and
# writing a drawing of 10,000 mixed entities and one of 2,500 blocks, then the take-off of a small
# plan by script. A function first run by an earlier run comes first. Needs valgrind, cadhost,
# CadBench, Takeoff.arx, TakeoffBench.arx and ktn-register-install built, and /usr/bin/python3 with
# ezdxf and openpyxl. Only the layout follows from the list: a function missing from it (new,
# renamed) is laid out after those in it, and a name in it that is gone is passed over.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  -h | --help) sed -n '2,15s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "code-order: unknown option $1" >&2; sed -n '2,15s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
esac
build="${1:-${KTN_BUILD_DIR:-$top/build}}"
bin="$build/bin"
command -v valgrind >/dev/null || { echo "code-order: needs valgrind" >&2; exit 1; }
for f in "$bin/cadhost" "$bin/CadBench"; do
  [ -x "$f" ] || { echo "code-order: build first ($f)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KTN_REGISTRY_DIR="$work/registry" KTN_DRIVE_C="$work/c"

profile() {  # NAME COMMAND...: one run under callgrind, its profile in $work/NAME.cg
  local name="$1"
  shift
  echo "code-order: $name" >&2
  valgrind --tool=callgrind --demangle=no --dump-line=no --callgrind-out-file="$work/$name.cg" "$@" \
    > "$work/$name.log" 2>&1 || { tail -20 "$work/$name.log" >&2; echo "code-order: $name failed" >&2; exit 1; }
}

: > "$work/empty.scr"
profile empty "$bin/cadhost" -s "$work/empty.scr"
"$bin/CadBench" --write-mixed 10000 "$work/mixed.dxf"
profile mixed "$bin/cadhost" "$work/mixed.dxf" -o "$work/mixed-out.dxf"
/usr/bin/python3 "$top/tools/bench/make-block-drawing" 2500 "$work/blocks.dxf" >/dev/null
profile blocks "$bin/cadhost" "$work/blocks.dxf" -o "$work/blocks-out.dxf"
if [ -e "$bin/Takeoff.arx" ] && [ -e "$bin/takeoffbench/TakeoffBench.arx" ]; then
  "$top/tools/bench-takeoff.sh" "$build" --bays-x 12 --bays-y 12 --rooms 4 --rounds 5 --keep "$work/takeoff" \
    > "$work/takeoff.log" 2>&1 || { tail -20 "$work/takeoff.log" >&2; echo "code-order: take-off bench failed" >&2; exit 1; }
  t="$work/takeoff"
  KTN_REGISTRY_DIR="$t/registry" KTN_DRIVE_C="$t/c" PATH="$t/path:$PATH" \
    profile takeoff "$bin/cadhost" -p "$bin;$bin/takeoffbench" "$t/plan.dxf" -s "$t/run.scr"
fi

# The functions of the build's own objects, each once, in the order of the runs and, within a run,
# of the profile (callgrind names a function where it first counts it).
/usr/bin/python3 - "$bin" "$work"/{empty,mixed,blocks,takeoff}.cg > "$top/cmake/code-order.txt" <<'EOF'
import os, re, sys
bin_dir = os.path.realpath(sys.argv[1])
seen = set()
print("# Functions in the order a headless host first runs them (tools/code-order.sh writes this).")
# The C runtime's code in each library and program, run as it is loaded and as it ends: the
# profiles do not name it, and left where the linker puts it, it takes a window of its own.
for name in ("frame_dummy", "register_tm_clones", "deregister_tm_clones", "__do_global_dtors_aux"):
    seen.add(name)
    print(name)
for profile in sys.argv[2:]:
    if not os.path.exists(profile):
        continue
    objects, functions, obj = {}, {}, None
    for line in open(profile, errors="replace"):
        m = re.match(r"(c?)(ob|fn)=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if not m:
            continue
        table = objects if m.group(2) == "ob" else functions
        if m.group(4) is not None:
            table[m.group(3)] = m.group(4)
        if m.group(1):
            continue
        if m.group(2) == "ob":
            obj = objects.get(m.group(3))
        elif obj and os.path.realpath(obj).startswith(bin_dir + os.sep):
            name = re.sub(r"'\d+$", "", functions.get(m.group(3), ""))
            if name and not name.startswith("0x") and name not in seen:
                seen.add(name)
                print(name)
EOF
echo "code-order: $(grep -vc '^#' "$top/cmake/code-order.txt") functions in cmake/code-order.txt" >&2
