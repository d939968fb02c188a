#!/usr/bin/env python3
"""Hostile input and failing environments, run end to end through the program.

Every run has a time limit, so a case that used to hang fails quickly instead
of holding up the suite, and an output limit, so a case that used to write
hundreds of megabytes fails instead of filling the disk.

    test_robust.py --program PATH/xqos2 [unittest arguments]
"""
import argparse
import concurrent.futures
import fcntl
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None
TIME_LIMIT = 10.0  # seconds any single run may take
OUTPUT_LIMIT = 100 * 1024 * 1024  # bytes any single run may write


def limit_output():
    # The program ignores the file-size signal and reports the failed write.
    resource.setrlimit(resource.RLIMIT_FSIZE, (OUTPUT_LIMIT, OUTPUT_LIMIT))


class Run:
    """One run of the program in a fresh directory."""

    def __init__(self, test, files, args, stdin=None, redirect="", preexec=limit_output,
                 timeout=TIME_LIMIT, links=None, fifos=(), lib=None):
        self.dir = test.enterContext(tempfile.TemporaryDirectory(prefix="k7robust"))
        os.makedirs(os.path.join(self.dir, "lib"))
        for name, text in files.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(text.encode() if isinstance(text, str) else text)
        for name, target in (links or {}).items():
            os.symlink(target, os.path.join(self.dir, name))
        for name in fifos:
            os.mkfifo(os.path.join(self.dir, name))
        env = dict(os.environ, K7LIB=lib or os.path.join(self.dir, "lib"), SOURCE_DATE_EPOCH="0")
        # A shell applies the redirections a test needs (closed or full streams).
        cmd = ["sh", "-c", 'exec "$0" "$@" ' + redirect, PROGRAM] + args
        start = time.monotonic()
        try:
            p = subprocess.run(cmd, cwd=self.dir, env=env, input=stdin, capture_output=True,
                               timeout=timeout, preexec_fn=preexec)
        except subprocess.TimeoutExpired:
            test.fail(f"{args} still running after {timeout} s")
        self.seconds = time.monotonic() - start
        self.status, self.out, self.err = p.returncode, p.stdout, p.stderr.decode(errors="replace")

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def size(self, name):
        return os.path.getsize(self.path(name))


# Tiny command files that once made the program work without end: each must end
# within a second and write little (byte limit), whatever the number it holds.
AMPLIFIERS = [
    # name, command file, most bytes written[, most seconds (default 3)]
    ("huge line width on the dot device", "SET:DEVICE=DOT\nSET:LINE_WIDTH=2147483647\nDRAW:1,1\n",
     4_000_000),
    ("line width 1e5", "SET:DEVICE=DOT\nSET:LINE_WIDTH=1e5\nDRAW:1,1\n", 4_000_000),
    ("line width 1e6 on PCL", "SET:DEVICE=PCL75\nSET:LINE_WIDTH=1e6\nDRAW:8,10\n", 4_000_000),
    ("wide dashed line and text on DMPL",
     "SET:DEVICE=DMPL\nNAME:\nSET:LINE_WIDTH=1e6\nLINE:2\nDRAW:5,5\nTEXT:wide text\n",
     4_000_000),
    ("tick interval 1e-30, ten axes",
     "SET:DEVICE=XQ\n" + "XTICKS:0,1e-30\nXAXIS:0,1\n" * 10, 1_000_000),
    ("minor ticks 1e-30", "NAME:\nXTICKS:0,0.5,1e-30\nXAXIS:0,1\n", 1_000_000),
    ("grid at 1e-30", "NAME:\nXTICKS:0,1e-30\nXAXIS:0,1\nYAXIS:0,1\nGRID:\n", 2_000_000),
    ("hatched rectangle 2.1e-7", "NAME:\nHATCH:2.1e-7,45\nFILL:H\nRECTAN:1,1\n", 2_000_000),
    ("hatched pie 2.1e-7", "NAME:\nHATCH:2.1e-7,45\nFILL:C\nMOVE:4,4\nPIE:1,0,0.9\n",
     2_000_000),
    ("hatched circle 2.1e-7", "NAME:\nHATCH:2.1e-7,30\nFILL:H\nMOVE:4,4\nCIRCLE:1\n", 2_000_000),
    ("character size 2e8 on a bitmap device", "SET:DEVICE=PCL75\nCSIZE:2e8\nTEXT:A\n",
     4_000_000),
    # Every dot of a wide stroke is a line of the dot list: a page lists at
    # most four times its dots (41.6 MB) however often it is painted over.
    # (It writes that much, so it gets the ten seconds any input may take.)
    ("wide strokes again and again on the dot device",
     "SET:DEVICE=DOT\nNAME:\nSET:LINE_WIDTH=100\nMOVE:1,1\n" + "DRAW:2,1\nDRAW:2,2\nDRAW:1,1\n" * 40,
     45_000_000, 10.0),
    # Ticks every pi along a radian axis of 1e5 or 1e30 radians: once 66 s and
    # 277 MB; now one device unit apart, with one warning.
    ("radian axis to 1e5 on XQ", "SET:DEVICE=XQ\nNAME:\nXTYPE:RAD\nXAXIS:0,1E5\n", 1_000_000),
    ("radian axis to 1e30 on XQ", "SET:DEVICE=XQ\nNAME:\nXTYPE:RAD\nXAXIS:0,1E30\n", 1_000_000),
    ("radian axis to 1e30 on SVG", "SET:DEVICE=SVG\nNAME:\nXTYPE:RAD\nXAXIS:0,1E30\n",
     2_000_000),
]


