#!/usr/bin/python3
"""Writes the fuzzers' seed inputs into fuzz/corpus/<target>/ (run again to refresh)."""
import io
import os
import struct
import zlib

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


STAGE = b"""<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
\t<key>cells</key>
\t<array>
\t\t<dict><key>color</key><string>3</string><key>position</key><string>{ 3.7 , 12 }</string></dict>
\t\t<dict><key>color</key><integer>0</integer><key>position</key><string>{0,0}</string></dict>
\t</array>
\t<key>time</key>
\t<string>60</string>
</dict>
</plist>
"""

SHEET = b"""<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
\t<key>frames</key>
\t<dict>
\t\t<key>a.png</key>
\t\t<dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>
\t\t<key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>
\t\t<key>b.png</key>
\t\t<dict><key>frame</key><string>{{8,0},{16,4}}</string><key>rotated</key><true/>
\t\t<key>sourceColorRect</key><string>{{1,1},{16,4}}</string><key>sourceSize</key><string>{18,6}</string></dict>
\t</dict>
\t<key>metadata</key>
\t<dict><key>format</key><integer>2</integer><key>textureFileName</key><string>t.pvr.ccz</string>
\t<key>size</key><string>{32,32}</string></dict>
</dict>
</plist>
"""

TYPES = b"""<plist><array><true/><false/><integer>-9</integer><real>2.5e3</real>
<date>2024-01-01T00:00:00Z</date><data>AAEC</data><string><![CDATA[a<b]]></string>
<dict/><array/></array></plist>"""


def pvr(w, h, premultiplied, meta=b""):
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, 2 if premultiplied else 0,
                         0x0808080861626772, 0, 0, h, w, 1, 1, 1, 1, len(meta))
    pixels = bytes((i * 37 + i // 7) & 0xFF for i in range(w * h * 4))
    payload = header + meta + pixels
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload)) + zlib.compress(payload, 9)


def picture(mode, size=(6, 5)):
    img = Image.new("RGBA", size)
    for y in range(size[1]):
        for x in range(size[0]):
            img.putpixel((x, y), (x * 40, y * 50, 90, 0 if (x + y) % 3 == 0 else 255))
    return img.convert(mode) if mode != "RGBA" else img


def png(img, **kw):
    out = io.BytesIO()
    img.save(out, "PNG", **kw)
    return out.getvalue()


def jpeg(img, **kw):
    out = io.BytesIO()
    img.save(out, "JPEG", **kw)
    return out.getvalue()


def main():
    put("plist", "stage.plist", STAGE)
    put("plist", "sheet.plist", SHEET)
    put("plist", "types.plist", TYPES)
    put("sheet", "sheet", bytes([32, 32]) + SHEET)
    put("sheet", "small", bytes([4, 4]) + SHEET)
    put("pvr_ccz", "plain.pvr.ccz", pvr(4, 3, True))
    put("pvr_ccz", "straight.pvr.ccz", pvr(1, 1, False))
    put("pvr_ccz", "metadata.pvr.ccz", pvr(2, 2, True, b"META" * 3))
    put("image_png", "rgba.png", png(picture("RGBA")))
    put("image_png", "palette.png", png(picture("RGBA").convert("P")))
    put("image_png", "gray.png", png(picture("L")))
    put("image_png", "interlaced.png", png(picture("RGB"), interlace=1))
    put("image_png", "deep.png", png(picture("L").convert("I")))
    put("image_jpeg", "baseline.jpg", jpeg(picture("RGB"), quality=90))
    put("image_jpeg", "progressive.jpg", jpeg(picture("RGB", (17, 9)), progressive=True))
    put("image_jpeg", "gray.jpg", jpeg(picture("L")))


if __name__ == "__main__":
    main()
