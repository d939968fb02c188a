#!/usr/bin/env python3
"""Checks an HP-GL file and renders it to PNG with hp2xx.

  1. Syntax: known two-letter commands (either case) with numeric parameters,
     ended by ";" or by the next command; LB (and BL, WD) text runs to the
     label terminator, ETX unless DT changed it; SM takes one character.
     Blanks, CR and LF between commands are fine.  Any other byte fails, with
     its offset and the bytes around it.
  2. hp2xx reads it with 0 ignored commands, 0 unexpected events and not a
     word of complaint.  A pen-down move to where the pen already is (a dot
     on a plotter) makes hp2xx warn and leave the dot out: that is a note,
     not a failure.
  3. hp2xx writes the PNG, by default of the whole page 0..10554 x 0..7904
     plotter units (--page changes the corner, --fit scales the drawing to
     the picture instead).
"""
import os
import re
import subprocess
import sys

import checkerlib

# HP-GL commands of the pen plotters, and the HP-GL/2 ones a plotting
# program may send.  Anything else is a typo or garbage.
KNOWN = set("""
AA AC AD AF AH AP AR AS BF BL BP BR BZ CA CC CF CI CM CO CP CR CS CT CV DC DF DI DL DP DR DS
DT DV EA EC EP ER ES EW FI FN FP FR FS FT GC GM GP IM IN IP IR IV IW KY LA LB LM LO LT MC MG
MT NP NR OA OC OD OE OF OG OH OI OK OL OO OP OS OT OW PA PB PC PD PE PG PM PR PS PT PU PW QL
RA RF RO RP RR RT SA SB SC SD SG SI SL SM SP SR SS ST SV TD TL TR UC UF UL VA VN VS WD WG WU
XT YT
""".split())
TEXT_COMMANDS = ("LB", "BL", "WD")  # text up to the label terminator
PAIRS = ("PA", "PR", "PU", "PD")  # parameters are X,Y pairs
NUMBER = re.compile(rb"[+-]?(\d+\.?\d*|\.\d+)")
PARAM_BYTES = b"0123456789+-., \t\r\n"
PAGE = (10554, 7904)  # plotter units of the page hp2xx draws by default
UNITS_PER_MM = 40


def is_letter(b):
    return 65 <= (b & 0xDF) <= 90


def lint(data, v):
    """Returns the count of each command; problems go to v."""
    counts = {}
    errors = 0
    term = 3
    i, n = 0, len(data)

    def err(msg):
        nonlocal errors
        errors += 1
        if errors <= 20:
            v.fail("syntax: " + msg)

    while i < n:
        b = data[i]
        if b in b" \t\r\n;":
            i += 1
            continue
        if not (is_letter(b) and i + 1 < n and is_letter(data[i + 1])):
            err(f"offset {i}: not the start of a two-letter command: {checkerlib.context(data, i)}")
            i += 1
            continue
        cmd = data[i:i + 2].upper().decode()
        start = i
        i += 2
        if cmd not in KNOWN:
            err(f"offset {start}: unknown command {cmd}: {checkerlib.context(data, start, 2)}")
        counts[cmd] = counts.get(cmd, 0) + 1
        if cmd in TEXT_COMMANDS:
            j = data.find(bytes([term]), i)
            if j < 0:
                err(f"offset {start}: {cmd} text without its terminator 0x{term:02x}")
                break
            i = j + 1
            continue
        if cmd == "DT":
            if i < n and data[i] != ord(";"):
                term = data[i]
                i += 1
            else:
                term = 3
            continue
        if cmd == "SM":
            if i < n and data[i] != ord(";"):
                i += 1
            continue
        j = i
        while j < n and data[j] in PARAM_BYTES:
            j += 1
        params = [p for p in re.split(rb"[,\s]+", data[i:j].strip()) if p]
        for p in params:
            if not NUMBER.fullmatch(p):
                err(f"offset {start}: {cmd} has a bad parameter {p!r}")
        if cmd in PAIRS and len(params) % 2:
            err(f"offset {start}: {cmd} has an odd number of coordinates ({len(params)})")
        if j < n and data[j] != ord(";") and not is_letter(data[j]):
            err(f"offset {start}: {cmd} parameters end in byte 0x{data[j]:02x}: "
                f"{checkerlib.context(data, j)}")
            j += 1
        i = j
    return counts


