#!/usr/bin/env python3
"""Whole-process comparison of tolvar-parse with libxml2, expat and pugixml.

Run by bench/compare.sh, which builds the programs; see there for the
options. Every row runs our program and the peer's driver as whole
processes, paired and interleaved (the order turns round from one round to
the next), after one run of each that is not counted, and prints medians:
of each side's wall time, of the ratios of the pairs (peer time / our time:
above 1 we are faster), and of the parse work alone (the time each program
reports for its parse call, ours on a document in memory through
tolvar-driver). Peaks are maximum resident sizes; a driver that holds its
input whole has that copy taken off its peak.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile

MiB = 1024.0 * 1024.0


class Run:
    def __init__(self, wall, cpu, peak, parse_ms, counts):
        self.wall = wall          # seconds, the whole process
        self.cpu = cpu            # user + system seconds
        self.peak = peak          # bytes, maximum resident size
        self.parse_ms = parse_ms  # what the program reports for its parses
        self.counts = counts      # (elements, attributes) of the first file


MEASURE = None  # the measure program of the drivers' folder


def run_once(argv, cwd=None):
    with tempfile.TemporaryFile() as out, tempfile.NamedTemporaryFile() as result:
        proc = subprocess.run([MEASURE, result.name] + argv, stdout=out, stderr=subprocess.PIPE, cwd=cwd)
        fields = open(result.name).read().split()
        if proc.returncode != 0 or len(fields) != 4 or fields[3] != "0":
            sys.exit("%s failed (%s):\n%s" % (" ".join(argv[:4]), " ".join(fields) or proc.returncode,
                                               proc.stderr.decode(errors="replace")[:2000]))
        out.seek(0)
        text = out.read().decode(errors="replace")
    wall_ns, cpu_us, peak_kb = (int(f) for f in fields[:3])
    parse_ms = sum(float(m) for m in re.findall(r" time=([0-9.]+) ms", text))
    first = re.search(r"elements=(\d+) attributes=(\d+)", text)
    counts = (int(first.group(1)), int(first.group(2))) if first else None
    return Run(wall_ns / 1e9, cpu_us / 1e6, peak_kb * 1024, parse_ms, counts)


class Side:
    """One program of a row: its command, and the bytes of input it holds."""

    def __init__(self, argv, holds=0, cwd=None):
        self.argv = argv
        self.holds = holds
        self.cwd = cwd
        self.runs = []

    def run(self):
        self.runs.append(run_once(self.argv, self.cwd))

    def median(self, field):
        return statistics.median(getattr(r, field) for r in self.runs)

    def peak(self):
        return self.median("peak") - self.holds


def paired(a, b, field):
    """Median of b/a over the rounds."""
    return statistics.median(getattr(y, field) / getattr(x, field) for x, y in zip(a.runs, b.runs))


def measure(sides, rounds):
    for side in sides:  # the page cache and the dynamic loader warmed
        run_once(side.argv, side.cwd)
    for n in range(rounds):
        order = sides[n % len(sides):] + sides[:n % len(sides)]
        if n % 2:
            order.reverse()
        for side in order:
            side.run()


def fmt_time(seconds):
    return "%.1f ms" % (seconds * 1e3) if seconds >= 0.01 else "%.0f µs" % (seconds * 1e6)


def small_documents(orders_path, folder, count):
    """count documents of about 1 KB cut from orders.xml: its root start tag,
    then whole orders until the document passes 1,000 bytes."""
    with open(orders_path, encoding="utf-8") as f:
        text = f.read()
    root_start = text.index("<orders")
    root_end = text.index(">", root_start) + 1
    head = text[:root_end] + "\n"
    orders = re.findall(r"  <order .*?</order>\n", text[root_end:], re.S)
    os.makedirs(folder, exist_ok=True)
    names = []
    taken = 0
    for n in range(count):
        body = []
        size = len(head)
        while size < 1000:
            body.append(orders[taken % len(orders)])
            size += len(body[-1])
            taken += 1
        name = "d%05d.xml" % n
        names.append(name)
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as f:
                f.write(head + "".join(body) + "</orders>\n")
    return names


def external_subset(dtd_doc_path, folder):
    """orders-dtd.xml with its internal subset moved to orders.dtd."""
    with open(dtd_doc_path, encoding="utf-8") as f:
        text = f.read()
    start = text.index("<!DOCTYPE orders [")
    end = text.index("]>", start)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "orders.dtd"), "w", encoding="utf-8") as f:
        f.write(text[start + len("<!DOCTYPE orders ["):end].lstrip("\n"))
    path = os.path.join(folder, "orders-ext.xml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text[:start] + '<!DOCTYPE orders SYSTEM "orders.dtd">' + text[end + 2:])
    return path


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--parse", required=True, help="the tolvar-parse program")
    ap.add_argument("--drivers", required=True, help="folder of the drivers")
    ap.add_argument("--corpus", required=True, help="folder of gen_corpus.py's output")
    ap.add_argument("--work", required=True, help="scratch folder for derived documents")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--only", default="", help="comma-separated row keys")
    a = ap.parse_args()
    if a.runs < 7:
        sys.exit("at least 7 runs a row")

    global MEASURE
    MEASURE = os.path.abspath(os.path.join(a.drivers, "measure"))
    tp = os.path.abspath(a.parse)
    drv = {name: os.path.abspath(os.path.join(a.drivers, name + "-driver")) for name in ("tolvar", "libxml2", "expat", "pugixml")}
    have = {name: os.access(path, os.X_OK) for name, path in drv.items()}
    orders = os.path.join(a.corpus, "orders.xml")
    orders_dtd = os.path.join(a.corpus, "orders-dtd.xml")
    size = os.path.getsize(orders)
    size_dtd = os.path.getsize(orders_dtd)
    ext = external_subset(orders_dtd, os.path.join(a.work, "external"))
    size_ext = os.path.getsize(ext)
    small_dir = os.path.join(a.work, "small")
    small = small_documents(orders, small_dir, 10000)
    one = os.path.join(small_dir, small[0])
    one_size = os.path.getsize(one)

    # No peer reads the schemas that orders.xml's xsi:schemaLocation names:
    # ours does not either, so that both do the same work.
    never = [tp, "--validate=never", "--no-schema"]
    dom = [tp, "--api=dom", "--validate=never", "--no-schema"]
    valid = [tp, "--validate=always", "--no-schema"]
    dom_valid = [tp, "--api=dom", "--validate=always", "--no-schema"]
    mb = "%.0f MB" % (size / 1e6)

    # key, work, peer label, peer, ours (whole), ours (in memory), goals,
    # and the baseline runs on one small document for tree sizes
    rows = [
        ("sax-libxml2", "SAX2 with namespaces, orders.xml " + mb,
         "libxml2 xmlSAXUserParseMemory (SAX2 callbacks)",
         Side([drv["libxml2"], "sax", orders], size), Side(never + [orders]),
         Side([drv["tolvar"], "sax", orders], size), {"whole": 1.3, "parse": 1.2}, "libxml2"),
        ("sax-expat", "SAX2 with namespaces, orders.xml " + mb,
         "expat XML_ParserCreateNS + one XML_Parse",
         Side([drv["expat"], "sax", orders], size), Side(never + [orders]),
         Side([drv["tolvar"], "sax", orders], size), {"whole": 1.65, "hold": True}, "expat"),
        ("dom-libxml2", "DOM build, orders.xml " + mb,
         "libxml2 xmlReadMemory + tree walk",
         Side([drv["libxml2"], "dom", orders], size), Side(dom + [orders]),
         Side([drv["tolvar"], "dom", orders], size), {"whole": 2.0, "peak": 0.8}, "libxml2"),
        ("dom-pugixml", "DOM build, orders.xml " + mb,
         "pugixml load_buffer (parse_ws_pcdata) + tree walk",
         Side([drv["pugixml"], "dom", orders], size), Side(dom + [orders]),
         Side([drv["tolvar"], "dom", orders], size), {"whole": 0.5, "tree": 8.0}, "pugixml"),
        ("valid-sax", "DTD-validating SAX2, orders-dtd.xml " + mb,
         "libxml2 xmlReaderForMemory DTDVALID (as xmllint --stream --valid)",
         Side([drv["libxml2"], "stream-valid", orders_dtd], size_dtd), Side(valid + [orders_dtd]),
         Side([drv["tolvar"], "sax-valid", orders_dtd], size_dtd), {"whole": 3.2, "hold": True}, "libxml2"),
        ("valid-dom", "DTD-validating DOM, orders-dtd.xml " + mb,
         "libxml2 xmlReadMemory DTDVALID|DTDATTR|NOBLANKS + tree walk",
         Side([drv["libxml2"], "dom-valid", orders_dtd], size_dtd), Side(dom_valid + [orders_dtd]),
         Side([drv["tolvar"], "dom-valid", orders_dtd], size_dtd), {"whole": 2.0, "peak": 1.0}, "libxml2"),
        ("valid-dom-ext", "DTD-validating DOM, external subset " + mb,
         "libxml2 xmlReadMemory DTDVALID|DTDATTR|NOBLANKS + tree walk",
         Side([drv["libxml2"], "dom-valid", ext], size_ext), Side(dom_valid + [ext]),
         Side([drv["tolvar"], "dom-valid", ext], size_ext), {"whole": 2.0, "peak": 1.0}, "libxml2"),
        ("small-libxml2", "10,000 documents of about 1 KB, one process",
         "libxml2 one read + xmlSAXUserParseMemory a document",
         Side([drv["libxml2"], "sax", "--quiet"] + small, cwd=small_dir),
         Side(never + ["--quiet"] + small, cwd=small_dir), None, {"whole": 1.2}, "libxml2"),
        ("small-libxml2-file", "10,000 documents of about 1 KB, one process",
         "libxml2 xmlSAXUserParseFile a document",
         Side([drv["libxml2"], "sax-file", "--quiet"] + small, cwd=small_dir),
         Side(never + ["--quiet"] + small, cwd=small_dir), None, {"whole": 1.2}, "libxml2"),
        ("start-libxml2", "process start, one %d-byte document" % one_size,
         "libxml2 xmlSAXUserParseMemory",
         Side([drv["libxml2"], "sax", one], one_size), Side(never + [one]), None, {"whole": 1.0}, "libxml2"),
        ("start-expat", "process start, one %d-byte document" % one_size,
         "expat one XML_Parse",
         Side([drv["expat"], "sax", one], one_size), Side(never + [one]), None, None, "expat"),
    ]
    only = set(filter(None, a.only.split(",")))
    baseline_doc = one

    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    print("%d runs a row (%d for process start), corpus %s" % (a.runs, a.runs * 5, a.corpus))
    print()
    print("| work | peer (entry point) | ours | peer | peer/ours whole | peer/ours cpu | parse work alone "
          "(peer/ours) | peak ours / peer | goal | |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for key, work, label, peer, ours, ours_mem, goals, lib in rows:
        if only and key not in only:
            continue
        if not have[lib] or (ours_mem and not have["tolvar"]):
            print("| %s | %s | (peer not built: left out) | | | | | | | |" % (work, label))
            continue
        sides = [ours, peer] + ([ours_mem] if ours_mem else [])
        measure(sides, a.runs * 5 if key.startswith("start") else a.runs)
        whole = paired(ours, peer, "wall")
        cpu = paired(ours, peer, "cpu")
        parse = paired(ours_mem, peer, "parse_ms") if ours_mem else None
        if ours.runs[0].counts and peer.runs[0].counts and ours.runs[0].counts != peer.runs[0].counts:
            print("| %s | counts differ: ours %s, peer %s | | | | | | | | |" % (work, ours.runs[0].counts,
                                                                          peer.runs[0].counts))
        peak_ours, peak_peer = ours.peak(), peer.peak()
        notes = []
        met = True
        goals = goals or {}
        if "whole" in goals:
            met &= whole >= goals["whole"]
            notes.append(("hold (%.2f× when filed)" if goals.get("hold") else "≥ %.2f×") % goals["whole"])
        if "parse" in goals:
            met &= parse >= goals["parse"]
            notes.append("parse ≥ %.2f×" % goals["parse"])
        if "peak" in goals:
            met &= peak_ours <= goals["peak"] * peak_peer
            notes.append("peak ≤ %.1f× peer's" % goals["peak"])
        tree = ""
        if "tree" in goals:
            base_ours = run_once(ours.argv[:-1] + [baseline_doc]).peak
            base_peer = run_once(peer.argv[:-1] + [baseline_doc]).peak
            tree_ours = (peak_ours - base_ours) / size
            tree_peer = (peak_peer - base_peer) / size
            met &= tree_ours <= goals["tree"]
            notes.append("tree ≤ %.0f B/B" % goals["tree"])
            tree = "; tree %.1f vs %.1f bytes an input byte" % (tree_ours, tree_peer)
        per_doc = ""
        if key.startswith("small"):
            per_doc = " (%s vs %s a document)" % (fmt_time(ours.median("wall") / len(small)),
                                                  fmt_time(peer.median("wall") / len(small)))
        print("| %s | %s | %s | %s | %.2f×%s | %.2f× | %s | %.0f / %.0f MiB%s | %s | %s |" % (
            work, label, fmt_time(ours.median("wall")), fmt_time(peer.median("wall")), whole, per_doc, cpu,
            "%.2f× (%.1f vs %.1f ms)" % (parse, ours_mem.median("parse_ms"), peer.median("parse_ms"))
            if parse else "", peak_ours / MiB, peak_peer / MiB, tree, ", ".join(notes) or "none",
            ("met" if met else "**missed**") if goals else ""))

        sys.stdout.flush()
    print()
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())


if __name__ == "__main__":
    main()
