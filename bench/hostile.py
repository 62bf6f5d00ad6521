#!/usr/bin/env python3
"""Runs tolvar-parse over the full-size hostile documents of
tools/gen_hostile.py, one whole process per case and API, and prints the
wall and processor time, peak resident memory and exit status of each,
with xmllint (libxml2) beside when it is installed.

    hostile.py [--tolvar-parse PATH] [--scale S] [--limit SECONDS]
               [--apis LIST] [CASE...]
"""

import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import gen_hostile  # noqa: E402

# label: tolvar-parse options
APIS = {
    "sax2": ["--api=sax2", "--validate=never"],
    "sax2-valid": ["--api=sax2", "--validate=always"],
    "sax": ["--api=sax", "--validate=never"],
    "dom": ["--api=dom", "--validate=never"],
    "dom-valid": ["--api=dom", "--validate=always"],
}

# The libxml2 runs: the tree with entities substituted, as our DOM runs
# build it, and with DTD validation for the validating rows.
XMLLINT = {
    "xmllint": ["--noout", "--noent"],
    "xmllint-valid": ["--noout", "--noent", "--valid"],
}


# GNU time (Debian's package time) reads the peak of the program alone; a
# process this interpreter starts inherits the interpreter's peak as its
# floor, so without it small figures are the interpreter's.
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def run(argv, limit):
    """Wall seconds, processor seconds, peak RSS in MiB and exit status of
    one process; the status is 'timeout' when it ran past the limit."""
    with tempfile.NamedTemporaryFile(mode="r", suffix=".time") as report:
        if GNU_TIME:
            argv = [GNU_TIME, "-q", "-f", "%M %x %U %S", "-o", report.name] + argv
        devnull = os.open(os.devnull, os.O_WRONLY)
        try:
            start = time.monotonic()
            pid = os.posix_spawn(argv[0], argv, os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)],
                                 setpgroup=0)
        finally:
            os.close(devnull)
        killed = False
        while True:
            done, raw, usage = os.wait4(pid, os.WNOHANG)
            if done:
                break
            if not killed and time.monotonic() - start > limit:
                os.killpg(pid, signal.SIGKILL)
                killed = True
            time.sleep(0.002)
        elapsed = time.monotonic() - start
        peak = usage.ru_maxrss
        cpu = usage.ru_utime + usage.ru_stime
        if killed:
            status = "timeout"
        elif os.WIFSIGNALED(raw):
            status = "signal %d" % os.WTERMSIG(raw)
        else:
            status = str(os.WEXITSTATUS(raw))
        if GNU_TIME and not killed:
            fields = report.read().split()
            if len(fields) >= 4:
                peak = int(fields[0])
                status = fields[1]
                cpu = float(fields[2]) + float(fields[3])
        return elapsed, cpu, peak / 1024.0, status


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tolvar-parse", default=os.path.join(ROOT, "build", "release", "samples", "tolvar-parse"))
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--limit", type=float, default=20.0, help="seconds before a run is killed")
    parser.add_argument("--apis", default=",".join(APIS), help="comma-separated: " + ", ".join(APIS))
    parser.add_argument("--no-peer", action="store_true", help="leave xmllint out")
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()

    if not os.access(args.tolvar_parse, os.X_OK):
        sys.exit("no tolvar-parse at %s (build the release or sample preset)" % args.tolvar_parse)
    apis = [name for name in args.apis.split(",") if name]
    for name in apis:
        if name not in APIS:
            sys.exit("unknown API %s" % name)
    xmllint = None if args.no_peer else shutil.which("xmllint")
    names = args.cases or list(gen_hostile.CASES)

    with tempfile.TemporaryDirectory(prefix="hostile-") as folder:
        gen_hostile.main_write(folder, names, args.scale)
        print("%-22s %-14s %9s %9s %9s %8s" % ("case", "run", "seconds", "cpu s", "peak MiB", "status"))
        for name in names:
            path = os.path.join(folder, name + ".xml")
            size = os.path.getsize(path)
            print("# %s: %d bytes, size %d, expected %s" % (
                name, size, gen_hostile.scaled(name, args.scale), gen_hostile.CASES[name][2]))
            for api in apis:
                seconds, cpu, peak, status = run([args.tolvar_parse, "--quiet"] + APIS[api] + [path], args.limit)
                print("%-22s %-14s %9.3f %9.3f %9.1f %8s" % (name, api, seconds, cpu, peak, status), flush=True)
            if xmllint:
                for label, options in XMLLINT.items():
                    seconds, cpu, peak, status = run([xmllint] + options + [path], args.limit)
                    print("%-22s %-14s %9.3f %9.3f %9.1f %8s" % (name, label, seconds, cpu, peak, status), flush=True)
    if not GNU_TIME:
        print("# /usr/bin/time not found (Debian's time): peaks include this interpreter's own")
    if not xmllint and not args.no_peer:
        print("# xmllint not found (Debian's libxml2-utils): no peer rows")


if __name__ == "__main__":
    main()
