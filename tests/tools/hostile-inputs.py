#!/usr/bin/env python3
"""Hostile and oversized input for the two conversion tools.

Makes a set of input files (MusicXML scores for the import tool, intermediate
documents for the export tool, and XML attacks, odd files and odd sizes for
both), runs each tool on each of its inputs through a command file of its own,
and reports how each run ended, its wall time and its peak memory. The run
fails when a tool ends by a signal or with an exit code other than 0, 1 or 2,
or when a run takes longer or more memory than the limits given.

    hostile-inputs.py --import-tool MusicXML2ZUVO --export-tool ZUVO2MusicXML2 \
        --work DIR [--max-seconds 2] [--max-megabytes 256] [--only NAME...]

Every file is made here: nothing comes from elsewhere. The large files of
zeros are sparse, so the set takes little disk.
"""

import argparse
import os
import resource
import shutil
import signal
import subprocess
import sys
import time
from xml.sax.saxutils import escape

# ---- MusicXML ----------------------------------------------------------

STEPS = "CDEFGAB"


def pitch(index):
    """The index-th white key up from C2, kept within C2..B6."""
    index %= 35
    return STEPS[index % 7], 2 + index // 7


def note(duration, kind, index=0, chord=False, voice=1, extra=""):
    step, octave = pitch(index)
    return (
        "<note>%s<pitch><step>%s</step><octave>%d</octave></pitch>"
        "<duration>%d</duration><voice>%d</voice><type>%s</type>%s</note>"
        % ("<chord/>" if chord else "", step, octave, duration, voice, kind, extra)
    )


def attributes(divisions=1, beats=4, beat_type=4, staves=None):
    return (
        "<attributes><divisions>%d</divisions><key><fifths>0</fifths></key>"
        "<time><beats>%d</beats><beat-type>%d</beat-type></time>%s"
        "<clef><sign>G</sign><line>2</line></clef></attributes>"
        % (divisions, beats, beat_type, "<staves>%d</staves>" % staves if staves else "")
    )


def measure(number, body, first_attributes=""):
    return '<measure number="%s">%s%s</measure>' % (number, first_attributes, body)


def score(parts, title="Hostile", part_names=None, doctype=""):
    """parts: a list of lists of measure texts."""
    names = part_names or ["Part %d" % (i + 1) for i in range(len(parts))]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', doctype, '<score-partwise version="4.0">']
    out.append("<movement-title>%s</movement-title><part-list>" % title)
    for i in range(len(parts)):
        out.append('<score-part id="P%d"><part-name>%s</part-name></score-part>' % (i + 1, names[i]))
    out.append("</part-list>")
    for i, measures in enumerate(parts):
        out.append('<part id="P%d">' % (i + 1))
        out.extend(measures)
        out.append("</part>")
    out.append("</score-partwise>")
    return "".join(out).encode("utf-8")


def whole_note_measures(count, first=1):
    measures = []
    for m in range(count):
        head = attributes() if m == 0 else ""
        measures.append(measure(first + m, note(4, "whole", m), head))
    return measures


def one_measure(notes, divisions, beats, beat_type=4):
    return score([[measure(1, "".join(notes), attributes(divisions, beats, beat_type))]])


