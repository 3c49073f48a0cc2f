#!/usr/bin/env python3
"""Cuts measures FIRST..LAST (1-based, in file order) out of a partwise
MusicXML file, leaving everything else as the notation program wrote it.
The first kept measure of each part gets the divisions, key, time, staves and
clefs in force there when it does not state them itself.

    excerpt.py IN OUT FIRST LAST
"""
import re
import sys

MEASURE = re.compile(r'<measure\b[^>]*>.*?</measure>', re.S)
ORDER = ['divisions', 'key', 'time', 'staves', 'clef']
SCHEMA_ORDER = ['footnote', 'level', 'divisions', 'key', 'time', 'staves', 'part-symbol', 'instruments', 'clef',
                'staff-details', 'transpose', 'for-part', 'directive', 'measure-style']
CHILD = re.compile(r'<([\w-]+)\b[^>]*?/>|<([\w-]+)\b[^>]*>.*?</\2>', re.S)


def last_of(name, text):
    """The last element `name` of text, keyed by its number attribute."""
    found = {}
    for m in re.finditer(r'<%s\b([^>]*)>.*?</%s>' % (name, name), text, re.S):
        number = re.search(r'number="(\d+)"', m.group(1))
        found[number.group(1) if number else '1'] = m.group(0)
    return found


def carried(before, measure):
    """The attribute elements in force before `measure` that it lacks."""
    state = ''.join(before)
    head = re.search(r'<attributes>(.*?)</attributes>', measure, re.S)
    own = head.group(1) if head else ''
    parts = []
    for name in ORDER:
        have = last_of(name, own)
        for number, element in last_of(name, state).items():
            if number not in have:
                parts.append(element)
    return parts


def cut_part(part, first, last):
    measures = MEASURE.findall(part)
    kept = measures[first - 1:last]
    extra = carried(measures[:first - 1], kept[0])
    if extra:
        head = re.search(r'<attributes>(.*?)</attributes>', kept[0], re.S)
        children = [m.group(0) for m in CHILD.finditer(head.group(1))] if head else []
        children += extra
        children.sort(key=lambda c: SCHEMA_ORDER.index(re.match(r'<([\w-]+)', c).group(1)))
        block = '<attributes>\n        ' + '\n        '.join(children) + '\n        </attributes>'
        if head:
            kept[0] = kept[0][:head.start()] + block + kept[0][head.end():]
        else:
            at = re.match(r'<measure\b[^>]*>', kept[0]).end()
            kept[0] = kept[0][:at] + '\n      ' + block + kept[0][at:]
    start = MEASURE.search(part).start()
    end = list(MEASURE.finditer(part))[-1].end()
    return part[:start] + '\n    '.join(kept) + part[end:]


def main():
    source, target, first, last = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    text = open(source, encoding='utf-8').read()
    out = re.sub(r'<part\b[^>]*>.*?</part>', lambda m: cut_part(m.group(0), first, last), text, flags=re.S)
    open(target, 'w', encoding='utf-8').write(out)


if __name__ == '__main__':
    main()