class BoundedWork(unittest.TestCase):
    def test_amplifiers_end_quickly_and_write_little(self):
        for name, cmd, most, *seconds in AMPLIFIERS:
            with self.subTest(name):
                r = Run(self, {"c.cmd": cmd}, ["-Fplot", "c.cmd"])
                self.assertLess(r.seconds, seconds[0] if seconds else 3.0)
                self.assertLess(r.size("plot"), most)

    def test_debug_traces_of_one_large_figure_are_bounded(self):
        # A level-3 trace of every clipped chord of a huge arc once wrote 21 MB.
        r = Run(self, {"c.cmd": "SET:DEVICE=EPSON\nNAME:\nDEBUG:3\nARC:65536,360,-2.1571471\n"},
                ["-Fplot", "c.cmd"])
        self.assertLess(r.seconds, 10.0)
        self.assertLess(len(r.err), 2_000_000)
        self.assertEqual(r.err.count("Further debug lines of this statement are left out."), 1)

    def test_raised_spacing_warns_once_per_statement(self):
        r = Run(self, {"c.cmd": "NAME:\nHATCH:1e-9,45\nFILL:H\nRECTAN:1,1\nRECTAN:1,1\n"},
                ["-Fplot", "c.cmd"])
        self.assertEqual(r.err.count("spacing below one device unit"), 2)


# The campaign's worst inputs against the run's budget, on every device that
# writes a file. Each must end with at most 100 MB of output in at most 1 GB of
# memory; a run past its budget says so once and still ends its files.
DEVICES = ["HPGL", "POST", "PCL75", "PCL150", "PCL", "EPSON", "DMPL", "TEK", "LINE", "XQ", "DOT",
           "SVG", "PDF", "PNG", "PNG300", "PNG600"]
BUDGET_SPENT = "ERROR: The run's budget of 64 megabytes (SET BUDGET) is used up"
# 2000 cross-hatched rectangles as large as the page (a 34 KB command file).
HATCH_RUN = "NAME:\nFILL:C\nHATCH:0.02,30\nMOVE:0,0\n" + "RECTANGLE:10,7.5\n" * 2000 + "STOP:\n"
PAGES_150 = "NAME:\n" + "PAUSE:\n" * 150 + "STOP:\n"
# The devices whose 150 empty pages are more than the budget (a full raster each).
PAGES_SPEND = {"PCL"}
HOSTILE = (
    # name, device, command file, message expected exactly once (None: no error), status
    [(f"hatch run on {d}", d, HATCH_RUN, BUDGET_SPENT, 2) for d in DEVICES]
    + [(f"150 pages on {d}", d, PAGES_150, BUDGET_SPENT if d in PAGES_SPEND else None,
        2 if d in PAGES_SPEND else 0) for d in DEVICES]
    + [("huge SIZE on PNG600", "PNG600",
        "NAME:\nSIZE:3000,3000\nXAXIS:0,10\nYAXIS:0,10\nFRAME:\nSTOP:\n", None, 0),
       # Letters reaching far past the page: the picture is cut to 50 megapixels.
       ("huge letters on PNG600", "PNG600",
        "NAME:\nCSIZE:1000\nMOVE:0,0\nPRINT:W\nMOVE:9,6.5\nPRINT:W\nSTOP:\n",
        "megapixels; drawn at ", 0),
       # Every dot of a wide stroke listed as a line: four pages of 41.6 MB each.
       ("wide strokes on four pages of the dot device", "DOT",
        "NAME:\n" + ("SET:LINE_WIDTH=100\nMOVE:1,1\n" + "DRAW:2,1\nDRAW:2,2\nDRAW:1,1\n" * 40
                     + "PAUSE:\n") * 4 + "STOP:\n", BUDGET_SPENT, 2),
       ("1000 PDF pages", "PDF", "NAME:\n" + "MOVE:1,1\nPRINT:page\nPAUSE:\n" * 1000 + "STOP:\n",
        None, 0)])
