#!/usr/bin/python3
"""The take-off of a floor plan done by a plain script, the peer the take-off benchmark
(tools/bench-takeoff.sh) times the suite against, and the benchmark's helpers.

A job is a list of take-off steps, one a line, the way a surveyor drives the take-off commands:

  SC NAME|X,Y                 curves like the one at the point (KTN_SC: same kind of curve,
                              layer and colour), their length
  SG NAME|X1,Y1|X2,Y2         block references like the one inside the window (KTN_SG: same
                              block, layer and colour), their number
  ST NAME|X1,Y1|X2,Y2         texts equal to the one inside the window (KTN_ST: same layer),
                              their number
  XM NAME|X,Y|X,Y...          the area of the room round each point (KTN_XM), one take-off
                              group per point

    bench-takeoff-peer.py job --bays-x NX --bays-y NY --bay-x W --bay-y H --rooms N > JOB
    bench-takeoff-peer.py script JOB > RUN.scr      the host's script for the job
    bench-takeoff-peer.py run JOB PLAN.dxf CompInfo.xml OUT.xlsx
    bench-takeoff-peer.py compare A.xlsx B.xlsx     same rows, numbers and merged runs?

"run" is the peer: it reads the drawing with ezdxf, works out the quantities by the same rules
as the take-off commands and the check window, and writes the check window's sheet with
openpyxl. Its rooms are the rectangles whose walls the four rays from the point meet first,
which is what the rooms of the floor plan tool's plans are.
"""
import functools
import math
import re
import sys
import xml.etree.ElementTree as ET

TYPE_NAMES = {0: "点构件", 1: "线构件", 2: "面构件"}
CURVES = {"LINE", "LWPOLYLINE", "POLYLINE", "ARC"}
BOUNDARY_CURVES = {"LINE", "LWPOLYLINE", "POLYLINE", "ARC", "CIRCLE", "XLINE", "MLINE"}


# ---- the job


def make_job(nx, ny, w, h, rooms):
    """The take-off of a plan of the floor plan tool: walls, beams, columns, doors, windows,
    door labels, and the floor of `rooms` rooms spread over the plan (never in the top row,
    whose bow walls stand over the rooms' north walls)."""
    steps = [
        ("SC", "外墙240", [(w, h / 2)]),
        ("SC", "框架梁KL1(2) 300*600", [(w / 2, h + 150)]),
        ("SG", "框架柱KZ1 500*500", [(-300, -300), (300, 300)]),
        ("SG", "M1021", [(550, h - 50), (1650, h + 1050)]),
        ("SG", "C1518", [(w / 2 - 800, -200), (w / 2 + 800, 200)]),
        ("ST", "门编号", [(650, h - 450), (1800, h - 150)]),
    ]
    points = []
    rows = max(1, ny - 1)
    for k in range(rooms):
        i = (k * 7919) % nx
        j = (k * 104729) % rows
        points.append((i * w + w * 0.6, j * h + h * 0.6))
    if points:
        steps.append(("XM", "地面:地砖", points))
    return steps


def write_job(steps, out):
    for kind, name, points in steps:
        out.write(kind + " " + "|".join([name] + ["%g,%g" % p for p in points]) + "\n")


def read_job(path):
    steps = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            kind, rest = line.split(" ", 1)
            fields = rest.split("|")
            points = [tuple(float(v) for v in p.split(",")) for p in fields[1:]]
            steps.append((kind, fields[0], points))
    return steps


def host_script(steps, out):
    """The host's script: the component name chosen as in the panel, each command, a time mark
    after each step; then the check window, all types chosen, the export."""
    pt = lambda p: "%g,%g" % p
    out.write("ARX L Takeoff.arx\nARX L TakeoffBench.arx\nZOOM E\nKTN_BENCHMARK 开始\n")
    for kind, name, points in steps:
        out.write("KTN_BENCHNAME %s\n" % name)
        if kind == "SC":
            out.write("KTN_SC %s\nALL\n\n" % pt(points[0]))
        elif kind == "SG":
            out.write("KTN_SG W %s %s\n\nALL\n\n" % (pt(points[0]), pt(points[1])))
        elif kind == "ST":
            out.write("KTN_ST W %s %s\nALL\n\n" % (pt(points[0]), pt(points[1])))
        elif kind == "XM":
            out.write("KTN_XM %s\n\n" % "\n".join(pt(p) for p in points))
        out.write("KTN_BENCHMARK %s:%s\n" % (kind, name.split(" ")[0]))
    out.write("KTN_GJHC\nKTN_BENCHTYPE 全部类型\nKTN_BENCHMARK 核查\nKTN_BENCHEXPORT\nKTN_BENCHMARK 导出\n")


