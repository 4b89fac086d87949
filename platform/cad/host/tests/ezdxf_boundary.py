"""What BOUNDARY and REGION left in a drawing cadhost saved, as ezdxf reads it: one line per
lightweight polyline (its layer, whether it is closed, its vertex count and the area it bounds,
worked out here from its vertices and bulges) and one per region.

    ezdxf_boundary.py DRAWING"""
import math
import sys

import ezdxf


def bulge_area(points):
    """The area a closed run of (x, y, bulge) vertices bounds, arcs included."""
    area = 0.0
    n = len(points)
    for i in range(n):
        x0, y0, b = points[i]
        x1, y1, _ = points[(i + 1) % n]
        area += (x0 * y1 - x1 * y0) / 2
        if b:
            chord = math.hypot(x1 - x0, y1 - y0)
            sweep = 4 * math.atan(b)
            r = chord / (2 * math.sin(abs(sweep) / 2))
            area += r * r * (sweep - math.sin(sweep)) / 2
    return abs(area)


doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() == 'LWPOLYLINE':
        pts = [(x, y, b) for x, y, _, _, b in e.get_points('xyseb')]
        print(f'LWPOLYLINE {e.dxf.layer} {int(e.closed)} {len(pts)} {bulge_area(pts):.6f}')
    elif e.dxftype() == 'REGION':
        print(f'REGION {e.dxf.layer}')
