#!/usr/bin/env python3
"""Writes the checkers' hand-made samples: good ones here, bad ones in bad/.

Each bad sample breaks one rule of its format; selftest.py names the rule it
expects the checker to report.  Run this again after changing a sample here.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ESC = b"\x1b"


def write(name, data):
    if isinstance(data, str):
        data = data.encode("latin-1")
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# PostScript: a framed square with a caption, and an empty page.
EPS_HEAD = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 150\n%%Pages: 1\n%%EndComments\n"
EPS_BODY = ("2 setlinewidth 20 20 moveto 180 20 lineto 180 130 lineto 20 130 lineto closepath stroke\n"
            "/Helvetica findfont 12 scalefont setfont 40 70 moveto (square) show\n")
write("square.eps", EPS_HEAD + EPS_BODY + "showpage\n%%EOF\n")
write("empty.eps", EPS_HEAD + "gsave grestore\nshowpage\n%%EOF\n")
write("bad/stack.eps", EPS_HEAD + EPS_BODY + "1 2\nshowpage\n%%EOF\n")
write("bad/typo.eps", EPS_HEAD + EPS_BODY.replace("lineto", "linto", 1) + "showpage\n%%EOF\n")
write("bad/outside.eps", EPS_HEAD + EPS_BODY.replace("180 20", "260 20") + "showpage\n%%EOF\n")
write("bad/nopage.eps", EPS_HEAD + EPS_BODY + "%%EOF\n")

# HP-GL: a square, a label, and a dot (a pen-down move to where the pen is).
HPGL = ("IN;SP1;PU1000,1000;PD3000,1000,3000,3000,1000,3000,1000,1000;PU2000,2000;PD2000,2000;"
        "PU1200,1500;LBsquare\x03;PU;SP0;")
write("square.hgl", HPGL)
write("bad/typo.hgl", HPGL.replace("SP0;", "SQ0;"))
write("bad/label.hgl", HPGL.replace("\x03", ""))
write("bad/odd.hgl", HPGL.replace("PU1200,1500;", "PU1200,1500,5;"))


# Tektronix: a square in 12-bit (4014) addresses, a line in short 10-bit form, text.
def tek_point(x, y):
    return bytes([0x20 | (y >> 7), 0x60 | (y & 3) << 2 | (x & 3), 0x60 | (y >> 2 & 31),
                  0x20 | (x >> 7), 0x40 | (x >> 2 & 31)])


def tek_short(x, y):
    return bytes([0x20 | (y >> 5), 0x60 | (y & 31), 0x20 | (x >> 5), 0x40 | (x & 31)])


square = [(400, 400), (2400, 400), (2400, 2400), (400, 2400), (400, 400)]
TEK = (ESC + b"\x0c" + b"\x1d" + b"".join(tek_point(x, y) for x, y in square)
       + b"\x1d" + tek_short(100, 100) + tek_short(700, 100)
       + b"\x1d" + tek_short(200, 300) + b"\x1fsquare\r\n" + ESC + b"`")
write("square.tek", TEK)
write("bad/cut.tek", TEK.replace(tek_short(700, 100), tek_short(700, 100)[:2] + b"\x0a", 1))
write("bad/above.tek", TEK + b"\x1d" + tek_point(100, 3500))

# gnuplot: two polylines in the standard script's ranges, and a script of its own.
GNU = "100 100\n900 100\n900 700\n100 700\n100 100\n\n300 300\n700 500\n"
write("k7plot.gnu", GNU)
write("square.gp", 'set xrange [0:1000]\nset yrange [0:800]\nset nokey\nplot "square.dat" with lines\n')
write("bad/data.gnu", GNU.replace("900 700", "900 700 1"))
write("bad/outside.gnu", GNU.replace("700 500", "1700 500"))


# PCL: a 64-dot framed square at 75 dots/inch, rows in all three compressions.
def pcl_row(bits, mode):
    raw = bits.to_bytes(8, "big")
    if mode == 1:
        out = bytearray()
        for b in raw:
            if out and out[-1] == b and out[-2] < 255:
                out[-2] += 1
            else:
                out += bytes([0, b])
        raw = bytes(out)
    elif mode == 2:
        raw = bytes([7]) + raw  # one literal run of 8 bytes
    return ESC + b"*b%dm%dW" % (mode, len(raw)) + raw


full, sides = (1 << 64) - 1, (1 << 63) | 1
rows = [pcl_row(full, 1)] + [pcl_row(sides, 1 + k % 2) for k in range(62)] + [pcl_row(full, 0)]
PCL = (ESC + b"E" + ESC + b"&l0O" + ESC + b"*t75R" + ESC + b"*p150x150Y" + ESC + b"*r1A"
       + b"".join(rows) + ESC + b"*rB\x0c" + ESC + b"E")
write("square75.pcl", PCL)
write("bad/text.pcl", PCL.replace(ESC + b"*rB", ESC + b"*rBhello"))
write("bad/short.pcl", PCL[:-40])
write("bad/noeject.pcl", PCL.replace(b"\x0c" + ESC + b"E", b""))


# Epson: a framed square of 8-dot bands, 60 dots/inch across, bands 8/72 inch apart.
def band(cols):
    return ESC + b"K" + bytes([len(cols) % 256, len(cols) // 256]) + bytes(cols)


EPSON = (ESC + b"@" + ESC + b"A\x08" + band([0xFF] + [0x80] * 38 + [0xFF]) + b"\r\n"
         + b"".join(band([0xFF] + [0] * 38 + [0xFF]) + b"\r\n" for _ in range(3))
         + band([0xFF] + [0x01] * 38 + [0xFF]) + b"\r\n"
         + ESC + b"*\x27" + bytes([20, 0]) + b"\xf0\x0f\xff" * 20 + b"\r\n\x0c")
write("square.eps9", EPSON)
write("bad/text.eps9", EPSON.replace(b"\r\n\x0c", b"\r\nsquare\x0c"))
write("bad/short.eps9", EPSON[:-30])

# DMPL: a square in pen 1, a diagonal in pen 2.
DMPL = ";: A H P1 U100,100 D500,100,500,500,100,500,100,100 P2 U 200,200 D 400,400 EL Z\r\n"
write("square.dmpl", DMPL)
write("bad/unknown.dmpl", DMPL.replace("EL", "Q5"))
write("bad/noend.dmpl", DMPL.replace("Z", ""))
write("bad/after.dmpl", DMPL + "U 0,0\n")

# XQ: a framed square, a diagonal and a dot, as records in a file (a leading blank).
XQ = (" NAME:\n ORIGIN:-2.0,-1.5\n MOVE:1.000,1.000\n DRAW:5.000,1.000\n DRAW:5.000,5.000\n"
      " DRAW:1.000,5.000\n DRAW:1.000,1.000\n MOVE:2.000,2.000\n DRAW:4.000,4.000\n"
      " MOVE:3.000,2.000\n PEN:DOWN\n STOP:\n")
write("square.xq", XQ)
write("bad/unknown.xq", XQ.replace(" PEN:DOWN", " CIRCLE:0.5"))
write("bad/nostop.xq", XQ.replace(" STOP:\n", ""))
write("bad/offpage.xq", XQ.replace("DRAW:4.000,4.000", "DRAW:14.000,4.000"))
# Two pages: the second begins at PAUSE: (without NAME:), as the program writes it.
XQ2 = XQ.replace(" STOP:\n", " PAUSE:\n ORIGIN:-2.0,-1.5\n MOVE:1.000,1.000\n DRAW:2.000,2.000\n STOP:\n")
write("pages.xq", XQ2)
write("bad/twonames.xq", XQ2.replace(" PAUSE:\n", " NAME:\n"))


# SVG: a framed square cropped with a small margin; an unclosed element; a
# page with a wide blank border (not cropped); a solid fill whole and seamed.
def svg(w, h, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" '
            f'width="{w}pt" height="{h}pt" viewBox="0 0 {w} {h}">\n{body}</svg>\n')


SQUARE_SVG = '<path d="M4 4H56V36H4Z" fill="none" stroke="#000000" stroke-width="2"/>\n'
write("square.svg", svg(60, 40, SQUARE_SVG))
write("bad/open.svg", svg(60, 40, SQUARE_SVG.replace("/>", ">")))
write("bad/border.svg", svg(600, 400, SQUARE_SVG))
# A solid fill, and the same area as two abutting halves: the seam between
# them is paler than the fill.
write("filled.svg", svg(60, 40, '<path d="M4 4H56V36H4Z" fill="#d62728"/>\n'))
write("bad/seam.svg", svg(60, 40, '<path d="M4 4H56V20.5H4Z" fill="#d62728"/>\n'
                                  '<path d="M4 20.5H56V36H4Z" fill="#d62728"/>\n'))


# EPS figure and its SVG: a red frame, a blue diagonal and a green square,
# the EPS cropped to the ink. Bad: a box with a wide white border, the figure
# in greys, and the figure turned a quarter.
write("figure.svg", svg(120, 80, '<path d="M4 4H116V76H4Z" fill="none" stroke="#d62728" '
                                 'stroke-width="2"/>\n'
                                 '<path d="M10 70L110 10" stroke="#1f5fbf" stroke-width="3" '
                                 'stroke-linecap="round"/>\n'
                                 '<path d="M20 20H40V40H20Z" fill="#2a8a2a"/>\n'))
FIGURE = ("2 setlinewidth 0.839 0.153 0.157 setrgbcolor\n"
          "1 73 moveto 113 73 lineto 113 1 lineto 1 1 lineto closepath stroke\n"
          "3 setlinewidth 1 setlinecap 0.122 0.373 0.749 setrgbcolor\n"
          "7 7 moveto 107 67 lineto stroke\n"
          "0.165 0.541 0.165 setrgbcolor 17 37 moveto 37 37 lineto 37 57 lineto 17 57 lineto "
          "closepath fill\n")


def eps_figure(box, body):
    return ("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: " + box + "\n%%Pages: 1\n%%EndComments\n"
            + body + "showpage\n%%EOF\n")


write("figure.eps", eps_figure("0 0 114 74", FIGURE))
write("bad/loose.eps", eps_figure("-10 -10 124 84", FIGURE))
write("bad/grey.eps", eps_figure("0 0 114 74", FIGURE.replace("0.839 0.153 0.157 setrgbcolor",
                                                               "0.4 setgray")
                                 .replace("0.122 0.373 0.749 setrgbcolor", "0.2 setgray")
                                 .replace("0.165 0.541 0.165 setrgbcolor", "0.5 setgray")))
write("bad/sideways.eps", eps_figure("0 0 74 114", "74 0 translate 90 rotate\n" + FIGURE))
write("bad/notenc.eps", FIGURE.join(["%!PS-Adobe-3.0\n%%BoundingBox: 0 0 114 74\n%%EndComments\n",
                                     "showpage\n"]))

# PNG: the same square, 60 x 40 pixels at 72 pixels an inch; a copy with a
# damaged data chunk, one that does not say its resolution, one at 96.
def png_square(ppi=72):
    import struct
    import zlib
    rows = []
    for y in range(40):
        row = bytearray(b"\xff" * 180)
        for x in range(60):
            if (4 <= x <= 55 and y in (4, 5, 34, 35)) or (4 <= y <= 35 and x in (4, 5, 54, 55)):
                row[3 * x:3 * x + 3] = b"\x00\x00\x00"
        rows.append(b"\x00" + bytes(row))
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))
    phys = b""
    if ppi:
        ppm = round(ppi / 0.0254)
        phys = chunk(b"pHYs", struct.pack(">IIB", ppm, ppm, 1))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 60, 40, 8, 2, 0, 0, 0))
            + phys + chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))


good_png = png_square()
write("square.png", good_png)
write("bad/crc.png", good_png[:60] + bytes([good_png[60] ^ 0xFF]) + good_png[61:])
write("bad/nodpi.png", png_square(None))
write("bad/dpi96.png", png_square(96))


# PDF: the square on a page of its size; the same file cut short.
def pdf_square():
    content = b"2 w 4 4 52 32 re S\n"
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>",
            b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 60 40] /Contents 4 0 R >>",
            b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream"]
    out = bytearray(b"%PDF-1.4\n")
    offsets = []
    for i, body in enumerate(objs, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    return bytes(out)


good_pdf = pdf_square()
write("square.pdf", good_pdf)
write("bad/cut.pdf", good_pdf[:len(good_pdf) // 2])