# ---- numbers and names as the suite writes and sorts them


def double_to_string(value, decimals):
    """The fewest decimals up to `decimals` that show the value to half a unit of the last."""
    half = 0.5 * 10.0 ** -decimals
    nudge = 0.05 * 10.0 ** -decimals
    for i in range(decimals):
        scale = 10.0 ** i
        scaled = value * scale + (-nudge if value < 0 else nudge)
        if not (-2147483649.0 < scaled < 2147483648.0):
            continue
        if abs(value - int(scaled) / scale) < half:
            return "%.*f" % (i, value)
    return "%.*f" % (decimals, value)


def _leading_float(s):
    m = re.match(r"\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?", s)
    return float(m.group(0)) if m else 0.0


def _all_digits(s):
    t = s[1:] if s.startswith("-") else s
    return all(c.isdigit() or c == "." for c in t)


def _as_numbers(a, b):
    va, vb = _leading_float(a), _leading_float(b)
    if va != vb:
        return -1 if va < vb else 1
    if len(a) == len(b):
        return 0
    return (a > b) - (a < b)


def _prefix(s):
    if not s or s[0].isdigit():
        return ""
    i = 1
    while i < len(s) and not s[i].isdigit() and s[i] != ".":
        i += 1
    return s[:i]


def _number_run(s):
    i = 1 if s.startswith("-") else 0
    while i < len(s) and s[i].isdigit():
        i += 1
    return s[:i]


def natural_compare(a, b):
    """The suite's natural order of names: numbers by value, other text by its GBK bytes."""
    a = a[:1] + a[1:].replace("-", "_")
    b = b[:1] + b[1:].replace("-", "_")
    if _all_digits(a) and _all_digits(b):
        return _as_numbers(a, b)
    pa, pb = _prefix(a), _prefix(b)
    if pa != pb:
        ga, gb = a.encode("gbk", "replace"), b.encode("gbk", "replace")
        return (ga > gb) - (ga < gb)
    ra, rb = a[len(pa):], b[len(pb):]
    if not ra and not rb:
        return 0
    if not ra:
        return -1
    if not rb:
        return 1
    if _all_digits(ra) and _all_digits(rb):
        return _as_numbers(ra, rb)
    va, vb = _leading_float(ra), _leading_float(rb)
    if va != vb:
        return -1 if va < vb else 1
    na, nb = _number_run(ra), _number_run(rb)
    r = _as_numbers(na, nb)
    if r:
        return r
    ta, tb = ra[len(na):], rb[len(nb):]
    if _all_digits(ta) and _all_digits(tb):
        return _as_numbers(ta, tb)
    return natural_compare(ta, tb)


# ---- geometry


def _bulge_length(p, q, bulge):
    chord = math.dist(p, q)
    if not bulge:
        return chord
    angle = 4 * math.atan(abs(bulge))
    return chord * angle / (2 * math.sin(angle / 2))


def _vertices(e):
    """The (x, y, bulge) vertices of a polyline and whether it is closed."""
    if e.dxftype() == "LWPOLYLINE":
        return [(x, y, b) for x, y, _, _, b in e.get_points("xyseb")], e.closed
    return [(v.dxf.location.x, v.dxf.location.y, v.dxf.bulge) for v in e.vertices], e.is_closed


def curve_length(e):
    kind = e.dxftype()
    if kind == "LINE":
        return math.dist(e.dxf.start, e.dxf.end)
    if kind == "ARC":
        span = (e.dxf.end_angle - e.dxf.start_angle) % 360.0
        return e.dxf.radius * math.radians(span if span > 0 else 360.0)
    points, closed = _vertices(e)
    total = sum(_bulge_length(points[k][:2], points[k + 1][:2], points[k][2]) for k in range(len(points) - 1))
    if closed and len(points) > 1:
        total += _bulge_length(points[-1][:2], points[0][:2], points[-1][2])
    return total


