"""A drawing ezdxf writes (header, classes, tables, blocks, entities of many kinds, a layout,
objects), cut at every hundredth of its length and opened by cadhost --recover: each cut is
opened (what was left out listed) and saved, and each saved drawing opens in ezdxf without
errors, its audit finding none.

    ezdxf_recover_cuts.py CADHOST WORKDIR
Prints the faults found and exits 1 when there are any."""
import concurrent.futures
import os
import subprocess
import sys

import ezdxf

host, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def make(path):
    doc = ezdxf.new('R2018', setup=True)
    msp = doc.modelspace()
    doc.layers.add('墙体', color=3)
    doc.header['$INSUNITS'] = 4
    block = doc.blocks.new('柱')
    block.add_circle((0, 0), 1)
    block.add_attdef('TAG', (0, 0))
    for i in range(5):
        msp.add_line((i, 0), (i, 10), dxfattribs={'layer': '墙体'})
        msp.add_blockref('柱', (i, 5)).add_attrib('TAG', str(i), (i, 5))
    msp.add_polyline2d([(0, 0), (3, 0), (3, 3)], dxfattribs={'closed': True})
    msp.add_lwpolyline([(0, 0), (5, 0), (5, 5)], close=True)
    msp.add_text('文字', dxfattribs={'height': 2})
    msp.add_mtext('多行\\P文字')
    hatch = msp.add_hatch(color=2)
    hatch.paths.add_polyline_path([(0, 0), (5, 0), (5, 5)], is_closed=True)
    msp.add_linear_dim(base=(0, 5), p1=(0, 0), p2=(10, 0)).render()
    sheet = doc.layouts.new('布局二')
    sheet.add_line((0, 0), (100, 100))
    doc.objects.add_xrecord(doc.rootdict.dxf.handle).extend([(1, '记录'), (40, 2.5)])
    doc.saveas(path)


def audit(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:
        return [f'ezdxf cannot read it: {type(e).__name__}: {e}']
    auditor = doc.audit()
    return [f'audit: {e.message}' for e in auditor.errors]


def recover(percent):
    """The faults found in the cut at that hundredth of the drawing's length."""
    with open(os.path.join(work, 'whole.dxf'), 'rb') as f:
        whole = f.read()
    cut = os.path.join(work, f'cut-{percent:02d}.dxf')
    out = os.path.join(work, f'recovered-{percent:02d}.dxf')
    with open(cut, 'wb') as f:
        f.write(whole[:len(whole) * percent // 100])
    if os.path.exists(out):
        os.remove(out)
    r = subprocess.run([host, '--recover', cut, '-o', out], stdin=subprocess.DEVNULL, capture_output=True)
    log = r.stdout.decode('utf-8', 'replace') + r.stderr.decode('utf-8', 'replace')
    if r.returncode != 0:
        # Refused only when nothing of it can be read, saying so, and nothing written.
        if '没有能读的内容' not in log or os.path.exists(out):
            return [f'{percent}%: exit {r.returncode}\n{log}']
        return []
    found = [] if '已修复打开' in log else [f'{percent}%: what was left out is not listed\n{log}']
    return found + [f'{percent}%: {p}' for p in audit(out)]


if __name__ == '__main__':
    make(os.path.join(work, 'whole.dxf'))
    # A few cuts at a time, each in a process of its own (ezdxf's reading included).
    with concurrent.futures.ProcessPoolExecutor(max_workers=3) as pool:
        problems = [p for found in pool.map(recover, range(1, 100)) for p in found]
    for p in problems:
        print(p)
    print(f'{len(problems)} faults in 99 cuts')
    sys.exit(1 if problems else 0)
