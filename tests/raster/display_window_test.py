#!/usr/bin/env python3
"""The display in a real window, on a virtual X server started for the test,
and with a display server that does not answer.

No server: DISPLAY names a display number nobody serves. The pages go to PNG
files with one warning saying why (whether the page waits by default or
SET:PAUSE=N says not to); K7_DISPLAY=window stops the run with the display's
failure and status 1. Nothing may wait for ever.

A virtual X server: xqos2 draws the figures gallery on -DVGA in its window and
waits for Enter; a screenshot of the window (xwd) must show the plot in its
colours. Another window (xlogo) then covers it and goes away: the next
screenshot must show the same plot again, repainted by the program. Enter
typed into the window ends the page and the run (status 0). Then: the end of
standard input answers the wait as Enter does, and a video driver that draws
nowhere (SDL_VIDEODRIVER=offscreen) is no window: the pages go to files.

Usage: display_window_test.py PROGRAM SOURCE_DIR WINDOW(ON|OFF)
Exit status 0 passed, 1 failed, 77 skipped (Xvfb or the window support is
missing, and the cases without a server passed; under CI=true a skip is a
failure).
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
TIMEOUT = 20  # seconds for each step to happen


def skip_or_fail(why):
    if os.environ.get("CI") == "true":
        print("FAIL: " + why + " (CI=true: nothing may be skipped)")
        return 1
    print("SKIP: " + why)
    return SKIP


def xwd_pixels(display, window):
    """Screenshot of the screen: (width, height, function (x, y) -> 0xRRGGBB)."""
    raw = subprocess.run(["xwd", "-root", "-silent", "-display", display],
                         stdout=subprocess.PIPE, check=True, timeout=TIMEOUT).stdout
    head = struct.unpack(">25I", raw[:100])
    header_size, _, fmt, depth, width, height = head[:6]
    byte_order, bpp, bpl = head[7], head[11], head[12]
    masks = head[14:17]
    ncolors = head[19]
    if fmt != 2 or bpp not in (24, 32):
        raise RuntimeError(f"unexpected screenshot format {fmt}, {bpp} bits a pixel")
    data = raw[header_size + 12 * ncolors:]
    order = "<" if byte_order == 0 else ">"  # LSBFirst or MSBFirst

    def channel(v, mask):
        shift = (mask & -mask).bit_length() - 1
        return (v & mask) >> shift

    def at(x, y):
        n = bpp // 8
        v = int.from_bytes(data[y * bpl + x * n:y * bpl + x * n + n],
                           "little" if order == "<" else "big")
        r, g, b = (channel(v, m) for m in masks)
        return (r << 16) | (g << 8) | b

    return width, height, at


def window_picture(display, geometry):
    """The window's pixels as a dict colour -> count, and the pixel list."""
    x0, y0, w, h = geometry
    _, _, at = xwd_pixels(display, None)
    pixels = [at(x0 + x, y0 + y) for y in range(0, h, 2) for x in range(0, w, 2)]
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    return counts, pixels


def shows_gallery(counts):
    """The gallery's colours: white lines, red circles, blue boxes, green pie on black."""
    need = {0x000000: 1000, 0xFFFFFF: 50, 0xAA0000: 50, 0x0000AA: 50, 0x00AA00: 50}
    return all(counts.get(c, 0) >= n for c, n in need.items())


def wait_for(what, test):
    end = time.time() + TIMEOUT
    while time.time() < end:
        r = test()
        if r:
            return r
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def base_env(source, display):
    env = {k: v for k, v in os.environ.items() if not k.startswith("K7")}
    env.update(DISPLAY=display, K7LIB=os.path.join(source, "lib"),
               SOURCE_DATE_EPOCH="1700000000")
    for name in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    # Under the sanitizer build: the window system's libraries keep
    # memory to the end of the process, which is not our leak.
    env["ASAN_OPTIONS"] = ":".join(
        x for x in (os.environ.get("ASAN_OPTIONS", ""), "detect_leaks=0") if x)
    return env


def unserved_display():
    """A display number that no X server serves on this machine."""
    for n in range(171, 400):
        if not any(os.path.exists(p) for p in (f"/tmp/.X11-unix/X{n}", f"/tmp/.X{n}-lock")):
            return f":{n}"
    raise RuntimeError("no free display number")