def _segments(e):
    kind = e.dxftype()
    if kind == "LINE":
        yield (e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)
    elif kind in ("LWPOLYLINE", "POLYLINE"):
        points, closed = _vertices(e)
        for k in range(len(points) - 1):
            yield points[k][:2], points[k + 1][:2]
        if closed and len(points) > 1:
            yield points[-1][:2], points[0][:2]


def _point_segment_distance(p, a, b):
    ax, ay = a
    dx, dy = b[0] - ax, b[1] - ay
    d2 = dx * dx + dy * dy
    t = 0.0 if d2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - ay) * dy) / d2))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def room_area(point, segments):
    """The area of the rectangle bounded by the walls each ray from the point meets first."""
    x, y = point
    left, right, down, up = -math.inf, math.inf, -math.inf, math.inf
    for (ax, ay), (bx, by) in segments:
        if ax == bx and min(ay, by) <= y <= max(ay, by):
            if ax < x:
                left = max(left, ax)
            elif ax > x:
                right = min(right, ax)
        elif ay == by and min(ax, bx) <= x <= max(ax, bx):
            if ay < y:
                down = max(down, ay)
            elif ay > y:
                up = min(up, ay)
    if math.inf in (-left, right, -down, up):
        return None
    return (right - left) * (up - down)


def _inside(e, lo, hi):
    p = e.dxf.insert
    return lo[0] <= p.x <= hi[0] and lo[1] <= p.y <= hi[1]


# ---- the take-off


def take_off(steps, msp):
    """(type, name) -> the quantities of the name's take-off groups, in the order taken."""
    groups = {}
    entities = list(msp)
    boundary = None
    for kind, name, points in steps:
        if kind == "SC":
            p = points[0]
            curves = [e for e in entities if e.dxftype() in CURVES]
            sample = min(curves, key=lambda e: _distance_to(e, p))
            like = [e for e in curves if e.dxf.layer == sample.dxf.layer and e.dxf.color == sample.dxf.color]
            groups.setdefault((1, name), []).append(sum(curve_length(e) for e in like))
        elif kind == "SG":
            lo, hi = _window(points)
            sample = next(e for e in entities if e.dxftype() == "INSERT" and _inside(e, lo, hi))
            count = sum(
                1
                for e in entities
                if e.dxftype() == "INSERT"
                and e.dxf.name == sample.dxf.name
                and e.dxf.layer == sample.dxf.layer
                and e.dxf.color == sample.dxf.color
            )
            groups.setdefault((0, name), []).append(count)
        elif kind == "ST":
            lo, hi = _window(points)
            sample = next(e for e in entities if e.dxftype() == "TEXT" and _inside(e, lo, hi))
            text = sample.dxf.text.lower()
            count = sum(
                1
                for e in entities
                if e.dxftype() == "TEXT" and e.dxf.layer == sample.dxf.layer and e.dxf.text.lower() == text
            )
            groups.setdefault((0, name), []).append(count)
        elif kind == "XM":
            if boundary is None:
                boundary = [s for e in entities if e.dxftype() in BOUNDARY_CURVES for s in _segments(e)]
            for p in points:
                area = room_area(p, boundary)
                if area:
                    groups.setdefault((2, name), []).append(area)
    return groups


def _window(points):
    (x1, y1), (x2, y2) = points
    return (min(x1, x2), min(y1, y2)), (max(x1, x2), max(y1, y2))


def _distance_to(e, p):
    if e.dxftype() == "ARC":
        c = e.dxf.center
        return abs(math.hypot(p[0] - c.x, p[1] - c.y) - e.dxf.radius)
    return min((_point_segment_distance(p, a, b) for a, b in _segments(e)), default=math.inf)


