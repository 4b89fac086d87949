"""Drawings of every kind of entity and object ezdxf writes, for one DXF version, through cadhost
twice: what ezdxf reads back from the first save equals the drawing ezdxf wrote (but for the
true colours and transparencies the host lists as converted), the second save equals the
first, handles and all, and a third save is the second byte for byte.

    ezdxf_round_trip.py CADHOST WORKDIR VERSION
Prints the differences found and exits 1 when there are any."""
import os
import re
import subprocess
import sys

import ezdxf
from ezdxf.math import Vec2, Vec3

host, work, version = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(work, exist_ok=True)
R12 = version == 'R12'


def make(path):
    doc = ezdxf.new(version, setup=True)
    msp = doc.modelspace()
    doc.appids.add('KTN')
    tagged = []

    def x(e):
        # Extended data on every kind, a text beyond Latin-1 among it.
        e.set_xdata('KTN', [(1000, '说明'), (1040, 1.5), (1070, 3), (1071, 70000), (1010, (1, 2, 3))])
        tagged.append(e)
        return e

    layer = doc.layers.add('墙体', color=3)
    x(msp.add_line((0, 0), (10, 0), dxfattribs={'layer': '墙体', 'thickness': 2}))
    coloured = x(msp.add_line((0, 5), (10, 5)))
    x(msp.add_circle((0, 0), 3))
    x(msp.add_arc((0, 0), 3, 10, 80))
    x(msp.add_point((1, 1), dxfattribs={'angle': 30}))
    x(msp.add_text('文字', dxfattribs={'height': 2, 'rotation': 15, 'width': 0.8}))
    x(msp.add_solid([(0, 0), (1, 0), (0, 1), (1, 1)]))
    x(msp.add_trace([(0, 0), (1, 0), (0, 1), (1, 1)]))
    x(msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 1, 0)]))
    x(msp.add_polyline2d([(0, 0), (3, 0), (3, 3)], dxfattribs={'closed': True}))
    # The line type's pattern running on over the vertices.
    x(msp.add_polyline2d([(0, 0), (3, 0), (3, 3)], dxfattribs={'flags': 128}))
    x(msp.add_polyline3d([(0, 0, 0), (3, 0, 1), (3, 3, 2)]))
    mesh = x(msp.add_polymesh((3, 3)))
    for i in range(3):
        for j in range(3):
            mesh.set_mesh_vertex((i, j), (i, j, i * j))
    x(msp.add_polyface()).append_face([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
    # ezdxf cannot read back a drawing of version R12 whose block names are not ASCII.
    block = doc.blocks.new('COLUMN' if R12 else '柱')
    block.add_circle((0, 0), 1)
    block.add_attdef('TAG', (0, 0), dxfattribs={'prompt': '输入'})
    x(msp.add_blockref(block.name, (5, 5), dxfattribs={'xscale': 2, 'rotation': 30})).add_attrib('TAG', '值', (5, 5))
    dim = msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0))
    dim.render()
    x(dim.dimension)
    doc.dimstyles.new('标注样式' if not R12 else 'DIMS2',
                      dxfattribs={'dimtxt': 3.5, 'dimexo': 0.7, 'dimgap': 1.1, 'dimdec': 3, 'dimtad': 1, 'dimtm': 0.2})
    # A record of every table: a dimension style whose text fill colour (from R2007 a second
    # group 70 beside its flags) is set, a frozen layer that says it is referenced, a view, a
    # user coordinate system, a viewport configuration and an application.
    doc.dimstyles.new('FILL', dxfattribs={'dimtfill': 2, 'dimtfillclr': 5, 'dimtxt': 2})
    doc.layers.add('REFERENCED', color=5, dxfattribs={'flags': 64 | 1})
    doc.views.new('VIEW2', dxfattribs={'height': 5, 'width': 7, 'center': (3, 4)})
    doc.ucs.new('UCS2', dxfattribs={'origin': (1, 2, 3)})
    doc.viewports.new('VPORT2', dxfattribs={'center': (5, 5), 'height': 20})
    doc.appids.add('APP2')
    if not R12:
        layer.rgb = (10, 200, 30)
        coloured.rgb = (200, 20, 20)
        coloured.transparency = 0.5
        x(msp.add_lwpolyline([(0, 0, 0.5, 0.5, 0.2), (5, 0), (5, 5)], format='xyseb', close=True))
        x(msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], dxfattribs={'flags': 129}))
        x(msp.add_mtext('多行\\P文字', dxfattribs={'char_height': 2.5, 'rotation': 30}))
        x(msp.add_ellipse((0, 0), major_axis=(5, 0), ratio=0.5, start_param=0.2, end_param=3))
        x(msp.add_spline([(0, 0), (1, 2), (3, 1), (5, 4)]))
        x(msp.add_ray((0, 0), (1, 1)))
        x(msp.add_xline((0, 0), (1, 0)))
        x(msp.add_leader([(0, 0), (2, 2), (4, 2)]))
        hatch = x(msp.add_hatch(color=2))
        hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
        hatch.set_pattern_fill('ANSI31', scale=0.5)
        hatch.set_seed_points([(1, 1)])
        # A hatch made from other entities: edge paths of every kind, a polyline path with bulges,
        # each naming the entities it came from.
        rim = x(msp.add_lwpolyline([(20, 0), (30, 0), (30, 10)], close=True))
        edged = x(msp.add_hatch(color=4, dxfattribs={'associative': 1}))
        edges = edged.paths.add_edge_path(flags=1)
        edges.add_line((20, 0), (30, 0))
        edges.add_arc((30, 5), 5, -90, 90)
        edges.add_ellipse((25, 10), major_axis=(5, 0), ratio=0.4, start_angle=0, end_angle=180)
        edges.add_line((20, 10), (20, 0))
        edges.source_boundary_objects = [rim.dxf.handle]
        curve = edged.paths.add_edge_path(flags=16)
        curve.add_spline(control_points=[(22, 2), (24, 6), (26, 2), (28, 6)], knot_values=[0, 0, 0, 0, 1, 1, 1, 1],
                         weights=[1, 2, 2, 1], degree=3)
        curve.add_ellipse((25, 4), major_axis=(0, -3), ratio=0.5, start_angle=90, end_angle=270, ccw=False)
        curve.add_spline(fit_points=[(22, 2), (25, 1), (28, 6)], start_tangent=(1, 0), end_tangent=(0, 1))
        curve.add_arc((25, 4), 3, 0, 360, ccw=False)
        edged.paths.add_polyline_path([(40, 0, 0.5), (50, 0, 0), (50, 10, -0.3), (40, 10, 0)], is_closed=True,
                                      flags=1).source_boundary_objects = [rim.dxf.handle, coloured.dxf.handle]
        edged.paths.add_polyline_path([(42, 2), (44, 2), (44, 4)], is_closed=False, flags=0)
        x(msp.add_region())
        x(msp.add_3dsolid())
        x(msp.add_body())
        for d in (msp.add_radius_dim(center=(0, 0), radius=3, angle=45),
                  msp.add_diameter_dim(center=(0, 0), radius=3, angle=45),
                  msp.add_angular_dim_3p(base=(5, 5), center=(0, 0), p1=(1, 0), p2=(0, 1)),
                  msp.add_ordinate_x_dim(feature_location=(3, 3), offset=(1, 1))):
            d.render()
            x(d.dimension)
        x(msp.add_mline([(0, 0), (5, 0), (5, 5)]))
        x(msp.add_image(doc.add_image_def('plan.png', size_in_pixel=(10, 10)), insert=(0, 0), size_in_units=(1, 1)))
        x(msp.add_wipeout([(0, 0), (1, 0), (1, 1)]))
        if version >= 'R2010':
            x(msp.add_mesh())
        # A named paper-space layout with its own entities and a viewport.
        sheet = doc.layouts.new('布局二')
        x(sheet.add_line((0, 0), (100, 100)))
        x(sheet.add_viewport(center=(50, 50), size=(40, 40), view_center_point=(0, 0), view_height=20))
        doc.objects.add_placeholder(doc.rootdict.dxf.handle)
        doc.objects.add_xrecord(doc.rootdict.dxf.handle).extend([(1, '记录'), (40, 2.5)])
        doc.objects.add_dictionary_var(doc.rootdict.dxf.handle, '值')
        doc.groups.new('组一').extend([coloured])
    doc.header['$INSUNITS'] = 4
    doc.saveas(path)


