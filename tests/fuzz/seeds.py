#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: small valid files of each form the
readers know, and near misses of them, one folder per target.

    seeds.py <out folder>        -> <out folder>/fuzz_xfile/..., fuzz_textures/..., ...
"""
import os
import struct
import sys
import zlib


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


# ---- City lists ------------------------------------------------------------------

MODELS = {
    "valid": "2\n1,objets/a.x,14.5,20.0,16.0,\n2,objets/b.x,9.0,12.0,10.0,\n",
    "crlf_and_remarks": "0\r\n1,objets/a.x,14.5,20.0,16.0, a remark\r\n2,objets/b.x more,9,12,10,\r\n",
    "last_line_255": "1\n1,objets/a.x,15,20,16," + "x" * 233,
    "suspect_numbers": "3\n1,objets/a.x,nan,inf,1e309,\n2,objets/b.x,0,-2,x,\n3,objets/c.x,1\x004.5,2,3,\n",
    "out_of_range": "2\n0,objets/a.x,1,1,1,\n101,objets/a.x,1,1,1,\n99999999999,a.x,1,1,1,\n",
    "short_lines": "9\n\n   \n1,objets/a.x,1,1\n1 objets/a.x 1 1 1\n",
    "long_line": "1\n1,objets/a.x," + "1" * 300 + ",1,1,\n",
    "empty": "",
}

PLACEMENTS = {
    "valid": "3\n1,0.0,0.0,40.0,0.0,\n1,35.0,0.0,40.0,1.5,\n2,-30.0,0.0,-12.5,3.0,\n",
    "headers": "-4\n1,0,0,0,0,\n",
    "huge_header": "99999999999\n1,0,0,0,0,\n",
    "word_header": "many\n1,0,0,0,0,\n",
    "suspect_numbers": "2\n1,nan,0,0,0,\n1,5,0,0,-inf,\n1,2\x004.00,0,0,0,\n",
    "unknown_models": "3\n0,0,0,0,0,\n101,0,0,0,0,\n55,0,0,0,0,\n",
    "many_lines": "150\n" + "".join("%d,%d,0,%d,%d.5,\n" % (i % 100 + 1, i * 7, -i * 3, i % 6) for i in range(155)),
    "obstacles": "103\n" + "1,500,0,500,0,\n" * 97 + "1,0,0,-20,0,\n2,10,0,-30,1.5707964,\n1,-10,0,5,0,\n"
                 "1,0,0,0,0,\n2,0,0,-60,3.1415927,\n",
}

# ---- .x models -------------------------------------------------------------------

TRIANGLE = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "

X_TEXT = {
    "triangle": TRIANGLE + "}",
    "frames": "template T { <11111111-2222-3333-4444-555555555555> DWORD x; }\nFrame A { FrameTransformMatrix "
              "{ 2,0,0,0, 0,2,0,0, 0,0,2,0, 10,0,0,1;; } Frame B { " + TRIANGLE + "} } }",
    "materials": "Material Red { 1;0;0;1;; 12.5; 0.5;0.5;0.5;; 0;0.1;0.2;; TextureFilename { \"tex\\\\Red.DDS\"; } }\n"
                 "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 4;0,1,2,3;;\n"
                 " MeshMaterialList { 2; 2; 1, 0;; {Red} Material { 0;1;0;0.5;; 0; 0;0;0;; 0;0;0;; } } }",
    "sections": "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 2; 3;0,1,2;, 3;0,2,3;;\n"
                " MeshNormals { 2; 0;0;-1;, 0;1;0;; 2; 3;0,0,0;, 3;1,1,1;; }\n"
                " MeshNormals { 1; 1;0;0;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
                " MeshTextureCoords { 4; 0;0;, 1e-1;2.5E+0;, 1;1;, -1;0;; }\n"
                " MeshVertexColors { 2; 0;1;0;0;1;;, 3;0;0.5;0;1;;; } }",
    "too_few_materials": TRIANGLE + "MeshMaterialList { 3; 1; 0;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } } }",
    "count_beyond_file": TRIANGLE + "MeshMaterialList { 4000000000; 1; 0;; } }",
    "references": "Material M { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"" + "t" * 200 + "\"; } }\n"
                  + TRIANGLE + "MeshMaterialList { 40; 1; 0;; " + "{M}" * 40 + " } }",
}


def x_text(body, floats="0032"):
    return ("xof 0303txt " + floats + "\n" + body).encode("latin-1")


class Binary:
    """Binary .x tokens."""

    def __init__(self):
        self.data = bytearray(b"xof 0303bin 0032")

    def name(self, s):
        self.data += struct.pack("<HI", 1, len(s)) + s.encode()
        return self

    def ints(self, *v):
        self.data += struct.pack("<HI", 6, len(v)) + struct.pack("<%dI" % len(v), *v)
        return self

    def floats(self, *v):
        self.data += struct.pack("<HI", 7, len(v)) + struct.pack("<%df" % len(v), *v)
        return self

    def open(self):
        self.data += struct.pack("<H", 10)
        return self

    def close(self):
        self.data += struct.pack("<H", 11)
        return self


def x_compressed(file, block=64):
    """The tzip / bzip form of a text or binary file, blocks referring back."""
    kind = b"bzip" if file[8:11] == b"bin" else b"tzip"
    out = bytearray(file[:8] + kind + file[12:16]) + struct.pack("<I", len(file))
    body = file[16:]
    for pos in range(0, len(body), block):
        packer = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=bytes(body[max(0, pos - 32768):pos]) or None) \
            if pos else zlib.compressobj(9, zlib.DEFLATED, -15)
        packed = packer.compress(body[pos:pos + block]) + packer.flush()
        out += struct.pack("<HH", len(body[pos:pos + block]), len(packed) + 2) + b"CK" + packed
    return bytes(out)


# ---- Pictures --------------------------------------------------------------------

def png(width, height, colour, depth, rows, palette=None, interlace=0):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))
    if palette:
        out += chunk(b"PLTE", palette)
    return out + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def bmp24(width, height):
    stride = (width * 3 + 3) // 4 * 4
    pixels = b"".join(bytes([(x * 60) % 256, (y * 90) % 256, 200]) * 1 for y in range(height) for x in range(width))
    rows = b"".join(pixels[y * width * 3:(y + 1) * width * 3].ljust(stride, b"\0") for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 0, 0, 0, 0)
    return b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54) + info + rows


def tga(kind, width, height, bits, pixels, descriptor=0x20, colour_map=b"", map_bits=0):
    map_type = 1 if colour_map else 0
    header = struct.pack("<BBBHHBHHHHBB", 0, map_type, kind, 0, len(colour_map) // max(1, map_bits // 8), map_bits,
                         0, 0, width, height, bits, descriptor)
    return header + colour_map + pixels


def dds(width, height, levels, four_cc=None, bits=0, masks=(0, 0, 0, 0), flags=0x40, data=b""):
    header = bytearray(128)
    header[0:4] = b"DDS "
    struct.pack_into("<IIII", header, 4, 124, 0x1007 | (0x20000 if levels > 1 else 0), height, width)
    struct.pack_into("<I", header, 28, levels)
    struct.pack_into("<II", header, 76, 32, 0x4 if four_cc else flags)
    if four_cc:
        header[84:88] = four_cc
    struct.pack_into("<IIIII", header, 88, bits, *masks)
    return bytes(header) + data


# ---- Replay scripts and drives ------------------------------------------------------

SCRIPTS = {
    "drive": "recorded 1.0-linux-0123abcd 2026-12-13 11:45:34\n# a drive\n0 dt 0.00029343 0.21953996 0.0326\n"
             "3 key UP down\n3 mouse 30 0\n3 mouse 0 -10\n3 pad plug\n3 pad righttrigger 0.8\n"
             "3 dt 0.0171\n9 pad dpleft down\n9 lose-device 2\nframes 12\nend\n",
    "cut_short": "recorded 1.0-linux-0123abcd 2026-12-13 11:45:34\n0 dt 0.0166 0.0171\n2 key UP do",
    "script": "dt 0.02\nframes 40\n1 key 0xC8 down\n5 shot end.png\n6 pad leftx -1\n",
    "steps_out_of_order": "5 dt 0.1 0.2\n6 dt 0.3\n",
    "after_end": "recorded b d t\nend\n1 key UP down\n",
    "crlf": "dt 0.0166666675\r\n1 key UP down\r\n",
}


def main(out):
    for name, text in SCRIPTS.items():
        write(os.path.join(out, "fuzz_script"), name + ".txt", text)
    for name, text in MODELS.items():
        write(os.path.join(out, "fuzz_city_models"), name + ".ldo", text)
    for name, text in PLACEMENTS.items():
        write(os.path.join(out, "fuzz_city_placements"), name + ".map", text)

    xdir = os.path.join(out, "fuzz_xfile")
    for name, body in X_TEXT.items():
        write(xdir, name + ".x", x_text(body))
    write(xdir, "doubles.x", x_text(X_TEXT["frames"], "0064"))
    binary = (Binary().name("Frame").open().name("Mesh").open().ints(3).floats(0, 0, 0, 1, 0, 0, 0, 1, 0)
              .ints(1, 3, 0, 1, 2).name("MeshMaterialList").open().ints(1, 1, 0).name("Material").open()
              .floats(1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0).close().close().close().close())
    write(xdir, "binary.x", bytes(binary.data))
    write(xdir, "binary_packed.x", x_compressed(bytes(binary.data)))
    write(xdir, "text_packed.x", x_compressed(x_text(X_TEXT["materials"])))

    tdir = os.path.join(out, "fuzz_textures")
    write(tdir, "grey.png", png(3, 2, 0, 8, b"\0\x10\x80\xff" * 2))
    write(tdir, "rgba.png", png(2, 2, 6, 8, (b"\0" + b"\xff\0\0\x80\0\xff\0\xff") * 2))
    write(tdir, "palette.png", png(4, 1, 3, 2, b"\0\x1b", palette=b"\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff"))
    # Adam7 passes of a 3x3 picture: 1x1, 1x1, 2x1, then 1x2 and 3x1, each row with its filter byte.
    passes = b"\0" + b"\x10" * 3 + b"\0" + b"\x20" * 3 + b"\0" + b"\x30" * 6 + (b"\0" + b"\x40" * 3) * 2 + \
        b"\0" + b"\x50" * 9
    write(tdir, "interlaced.png", png(3, 3, 2, 8, passes, interlace=1))
    write(tdir, "short.png", png(16384, 16384, 0, 8, b"\0" * 100))
    write(tdir, "rgb.bmp", bmp24(3, 2))
    write(tdir, "raw.tga", tga(2, 2, 2, 32, bytes(range(16))))
    write(tdir, "rle.tga", tga(10, 3, 2, 24, b"\x82\x10\x20\x30\x02\x01\x02\x03\x04\x05\x06\x07\x08\x09"))
    write(tdir, "mapped.tga", tga(1, 2, 2, 8, b"\0\1\1\0", colour_map=b"\x00\x7c\xe0\x03", map_bits=16))
    write(tdir, "dxt1.dds", dds(4, 4, 1, b"DXT1", data=b"\x00\xf8\xe0\x07\x1b\x1b\x1b\x1b"))
    write(tdir, "dxt5_mips.dds", dds(8, 8, 4, b"DXT5", data=bytes(range(16)) * 4 + bytes(range(16, 32)) * 3))
    write(tdir, "argb.dds", dds(2, 2, 1, bits=32, masks=(0xff0000, 0xff00, 0xff, 0xff000000), flags=0x41,
                                data=bytes(range(16))))
    write(tdir, "r5g6b5_odd.dds", dds(3, 5, 1, bits=16, masks=(0xf800, 0x7e0, 0x1f, 0), data=bytes(range(30))))
    write(tdir, "luminance.dds", dds(2, 2, 2, bits=8, masks=(0xff, 0, 0, 0), flags=0x20000, data=b"\x00\x40\x80\xff\x7f"))


if __name__ == "__main__":
    main(sys.argv[1])