# How each file ends when its run is whole: a spent run still ends its files.
ENDINGS = {"HPGL": b"PA0,0;SP0;\n", "POST": b"%%Trailer\n\x04\n", "PCL75": b"\x1b*rB",
           "PCL150": b"\x1b*rB", "PCL": b"\x1b*rB", "EPSON": b"\x0c\x1b@", "XQ": b"STOP:\n",
           "SVG": b"</svg>\n", "PDF": b"%%EOF\n", "PNG": b"IEND\xaeB`\x82",
           "PNG300": b"IEND\xaeB`\x82", "PNG600": b"IEND\xaeB`\x82"}
# Under the sanitizers a few devices stand for the rest: the table would take
# many minutes there.
SANITIZED_DEVICES = {"HPGL", "PCL", "SVG", "PNG600", "PDF"}


class HostileTable(unittest.TestCase):
    def test_worst_inputs_end_within_their_bounds(self):
        sanitized = "ASAN_OPTIONS" in os.environ

        def bounds():
            limit_output()
            if not sanitized:
                resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))

        for name, device, cmd, message, status in HOSTILE:
            if sanitized and device not in SANITIZED_DEVICES:
                continue
            with self.subTest(name):
                # The time limit only catches a hang: these end in seconds.
                r = Run(self, {"c.cmd": cmd}, [f"-D{device}", "-Fplot", "c.cmd"], preexec=bounds,
                        timeout=120)
                self.assertEqual(r.status, status, r.err[-2000:])
                written = sum(os.path.getsize(os.path.join(r.dir, f)) for f in os.listdir(r.dir)
                              if f.startswith("plot"))
                self.assertLess(written, OUTPUT_LIMIT)
                if device in ENDINGS:
                    self.assertTrue(r.read("plot").endswith(ENDINGS[device]), r.read("plot")[-40:])
                if message:
                    self.assertEqual(r.err.count(message), 1, r.err[-2000:])
                else:
                    self.assertNotIn("ERROR", r.err.upper().replace("ERROR BARS", ""))
                self.assertNotIn("Write error", r.err)


class StandardStreams(unittest.TestCase):
    def test_closed_stderr_keeps_messages_out_of_the_plot_file(self):
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:1\nMOVE:1,1\nDRAW:2,2\n"}, ["-Fplot", "c.cmd"],
                redirect="2>&-")
        plot = r.read("plot")
        self.assertNotIn(b"Invalid", plot)
        self.assertNotIn(b"K7LIB", plot)
        self.assertIn(b"PD", plot)

    def test_queue_server_with_closed_stderr_runs_each_job_once(self):
        # Each job marks the plot output; the last one stops the server.
        files = {
            "cmd": "NAME:\nNAME:\n",
            "q.txt": "%XQ queue file.\n.\nj1.cmd\n.\nj2.cmd\n.\nj3.cmd\n",
            "j1.cmd": "INSERT:JOB1\nNAME:\n",
            "j2.cmd": "INSERT:JOB2\nNAME:\n",
            "j3.cmd": "INSERT:JOB3\nSTOP:\n",
        }
        r = Run(self, files, ["-DHPGL", "-Qq.txt", "cmd"], redirect="2>&-")
        for job in (b"JOB1", b"JOB2", b"JOB3"):
            self.assertEqual(r.out.count(job), 1, job)