def musicxml_inputs():
    """name -> bytes of the import tool's hostile scores."""
    inputs = {}
    # Entity expansion: nested (billion laughs) and wide (quadratic blowup),
    # in text and in an attribute.
    laughs = ['<!ENTITY lol0 "lol">'] + [
        '<!ENTITY lol%d "%s">' % (i, "&lol%d;" % (i - 1) * 10) for i in range(1, 10)
    ]
    inputs["billion-laughs"] = score(
        [whole_note_measures(1)], title="&lol9;", doctype="<!DOCTYPE score-partwise [%s]>" % "".join(laughs)
    )
    wide = '<!DOCTYPE score-partwise [<!ENTITY a "%s">]>' % ("x" * 4000)
    inputs["quadratic-blowup"] = score([whole_note_measures(1)], title="&a;" * 50000, doctype=wide)
    inputs["quadratic-blowup-attribute"] = score(
        [[measure("&a;" * 30000, note(4, "whole"), attributes())]], doctype=wide
    )
    inputs["entity-4096-x-999"] = score(
        [whole_note_measures(1)],
        title="&b;" * 999,
        doctype='<!DOCTYPE score-partwise [<!ENTITY b "%s">]>' % ("y" * 4096),
    )
    inputs["external-entity"] = score(
        [whole_note_measures(1)],
        title="&ext;",
        doctype='<!DOCTYPE score-partwise [<!ENTITY ext SYSTEM "file:///dev/zero">]>',
    )
    # Nesting: far past the reader's depth, and just within it.
    inputs["deep-nesting"] = score(
        [[measure(1, "<a>" * 100000 + "</a>" * 100000 + note(4, "whole"), attributes())]]
    )
    inputs["deep-nesting-999"] = score(
        [[measure(1, "<a>" * 995 + "</a>" * 995 + note(4, "whole"), attributes())]]
    )
    # Attributes: one of 32 MB, and 60,000 on one element.
    inputs["huge-attribute"] = score([[measure("1" * (32 << 20), note(4, "whole"), attributes())]])
    many = " ".join('a%05d="%d"' % (i, i) for i in range(60000, 0, -1))
    inputs["many-attributes"] = score([[measure(1, "<note %s/>" % many + note(4, "whole"), attributes())]])
    # One measure: 4,096 notes (the most the import takes), one more, and a
    # chord of 800 notes.
    inputs["notes-4096"] = one_measure([note(1, "64th", i) for i in range(4096)], 16, 256)
    inputs["notes-4097"] = one_measure([note(1, "64th", i) for i in range(4097)], 16, 256)
    inputs["notes-4096-two-voices"] = one_measure(
        [note(1, "64th", i) for i in range(2048)]
        + ["<backup><duration>2048</duration></backup>"]
        + [note(1, "64th", i, voice=2) for i in range(2048)],
        16,
        128,
    )
    inputs["chord-800"] = one_measure([note(4, "whole", i, chord=i > 0) for i in range(800)], 1, 4)
    # Long texts: a 64 KB title (ASCII and Japanese), part name, lyric, words.
    inputs["title-64k"] = score([whole_note_measures(1)], title="a" * 65536)
    inputs["title-64k-japanese"] = score([whole_note_measures(1)], title="楽" * 21846)
    inputs["part-name-64k"] = score([whole_note_measures(1)], part_names=["p" * 65536])
    lyric = "<lyric><syllabic>single</syllabic><text>%s</text></lyric>" % ("la" * 32768)
    inputs["lyric-64k"] = one_measure([note(4, "whole", 0, extra=lyric)], 1, 4)
    words = '<direction placement="above"><direction-type><words>%s</words></direction-type></direction>' % (
        "w" * 65536
    )
    inputs["words-64k"] = score([[measure(1, words + note(4, "whole"), attributes())]])
    verses = "".join(
        '<lyric number="%d"><syllabic>single</syllabic><text>%s</text></lyric>' % (v, "ly" * 512) for v in range(1, 5)
    )
    inputs["long-lyrics"] = score(
        [[measure(m + 1, "".join(note(1, "quarter", m * 4 + i, extra=verses) for i in range(4)),
                  attributes() if m == 0 else "") for m in range(250)]]
    )
    # Many parts, staves and measures: at the limits and past them.
    inputs["parts-64"] = score([whole_note_measures(4) for _ in range(64)])
    inputs["parts-65"] = score([whole_note_measures(1) for _ in range(65)])
    inputs["parts-1000"] = score([whole_note_measures(1) for _ in range(1000)])
    inputs["staves-9"] = score([[measure(1, note(4, "whole"), attributes(staves=9))]])
    inputs["staves-1000000"] = score([[measure(1, note(4, "whole"), attributes(staves=1000000))]])
    inputs["measures-10000"] = score([whole_note_measures(10000)])
    inputs["measures-10001"] = score([whole_note_measures(10001)])
    inputs["measures-10000-x-8-parts"] = score([whole_note_measures(10000) for _ in range(8)])
    inputs["measure-number-huge"] = score([whole_note_measures(1, first=2**63)])
    # Values past every range.
    inputs["huge-values"] = score([[
        measure(1, note(2**31, "whole") + note(-5, "breve") + "<backup><duration>99999999999</duration></backup>"
                + "<forward><duration>-99999999999</duration></forward>",
                attributes(2**40, 2**31, 0)),
        measure(2, note(1, "whole"), "<attributes><divisions>0</divisions><transpose><chromatic>-2147483648"
                "</chromatic></transpose><key><fifths>99</fifths></key></attributes>"),
    ]])
    # Encodings: bytes that are no UTF-8, an encoding declared that the bytes
    # do not follow, UTF-16, and encoded surrogates.
    plain = score([whole_note_measures(1)], title="TITLE")
    inputs["malformed-utf8"] = plain.replace(b"TITLE", b"\xff\xfe\xc3\x28\xe2\x82\xf0\x9f\x98")
    inputs["utf8-surrogates"] = plain.replace(b"TITLE", b"\xed\xa0\x80\xed\xbf\xbf")
    inputs["utf8-overlong"] = plain.replace(b"TITLE", b"\xc0\xaf\xe0\x80\xaf")
    inputs["latin1-declared"] = plain.replace(b"UTF-8", b"ISO-8859-1").replace(b"TITLE", b"\xe9\xe8\xff")
    inputs["utf16"] = plain.decode("utf-8").replace("UTF-8", "UTF-16").encode("utf-16")
    inputs["nul-in-text"] = plain.replace(b"TITLE", b"a\x00b")
    inputs["truncated"] = plain[: len(plain) // 2]
    inputs["empty"] = b""
    # Padding: 100 MB of blanks in the root, a 100 MB comment, and 4 million
    # empty elements (a small file that makes many nodes).
    head, tail = plain.split(b"<movement-title>")
    inputs["blanks-100mb"] = head + b" " * (100 << 20) + b"<movement-title>" + tail
    inputs["comment-100mb"] = head + b"<!--" + b"c" * (100 << 20) + b"-->" + b"<movement-title>" + tail
    inputs["empty-elements-4m"] = head + b"<a/>" * (4 << 20) + b"<movement-title>" + tail
    return inputs


# ---- the intermediate document ------------------------------------------


def zuvo_note(start, end, index=0, extra="", voice=10):
    step, octave = pitch(index)
    return (
        '<note _d-start="%s" _d-end="%s"><note-type><pitch><step>%s</step><octave>%s</octave></pitch>'
        "<type>quarter</type><duration>%s</duration><staff>1</staff><voice>%s</voice></note-type>%s</note>"
        % (start, end, step, octave, _difference(end, start), voice, extra)
    )


def _difference(end, start):
    try:
        return str(int(end) - int(start))
    except ValueError:
        return end


def zuvo_measure(number, notes, duration=1920, divisions=480, time="4/4", voice=10):
    beats, beat_type = time.split("/")
    return (
        '<measure number="%s" _b-code="4710" _divisions="%s" _dur="%s"><attribute-all><time>'
        '<beats _number="%s"/><beat-type _number="%s"/></time></attribute-all><attributes/>'
        '<hand _staff="1"><clef _d-start="0"><sign>G</sign><line>2</line></clef>'
        '<melody _dur="%s" _voice="%s">%s</melody></hand></measure>'
        % (number, divisions, duration, beats, beat_type, duration, voice, "".join(notes))
    )


def zuvo(parts, title="Hostile", part_names=None, staves="1", doctype=""):
    names = part_names or ["Part %d" % (i + 1) for i in range(len(parts))]
    out = ['<?xml version="1.0" encoding="UTF-8"?>', doctype, "<dotwen>"]
    out.append("<movement-title>%s</movement-title><identification/><part-list>" % title)
    for i in range(len(parts)):
        out.append(
            '<score-part id="P%d"><part-name print-object="yes">%s</part-name><part-abbreviation/>'
            '<midi-instrument id="P%d-I1"><midi-channel>0</midi-channel></midi-instrument>'
            "<staves><num>%s</num><sub-part><sub-part-name/><sub-part-abbreviation/>"
            "<chord-order>top</chord-order></sub-part></staves></score-part>" % (i + 1, names[i], i + 1, staves)
        )
    out.append("</part-list>")
    for i, measures in enumerate(parts):
        out.append('<part id="P%d">' % (i + 1))
        out.extend(measures)
        out.append("</part>")
    out.append("</dotwen>")
    return "".join(out).encode("utf-8")


def quarter_measures(count):
    return [zuvo_measure(m + 1, [zuvo_note(q * 480, q * 480 + 480, m + q) for q in range(4)]) for m in range(count)]


def zuvo_inputs():
    """name -> bytes of the export tool's hostile intermediate documents."""
    inputs = {}
    inputs["z-notes-4096"] = zuvo([[zuvo_measure(1, [zuvo_note(i * 30, i * 30 + 30, i) for i in range(4096)],
                                                 duration=4096 * 30, time="256/4")]])
    inputs["z-notes-100000"] = zuvo([[zuvo_measure(1, [zuvo_note(i, i + 1, i) for i in range(100000)],
                                                   duration=100000, time="4/4")]])
    chord = "<chord>%s</chord>" % "".join(zuvo_note(0, 1920, i) for i in range(800))
    inputs["z-chord-800"] = zuvo([[zuvo_measure(1, [chord])]])
    inputs["z-title-64k"] = zuvo([quarter_measures(1)], title="t" * 65536)
    inputs["z-part-name-64k"] = zuvo([quarter_measures(1)], part_names=["n" * 65536])
    lyric = "<suffix><lyric><text>%s</text></lyric></suffix>" % ("la" * 32768)
    inputs["z-lyric-64k"] = zuvo([[zuvo_measure(1, [zuvo_note(0, 1920, 0, lyric)])]])
    inputs["z-parts-64"] = zuvo([quarter_measures(4) for _ in range(64)])
    inputs["z-parts-1000"] = zuvo([quarter_measures(1) for _ in range(1000)])
    inputs["z-measures-10000"] = zuvo([quarter_measures(10000)])
    inputs["z-measures-60000"] = zuvo([quarter_measures(60000)])
    inputs["z-staves-huge"] = zuvo([quarter_measures(1)], staves="2147483648")
    # Out-of-range values and counts in every numeric place.
    huge = "99999999999999999999"
    inputs["z-huge-values"] = zuvo([[
        zuvo_measure(1, [zuvo_note(0, huge, 0), zuvo_note(-5, 2**31, 1), zuvo_note(huge, "-" + huge, 2)],
                     duration=huge, divisions="0", time="2147483647/0"),
        zuvo_measure(2, [zuvo_note("x", "y", 3, voice=huge)], duration="-1", divisions=huge, time="-1/-1"),
        zuvo_measure(huge, [zuvo_note(0, 480, 4).replace("<octave>", "<octave>9999")
                     .replace("<step>", "<step>Q").replace("<type>quarter", "<type>1e308")],
                     time="0/3"),
    ]])
    values = (
        "<prefix><octave-shift number=\"%s\" size=\"%s\" _type-s=\"start\"/><dynamics>%s</dynamics></prefix>"
        "<suffix><tremolo-single _type-s=\"%s\"/><slur _type-s=\"melody\" _type-r=\"start\" number=\"%s\"/>"
        "</suffix>" % (huge, "-" + huge, "x" * 4096, huge, huge)
    )
    inputs["z-huge-marks"] = zuvo([[zuvo_measure(1, [zuvo_note(0, 1920, 0, values)])]])
    step = '<ending _d-start="0" _b-code="30">%s</ending><jumpmark _d-start="%s"><segno/></jumpmark>' % (huge, huge)
    inputs["z-huge-endings"] = zuvo([[zuvo_measure(1, [zuvo_note(0, 1920, 0)]).replace("<melody", step + "<melody")]])
    tuplet = ("<note-type><time-modification><actual-notes>%s</actual-notes><normal-notes>0</normal-notes>"
              "</time-modification>" % huge)
    inputs["z-tuplets"] = zuvo([[zuvo_measure(1, [zuvo_note(i, i + 1, i).replace("<note-type>", tuplet)
                                                  for i in range(4096)])]])
    inputs["z-deep-nesting"] = zuvo([[zuvo_measure(1, ["<in-accord-group>" * 999 + zuvo_note(0, 1920)
                                                       + "</in-accord-group>" * 999])]])
    laughs = ['<!ENTITY lol0 "lol">'] + [
        '<!ENTITY lol%d "%s">' % (i, "&lol%d;" % (i - 1) * 10) for i in range(1, 10)
    ]
    inputs["z-billion-laughs"] = zuvo([quarter_measures(1)], title="&lol9;",
                                      doctype="<!DOCTYPE dotwen [%s]>" % "".join(laughs))
    inputs["z-no-parts"] = b'<?xml version="1.0"?><dotwen><part-list/></dotwen>'
    inputs["z-wrong-root"] = b'<?xml version="1.0"?><score-partwise/>'
    plain = zuvo([quarter_measures(1)], title="TITLE")
    inputs["z-malformed-utf8"] = plain.replace(b"TITLE", b"\xff\xc3\x28\xed\xa0\x80")
    return inputs


# ---- files that are no plain file ---------------------------------------


def make_odd_files(folder):
    """Paths of odd files both tools get as their input."""
    fifo = os.path.join(folder, "fifo.xml")
    os.mkfifo(fifo)
    paths = {"fifo": fifo, "folder": folder, "missing": os.path.join(folder, "missing.xml"), "dev-zero": "/dev/zero"}
    for name, size in (("zeros-200mb", 200 << 20), ("zeros-255mb", 255 << 20), ("zeros-1gb", 1 << 30)):
        path = os.path.join(folder, name + ".xml")
        with open(path, "wb") as f:
            f.truncate(size)  # sparse: no disk taken
        paths[name] = path
    return paths


# ---- running the tools --------------------------------------------------


def command_file(path, music_xml, zuvo_path, log):
    text = (
        '<?xml version="1.0" encoding="utf-8"?><using-file><standalone/><Lang>en</Lang>'
        "<MusicXML>%s</MusicXML><ZUVO>%s</ZUVO><Log>%s</Log></using-file>"
        % (escape(music_xml), escape(zuvo_path), escape(log))
    )
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class Run:
    def __init__(self, tool, name, code, seconds, megabytes):
        self.tool, self.name, self.code, self.seconds, self.megabytes = tool, name, code, seconds, megabytes


def run_tool(tool, command, kill_after):
    """Runs the tool; (exit code or -signal, wall seconds, peak MB)."""
    start = time.monotonic()
    process = subprocess.Popen([tool, command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    deadline = start + kill_after
    while True:
        pid, status, usage = os.wait4(process.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            os.killpg(process.pid, signal.SIGKILL)
            pid, status, usage = os.wait4(process.pid, 0)
            break
        time.sleep(0.005)
    process.returncode = 0  # reaped here, not by Popen
    seconds = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    return code, seconds, usage.ru_maxrss / 1024.0


def generate(folder, only):
    """Writes the inputs as <name>.musicxml and <name>.zuvo files."""
    for makers, extension in ((musicxml_inputs, ".musicxml"), (zuvo_inputs, ".zuvo")):
        for name, data in makers().items():
            if not only or name in only:
                with open(os.path.join(folder, name + extension), "wb") as f:
                    f.write(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--import-tool")
    parser.add_argument("--export-tool")
    parser.add_argument("--work", help="a folder of the run's own (emptied first)")
    parser.add_argument("--max-seconds", type=float, default=0, help="0: not checked")
    parser.add_argument("--max-megabytes", type=float, default=0, help="0: not checked")
    parser.add_argument("--kill-after", type=float, default=120)
    parser.add_argument("--only", nargs="*", default=[], help="names of the inputs to run")
    parser.add_argument("--generate", metavar="FOLDER", help="only write the inputs into FOLDER")
    args = parser.parse_args()
    if args.generate:
        generate(args.generate, args.only)
        return 0
    if not (args.import_tool and args.export_tool and args.work):
        parser.error("--import-tool, --export-tool and --work are needed")

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    inputs_folder = os.path.join(work, "inputs")
    out_folder = os.path.join(work, "out")
    os.makedirs(inputs_folder)
    os.makedirs(out_folder)
    # The inputs are made by a process of their own: a tool started from
    # this one would count this process's memory at the start as its own.
    subprocess.run([sys.executable, os.path.abspath(__file__), "--generate", inputs_folder, "--only"] + args.only,
                   check=True)

    jobs = []  # (tool name, tool, input name, input path)
    for file in sorted(os.listdir(inputs_folder), key=lambda f: (not f.endswith(".musicxml"), f)):
        name, extension = os.path.splitext(file)
        path = os.path.join(inputs_folder, file)
        if extension == ".musicxml":
            jobs.append(("import", args.import_tool, name, path))
        elif extension == ".zuvo":
            jobs.append(("export", args.export_tool, name, path))
    for name, path in make_odd_files(inputs_folder).items():
        if not args.only or name in args.only:
            jobs.append(("import", args.import_tool, name, path))
            jobs.append(("export", args.export_tool, name, path))

    runs = []
    failures = []
    for tool_name, tool, name, path in jobs:
        base = os.path.join(out_folder, "%s-%s" % (tool_name, name))
        command = base + ".command.xml"
        if tool_name == "import":
            document = base + ".zuvo"
            command_file(command, path, document, base + ".log")
        else:
            document = path
            command_file(command, base + ".musicxml", path, base + ".log")
        code, seconds, megabytes = run_tool(tool, command, args.kill_after)
        runs.append(Run(tool_name, name, code, seconds, megabytes))
        # What the import wrote goes through the export too.
        if tool_name == "import" and code in (0, 1) and os.path.isfile(document):
            back = base + ".back"
            command_file(back + ".command.xml", back + ".musicxml", document, back + ".log")
            code2, seconds2, megabytes2 = run_tool(args.export_tool, back + ".command.xml", args.kill_after)
            runs.append(Run("export", name + " (imported)", code2, seconds2, megabytes2))
            os.remove(document)
            if os.path.exists(back + ".musicxml"):
                os.remove(back + ".musicxml")

    for run in runs:
        problems = []
        if run.code < 0 or run.code > 2:
            problems.append("ended with %s" % ("signal %d" % -run.code if run.code < 0 else "exit %d" % run.code))
        if args.max_seconds and run.seconds > args.max_seconds:
            problems.append("took %.2f s" % run.seconds)
        if args.max_megabytes and run.megabytes > args.max_megabytes:
            problems.append("took %.0f MB" % run.megabytes)
        print("%-6s %-34s exit %3d %7.3f s %7.1f MB%s"
              % (run.tool, run.name, run.code, run.seconds, run.megabytes, "  <- " + ", ".join(problems) if problems else ""))
        if problems:
            failures.append(run)
    for tool_name in ("import", "export"):
        mine = [r for r in runs if r.tool == tool_name]
        if mine:
            slowest = max(mine, key=lambda r: r.seconds)
            largest = max(mine, key=lambda r: r.megabytes)
            print("%s: %d runs, slowest %.3f s (%s), largest %.1f MB (%s)"
                  % (tool_name, len(mine), slowest.seconds, slowest.name, largest.megabytes, largest.name))
    shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d of %d runs past the limits or ended badly" % (len(failures), len(runs)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
