"""A drawing as ezdxf reads it, for a test to check: the faults its reading and its audit found,
then the entities of the model space and of the paper space (type and handle) and the names of
the blocks other than the spaces, one line each.

    ezdxf_open.py DRAWING
Exits 1 when ezdxf cannot read it or its audit finds errors."""
import sys

import ezdxf

try:
    doc = ezdxf.readfile(sys.argv[1])
except Exception as e:
    print(f'unreadable: {type(e).__name__}: {e}')
    sys.exit(1)
errors = [e.message for e in doc.audit().errors]
for e in errors:
    print(f'audit: {e}')
print('model: ' + ' '.join(f'{e.dxftype()}:{e.dxf.handle}' for e in doc.modelspace()))
print('paper: ' + ' '.join(f'{e.dxftype()}:{e.dxf.handle}' for e in doc.layouts.active_layout()))
print('blocks: ' + ' '.join(sorted(b.name for b in doc.blocks if not b.is_any_layout)))
sys.exit(1 if errors else 0)