class QueueJobs(unittest.TestCase):
    """Jobs appended while servers rewrite the queue are neither lost nor run twice."""

    def serve(self, jobs, servers, append, producers=1):
        d = self.enterContext(tempfile.TemporaryDirectory(prefix="k7robust"))
        for n in range(jobs):
            with open(os.path.join(d, f"j{n}.cmd"), "w") as f:
                f.write(f"INSERT:<JOB{n}>\nNAME:\n")
        with open(os.path.join(d, "stop.cmd"), "w") as f:
            f.write("STOP:\n")
        with open(os.path.join(d, "cmd"), "w") as f:
            f.write("NAME:\nNAME:\n")
        with open(os.path.join(d, "q.txt"), "w") as f:
            f.write("%XQ queue file.\n")
        env = dict(os.environ, K7LIB=d)
        procs = [subprocess.Popen([PROGRAM, "-DHPGL", "-Qq.txt", "cmd"], cwd=d, env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                 for _ in range(servers)]
        try:
            # Each producer appends its own share of the jobs, all at once.
            shares = [[f"j{n}.cmd" for n in range(jobs) if n % producers == k]
                      for k in range(producers)]
            with concurrent.futures.ThreadPoolExecutor(producers) as pool:
                for done in [pool.submit(lambda share: [append(d, j) for j in share], share)
                             for share in shares]:
                    done.result()
            for _ in range(servers):
                append(d, "stop.cmd")
            out = b"".join(p.communicate(timeout=60)[0] for p in procs)
        finally:
            for p in procs:
                p.kill()
                p.wait()
        runs = [out.count(f"<JOB{n}>".encode()) for n in range(jobs)]
        self.assertEqual([n for n, k in enumerate(runs) if k == 0], [], "lost")
        self.assertEqual([n for n, k in enumerate(runs) if k > 1], [], "run twice")

    def test_producer_taking_the_lock_itself_loses_nothing(self):
        # A producer of its own (not --enqueue) keeps its jobs when it appends
        # under the queue's lock, as the manual asks. Without the lock a job
        # can be lost in the moment between the server's last look at the
        # file's length and its cut, which the manual says.
        def append(d, name):
            fd = os.open(os.path.join(d, "q.txt"), os.O_WRONLY | os.O_APPEND)
            try:
                fcntl.flock(fd, fcntl.LOCK_EX)
                os.write(fd, f".\n{name}\n".encode())
            finally:
                os.close(fd)

        self.serve(1000, 1, append)

    def test_enqueue_with_two_servers_loses_nothing(self):
        def append(d, name):
            subprocess.run([PROGRAM, "--enqueue", "q.txt", ".", name], cwd=d, check=True,
                           timeout=TIME_LIMIT, capture_output=True)

        self.serve(200, 2, append)

    def test_eight_producers_and_two_servers_run_every_job_once(self):
        def append(d, name):
            subprocess.run([PROGRAM, "--enqueue", "q.txt", ".", name], cwd=d, check=True,
                           timeout=TIME_LIMIT, capture_output=True)

        self.serve(1000, 2, append, producers=8)

    def test_enqueue_writes_the_header_of_a_new_queue(self):
        r = Run(self, {}, ["--enqueue", "new.txt", "data", "job.cmd"])
        self.assertEqual(r.status, 0, r.err)
        self.assertEqual(r.read("new.txt"), b"%XQ queue file.\ndata\njob.cmd\n")


class WriteFailures(unittest.TestCase):
    CMD = "NAME:\nXAXIS:0,10\nYAXIS:0,10\nMOVE:1,1\nDRAW:5,5\n"

    def test_full_device_fails_with_one_message(self):
        r = Run(self, {"c.cmd": self.CMD}, ["c.cmd"], redirect=">/dev/full")
        self.assertEqual(r.status, 1)
        self.assertEqual(r.err.count("Write error"), 1, r.err)

    def test_file_size_limit_fails_with_one_message(self):
        big = "NAME:\n" + "XAXIS:0,10\n" * 40

        def small_files():
            resource.setrlimit(resource.RLIMIT_FSIZE, (8192, 8192))

        r = Run(self, {"c.cmd": big}, ["-Fplot", "c.cmd"], preexec=small_files)
        self.assertEqual(r.status, 1)
        self.assertEqual(r.err.count("Write error"), 1, r.err)

    def test_closed_stdout_fails(self):
        r = Run(self, {"c.cmd": self.CMD}, ["c.cmd"], redirect=">&-")
        self.assertEqual(r.status, 1)
        self.assertEqual(r.err.count("Write error"), 1, r.err)

    def test_full_error_file_channel_fails(self):
        r = Run(self, {"c.cmd": self.CMD + "BOGUS:\n"}, ["-E/dev/full", "-Fplot", "c.cmd"])
        self.assertEqual(r.status, 1)
        self.assertIn("Write error on error output file", r.err)

    def test_good_run_still_succeeds(self):
        r = Run(self, {"c.cmd": self.CMD + "STOP:\n"}, ["c.cmd"])
        self.assertEqual(r.status, 0, r.err)
        self.assertNotIn("Write error", r.err)


HEADER = "# xqos2 message file\n"


class FilesACommandFileCannotDestroy(unittest.TestCase):
    KEEP = "precious contents\n"

    def test_debug_file_is_a_new_or_an_own_message_file(self):
        r = Run(self, {"c.cmd": "NAME:\nDEBUG:m.log\nBOGUS:\n"}, ["c.cmd"])
        first = r.read("m.log").decode()
        self.assertTrue(first.startswith(HEADER), first)
        self.assertIn("BOGUS", first)
        again = Run(self, {"c.cmd": "NAME:\nDEBUG:m.log\nOTHER:\n", "m.log": first}, ["c.cmd"])
        self.assertEqual(again.read("m.log").decode()[:len(first)], first)
        self.assertIn("OTHER", again.read("m.log").decode())

    def test_debug_file_never_writes_into_someone_elses_file(self):
        # A plain file, a link to one (also a link to nothing, which would
        # create its target), the command file itself: each is left as it
        # was, with an error and status 2; the messages stay on the console.
        cases = [
            ("plain file", {"keep.txt": self.KEEP}, {}, "keep.txt"),
            ("link to a file", {"keep.txt": self.KEEP}, {"link": "keep.txt"}, "link"),
            ("link to a message file", {"keep.txt": HEADER}, {"link": "keep.txt"}, "link"),
            ("link to nothing", {}, {"link": "keep.txt"}, "link"),
            ("the command file", {}, {}, "c.cmd"),
        ]
        for name, files, links, target in cases:
            with self.subTest(name):
                cmd = f"NAME:\nDEBUG:{target}\nBOGUS:\nMOVE:1,1\n"
                r = Run(self, dict(files, **{"c.cmd": cmd}), ["c.cmd"], links=links)
                for f, text in files.items():
                    self.assertEqual(r.read(f).decode(), text)
                self.assertEqual(r.read("c.cmd").decode(), cmd)
                self.assertFalse(os.path.lexists(r.path("keep.txt")) and not files)
                self.assertIn("Invalid instruction: BOGUS", r.err)
                self.assertEqual(r.status, 2, r.err)

    def test_error_file_option_appends_and_refuses_the_command_file(self):
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:\n", "e.txt": self.KEEP}, ["-Ee.txt", "c.cmd"])
        self.assertTrue(r.read("e.txt").decode().startswith(self.KEEP))
        cmd = "NAME:\nBOGUS:\n"
        r = Run(self, {"c.cmd": cmd}, ["-Ec.cmd", "c.cmd"])
        self.assertEqual(r.read("c.cmd").decode(), cmd)
        self.assertEqual(r.status, 1)

    def test_error_file_option_may_be_the_device_the_plot_goes_to(self):
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:\n"}, ["-E/dev/null", "c.cmd"],
                redirect=">/dev/null")
        self.assertEqual(r.status, 2, r.err)
        self.assertEqual(r.err, "")

    def test_error_file_option_follows_a_link_only_to_a_message_file(self):
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:\n", "keep.txt": self.KEEP}, ["-Elink", "c.cmd"],
                links={"link": "keep.txt"})
        self.assertEqual(r.read("keep.txt").decode(), self.KEEP)
        self.assertEqual(r.status, 1)
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:\n"}, ["-Elink", "c.cmd"], links={"link": "new.txt"})
        self.assertFalse(os.path.exists(r.path("new.txt")))
        self.assertEqual(r.status, 1)
        r = Run(self, {"c.cmd": "NAME:\nBOGUS:\n", "m.log": HEADER}, ["-Elink", "c.cmd"],
                links={"link": "m.log"})
        self.assertIn("BOGUS", r.read("m.log").decode())
        self.assertEqual(r.status, 2)