# What hp2xx always says; anything else it says is a complaint.
BANNER = re.compile(r"\s*(%s)?\s*" % "|".join([
    r"hp2xx is free software and you are welcome .*",
    r"under certain conditions\. There is absolutely no warranty for hp2xx!",
    r"For full details, read file COPYING .*",
    r"or write to:\s+Free Software Foundation, Inc\.",
    r"675 Mass Ave, Cambridge, MA 02139, USA",
    r"HP2xx:\s+A HPGL converter .*",
    r"V \d[\d.]* .*\(c\) .*",
    r"\(c\) \d{4} - \d{4} .*",
    r"Reading HPGL file",
    r"Internal command\(s\):\s+\d+",
    r"Pens used:[\d ]*",
    r"Max\. number of pages:\s+\d+",
    r"Width\s+x\s+height: .*",
    r"Coordinate range: .*",
    r"Plotting in buffer",
    r"\.+",
]))
PROGRESS = re.compile(r"^\s*(Writing|Processing) Cmd:")
PAGE_NOTE = re.compile(r"Page number \d+ of range \d+ - \d+")
OUTPUT_NOTE = re.compile(r"Writing PNG output: .*$")
ZERO = "Warning: Zero line segment length -- skipped"
COUNTERS = re.compile(r"\s*(HPGL commands read|HPGL command\(s\) ignored|Unexpected event\(s\)):\s*(\d+)\s*")


def judge_hp2xx(text, v):
    """Sorts hp2xx's output into counters, notes and complaints."""
    complaints = []
    zero = 0
    for line in text.splitlines():
        m = COUNTERS.fullmatch(line)
        if m:
            if m.group(1) == "HPGL commands read":
                v.say(f"hp2xx read {m.group(2)} commands")
            elif int(m.group(2)):
                complaints.append(line.strip())
            continue
        if BANNER.fullmatch(line):
            continue
        # Progress counts run on across lines, interleaved with any warning.
        rest = PAGE_NOTE.sub("", PROGRESS.sub("", line))
        rest = OUTPUT_NOTE.sub("", rest)  # names the output file, whatever words are in it
        zero += rest.count(ZERO)
        rest = re.sub(r"(?<!\S)\d+[kM]?(?!\S)", "", rest.replace(ZERO, ""))
        if rest.strip():
            complaints.append(line.strip())
    if zero:
        v.say(f"note: hp2xx left out {zero} zero-length segment(s), dots on a plotter")
    if complaints:
        v.fail("hp2xx said:\n" + "\n".join(complaints[:25]))


def main():
    ap = checkerlib.parser(__doc__)
    ap.add_argument("-d", "--dpi", type=int, default=75, help="PNG resolution (default 75)")
    ap.add_argument("--fit", action="store_true", help="scale the drawing to the picture")
    ap.add_argument("--page", default="%d,%d" % PAGE, help="upper page corner X,Y")
    a = checkerlib.parse(ap)
    m = re.fullmatch(r"(\d+),(\d+)", a.page)
    if not m:
        ap.error("--page wants X,Y")
    page = (int(m.group(1)), int(m.group(2)))
    checkerlib.need("hp2xx", "hp2xx")
    v = checkerlib.Verdict(a.quiet)
    with open(a.file, "rb") as f:
        data = f.read()
    counts = lint(data, v)
    v.say("commands: " + " ".join(f"{k} x{n}" for k, n in sorted(counts.items())))

    args = ["hp2xx", "-m", "png", "-d", str(a.dpi), "-f", a.out]
    if not a.fit:
        args += ["-x", "0", "-X", str(page[0]), "-y", "0", "-Y", str(page[1]),
                 "-w", "%.2f" % (page[0] / UNITS_PER_MM), "-h", "%.2f" % (page[1] / UNITS_PER_MM)]
    if os.path.exists(a.out):
        os.remove(a.out)
    p = subprocess.run(args + [a.file], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       stdin=subprocess.DEVNULL)
    judge_hp2xx(p.stdout.decode("latin-1"), v)
    if p.returncode != 0:
        v.fail(f"hp2xx exit status {p.returncode}")
    if os.path.isfile(a.out) and os.path.getsize(a.out) > 0:
        v.say("wrote " + a.out)
    else:
        v.fail("hp2xx wrote no PNG")
    return v.finish("hp2xx accepts " + a.file)


if __name__ == "__main__":
    sys.exit(main())
