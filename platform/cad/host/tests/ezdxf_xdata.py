"""Extended data and extension records an application put on a drawing's entities through
cadhost: ezdxf reads back exactly what the application wrote, and the host, reading its own
drawing and saving it again, keeps all of it.

    ezdxf_xdata.py CADHOST APPFOLDER WORKDIR
Prints the differences found and exits 1 when there are any."""
import os
import subprocess
import sys

import ezdxf

host, apps, work = sys.argv[1], sys.argv[2], sys.argv[3]
os.makedirs(work, exist_ok=True)

# What XDataApp.cpp writes on every entity of model space.
XDATA = {
    'KTN_NUMBER': [(1070, 3), (1000, '框架柱'), (1040, -2.5), (1042, 4.0), (1071, 70000)],
    'KTN_GALLERY': [(1000, '图库 说明'), (1000, ''), (1000, 'Latin'), (1010, (1.5, -2.0, 3.0)),
                    (1011, (0.0, 0.0, 1.0)), (1041, 0.125), (1070, -5), (1071, -70000),
                    (1002, '{'), (1070, 1), (1002, '}')],
}
RECORD = [(1, '柱'), (40, 2.5), (70, 3), (90, 70000), (10, (1.5, -2.0, 3.0)), (1, '')]


def norm(v):
    if isinstance(v, float):
        return round(v, 9) + 0.0
    if isinstance(v, (list, tuple)) or hasattr(v, 'x'):
        return tuple(norm(c) for c in v)
    return v


def tags(ts):
    return [(t.code, norm(t.value)) for t in ts]


def check(path):
    out = []
    doc = ezdxf.readfile(path)
    ents = list(doc.modelspace())
    if len(ents) != 3:
        out.append(f'{path}: {len(ents)} entities, 3 expected')
    for e in ents:
        h = f'{path} {e.dxftype()} {e.dxf.handle}'
        for app, items in XDATA.items():
            got = tags(e.get_xdata(app)) if e.has_xdata(app) else None
            if got != [(c, norm(v)) for c, v in items]:
                out.append(f'{h} {app}: {got}')
        if not e.has_extension_dict:
            out.append(f'{h}: no extension dictionary')
            continue
        sub = e.get_extension_dict().dictionary.get('KTN')
        rec = sub.get('构件') if sub is not None else None
        if rec is None or rec.dxftype() != 'XRECORD':
            out.append(f'{h}: no record KTN\\构件')
        elif tags(rec.tags) != [(c, norm(v)) for c, v in RECORD]:
            out.append(f'{h} record: {tags(rec.tags)}')
    return out


def cadhost(args):
    r = subprocess.run([host, '-p', apps] + args, stdin=subprocess.DEVNULL, capture_output=True)
    return r.returncode, r.stdout.decode('utf-8', 'replace') + r.stderr.decode('utf-8', 'replace')


src = os.path.join(work, 'plain.dxf')
once, twice = os.path.join(work, 'xdata-1.dxf'), os.path.join(work, 'xdata-2.dxf')
doc = ezdxf.new('R2000')
msp = doc.modelspace()
msp.add_line((0, 0), (10, 0))
msp.add_circle((0, 0), 3)
msp.add_text('文字')
doc.saveas(src)
script = os.path.join(work, 'put.scr')
with open(script, 'w', encoding='utf-8') as f:
    f.write('XDATAPUT\n')

problems = []
code, log = cadhost(['-l', 'CadTestXData.arx', '-s', script, src, '-o', once])
if code != 0 or 'XDATAPUT 3 0' not in log:
    problems.append(f'cadhost {src}: exit {code}\n{log}')
else:
    problems += check(once)
    code, log = cadhost([once, '-o', twice])
    if code != 0:
        problems.append(f'cadhost {once}: exit {code}\n{log}')
    else:
        problems += check(twice)
for p in problems:
    print(p)
print(f'extended data: {len(problems)} differences')
sys.exit(1 if problems else 0)