class QueueMessages(unittest.TestCase):
    """A job's messages never reach the queue, and a job's DEBUG file ends with the job."""

    START = "NAME:\nNAME:\n"

    def test_a_job_cannot_write_its_messages_into_the_queue(self):
        for target in ("q.txt", "j1.cmd", "cmd"):
            with self.subTest(target):
                files = {
                    "cmd": self.START,
                    "q.txt": "%XQ queue file.\n.\nj1.cmd\n.\nj2.cmd\n",
                    "j1.cmd": f"DEBUG:{target}\nBOGUS:\nNAME:\n",
                    "j2.cmd": "INSERT:JOB2\nSTOP:\n",
                }
                r = Run(self, files, ["-DHPGL", "-Qq.txt", "cmd"])
                self.assertEqual(r.out.count(b"JOB2"), 1, r.err[-2000:])
                self.assertEqual(r.read("q.txt"), b"%XQ queue file.\n")
                self.assertEqual(r.read("j1.cmd").decode(), files["j1.cmd"])

    def test_a_jobs_debug_file_lasts_only_as_long_as_the_job(self):
        files = {
            "cmd": self.START,
            "q.txt": "%XQ queue file.\n.\nj1.cmd\n.\nj2.cmd\n",
            "j1.cmd": "DEBUG:job.log\nFIRST:\nNAME:\n",
            "j2.cmd": "SECOND:\nSTOP:\n",
        }
        r = Run(self, files, ["-DHPGL", "-Qq.txt", "cmd"])
        log = r.read("job.log").decode()
        self.assertIn("FIRST", log)
        self.assertNotIn("SECOND", log)
        self.assertIn("Invalid instruction: SECOND", r.err)


