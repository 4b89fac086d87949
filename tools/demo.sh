#!/usr/bin/env bash
# The end-to-end run on the bundled sample, with what the suite has so far:
# the sample install folder is registered in a registry store of the run's
# own, then the CAD host opens the sample drawing, loads the CAD helper
# application by bare name from its support path, runs the demo script and
# saves the drawing.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$1"
bin="$build/bin"
out="$top/out/demo"
rm -rf "$out"
mkdir -p "$out/registry"
export KTN_REGISTRY_DIR="$out/registry"
export KTN_DRIVE_C="$out/c"

echo "== 安装目录"
"$bin/ktn-register-install" "$top/samples/install"

echo "== CAD 主机: $top/samples/drawings/plan.dxf"
"$bin/cadhost" -p "$bin" -s "$top/samples/scripts/demo.scr" -o "$out/plan.dxf" "$top/samples/drawings/plan.dxf" </dev/null

echo
echo "== 保存的图形: $out/plan.dxf"
if [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import ezdxf' 2>/dev/null; then
  /usr/bin/python3 - "$out/plan.dxf" <<'PY'
import collections, sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
count = collections.Counter((e.dxftype(), e.dxf.layer) for e in doc.modelspace())
for (kind, layer), n in sorted(count.items()):
    print(f"  {layer:6} {kind:8} {n}")
PY
fi
