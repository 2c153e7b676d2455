"""Writes pictures in their SD and -hd sizes, collects sheet frames and packs them."""

import glob
import os
import shutil
import subprocess

from style import downscale


def split_name(name):
    i = name.index('.')
    return name[:i], name[i:]


class Output:
    def __init__(self, repo, assets, work):
        self.repo = repo
        self.assets = assets
        self.work = work
        self.written = []
        self.sheets = {}      # sheet -> set of frame file names (SD)
        self.problems = []

    # -- files
    def path(self, rel):
        p = os.path.join(self.assets, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p

    def _save(self, img, rel, quality=88):
        p = self.path(rel)
        if rel.endswith('.jpg'):
            img.convert('RGB').save(p, 'JPEG', quality=quality, optimize=True, progressive=False,
                                    subsampling=0 if quality >= 90 else 2)
        else:
            img.save(p, 'PNG', optimize=True)
        self.written.append(rel)

    def pic(self, name, hd, quality=88):
        """name as the game asks for it (e.g. "result_bg.jpg"); hd is the 2x picture."""
        if '-ipad' in name:
            self._save(hd, name, quality)
            return
        w, h = hd.size
        if w % 2 or h % 2:
            raise ValueError('%s: hd size %dx%d is not even' % (name, w, h))
        base, ext = split_name(name)
        self._save(hd, base + '-hd' + ext, quality)
        self._save(downscale(hd), name, quality)

    def single(self, name, img, quality=88):
        self._save(img, name, quality)

    def data(self, rel, blob):
        mode = 'wb' if isinstance(blob, bytes) else 'w'
        with open(self.path(rel), mode) as f:
            f.write(blob)
        self.written.append(rel)

    # -- sheets
    def frame(self, sheet, name, hd):
        base, ext = split_name(name)
        w, h = hd.size
        if w % 2 or h % 2:
            raise ValueError('%s/%s: hd size %dx%d is not even' % (sheet, name, w, h))
        for suffix, img in (('', downscale(hd)), ('-hd', hd)):
            d = os.path.join(self.work, 'sheets', sheet + suffix)
            os.makedirs(d, exist_ok=True)
            img.save(os.path.join(d, base + suffix + ext), 'PNG')
        self.sheets.setdefault(sheet, set()).add(name)

    def reset_sheet(self, sheet):
        for suffix in ('', '-hd'):
            d = os.path.join(self.work, 'sheets', sheet + suffix)
            shutil.rmtree(d, ignore_errors=True)
        self.sheets.pop(sheet, None)

    def find_packer(self, explicit):
        cands = []
        if explicit:
            cands.append(explicit)
        if os.environ.get('PILO_SHEETPACK'):
            cands.append(os.environ['PILO_SHEETPACK'])
        cands.append(os.path.join(self.repo, 'build', 'assetgen', 'tools', 'sheetpack', 'pilo-sheetpack'))
        cands += sorted(glob.glob(os.path.join(self.repo, 'build', '*', 'tools', 'sheetpack', 'pilo-sheetpack')))
        for c in cands:
            if os.path.isfile(c) and os.access(c, os.X_OK):
                return c
        return None

    def pack(self, packer):
        if not self.sheets:
            return
        if not packer:
            self.problems.append('sheet packer pilo-sheetpack not found: the %d sheets were drawn into %s '
                                 'but not packed (build it, or pass --packer PATH / set PILO_SHEETPACK)'
                                 % (len(self.sheets) * 2, os.path.join(self.work, 'sheets')))
            return
        for sheet in sorted(self.sheets):
            for suffix in ('', '-hd'):
                d = os.path.join(self.work, 'sheets', sheet + suffix)
                frames = sorted(glob.glob(os.path.join(d, '*.png')))
                out_base = os.path.join(self.assets, sheet + suffix)
                r = subprocess.run([packer, out_base] + frames, capture_output=True, text=True)
                if r.returncode != 0:
                    self.problems.append('packing %s%s failed (%d): %s' % (sheet, suffix, r.returncode,
                                                                           (r.stderr or r.stdout).strip()))
                    continue
                for ext in ('.plist', '.pvr.ccz'):
                    if os.path.exists(out_base + ext):
                        self.written.append(sheet + suffix + ext)
                    else:
                        self.problems.append('packer did not write %s%s%s' % (sheet, suffix, ext))

    # -- manifest
    def manifest(self):
        rows = []
        total = 0
        for root, _, files in os.walk(self.assets):
            for f in files:
                rel = os.path.relpath(os.path.join(root, f), self.assets)
                if rel == 'MANIFEST.txt':
                    continue
                size = os.path.getsize(os.path.join(root, f))
                total += size
                rows.append((rel, size))
        rows.sort()
        lines = ['# Pilo assets, written by tools/assetgen/main.py. Do not edit by hand.',
                 '# %d files, %d bytes' % (len(rows), total)]
        lines += ['%s\t%d' % r for r in rows]
        with open(os.path.join(self.assets, 'MANIFEST.txt'), 'w') as f:
            f.write('\n'.join(lines) + '\n')
        return len(rows), total
