#!/usr/bin/python3
"""Regenerates every picture, sheet, sound and stage file under assets/.

    /usr/bin/python3 tools/assetgen/main.py [--only PART[,PART...]] [--packer PATH] [--no-preview]
"""

import argparse
import os
import shutil
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from output import Output  # noqa: E402

PARTS = ['blocks', 'digits', 'play', 'panels', 'menu', 'stagelist', 'options', 'help', 'splash',
         'sounds', 'music', 'stages', 'focus', 'keys', 'bestscores', 'launcher']


def run_part(name, out):
    mod = __import__(name)
    mod.build(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--only', help='comma-separated parts: ' + ', '.join(PARTS))
    ap.add_argument('--packer', help='path of pilo-sheetpack (default: $PILO_SHEETPACK or build/*/tools/sheetpack/)')
    ap.add_argument('--no-preview', action='store_true', help='skip the preview composites in .work/')
    args = ap.parse_args()

    repo = os.path.dirname(os.path.dirname(HERE))
    assets = os.path.join(repo, 'assets')
    work = os.path.join(HERE, '.work')
    parts = PARTS if not args.only else [p.strip() for p in args.only.split(',') if p.strip()]
    for p in parts:
        if p not in PARTS:
            ap.error('unknown part %r' % p)
    if not args.only and os.path.isdir(assets):
        shutil.rmtree(assets)          # a full run leaves nothing stale behind
    os.makedirs(assets, exist_ok=True)
    os.makedirs(work, exist_ok=True)

    out = Output(repo, assets, work)
    for p in parts:
        t = time.time()
        run_part(p, out)
        print('assetgen: %-10s %5.1fs' % (p, time.time() - t), flush=True)

    packer = out.find_packer(args.packer)
    out.pack(packer)
    count, total = out.manifest()
    if not args.no_preview:
        import preview
        preview.build(assets, work, out)
    print('assetgen: %d files wrote this run; assets/ holds %d files, %.1f MB; packer: %s'
          % (len(out.written), count, total / 1e6, packer or 'NOT FOUND'))
    for p in out.problems:
        print('assetgen: warning: ' + p, file=sys.stderr)
    return 0


if __name__ == '__main__':
    sys.exit(main())