def check_rows(groups, unit, prec):
    """The check window's lines of all types: type name, name, total, unit name, formula."""
    unit_names = {0: "个", 1: "m" if unit == 0 else "mm", 2: "m2"}
    rows = []
    for ctype in (0, 1, 2):
        names = [n for t, n in groups if t == ctype]
        names.sort(key=functools.cmp_to_key(natural_compare))
        for name in names:
            formula, total = "", 0.0
            for stored in groups[(ctype, name)]:
                if ctype == 1 and unit == 0:
                    shown = stored / 1000.0
                elif ctype == 2:
                    shown = stored / 1000000.0
                else:
                    shown = stored
                if formula and shown >= 0:
                    formula += "+"
                formula += "%s*%d" % (double_to_string(shown, prec), 1)
                total += shown
            rows.append((TYPE_NAMES[ctype], name, float(double_to_string(total, prec)), unit_names[ctype], formula))
    return rows


def write_sheet(rows, path):
    import openpyxl
    from openpyxl.styles import Alignment, Border, PatternFill, Side

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "工程量数据"
    ws.append(["构件类型", "构件名称", "工程量", "单位", "计算式"])
    for row in rows:
        ws.append(list(row))
    thin = Side(style="thin", color="000000")
    grey = PatternFill("solid", fgColor="C0C0C0")
    for r in range(1, len(rows) + 2):
        for c in range(1, 6):
            cell = ws.cell(r, c)
            cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
            left = c == 5 and r > 1
            cell.alignment = Alignment(horizontal="left" if left else "center", vertical="center")
            if r == 1 or c == 1:
                cell.fill = grey
    ws.column_dimensions["E"].width = 60
    first = 0
    for i in range(1, len(rows) + 1):
        if i < len(rows) and rows[i][0] == rows[first][0]:
            continue
        if i - first > 1:
            ws.merge_cells(start_row=first + 2, start_column=1, end_row=i + 1, end_column=1)
        first = i
    wb.save(path)


def catalogue_settings(path):
    root = ET.parse(path).getroot()
    return int(root.get("Unit", "0")), int(root.get("Prec", "3"))


def run(job, plan, catalogue, out):
    import ezdxf

    doc = ezdxf.readfile(plan)
    unit, prec = catalogue_settings(catalogue)
    rows = check_rows(take_off(read_job(job), doc.modelspace()), unit, prec)
    write_sheet(rows, out)


# ---- the two workbooks side by side


def sheet_of(path):
    import openpyxl

    ws = openpyxl.load_workbook(path).active
    rows = [tuple(c.value for c in row) for row in ws.iter_rows(min_col=1, max_col=5)]
    merged = sorted(str(r) for r in ws.merged_cells.ranges)
    return ws.title, rows, merged


def compare(a, b):
    """Prints the differences; true when the sheets agree."""
    ta, ra, ma = sheet_of(a)
    tb, rb, mb = sheet_of(b)
    same = True
    if ta != tb:
        print("sheet names differ: %s / %s" % (ta, tb))
        same = False
    if ma != mb:
        print("merged cells differ: %s / %s" % (ma, mb))
        same = False
    for k in range(max(len(ra), len(rb))):
        x = ra[k] if k < len(ra) else None
        y = rb[k] if k < len(rb) else None
        if x != y:
            print("row %d differs: %s / %s" % (k + 1, x, y))
            same = False
    for k, row in enumerate(ra[1:], 2):
        if not isinstance(row[2], (int, float)):
            print("row %d: the quantity is not a number: %r" % (k, row[2]))
            same = False
    return same


def main(argv):
    import argparse

    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="what", required=True)
    j = sub.add_parser("job")
    j.add_argument("--bays-x", type=int, default=24)
    j.add_argument("--bays-y", type=int, default=16)
    j.add_argument("--bay-x", type=float, default=3600.0)
    j.add_argument("--bay-y", type=float, default=4800.0)
    j.add_argument("--rooms", type=int, default=2)
    s = sub.add_parser("script")
    s.add_argument("job")
    r = sub.add_parser("run")
    for name in ("job", "plan", "catalogue", "out"):
        r.add_argument(name)
    c = sub.add_parser("compare")
    c.add_argument("a")
    c.add_argument("b")
    args = parser.parse_args(argv)
    if args.what == "job":
        write_job(make_job(args.bays_x, args.bays_y, args.bay_x, args.bay_y, args.rooms), sys.stdout)
    elif args.what == "script":
        host_script(read_job(args.job), sys.stdout)
    elif args.what == "run":
        run(args.job, args.plan, args.catalogue, args.out)
    else:
        return 0 if compare(args.a, args.b) else 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