class FilesThatAreNotFiles(unittest.TestCase):
    """A FIFO or a device where a file is read is refused at once, never waited on."""

    STOP = "INSERT:STOPPED\nSTOP:\n"
    # name, files, FIFOs, arguments, status, a message line, stdout must hold
    CASES = [
        ("command file", {}, ["f.cmd"], ["f.cmd"], 1, "Could not open input file:f.cmd", None),
        ("command file of -R", {}, ["f.cmd"], ["-Rf.cmd"], 1, "Could not open input file", None),
        ("queue file", {"cmd": "NAME:\nNAME:\n"}, ["q.txt"], ["-Qq.txt", "cmd"], 1,
         "Could not open XQ queue file:q.txt", None),
        ("/dev/zero as the queue", {"cmd": "NAME:\nNAME:\n"}, [], ["-Q/dev/zero", "cmd"], 1,
         "Could not open XQ queue file:/dev/zero", None),
        ("a job's command file",
         {"cmd": "NAME:\nNAME:\n", "q.txt": "%XQ queue file.\n.\nj.cmd\n.\nstop.cmd\n",
          "stop.cmd": STOP}, ["j.cmd"], ["-Qq.txt", "cmd"], 2,
         "Could not open input file:j.cmd", b"STOPPED"),
        ("setup file", {"c.cmd": "NAME:\nMOVE:1,1\nDRAW:2,2\n" + STOP}, ["k7hpgl.set"],
         ["c.cmd"], 0, None, b"STOPPED"),
        ("configuration file", {"c.cmd": STOP}, ["lib/xq.ini"], ["c.cmd"], 0, None, b"STOPPED"),
        ("data file", {"c.cmd": "NAME:\nLOAD:d.dat\n" + STOP}, ["d.dat"], ["c.cmd"], 2,
         "d.dat", b"STOPPED"),
        ("bitmap font", {"c.cmd": "SET:DEVICE=PCL75\nNAME:\nCSIZE:2\nPRINT:A\n" + STOP},
         ["lib/Helv16.k7f"], ["c.cmd"], 2, "Error opening font file", None),
    ]

    def test_not_a_regular_file(self):
        for name, files, fifos, args, status, says, out in self.CASES:
            with self.subTest(name):
                r = Run(self, files, args, fifos=fifos)
                if status is not None:
                    self.assertEqual(r.status, status, r.err)
                if says:
                    self.assertIn(says, r.err)
                if out:
                    self.assertIn(out, r.out)


