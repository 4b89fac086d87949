"""The hatches of a drawing cadhost saved, as ezdxf reads them: the audit's errors and fixes, then
one line per boundary path of each hatch: "edges" and the types of its edges in order (line,
arc, ellipse, spline) with the number of each spline's control points, or "polyline", its
vertex count and whether it has bulges.

    ezdxf_hatch_edges.py DRAWING"""
import sys

import ezdxf

doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
print("audit %d %d" % (len(auditor.errors), len(auditor.fixes)))
for e in doc.modelspace().query("HATCH"):
    for path in e.paths:
        if path.type == ezdxf.entities.BoundaryPathType.POLYLINE:
            print("polyline %d %d" % (len(path.vertices), int(any(v[2] for v in path.vertices))))
            continue
        kinds = []
        for edge in path.edges:
            kind = edge.type.name.lower()
            if kind == "spline":
                kind += "/%d" % len(edge.control_points)
            kinds.append(kind)
        # A long run of one kind is told by its count.
        if len(kinds) > 8 and len(set(kinds)) == 1:
            print("edges %s*%d" % (kinds[0], len(kinds)))
        else:
            print("edges " + " ".join(kinds))