def run_detached(program, source, tmp, env, cmd_text, stdin=subprocess.DEVNULL):
    """Runs -DVGA on cmd_text in a fresh folder of tmp, in a session of its own
    (no terminal); returns (status, messages, folder) or None when it hung."""
    folder = tempfile.mkdtemp(dir=tmp)
    with open(os.path.join(folder, "d.cmd"), "w") as f:
        f.write(cmd_text)
    try:
        p = subprocess.run([program, "-DVGA", "d.cmd"], cwd=folder, env=env, stdin=stdin,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           start_new_session=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return None
    return p.returncode, p.stderr.decode(errors="replace"), folder


def check_pages(source, folder, pages):
    """None when folder holds exactly the display pages named, each a valid page."""
    found = sorted(n for n in os.listdir(folder) if n.endswith(".png"))
    if found != pages:
        return f"pages {found}, expected {pages}"
    for name in pages:
        p = subprocess.run([sys.executable, os.path.join(source, "tests", "checkers",
                                                         "check_display.py"), "-q",
                            os.path.join(folder, name)],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
        if p.returncode != 0:
            return f"{name}: {p.stdout.decode(errors='replace').strip()}"
    return None


def without_server(program, source, window, gallery):
    """The cases where no display server answers; returns the failures."""
    failures = []
    env = base_env(source, unserved_display())
    code, why = (2, "the display server cannot be reached") if window == "ON" else \
        (1, "this program was built without window support")
    warning = f" Warning: no window for the display ({why}); its pages are written as PNG files in ./\n"
    cases = [
        ("the page waits by default", {}, gallery, 0, warning, ["page001.png"]),
        ("SET:PAUSE=N", {}, "SET:PAUSE=N\n" + gallery, 0, warning, ["page001.png"]),
        ("two pages", {}, gallery.replace("STOP:", "PAUSE:") + gallery, 0, warning,
         ["page001.png", "page002.png"]),
        ("K7_DISPLAY=window", {"K7_DISPLAY": "window"}, gallery, 1,
         f" FATAL ERROR: VioSetMode code {code}\n", []),
    ]
    with tempfile.TemporaryDirectory(prefix="k7noserver") as tmp:
        for what, extra, cmd_text, status, messages, pages in cases:
            r = run_detached(program, source, tmp, dict(env, **extra), cmd_text)
            if r is None:
                failures.append(f"no server, {what}: the run did not end in {TIMEOUT} s")
                continue
            rc, err, folder = r
            if (rc, err) != (status, messages):
                failures.append(f"no server, {what}: status {rc}, messages {err!r}")
            bad = check_pages(source, folder, pages)
            if bad:
                failures.append(f"no server, {what}: {bad}")
    return failures


def main():
    program, source, window = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
    with open(os.path.join(source, "examples", "figures_gallery.cmd")) as f:
        gallery = f.read()
    failures = without_server(program, source, window, gallery)
    for f in failures:
        print("FAIL: " + f)
    if failures:
        return 1
    for tool, package in [("Xvfb", "xvfb"), ("xwd", "x11-apps"), ("xlogo", "x11-apps"),
                          ("xdotool", "xdotool")]:
        if shutil.which(tool) is None:
            return skip_or_fail(f"{tool} is not installed (Debian package {package})")
    if window != "ON":
        return skip_or_fail("the program was built without SDL2 (Debian libsdl2-dev)")

    procs = []
    with tempfile.TemporaryDirectory(prefix="k7window") as tmp:
        try:
            # Xvfb picks a free display number and tells it through a pipe.
            rfd, wfd = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(wfd), "-screen", "0", "800x600x24",
                                     "-nolisten", "tcp"], pass_fds=[wfd],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(xvfb)
            os.close(wfd)
            number = b""
            end = time.time() + TIMEOUT
            while not number.endswith(b"\n") and time.time() < end:
                chunk = os.read(rfd, 16)
                if not chunk:
                    break
                number += chunk
            os.close(rfd)
            if not number.strip():
                print("FAIL: Xvfb did not start")
                return 1
            display = ":" + number.decode().strip()
            env = base_env(source, display)
            for name in ("figures_gallery.cmd",):
                shutil.copy(os.path.join(source, "examples", name), tmp)
            # A session of its own and a standard input that stays open and
            # silent: no terminal, so only the window answers the wait.
            plot = subprocess.Popen([program, "-DVGA", "figures_gallery.cmd"], cwd=tmp, env=env,
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, start_new_session=True)
            procs.append(plot)

            def xdotool(*args):
                return subprocess.run(["xdotool"] + list(args), env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.DEVNULL, timeout=TIMEOUT).stdout.decode()

            wid = wait_for("the window", lambda: xdotool("search", "--name", "^xqos2$").split())[0]

            def window_geometry():
                # Empty until the window is mapped (a loaded machine may take a while).
                g = dict(line.split("=", 1) for line in
                         xdotool("getwindowgeometry", "--shell", wid).split() if "=" in line)
                return g if all(k in g for k in ("X", "Y", "WIDTH", "HEIGHT")) else None

            geo = wait_for("the window's geometry", window_geometry)
            geometry = (int(geo["X"]), int(geo["Y"]), int(geo["WIDTH"]), int(geo["HEIGHT"]))
            if geometry[2:] != (640, 480):
                print(f"FAIL: the window is {geometry[2]} x {geometry[3]}, not 640 x 480")
                return 1

            first = wait_for("the plot in the window",
                             lambda: (lambda p: p if shows_gallery(p[0]) else None)(
                                 window_picture(display, geometry)))
            # The picture is complete once two screenshots agree.
            time.sleep(0.5)
            first = window_picture(display, geometry)
            if not shows_gallery(first[0]):
                print("FAIL: the window does not show the gallery's colours")
                return 1

            # Cover the window with another one, then take it away.
            logo = subprocess.Popen(["xlogo", "-display", display, "-geometry",
                                     f"640x480+{geometry[0]}+{geometry[1]}"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(logo)
            wait_for("the covering window",
                     lambda: window_picture(display, geometry)[1] != first[1])
            logo.terminate()
            logo.wait(timeout=TIMEOUT)
            again = wait_for("the repaint",
                             lambda: (lambda p: p if p[1] == first[1] else None)(
                                 window_picture(display, geometry)))
            if again[1] != first[1]:
                print("FAIL: the uncovered window does not show the plot again")
                return 1

            # Enter in the window ends the page and the run.
            xdotool("windowfocus", "--sync", wid)
            xdotool("key", "--window", wid, "Return")
            try:
                out, err = plot.communicate(timeout=TIMEOUT)
            except subprocess.TimeoutExpired:
                print("FAIL: Enter in the window did not end the run")
                return 1
            if plot.returncode != 0 or err:
                print(f"FAIL: status {plot.returncode}, messages {err.decode()!r}")
                return 1

            # The end of standard input is Enter: the page in the window ends
            # by itself, and nothing is written as a file.
            r = run_detached(program, source, tmp, env, gallery)
            if r is None:
                print("FAIL: the end of standard input did not end the window's wait")
                return 1
            if r[:2] != (0, "") or check_pages(source, r[2], []):
                print(f"FAIL: window, end of input: status {r[0]}, messages {r[1]!r}, "
                      f"{check_pages(source, r[2], [])}")
                return 1
            # A driver that draws nowhere, with the server there: files.
            r = run_detached(program, source, tmp, dict(env, SDL_VIDEODRIVER="offscreen"), gallery)
            warning = (" Warning: no window for the display (the display server cannot be "
                       "reached); its pages are written as PNG files in ./\n")
            if r is None or r[:2] != (0, warning) or check_pages(source, r[2], ["page001.png"]):
                print(f"FAIL: offscreen driver: {r and (r[0], r[1], check_pages(source, r[2], ['page001.png']))}")
                return 1
            print("OK: no server: PNG pages or the failure; the window showed the plot, repainted "
                  "it when uncovered, took Enter and the end of input; no offscreen window")
            return 0
        except RuntimeError as e:
            print("FAIL: " + str(e))
            return 1
        finally:
            for p in reversed(procs):
                if p.poll() is None:
                    p.terminate()
                    try:
                        p.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        p.kill()


if __name__ == "__main__":
    sys.exit(main())