class EnqueueEntries(unittest.TestCase):
    def test_control_characters_are_refused(self):
        for d, f in [("data\nmore", "j.cmd"), ("data", "j.cmd\nx"), ("data", "j\tk.cmd"),
                     ("da\x1bta", "j.cmd"), ("data", "j.cmd\r")]:
            with self.subTest(repr((d, f))):
                r = Run(self, {"q.txt": "%XQ queue file.\n"}, ["--enqueue", "q.txt", d, f])
                self.assertEqual(r.status, 2, r.err)
                self.assertIn("control character", r.err)
                self.assertEqual(r.read("q.txt"), b"%XQ queue file.\n")


def need(program, package):
    """A consumer the test needs: missing, the test is skipped, or fails under CI."""
    if shutil.which(program):
        return
    if os.environ.get("CI") == "true":
        raise AssertionError(f"{program} is missing (Debian package {package})")
    raise unittest.SkipTest(f"{program} is missing (Debian package {package})")


def pages(n):
    """A command file of n pages, a line and a label on each."""
    body = "".join(f"MOVE:0,0\nDRAW:1,{k % 5 / 4}\nPRINT:p{k}\nPAUSE:\n" for k in range(1, n))
    return f"NAME:\n{body}MOVE:0,0\nDRAW:1,1\nPRINT:p{n}\nSTOP:\n"


class PagesAreNeverLostQuietly(unittest.TestCase):
    """Every page is written, or the run says which was not and ends with a failing status."""

    def pdf_pages(self, r, data):
        need("qpdf", "qpdf")
        path = r.path("check.pdf")
        with open(path, "wb") as f:
            f.write(data)
        check = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        n = subprocess.run(["qpdf", "--show-npages", path], capture_output=True, text=True)
        return int(n.stdout)

    def test_a_thousand_pdf_pages_are_each_written_once(self):
        # Each page once rewrote the whole document: 500 MB written for 1 MB.
        r = Run(self, {"c.cmd": pages(1000)}, ["-DPDF", "-Fplot.pdf", "c.cmd"])
        self.assertEqual(r.status, 0, r.err)
        self.assertEqual(self.pdf_pages(r, r.read("plot.pdf")), 1000)
        self.assertLess(r.size("plot.pdf"), 5_000_000)

    def test_pdf_pages_through_a_pipe_are_all_written(self):
        r = Run(self, {"c.cmd": pages(3)}, ["-DPDF", "c.cmd"])
        self.assertEqual(r.status, 0, r.err)
        self.assertEqual(self.pdf_pages(r, r.out), 3)

    def test_a_numbered_page_file_that_is_there_is_kept_and_reported(self):
        r = Run(self, {"c.cmd": pages(3), "plot-2.svg": "keep"}, ["-DSVG", "-Fplot.svg", "c.cmd"])
        self.assertEqual(r.status, 2)
        self.assertIn("ERROR: page 2 not written: cannot create plot-2.svg", r.err)
        self.assertEqual(r.read("plot-2.svg"), b"keep")
        self.assertIn(b"<svg", r.read("plot-3.svg"))

    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "the sanitizers need more address space")
    def test_a_png_page_that_cannot_be_allocated_fails_the_run(self):
        # Huge letters reach far past the page: the picture is bounded to 50
        # megapixels, and with less memory than that it cannot be made at all.
        cmd = "NAME:\nCSIZE:1000\n" + "".join(
            f"MOVE:{x},{y}\nPRINT:W\n" for x in (0, 9) for y in (0, 6.5)) + "STOP:\n"

        def little_memory():
            limit_output()
            resource.setrlimit(resource.RLIMIT_AS, (120 << 20, 120 << 20))

        r = Run(self, {"c.cmd": cmd}, ["-DPNG600", "-Fplot.png", "c.cmd"], preexec=little_memory)
        self.assertEqual(r.status, 1, r.err)
        self.assertEqual(r.err.count("megapixels; drawn at "), 1, r.err)
        self.assertIn("ERROR: not enough memory for the PNG page", r.err)
        self.assertEqual(r.size("plot.png"), 0)


def main():
    global PROGRAM
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
