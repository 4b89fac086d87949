#!/usr/bin/env bash
# The suite's main job on a sample: the quantity take-off of a floor plan.
#
#   tools/demo.sh BUILD [--interactive] [--gui]
#
# A floor plan is made by tools/floorplan/make-floor-plan, a copy of the sample install folder is
# registered in a registry store of the run's own (out/demo/ or KTN_DEMO_OUT), and the suite is
# registered with the host by the registration program of the install folder (regsetup all): the
# host loads the start-up loader, which loads the suite's applications. The host then opens
# the plan and runs samples/scripts/takeoff-demo.scr: every component kind is taken off by the
# commands a surveyor uses, the component check window is opened and its workbook exported. The
# check window's lines are printed as a table with the workbook's path, and the workbook is read
# back with openpyxl and compared with them line by line (exit 1 when they differ).
#
#   --interactive  the plan opens with the take-off loaded and its panel open, and the host reads
#                  the commands from the terminal (nothing is taken off by script)
#   --gui          the host's window on the display DISPLAY names instead of the terminal (after
#                  the script, when there is one); the workbook is then also handed to the
#                  desktop's program
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage() { sed -n '4,19s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; }
case "${1:-}" in
  -h | --help) usage; exit 0 ;;
  "" | -*) usage >&2; exit 1 ;;
esac
build="$1"
shift
interactive=0
gui=0
for arg in "$@"; do
  case "$arg" in
    -i | --interactive) interactive=1 ;;
    --gui) gui=1 ;;
    -h | --help)
      usage
      exit 0
      ;;
    *)
      echo "未知选项: $arg (可用 --interactive, --gui)" >&2
      exit 1
      ;;
  esac
done
if [ "$gui" = 1 ] && [ -z "${DISPLAY:-}" ]; then
  echo "--gui 需要显示 (DISPLAY 没有设置)" >&2
  exit 1
fi

bin="$(cd "$build" && pwd)/bin"
py=/usr/bin/python3
out="${KTN_DEMO_OUT:-$top/out/demo}"
# Only a folder of an earlier run (or an empty one) is cleared.
if [ -d "$out" ] && [ -n "$(ls -A "$out")" ] && [ ! -f "$out/.ktn-demo" ]; then
  echo "$out 不是演示的输出目录 (不为空), 不会清空它" >&2
  exit 1
fi
rm -rf "$out"
mkdir -p "$out/registry" "$out/c"
touch "$out/.ktn-demo"
export KTN_REGISTRY_DIR="$out/registry"
export KTN_DRIVE_C="$out/c"

echo "== 平面图"
"$py" "$top/tools/floorplan/make-floor-plan" "$out/plan.dxf"

echo "== 安装目录"
cp -r "$top/samples/install" "$out/install"
# The installer's layout: the registration program in the install folder, the start-up loader and
# the suite's applications in the folder of the host's release (sys17 for the host's R17.2).
cp "$bin/regsetup" "$out/install/regsetup"
mkdir -p "$out/install/sys17" "$out/install/SysDll"
for app in Kickoff Dwgkit Sharedkit Menuhost Sitework Takeoff Drafting Strata; do
  if [ -f "$bin/$app.arx" ]; then ln -s "$bin/$app.arx" "$out/install/sys17/$app.arx"; fi
done
"$bin/ktn-register-install" "$out/install"

echo "== CAD 主机: 安装后第一次启动 (产品和配置写入注册表)"
: >"$out/empty.scr"
"$bin/cadhost" -s "$out/empty.scr" </dev/null >"$out/first-start.log"

echo "== 注册: 安装目录中的 regsetup all, CAD 主机启动时加载启动程序 Kickoff.arx"
"$out/install/regsetup" all

host=("$bin/cadhost" -p "$bin/demo" -l TakeoffDemo.arx)
[ "$gui" = 1 ] && host+=(--gui)

if [ "$interactive" = 1 ]; then
  cat <<EOF
== CAD 主机: $out/plan.dxf
算量小助手已打开。输入命令，例如:
  KTN_SG            筛选图块，统计个数 (先选样本，再选范围，如 ALL)
  'DEMO_NAME        在命令提示中透明运行: 选择算量小助手的构件名称
  KTN_SC, KTN_XC    线构件的长度;  KTN_XM, KTN_LM, KTN_LR  面积;  KTN_LG  个数
  KTN_GJHC          构件核查窗口;  DEMO_TABLE  列出它的行;  DEMO_EXPORT  导出工程量表
  samples/scripts/takeoff-demo.scr 是整个演示的命令。输入 Ctrl-D 结束。
EOF
  exec "${host[@]}" -s "$top/samples/scripts/takeoff-start.scr" -i "$out/plan.dxf"
fi

# Without a display the desktop's program is not started: the request to open the workbook is
# only noted.
if [ "$gui" = 0 ]; then
  mkdir -p "$out/desktop"
  cat >"$out/desktop/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$out/desktop/opened.txt"
EOF
  chmod +x "$out/desktop/xdg-open"
  export PATH="$out/desktop:$PATH"
fi

echo "== CAD 主机: $out/plan.dxf, 脚本 samples/scripts/takeoff-demo.scr"
status=0
"${host[@]}" -s "$top/samples/scripts/takeoff-demo.scr" -o "$out/plan-takeoff.dxf" "$out/plan.dxf" \
  </dev/null >"$out/cadhost.log" || status=$?
if [ "$status" != 0 ]; then
  cat "$out/cadhost.log"
  echo "CAD 主机的退出状态: $status" >&2
  exit 1
fi
echo "命令记录: $out/cadhost.log; 算量后的图形: $out/plan-takeoff.dxf"

echo
exec "$py" "$top/tools/demo/quantity-table" "$out/cadhost.log"