def norm(v):
    if isinstance(v, float):
        return round(v, 6) + 0.0
    if isinstance(v, (Vec3, Vec2)):
        return tuple(norm(c) for c in v)
    if isinstance(v, (list, tuple)):
        return tuple(norm(c) for c in v)
    if isinstance(v, str):
        # Texts another program wrote as \U+ escapes come back as the characters.
        return re.sub(r'\\U\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), v)
    return v


def edge(d):
    t = type(d).__name__
    if t == 'LineEdge': return (t, norm([d.start, d.end]))
    if t == 'ArcEdge': return (t, norm([d.center, d.radius, d.start_angle, d.end_angle, d.ccw]))
    if t == 'EllipseEdge':
        return (t, norm([d.center, d.major_axis, d.ratio, d.start_angle, d.end_angle, d.ccw]))
    return (t, norm([d.degree, d.rational, d.periodic, list(d.knot_values), list(d.control_points), list(d.weights),
                     list(d.fit_points), d.start_tangent, d.end_tangent]))


def boundary_path(p):
    kind = type(p).__name__
    if kind == 'PolylinePath':
        shape = norm([p.is_closed, [tuple(v) for v in p.vertices]])
    else:
        shape = [edge(d) for d in p.edges]
    return (kind, p.path_type_flags, list(p.source_boundary_objects), shape)


def extras(e):
    t = e.dxftype()
    x = {}
    if t == 'LWPOLYLINE': x['points'] = norm(list(e.get_points()))
    elif t == 'POLYLINE': x['vertices'] = norm([(v.dxf.handle, v.dxf.location, v.dxf.flags) for v in e.vertices])
    elif t == 'SPLINE': x['spline'] = norm([list(e.control_points), list(e.knots), list(e.fit_points), list(e.weights)])
    elif t == 'HATCH':
        x['paths'] = [boundary_path(p) for p in e.paths]
        x['pattern'] = norm([(l.angle, l.base_point, l.offset, list(l.dash_length_items)) for l in e.pattern.lines]) if e.pattern else None
        x['seeds'] = norm(e.seeds)
    elif t == 'MTEXT': x['text'] = norm(e.text)
    elif t == 'LEADER': x['vertices'] = norm(list(e.vertices))
    elif t == 'MLINE': x['vertices'] = norm([v.location for v in e.vertices])
    elif t == 'DICTIONARY': x['entries'] = norm(sorted((k, v if isinstance(v, str) else v.dxf.handle) for k, v in e.items()))
    elif t == 'XRECORD': x['tags'] = norm([(g.code, g.value) for g in e.tags])
    elif t == 'LTYPE': x['pattern'] = norm([(g.code, g.value) for g in e.pattern_tags.tags]) if e.pattern_tags else None
    elif t in ('3DSOLID', 'BODY', 'REGION'): x['acis'] = list(e.acis_data)
    elif t == 'MESH': x['mesh'] = norm([list(e.vertices), list(e.faces)])
    elif t == 'INSERT': x['attribs'] = [a.dxf.handle for a in e.attribs]
    elif t == 'GROUP': x['members'] = [m.dxf.handle for m in e]
    elif t in ('WIPEOUT', 'IMAGE'): x['boundary'] = norm(list(e.boundary_path))
    return x


def snapshot(doc, graphical_only):
    s = {}
    for e in doc.entitydb.values():
        if not e.is_alive: continue
        if graphical_only and not (hasattr(e, 'get_layout') or e.dxftype() in ('VERTEX', 'SEQEND', 'ATTRIB')): continue
        xdata = {}
        if e.xdata:
            for app in e.xdata.data:
                xdata[app] = norm([(t.code, t.value) for t in e.xdata.get(app)])
        s[e.dxf.handle] = dict(type=e.dxftype(), entity=e, xdata=xdata, extras=extras(e),
                               attribs={k: norm(v) for k, v in e.dxf.all_existing_dxf_attribs().items()},
                               reactors=sorted(e.reactors.get()) if e.reactors and not graphical_only else [],
                               xdict=e.extension_dict.handle if e.has_extension_dict and not graphical_only else None)
    return s


def compare(a_path, b_path, first):
    """The differences between two drawings as ezdxf reads them. The first trip of a drawing
    may add objects (with handles from the seed on) and convert true colours and transparencies;
    a drawing of version R12 has no objects to compare (ezdxf makes its own as it loads)."""
    a, b = ezdxf.readfile(a_path), ezdxf.readfile(b_path)
    only_graphics = first and R12
    sa, sb = snapshot(a, only_graphics), snapshot(b, only_graphics)
    seed = int(a.header['$HANDSEED'], 16)
    # ezdxf gives every insert an end of sequence as it loads, with handles from the seed on.
    for s, d in ((sa, a), (sb, b)):
        top = int(d.header['$HANDSEED'], 16)
        for h in [h for h, v in s.items() if v['type'] == 'SEQEND' and int(h, 16) >= top]:
            del s[h]
    out = []
    for h in sorted(set(sa) | set(sb), key=lambda k: int(k, 16)):
        if h not in sb:
            out.append(f'lost {h} {sa[h]["type"]}')
            continue
        if h not in sa:
            if not (first and int(h, 16) >= seed):
                out.append(f'added {h} {sb[h]["type"]}')
            continue
        x, y = sa[h], sb[h]
        for k in ('type', 'xdata', 'extras', 'reactors', 'xdict'):
            if x[k] != y[k]:
                out.append(f'{h} {x["type"]} {k}: {x[k]} -> {y[k]}')
        converted = first and ('true_color' in x['attribs'] or 'transparency' in x['attribs'])
        for k in sorted(set(x['attribs']) | set(y['attribs'])):
            if converted and k in ('color', 'true_color', 'transparency'): continue
            if only_graphics and k == 'owner': continue

            def value(s):
                if k in s['attribs']: return s['attribs'][k]
                try:
                    return norm(getattr(s['entity'].dxf, k))  # the default
                except Exception:
                    return None

            va, vb = value(x), value(y)
            if k in ('layer', 'linetype', 'style', 'dimstyle', 'name') and isinstance(va, str) and isinstance(vb, str):
                va, vb = va.upper(), vb.upper()  # names are the same whatever their case
            if va != vb:
                out.append(f'{h} {x["type"]} {k}: {va} -> {vb}')
    ha = {k: norm(a.header[k]) for k in a.header.varnames()}
    hb = {k: norm(b.header[k]) for k in b.header.varnames()}
    # The version and code page are the host's; ezdxf may date a drawing anew as it loads it
    # and makes identifiers of its own for a drawing of version R12 that has none.
    skip = {'$ACADVER', '$DWGCODEPAGE', '$HANDSEED', '$TDCREATE', '$TDUCREATE'}
    if R12:
        skip |= {'$FINGERPRINTGUID', '$VERSIONGUID'}
    for k in sorted(set(ha) | set(hb)):
        if k in skip or (only_graphics and k not in ha): continue
        if ha.get(k) != hb.get(k):
            out.append(f'header {k}: {ha.get(k)} -> {hb.get(k)}')
    ha_seed, hb_seed = int(a.header['$HANDSEED'], 16), int(b.header['$HANDSEED'], 16)
    if not first and ha_seed != hb_seed:
        out.append(f'header $HANDSEED: {ha_seed:X} -> {hb_seed:X}')
    return out, a


def cadhost(src, dst):
    r = subprocess.run([host, src, '-o', dst], stdin=subprocess.DEVNULL, capture_output=True)
    return r.returncode, r.stdout.decode('utf-8', 'replace') + r.stderr.decode('utf-8', 'replace')


src = os.path.join(work, version + '.dxf')
once, twice = os.path.join(work, version + '-1.dxf'), os.path.join(work, version + '-2.dxf')
thrice = os.path.join(work, version + '-3.dxf')
make(src)
problems = []
code, log = cadhost(src, once)
if code != 0:
    problems.append(f'cadhost {src}: exit {code}\n{log}')
else:
    found, original = compare(src, once, True)
    problems += found
    # A drawing ezdxf wrote holds nothing to repair.
    if '读入时修复' in log:
        problems.append(f'repairs listed for a whole drawing:\n{log}')
    # A drawing of version R12 names its spaces $MODEL_SPACE and $PAPER_SPACE: they are the
    # spaces, not blocks beside them.
    spaces = [b.name for b in ezdxf.readfile(once).blocks if b.name.upper() in ('$MODEL_SPACE', '$PAPER_SPACE')]
    if spaces:
        problems.append(f'the spaces kept as blocks: {spaces}')
    # Every conversion is listed with the record's handle.
    for e in original.entitydb.values():
        if e.dxf.hasattr('true_color') and f'句柄 {e.dxf.handle}): 真彩色' not in log:
            problems.append(f'true colour of {e.dxf.handle} {e.dxftype()} not listed')
        if e.dxf.hasattr('transparency') and f'句柄 {e.dxf.handle}): 透明度' not in log:
            problems.append(f'transparency of {e.dxf.handle} {e.dxftype()} not listed')
    code, log = cadhost(once, twice)
    if code != 0:
        problems.append(f'cadhost {once}: exit {code}\n{log}')
    else:
        problems += compare(once, twice, False)[0]
        # From the second save on, a save gives the drawing it read byte for byte.
        code, log = cadhost(twice, thrice)
        if code != 0:
            problems.append(f'cadhost {twice}: exit {code}\n{log}')
        else:
            with open(twice, 'rb') as f2, open(thrice, 'rb') as f3:
                b2, b3 = f2.read(), f3.read()
            if b2 != b3:
                l2, l3 = b2.split(b'\n'), b3.split(b'\n')
                at = next((i for i, (x, y) in enumerate(zip(l2, l3)) if x != y), min(len(l2), len(l3)))
                problems.append(f'third save differs from the second ({len(b2)} -> {len(b3)} bytes) at line {at + 1}: '
                                f'{l2[max(0, at - 4):at + 2]} -> {l3[max(0, at - 4):at + 2]}')
for p in problems:
    print(p)
print(f'{version}: {len(problems)} differences')
sys.exit(1 if problems else 0)
