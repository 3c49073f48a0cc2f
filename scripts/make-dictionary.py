#!/usr/bin/env python3
"""Writes resources/Dictionary.csv (UTF-8; the build converts it to Shift-JIS)
and the explanation files under resources/explain/.

The dictionary is data: one entry per sign, written below kind by kind with
its braille in dot numbers ("345 34 123" = three cells, "0" = the blank cell,
"r"/"q"/"p" = the line-change, block-change and empty pseudo cells). Grids
that a kind does not fill are written as dummy entries. Run it after editing:

    python3 scripts/make-dictionary.py

Music-font glyph texts (text type 1) use these single-byte codes of the
"Dotwen Music" face, which the staff notation maps to its glyphs:
  note heads: 'w' whole, 'O' half, 'o' black; stems with flags up / down:
  'h'/'H' half, 'q'/'Q' quarter, 'e'/'E' 8th, 'x'/'X' 16th, 'r'/'R' 32nd,
  'z'/'Z' 64th, 'y'/'Y' 128th; rests 0xB7 whole, 0xEE half, 0xCE quarter,
  0xE4 8th, 0xC5 16th, 0xA8 32nd, 0xF4 64th, 0xE5 128th; '.' dot; '#' sharp,
  'b' flat, 'n' natural, 0xDC double sharp, 0xBA double flat; '&' G clef,
  '?' F clef, 'B' C clef, '/' percussion clef, '8' octave figure of a clef;
  'c' common time, 'C' cut time, digits '0'-'9' with 0xC8 as filler; 'U'
  fermata; '>' accent, '^' heavy accent, '-' tenuto, 0xAE staccatissimo;
  'T' turn, 'S' inverted turn, 'm' upper mordent, 'M' lower mordent,
  0xD9 trill, 'g' arpeggio; 0xA1 pedal down, '*' pedal up; '%' segno,
  0xDE coda; ',' breath; 0xB3 down bow, 'v' up bow, '+' pizzicato.
"""

import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CSV_PATH = os.path.join(ROOT, "resources", "Dictionary.csv")
EXPLAIN_DIR = os.path.join(ROOT, "resources", "explain")

# ---------------------------------------------------------------------------
# Cells

LETTER_DOTS = dict(zip("abcdefghijklmnopqrstuvwxyz", [
    "1", "12", "14", "145", "15", "124", "1245", "125", "24", "245", "13", "123", "134",
    "1345", "135", "1234", "12345", "1235", "234", "2345", "136", "1236", "2456", "1346",
    "13456", "1356"]))
UPPER_DIGITS = ["245", "1", "12", "14", "145", "15", "124", "1245", "125", "24"]
LOWER_DIGITS = ["356", "2", "23", "25", "256", "26", "235", "2356", "236", "35"]


def cell_digits(cell):
    if cell in ("r", "q", "p"):
        return {"r": "80", "q": "81", "p": "82"}[cell]
    if cell == "0":
        return "00"
    first = second = 0
    for dot in cell:
        d = int(dot)
        if d <= 3:
            first |= 1 << (d - 1)
        else:
            second |= 1 << (d - 4)
    return f"{first}{second}"


def dots_to_digits(dots):
    return "".join(cell_digits(c) for c in dots.split())


def word(text):
    """Letters of a word as cells (letters only; '.' becomes dot 3)."""
    cells = []
    for ch in text:
        if ch == ".":
            cells.append("3")
        elif ch == " ":
            continue
        else:
            cells.append(LETTER_DOTS[ch.lower()])
    return " ".join(cells)


def upper_number(n):
    return " ".join(UPPER_DIGITS[int(d)] for d in str(n))


def lower_number(n):
    return " ".join(LOWER_DIGITS[int(d)] for d in str(n))


# ---------------------------------------------------------------------------
# Kinds and entries

KINDS = {}


class Entry:
    def __init__(self, ja, en, dots, short=None, short_en=None, display=None, name=None, key="", key_class=0,
                 text=None, text_type=None, aux=0, extra=""):
        self.ja = ja
        self.en = en
        self.dots = dots
        self.short = short if short is not None else ja
        self.short_en = short_en if short_en is not None else en
        self.display = display if display is not None else ja
        self.name = name if name is not None else ja
        self.key = key
        self.key_class = key_class if key_class else (1 if key else 0)
        if text is None:
            self.text, self.text_type = "", 9
        elif isinstance(text, bytes):
            self.text, self.text_type = text, 1
        else:
            self.text, self.text_type = text, (text_type if text_type is not None else 0)
        self.aux = aux
        self.extra = extra
        self.preferred = False


def kind(number, label, name, english, rows, columns, flag=0, repeat=0):
    KINDS[number] = {"label": label, "name": name, "english": english, "rows": rows, "columns": columns,
                     "flag": flag, "repeat": repeat, "entries": {}}


def E(k, r, c, ja, en, dots, **kw):
    grid = KINDS[k]
    assert 0 <= r < grid["rows"] and 0 <= c < grid["columns"], (k, r, c)
    assert (r, c) not in grid["entries"], ("entry twice", k, r, c)
    grid["entries"][(r, c)] = Entry(ja, en, dots, **kw)


STEPS_JA = ["ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"]
STEPS_EN = ["C", "D", "E", "F", "G", "A", "B"]
PITCH = ["145", "15", "124", "1245", "125", "24", "245"]
VALUES_JA = ["全", "2分", "4分", "8分", "16分", "32分", "64分", "128分"]
VALUES_EN = ["whole", "half", "quarter", "8th", "16th", "32nd", "64th", "128th"]
VALUE_KEYS = ["1", "2", "4", "8", "16", "32", "64", "128"]
VALUE_DOTS = ["36", "3", "6", "", "36", "3", "6", ""]  # value dots added to the pitch cell
NOTE_GLYPHS = [b"www", b"OhH", b"oqQ", b"oeE", b"oxX", b"orR", b"ozZ", b"oyY"]
REST_GLYPHS = [b"\xb7", b"\xee", b"\xce", b"\xe4", b"\xc5", b"\xa8", b"\xf4", b"\xe5"]
OCTAVE_DOTS = ["4 4", "4", "45", "456", "5", "46", "56", "6", "6 6"]
INTERVAL_DOTS = ["", "34", "346", "3456", "35", "356", "25", "36"]  # by row: 2nd ... octave
INTERVAL_JA = ["", "2度", "3度", "4度", "5度", "6度", "7度", "8度"]
INTERVAL_EN = ["", "second", "third", "fourth", "fifth", "sixth", "seventh", "octave"]


def add_dots(pitch, extra):
    return "".join(sorted(set(pitch + extra)))


def build():
    # 0 expression brackets
    kind(0, "eDExpress", "曲想用語のカッコ", "Expression bracket", 1, 2, flag=1)
    E(0, 0, 0, "曲想用語開始", "expression bracket start", "345 345", display="カッコ",
      key='"', short="カッコ", short_en="expression")
    E(0, 0, 1, "曲想用語終了", "expression bracket end", "345 3", display="カッコとじ",
      key="xe", short="カッコとじ", short_en="expression end")

    # 1 pedal start
    kind(1, "eDPedalStart", "ペダル記号", "Pedal", 1, 5)
    pedals = [("ペダル", "pedal", "126 14", "ped", b"\xa1"),
              ("ハーフペダル", "half pedal", "5 126 14", "hped", b"\xa1"),
              ("ペダルオフオン", "pedal off on", "16 126 14", "oped", b"*\xa1"),
              ("サステイン", "sustain pedal", "45 126 14", "sped", b"S"),
              ("じゃくおんペダル", "mute pedal", "456 126 14", "uped", b"U")]
    for c, (ja, en, dots, key, glyph) in enumerate(pedals):
        E(1, 0, c, ja, en, dots, key=key, text=glyph)

    # 2 hand signs
    kind(2, "eDHand", "手の記号", "Hand sign", 1, 2)
    E(2, 0, 0, "右手", "right hand", "46 345", key="rh", text="R.H.", text_type=3)
    E(2, 0, 1, "左手", "left hand", "456 345", key="lh", text="L.H.", text_type=3)

    # 3 abbreviations: row 0 without the word sign, row 1 with it, row 2 special forms
    kind(3, "eDAbbrev", "略語", "Abbreviation", 3, 29, flag=1)
    abbreviations = [
        ("rit.", "リタルダンド", "だんだん遅く", "ritardando"),
        ("rall.", "ラレンタンド", "だんだんゆるやかに", "rallentando"),
        ("accel.", "アッチェレランド", "だんだん速く", "accelerando"),
        ("a tempo", "ア テンポ", "もとの速さで", "a tempo"),
        ("allarg.", "アラルガンド", "強めながらだんだん遅く", "allargando"),
        ("string.", "ストリンジェンド", "だんだんせきこんで", "stringendo"),
        ("sost.", "ソステヌート", "音の長さを保って", "sostenuto"),
        ("ten.", "テヌート", "音の長さを保って", "tenuto"),
        ("leg.", "レガート", "なめらかに", "legato"),
        ("stacc.", "スタッカート", "音を切って", "staccato"),
        ("marc.", "マルカート", "はっきりと", "marcato"),
        ("espr.", "エスプレッシーヴォ", "表情豊かに", "espressivo"),
        ("dolce", "ドルチェ", "やわらかく", "dolce"),
        ("cant.", "カンタービレ", "歌うように", "cantabile"),
        ("sempre", "センプレ", "常に", "sempre"),
        ("poco", "ポーコ", "少し", "poco"),
        ("molto", "モルト", "非常に", "molto"),
        ("piu", "ピウ", "もっと", "piu"),
        ("meno", "メーノ", "より少なく", "meno"),
        ("sim.", "シミレ", "同様に", "simile"),
        ("rubato", "ルバート", "テンポを自由に", "rubato"),
        ("mor.", "モレンド", "だんだん消えるように", "morendo"),
        ("smorz.", "スモルツァンド", "だんだん消えるように", "smorzando"),
        ("cal.", "カランド", "だんだん遅く弱く", "calando"),
        ("perd.", "ペルデンドシ", "だんだん消えるように", "perdendosi"),
        ("l.v.", "ラシャーレ ヴィブラーレ", "響きを残して", "laissez vibrer"),
        ("Tempo I", "テンポ プリモ", "最初の速さで", "tempo primo"),
        ("rit. e dim.", "リタルダンド エ ディミヌエンド", "だんだん遅く弱く", "ritardando e diminuendo"),
        ("m.v.", "メッツァ ヴォーチェ", "声を半分に", "mezza voce"),
    ]
    for c, (text, reading, meaning, english) in enumerate(abbreviations):
        letters = word(text.replace("ù", "u").replace("I", "i"))
        if not letters.endswith("3"):
            letters += " 3"
        key = text.replace(" ", "").replace("ù", "u").lower()
        E(3, 0, c, reading + "（略語符なし）", english + " without word sign", letters,
          short=text, short_en=text, display="略語符なし　" + meaning, name=text + "（略語符なし）",
          text=text, text_type=3)
        E(3, 1, c, reading, english, "345 " + letters, short=text, short_en=text,
          display=text + "　" + meaning, name=text, key=key, key_class=3, text=text, text_type=3)
    E(3, 2, 0, "エ", "and (e)", "345 15", short="e", short_en="e", name="e（略語の前）", text="e", text_type=3)
    E(3, 2, 1, "ア", "at (a)", "345 1", short="a", short_en="a", name="a（略語の前）", text="a", text_type=3)

    # 4 dynamics: row 1 is the same followed by dot 3
    kind(4, "eDDynamics", "強弱記号", "Dynamics", 2, 21, flag=1)
    dynamics = [("pppp", "とても弱く"), ("ppp", "できるだけ弱く"), ("pp", "ごく弱く"), ("p", "弱く"),
                ("mp", "やや弱く"), ("mf", "やや強く"), ("f", "強く"), ("ff", "ごく強く"),
                ("fff", "できるだけ強く"), ("ffff", "とても強く"), ("fp", "強くただちに弱く"),
                ("ffp", "とても強くただちに弱く"), ("fz", "その音を特に強く"), ("ffz", "fz以上にその音を強く"),
                ("sfp", "その音を特に強くしてただちに弱く"), ("sf", "その音だけ特に強く"),
                ("sfz", "その音だけ特に強く"), ("sff", "sf以上にその音を強く"), ("rf", "その音を急に強く"),
                ("rfz", "その音を急に強く"), ("rinf", "その音を急に強く")]
    for c, (mark, meaning) in enumerate(dynamics):
        cells = "345 " + word(mark)
        E(4, 0, c, mark, mark, cells, display=mark + "　" + meaning, name=mark, key=mark, key_class=3,
          text=mark, text_type=3)
        E(4, 1, c, mark + " 3の点", mark + " dot 3", cells + " 3", short=mark, short_en=mark,
          display=mark + "（3の点つき）", name=mark + "'", text=mark, text_type=3)

    # 5 dynamics abbreviations
    kind(5, "eDCresAbbrev", "強弱の略語", "Dynamics abbreviation", 3, 3, flag=1)
    cres = [("cresc.", "クレッシェンド", "だんだん強く", "crescendo"),
            ("decresc.", "デクレッシェンド", "だんだん弱く", "decrescendo"),
            ("dim.", "ディミヌエンド", "だんだん弱く", "diminuendo")]
    for c, (text, reading, meaning, english) in enumerate(cres):
        letters = word(text)
        E(5, 0, c, reading + "（略語符なし）", english + " without word sign", letters, short=text,
          short_en=text, display="略語符なし　" + meaning, name=text + "（略語符なし）", text=text, text_type=3)
        E(5, 1, c, reading, english, "345 " + letters, short=text, short_en=text,
          display=text + "　" + meaning, name=text, key=text, key_class=3, text=text, text_type=3)
        E(5, 2, c, reading + "（継続線）", english + " with continuation", "345 " + letters[:-2] + " 36 36",
          short=text, short_en=text, display=text + "（継続線つき）", name=text + "--", text=text, text_type=3)

    # 6 hairpin start, 35 hairpin end (row 1: followed by dot 3)
    kind(6, "eDCresStart", "強弱変化記号", "Hairpin start", 2, 2, flag=1)
    kind(35, "eDCresEnd", "強弱変化記号終了", "Hairpin end", 2, 2, flag=1)
    hairpins = [("クレッシェンド", "crescendo", "345 14", "345 25", "hcr", "ecr"),
                ("デクレッシェンド", "decrescendo", "345 36", "345 256", "hdim", "edim")]
    for c, (ja, en, start, end, key_start, key_end) in enumerate(hairpins):
        E(6, 0, c, ja, en + " start", start, key=key_start, key_class=3, text=b"<" if c == 0 else b">")
        E(6, 1, c, ja + " 3の点", en + " start dot 3", start + " 3", short=ja, display=ja + "（3の点つき）",
          name=ja + "'", text=b"<" if c == 0 else b">")
        E(35, 0, c, ja + "とじ", en + " end", end, key=key_end, key_class=3)
        E(35, 1, c, ja + "とじ 3の点", en + " end dot 3", end + " 3", short=ja + "とじ",
          display=ja + "とじ（3の点つき）", name=ja + "とじ'")

    # 7 string numbers
    kind(7, "eDStringNumber", "弦記号", "String number", 2, 7)
    for c in range(7):
        n = str(c + 1)
        E(7, 0, c, f"第{n}弦", f"string {n}", "146 " + LOWER_DIGITS[c + 1], display=f"第{c + 1}弦",
          key="str" + n, text=n, text_type=3)
        E(7, 1, c, f"第{n}弦 連続開始", f"string {n} start", "146 146 " + LOWER_DIGITS[c + 1],
          display=f"第{c + 1}弦（連続開始）", name=f"第{c + 1}弦開始", text=n, text_type=3)

    # 8 phrase slur start, 34 phrase slur end
    kind(8, "eDPhraseSlurStart", "フレーズスラー", "Phrase slur", 1, 2)
    E(8, 0, 0, "フレーズスラー開始", "phrase slur start", "56 12", key="phs")
    E(8, 0, 1, "フレーズスラー終了と開始", "phrase slur end and start", "45 23 56 12", key="phes")
    kind(34, "eDPhraseSlurEnd", "フレーズスラー終了", "Phrase slur end", 1, 1)
    E(34, 0, 0, "フレーズスラー終了", "phrase slur end", "45 23", key="phe")

    # 9 unsupported, 24 rejected: grids with a single dummy
    kind(9, "eDPrevSlur", "前スラー", "Previous slur", 1, 1)
    kind(24, "eDOpenString", "開放弦", "Open string", 1, 1)

    # 10 position (fret) signs and 33 their end
    kind(10, "eDPosition", "ポジション記号", "Position", 12, 13, flag=1)
    forms = [("", "", "456 46"), ("セーハ", "barre ", "456 12"), ("半セーハ", "half barre ", "5 456 12"),
             ("全セーハ", "full barre ", "45 456 12")]
    for group, (ja, en, prefix) in enumerate(forms):
        for c in range(13):
            n = c + 1
            number = lower_number(n)
            label = f"{ja}第{n}" if ja else f"第{n}ポジション"
            E(10, group * 3, c, label, f"{en}position {n}", f"{prefix} {number}", text=str(n), text_type=3)
            E(10, group * 3 + 1, c, label + " 終了形", f"{en}position {n} close", f"{prefix} {number} 3",
              display=label + "（連続終了）", name=label + "終了形", text=str(n), text_type=3)
            E(10, group * 3 + 2, c, label + " 連続開始", f"{en}position {n} start", f"{prefix} {prefix} {number}",
              display=label + "（連続開始）", name=label + "開始", text=str(n), text_type=3)
    kind(33, "eDPositionEnd", "ポジション記号終了", "Position end", 1, 1, flag=1)
    E(33, 0, 0, "ポジション記号終了", "position end", "456 46 3")

    # 11 bowing
    kind(11, "eDBow", "弓記号", "Bowing", 2, 3)
    bows = [("下げ弓", "down bow", "126 12", b"\xb3"), ("上げ弓", "up bow", "126 3", b"v"),
            ("ピッチカート", "pizzicato", "456 1234", b"+")]
    for c, (ja, en, dots, glyph) in enumerate(bows):
        E(11, 0, c, ja, en, dots, text=glyph)
        E(11, 1, c, ja + " 連続開始", en + " start", dots + " " + dots, display=ja + "（連続開始）",
          name=ja + "開始", text=glyph)

    # 12 tuplets; rows 2-3 and 4-5 repeat rows 0-1 for the lower-note chord methods
    kind(12, "eDTriplet", "連符", "Tuplet", 6, 50)
    for method in range(3):
        for c in range(50):
            if c == 2 or (c == 0 and method > 0):
                continue
            n = 3 if c == 0 else c + 1
            dots = "23" if c == 0 else f"456 {lower_number(n)} 3"
            suffix = "" if method == 0 else f"（音符法{method}）"
            ja = f"{n}連符"
            en = "triplet" if c == 0 else f"group of {n}"
            key = f"tu{n}" if method == 0 else ""
            E(12, method * 2, c, ja, en, dots, display=ja + suffix, name=ja + suffix, key=key)
            E(12, method * 2 + 1, c, ja + " 開始", en + " start", dots + " " + dots,
              display=ja + "開始" + suffix, name=ja + "開始" + suffix)

    # 13 grace notes (rows as kind 12)
    kind(13, "eDAppoNote", "装飾音符", "Grace note", 6, 2)
    for method in range(3):
        suffix = "" if method == 0 else f"（音符法{method}）"
        E(13, method * 2, 0, "短前打音", "short appoggiatura", "5 26", display="たんぜんだおん" + suffix,
          name="短前打音" + suffix, key="app" if method == 0 else "")
        E(13, method * 2, 1, "長前打音", "long appoggiatura", "26", display="ちょうぜんだおん" + suffix,
          name="長前打音" + suffix, key="lapp" if method == 0 else "")
        E(13, method * 2 + 1, 0, "短前打音開始", "short appoggiatura start", "5 26 5 26",
          display="短打音開始" + suffix, name="短前打音開始" + suffix)

    # 14 ornaments: row = 8 x method + r, the arpeggio in row 7 only
    kind(14, "eDOrnament", "装飾記号", "Ornament", 24, 4)
    # The accidental of an ornament follows its sign.
    acc = [("", "", ""), ("シャープ", "sharp ", " 146"), ("フラット", "flat ", " 126"),
           ("シャープ・フラット", "sharp flat ", " 146 126")]
    ornaments = [
        ("ターン 音符間", "turn between notes", "6 256", b"T", [0, 1, 2, 3], "tnb"),
        ("ターン", "turn", "256", b"T", [0, 1, 2, 3], "tn"),
        ("逆ターン 音符間", "inverted turn between notes", "6 256 123", b"S", [0, 1, 2, 3], "itnb"),
        ("逆ターン", "inverted turn", "256 123", b"S", [0, 1, 2, 3], "itn"),
        ("トリル", "trill", "235", b"\xd9", [0, 1, 2], "tr"),
        ("プラルトリラー", "upper mordent", "5 235", b"m", [0, 2, 4], "mor"),
        ("モルデント", "lower mordent", "5 235 123", b"M", [0, 1, 4], "lmor"),
    ]
    natural = ("ナチュラル", "natural ", " 16")
    for method in range(3):
        suffix = "" if method == 0 else f"（音符法{method}）"
        for r, (ja, en, dots, glyph, columns, key) in enumerate(ornaments):
            for position, a in enumerate(columns):
                ja_acc, en_acc, dots_acc = natural if a == 4 else acc[a]
                label = ja if not ja_acc else f"{ja}（{ja_acc}）"
                E(14, method * 8 + r, position, label, en_acc + en, dots + dots_acc, display=label + suffix,
                  name=label + suffix, key=(key + ["", "s", "f", "sf", "n"][a]) if method == 0 else "",
                  text=glyph)
    E(14, 7, 0, "アルペッジョ", "arpeggio upward", "345 13", key="arp", text=b"g")
    E(14, 7, 1, "アルペッジョ 下行", "arpeggio downward", "345 13 13", key="arpd", text=b"gv")

    # 15 value-distinction signs
    kind(15, "eDLongShortNote", "音符分別記号", "Value distinction", 1, 2)
    E(15, 0, 0, "分別チョウ", "larger values", "45 126 2", key="vl")
    E(15, 0, 1, "分別タン", "smaller values", "6 126 2", key="vs")

    # 16 staccato family, 17 accents, 18 tenuto (rows as kind 12)
    kind(16, "eDStaccato", "スタッカート", "Staccato", 6, 3)
    kind(17, "eDAccent", "アクセント", "Accent", 6, 2)
    kind(18, "eDTenuto", "テヌート", "Tenuto", 6, 1)
    articulations = [
        (16, 0, "スタッカート", "staccato", "236", b".", "st"),
        (16, 1, "メゾスタッカート", "mezzo staccato", "5 236", b"-.", "mst"),
        (16, 2, "スタッカティシモ", "staccatissimo", "6 236", b"\xae", "sts"),
        (17, 0, "アクセント", "accent", "46 236", b">", "ac"),
        (17, 1, "ヘビーアクセント", "heavy accent", "56 236", b"^", "hac"),
        (18, 0, "テヌート", "tenuto", "456 236", b"-", "te"),
    ]
    for method in range(3):
        suffix = "" if method == 0 else f"（音符法{method}）"
        for k, c, ja, en, dots, glyph, key in articulations:
            E(k, method * 2, c, ja, en, dots, display=ja + suffix, name=ja + suffix,
              key=key if method == 0 else "", text=glyph)
            E(k, method * 2 + 1, c, ja + "開始", en + " start", dots + " " + dots, display=ja + "開始" + suffix,
              name=ja + "開始" + suffix, text=glyph)

    # 19 artificial harmonics, 26 natural harmonics
    kind(19, "eDArtificialHarmonics", "技巧的ハーモニックス", "Artificial harmonics", 2, 1)
    E(19, 0, 0, "技巧的ハーモニックス", "artificial harmonics", "56 13", text=b"o<O")
    E(19, 1, 0, "技巧的ハーモニックス 開始", "artificial harmonics start", "56 13 56 13",
      name="技巧的ハーモニックス開始", text=b"o<O")
    kind(26, "eDNaturalHarmonics", "自然的ハーモニックス", "Natural harmonics", 1, 1)
    E(26, 0, 0, "自然的ハーモニックス", "natural harmonics", "5 13", text=b"o")

    # 20 accidentals; row 1 is not written in the staff notation
    kind(20, "eDKeysign", "臨時記号", "Accidental", 2, 5, repeat=1)
    accidentals = [("シャープ", "sharp", "146", b"#", "sh"), ("フラット", "flat", "126", b"b", "fl"),
                   ("ナチュラル", "natural", "16", b"n", "na"),
                   ("ダブルシャープ", "double sharp", "146 146", b"\xdc", "dsh"),
                   ("ダブルフラット", "double flat", "126 126", b"\xba", "dfl")]
    for c, (ja, en, dots, glyph, key) in enumerate(accidentals):
        E(20, 0, c, ja, en, dots, key=key, text=glyph)
        E(20, 1, c, ja + "（五線譜にはない）", en + " not in staff", "56 " + dots, short=ja,
          display=ja + "（五線譜にはない）", name=ja + "（五線譜にはない）", text=glyph)

    # 21 octave marks (row 0) and octave shifts (rows 1-5)
    kind(21, "eDOctave", "音列記号", "Octave", 6, 9)
    for c in range(9):
        E(21, 0, c, f"第{c}音列", f"octave {c}", OCTAVE_DOTS[c], display=f"第{c}音列", key=f"o{c}")
    shifts = [(1, range(2, 7), "終了", "end", "345 3456 125 36 3"),
              (2, range(2, 8), "8va", "8va", "345 3456 125 1236 1 3"),
              (3, range(3, 9), "15ma", "15ma", "345 3456 1 15 134 1 3"),
              (4, range(1, 7), "8vb", "8vb", "345 3456 125 1236 12 3"),
              (5, range(0, 6), "15mb", "15mb", "345 3456 1 15 134 12 3")]
    for r, columns, ja, en, sign in shifts:
        for c in columns:
            E(21, r, c, f"第{c}音列 {ja}", f"octave {c} {en}", OCTAVE_DOTS[c] + " " + sign,
              display=f"第{c}音列＋{ja}", name=f"第{c}音列{ja}", text=ja, text_type=3)

    # 22 notes: rows C-B, columns whole ... 128th, rhythmic group, chord signs; row 7 repeats; row 8 stems
    kind(22, "eDNote", "音符", "Note", 9, 13)
    for r in range(7):
        for c in range(8):
            value_ja = VALUES_JA[c] + "音符"
            E(22, r, c, f"{value_ja} {STEPS_JA[r]}", f"{STEPS_EN[r]} {VALUES_EN[c]}",
              add_dots(PITCH[r], VALUE_DOTS[c]), short=f"{STEPS_JA[r]}{VALUE_KEYS[c]}",
              short_en=f"{STEPS_EN[r]}{VALUE_KEYS[c]}", display=f"{STEPS_JA[r]}の{value_ja}",
              name=f"{STEPS_EN[r]}{VALUE_KEYS[c]}", key=STEPS_EN[r].lower() + VALUE_KEYS[c],
              text=NOTE_GLYPHS[c])
        E(22, r, 8, f"集合音符 {STEPS_JA[r]}", f"{STEPS_EN[r]} rhythmic group", PITCH[r],
          short=f"{STEPS_JA[r]}集合", display=f"{STEPS_JA[r]}の集合音符", name=f"{STEPS_EN[r]}g",
          key=STEPS_EN[r].lower() + "g", text=b"oeE")
        E(22, r, 9, f"和音 {STEPS_JA[r]}", f"chord {STEPS_EN[r]}", "46 " + PITCH[r],
          display=f"和音（音符法）{STEPS_JA[r]}", name=f"ch{STEPS_EN[r].lower()}",
          key=f"ch{STEPS_EN[r].lower()}")
        E(22, r, 11, f"和音開始 {STEPS_JA[r]}", f"chord start {STEPS_EN[r]}", "46 46 " + PITCH[r],
          display=f"和音開始（音符法）{STEPS_JA[r]}", name=f"chs{STEPS_EN[r].lower()}",
          key=f"chs{STEPS_EN[r].lower()}")
    for r in range(1, 8):
        E(22, r, 10, f"{INTERVAL_JA[r]}音程", f"{INTERVAL_EN[r]} interval", INTERVAL_DOTS[r],
          display=f"和音（音程法）{INTERVAL_JA[r]}", name=f"ch{r + 1}", key=f"ch{r + 1}")
        E(22, r, 12, f"{INTERVAL_JA[r]}音程 和音開始", f"{INTERVAL_EN[r]} interval chord start",
          INTERVAL_DOTS[r] + " " + INTERVAL_DOTS[r], display=f"和音開始（音程法）{INTERVAL_JA[r]}",
          name=f"chs{r + 1}", key=f"chs{r + 1}")
    E(22, 7, 1, "くりかえし 連続", "note repeat doubled", "2356 2356", name="くりかえし連続")
    E(22, 7, 2, "くりかえし", "notes repeat", "2356", key="rep", name="くりかえし")
    E(22, 7, 3, "くりかえし1", "notes repeat 1", "2356", name="くりかえし1")
    E(22, 7, 4, "くりかえし2", "notes repeat 2", "2356", name="くりかえし2")
    stems = ["456 3", "456 13", "456 1", "456 12", "456 123", "456 2", "456 23", "456 35"]
    stems_ja = ["ぜん", "にぶ", "しぶ", "はちぶ", "16ぶ", "32ぶ", "64ぶ", "128ぶ"]
    for c in range(8):
        E(22, 8, c, f"{stems_ja[c]}音符の長さ", f"{VALUES_EN[c]} note value", stems[c],
          display=f"ステム（{VALUES_JA[c]}音符）", name=f"stem{VALUE_KEYS[c]}", key=f"stem{VALUE_KEYS[c]}",
          text=NOTE_GLYPHS[c][1:])

    # 23 dot
    kind(23, "eDDot", "付点", "Dot", 1, 1)
    E(23, 0, 0, "付点", "dot", "3", key="dot", text=b".")

    # 25 fingering
    kind(25, "eDFinger", "指記号", "Fingering", 4, 6, repeat=1)
    fingers = ["1", "12", "123", "2", "13"]
    E(25, 0, 0, "指かえ", "change finger", "14", key="fch", text="-", text_type=3)
    for c in range(1, 6):
        E(25, 0, c, f"指{c}", f"finger {c}", fingers[c - 1], key=f"fi{c}", text=str(c), text_type=3)
    E(25, 1, 0, "左指かえ", "left change finger", "14", display="指かえ（弦楽器）", text="-", text_type=3)
    for c in range(1, 5):
        E(25, 1, c, f"左指{c}", f"left finger {c}", fingers[c - 1], display=f"指{c}（弦楽器）",
          text=str(c), text_type=3)
    E(25, 1, 5, "開放弦", "open string", "13", text="0", text_type=3)
    right = [("i", "24"), ("m", "134"), ("a", "1"), ("ch", "14 125"), ("p", "1234")]
    for c, (letter, dots) in enumerate(right, start=1):
        E(25, 2, c, f"右指{letter}", f"right finger {letter}", dots, display=f"指{letter}",
          text=letter, text_type=3)
        E(25, 3, c, f"右指{letter} 右指のみ", f"right finger {letter} alone", "6 " + dots,
          display=f"指{letter}（右指のみ）", name=f"右指{letter}のみ", text=letter, text_type=3)

    # 27 single-note tremolo, 28 two-note tremolo
    kind(27, "eDRepeat", "分割記号", "Repetition", 2, 4)
    kind(28, "eDTremolo", "トレモロ", "Tremolo", 1, 4)
    single = ["45 12", "45 123", "45 2", "45 13"]
    double = ["46 12", "46 123", "46 2", "46 1"]
    parts_ja = ["8ぶ", "16ぶ", "32ぶ", "64ぶ"]
    parts_en = ["8ths", "16ths", "32nds", "64ths"]
    for c in range(4):
        E(27, 0, c, f"分割記号 {parts_ja[c]}", f"repetition {parts_en[c]}", single[c],
          display=f"分割記号（{parts_ja[c]}）", name=f"分割{parts_ja[c]}", key=f"rp{VALUE_KEYS[c + 3]}")
        E(27, 1, c, f"分割記号開始 {parts_ja[c]}", f"repetition start {parts_en[c]}",
          single[c] + " " + single[c], display=f"分割記号開始（{parts_ja[c]}）", name=f"分割開始{parts_ja[c]}")
        E(28, 0, c, f"トレモロ {parts_ja[c]}", f"tremolo {parts_en[c]}", double[c],
          display=f"トレモロ（{parts_ja[c]}）", name=f"トレモロ{parts_ja[c]}", key=f"trm{VALUE_KEYS[c + 3]}")

    # 29 fermata, 30 glissando
    kind(29, "eDFermata", "フェルマータ", "Fermata", 1, 2)
    E(29, 0, 0, "フェルマータ", "fermata", "126 123", display="フェルマータ（音符上）", key="fer", text=b"U")
    E(29, 0, 1, "フェルマータ 音符間", "fermata between notes", "5 126 123", display="フェルマータ（音符間）",
      key="ferb", text=b"U")
    kind(30, "eDGliss", "グリッサンド", "Glissando", 1, 1)
    E(30, 0, 0, "グリッサンド", "glissando", "4 1", key="gl", text="Gliss", text_type=3)

    # 31 slurs, 32 ties (row 1: doubled / continuation start)
    kind(31, "eDSlur", "スラー", "Slur", 2, 4)
    slurs = [("スラー", "slur", "14", "sl"), ("装飾音スラー", "grace note slur", "56 14", "gsl"),
             ("他声部へのスラー", "slur to other voice", "5 14", "vsl"),
             ("他の手へのスラー", "slur to another hand", "6 14", "hsl")]
    for c, (ja, en, dots, key) in enumerate(slurs):
        E(31, 0, c, ja, en, dots, key=key)
        E(31, 1, c, ja + "開始", en + " start", dots + " " + dots, display=ja + "（スラー開始）", name=ja + "開始")
    kind(32, "eDTie", "タイ", "Tie", 2, 3)
    ties = [("タイ", "tie", "4 14", "tie"), ("和音タイ", "chord tie", "46 14", "ctie"),
            ("アルペッジョタイ", "accumulating arpeggio", "45 14", "atie")]
    for c, (ja, en, dots, key) in enumerate(ties):
        E(32, 0, c, ja, en, dots, key=key)
        if c < 2:
            E(32, 1, c, ja + "開始", en + " start", dots + " " + dots, display=ja + "（タイ開始）", name=ja + "開始")

    # 36 pedal end, 37 breath
    kind(36, "eDPedalEnd", "ペダル終了", "Pedal end", 1, 1)
    E(36, 0, 0, "ペダル終了", "pedal end", "16 14", key="pede", text=b"*")
    kind(37, "eDBreath", "ブレス", "Breath", 1, 2)
    E(37, 0, 0, "ブレス", "breath", "6 34", key="br", text=b",")
    E(37, 0, 1, "コンマ", "comma", "345 2", key="cm", text=b"'")

    # 38 rests
    kind(38, "eDRest", "休符", "Rest", 1, 8)
    rest_dots = ["134", "136", "1236", "1346", "134", "136", "1236", "1346"]
    for c in range(8):
        E(38, 0, c, f"{VALUES_JA[c]}休符", f"{VALUES_EN[c]} rest", rest_dots[c], name=f"{VALUE_KEYS[c]}r",
          key=f"r{VALUE_KEYS[c]}", text=REST_GLYPHS[c])

    # 39 bar lines (the regular bar line is the blank cell)
    kind(39, "eDBarLine", "小節線", "Bar line", 1, 2)
    E(39, 0, 0, "小節線", "", "0", short="小節線", short_en="", display="小節線", key="bar")
    E(39, 0, 1, "小節線", "", "56", short="小節線", short_en="", display="歌詞の小節線", name="歌詞小節線",
      text="|", text_type=0)

    # 40 key signatures: rows sharps, flats, naturals; rows 3-5 followed by a space; row 9 none
    kind(40, "eDKey", "調号", "Key signature", 10, 7)
    key_kinds = [("シャープ", "sharp", "146", b"#", "s"), ("フラット", "flat", "126", b"b", "f"),
                 ("ナチュラル", "natural", "16", b"n", "n")]
    sharp_keys = ["ト長調・ホ短調", "ニ長調・ロ短調", "イ長調・嬰ヘ短調", "ホ長調・嬰ハ短調", "ロ長調・嬰ト短調",
                  "嬰ヘ長調・嬰ニ短調", "嬰ハ長調・嬰イ短調"]
    flat_keys = ["ヘ長調・ニ短調", "変ロ長調・ト短調", "変ホ長調・ハ短調", "変イ長調・ヘ短調", "変ニ長調・変ロ短調",
                 "変ト長調・変ホ短調", "変ハ長調・変イ短調"]
    sharp_en = ["G major", "D major", "A major", "E major", "B major", "F sharp major", "C sharp major"]
    flat_en = ["F major", "B flat major", "E flat major", "A flat major", "D flat major", "G flat major",
               "C flat major"]
    for r, (ja, en, dots, glyph, letter) in enumerate(key_kinds):
        for c in range(7):
            n = c + 1
            cells = " ".join([dots] * n) if n <= 3 else f"3456 {upper_number(n)} {dots}"
            name_ja = f"{ja}{n}つ"
            long_ja = name_ja + ("　" + sharp_keys[c] if r == 0 else "　" + flat_keys[c] if r == 1 else "")
            long_en = f"{n} {en}{'s' if n > 1 else ''}"
            short_en = sharp_en[c] if r == 0 else flat_en[c] if r == 1 else long_en
            E(40, r, c, long_ja, long_en, cells, short=name_ja, short_en=short_en, display=name_ja,
              name=name_ja, key=f"k{n}{letter}", text=glyph * n)
            E(40, r + 3, c, long_ja, long_en, cells + " 0", short=name_ja, short_en=short_en,
              display=name_ja + "（マスあけつき）", name=name_ja + "_", text=glyph * n)
    E(40, 9, 0, "調号なし　ハ長調・イ短調", "no key signature", "3456 356 16", short="調号なし",
      short_en="C major", name="調号なし")

    # 41 time signatures: row 0 in headers, row 1 in measures (followed by a space)
    kind(41, "eDTime", "拍子記号", "Time signature", 2, 35, flag=1)
    times = [(4, 4), (2, 2), (2, 2), (3, 2), (4, 2), (6, 2), (2, 4), (3, 4), (4, 4), (5, 4), (6, 4), (7, 4),
             (8, 4), (12, 4), (16, 4), (2, 8), (3, 8), (4, 8), (5, 8), (6, 8), (7, 8), (8, 8), (9, 8),
             (12, 8), (16, 8), (2, 16), (3, 16), (4, 16), (5, 16), (6, 16), (7, 16), (8, 16), (9, 16),
             (12, 16), (16, 16)]
    for c, (beats, beat) in enumerate(times):
        if c == 0:
            ja, en, dots, glyph, key = "4分の4拍子（C記号）", "common time", "46 14", b"c", "tc"
        elif c == 1:
            ja, en, dots, glyph, key = "2分の2拍子（Cと縦棒記号）", "cut time", "456 14", b"C", "tcut"
        else:
            ja = f"{beat}分の{beats}拍子"
            en = f"{beats}/{beat}"
            dots = f"3456 {upper_number(beats)} {lower_number(beat)}"
            glyph = (str(beats).encode() + b"\xc8")[:2] + (str(beat).encode() + b"\xc8")[:2]
            key = f"t{beats}/{beat}"
        short_en = en if c > 1 else ("4/4(C)" if c == 0 else "2/2(Barred C)")
        E(41, 0, c, ja, en, dots, short=ja, short_en=short_en, name=ja, key=key, text=glyph)
        E(41, 1, c, ja, en, dots + " 0", short=ja, short_en=short_en, display=ja + "（マスあけつき）",
          name=ja + "_", text=glyph)

    # 42 metronome marks
    kind(42, "eDTempoNote", "速度記号", "Metronome", 1, 9)
    E(42, 0, 0, "速度記号の付点", "metronome dot", "3", display="付点（速度記号）", name="速度付点", text=".", text_type=3)
    E(42, 0, 1, "イコール", "equals", "2356", display="＝（速度記号）", name="速度イコール", text="=", text_type=3)
    E(42, 0, 2, "から", "to", "36", display="～（速度記号）", name="速度範囲", text="-", text_type=3)
    tempo_notes = ["1345", "1456", "145", "13456", "1345", "1456"]
    for i in range(6):
        value = VALUES_JA[i + 1] + "音符"
        E(42, 0, 3 + i, f"速度記号の{value}", f"metronome {VALUES_EN[i + 1]} note", tempo_notes[i],
          display=f"{value}（速度記号）", name=f"速度{value}", text=NOTE_GLYPHS[i + 1])

    # 43 clefs (row 1: followed by dot 3)
    kind(43, "eDClef", "音部記号", "Clef", 2, 17, flag=1)
    clefs = [("ト音記号", "G Clef", "345 34 123", b"&"),
             ("ヘ音記号", "F Clef", "345 3456 123", b"?"),
             ("ハ音記号(アルト)", "C Clef(alto)", "345 346 123", b"B"),
             ("第1線上ハ音記号(ソプラノ)", "C Clef(soprano)", "345 346 4 123", b"B"),
             ("第2線上ハ音記号(メゾソプラノ)", "C Clef(mezzo-soprano)", "345 346 45 123", b"B"),
             ("第4線上ハ音記号(テノール)", "C Clef(tenor)", "345 346 5 123", b"B"),
             ("第5線上ハ音記号(バリトン)", "C Clef(baryton)", "345 346 46 123", b"B"),
             ("第1線上ト音記号(小バイオリン)", "G Clef(small-violin)", "345 34 4 123", b"&"),
             ("ト音記号(上に8)", "G Clef(with upper8)", "345 34 125 123", b"&8"),
             ("ト音記号(下に8)", "G Clef(with lower8)", "345 34 236 123", b"&8"),
             ("第3線上へ音記号(バリトン)", "F Clef(baryton)", "345 3456 456 123", b"?"),
             ("第5線上へ音記号(低バス)", "F Clef(lower bass)", "345 3456 46 123", b"?"),
             ("へ音記号(上に8)", "F Clef(with upper8)", "345 3456 125 123", b"?8"),
             ("へ音記号(下に8)", "F Clef(with lower8)", "345 3456 236 123", b"?8"),
             ("パーカッション", "Percussion", "345 1346 123", b"/"),
             ("左手譜表のト音記号", "G Clef in Left Hand", "345 34 13", b"&"),
             ("右手譜表のヘ音記号", "F Clef in Right Hand", "345 3456 13", b"?")]
    clef_keys = ["gclef", "fclef", "cclef", "c1clef", "c2clef", "c4clef", "c5clef", "g1clef", "g8aclef",
                 "g8bclef", "f3clef", "f5clef", "f8aclef", "f8bclef", "pclef", "glclef", "frclef"]
    for c, (ja, en, dots, glyph) in enumerate(clefs):
        E(43, 0, c, ja, en, dots, key=clef_keys[c], text=glyph)
        if c < 14:
            E(43, 1, c, ja + " 3の点", en + " dot 3", dots + " 3", short=ja, display=ja + "（3の点つき）",
              name=ja + "'", text=glyph)

    # 44 end lines, 45 repeat start and voltas, 46 repeat end
    kind(44, "eDEndLine", "終止線", "End line", 1, 2)
    E(44, 0, 0, "ふくじゅうせん", "double bar", "126 13 3", display="複縦線", name="複縦線", key="dbar")
    E(44, 0, 1, "終止線", "end bar", "126 13", key="fbar")
    kind(45, "eDJumpStart", "リピート開始", "Repeat start", 1, 5, flag=1)
    E(45, 0, 0, "リピート開始", "repeat start", "126 2356", key="rps")
    for c in range(1, 5):
        E(45, 0, c, f"リピート{c}回目", f"{['1st', '2nd', '3rd', '4th'][c - 1]} repeat",
          "3456 " + LOWER_DIGITS[c], key=f"v{c}", text=str(c), text_type=3)
    kind(46, "eDJumpEnd", "リピート終了", "Repeat end", 1, 2, flag=1)
    E(46, 0, 0, "リピート終了", "repeat end", "126 23", key="rpe")
    E(46, 0, 1, "リピート終了 小節の途中", "repeat end on the measure", "6 126 23", display="リピート終了（小節の途中）",
      name="リピート終了途中")

    # 47 part names
    kind(47, "eDPartName", "パート名", "Part name", 3, 9)
    E(47, 0, 0, "右手", "right hand", "46 345", display="右手（パート名）", name="右手パート")
    E(47, 0, 1, "左手", "left hand", "456 345", display="左手（パート名）", name="左手パート")
    E(47, 0, 2, "うえけんばん", "upper keyboard", "5 46 345", display="上鍵盤", name="上鍵盤")
    E(47, 0, 3, "したけんばん", "lower keyboard", "5 456 345", display="下鍵盤", name="下鍵盤")
    E(47, 0, 4, "あしけんばん", "foot pedal", "45 345", display="足鍵盤", name="足鍵盤")
    E(47, 0, 5, "パート名開始", "part name start", "45 45", display="パート名開始")
    E(47, 0, 6, "パート名終了", "part name end", "45 3", display="パート名終了")
    E(47, 0, 7, "パート番号のカッコ", "bracket of part name", "4 36", display="カッコ（パート番号）")
    E(47, 0, 8, "パート記号", "part sign", "5 345", display="パート記号")
    E(47, 1, 0, "右", "right", "46 6", display="右", name="右")
    E(47, 1, 1, "左", "left", "456 6", display="左", name="左")
    E(47, 2, 0, "右手 3の点", "right hand dot 3 form", "6 46 345", display="右手（3の点）", name="右手3の点形")
    E(47, 2, 1, "左手 3の点", "left hand dot 3 form", "6 456 345", display="左手（3の点）", name="左手3の点形")

    # 48 in-accord signs
    kind(48, "eDPartChord", "部分け・内分け", "In accord", 1, 3, flag=1)
    E(48, 0, 0, "全体ぶわけ", "full measure in accord", "126 345", key="ia")
    E(48, 0, 1, "うちわけ", "part measure in accord", "46 13", key="pia")
    E(48, 0, 2, "部分ぶわけ", "measure division", "5 2", key="mdiv")

    # 49 joiners, 50 blank, 51 start signs, 52 dot 3
    kind(49, "eDContinue", "つなぎ", "Continue", 1, 4)
    E(49, 0, 0, "5のてん", "dot 5", "5", display="５のてん")
    E(49, 0, 1, "6のてん", "dot 6", "6", display="６のてん")
    E(49, 0, 2, "だいいちカギ", "first kagi bracket", "36", display="３６のてん（第１カギ）", name="だいいちカギ")
    E(49, 0, 3, "つなぎ符", "joiner", "25 2", display="つなぎ（パート名と略称の間）", name="つなぎ符")
    kind(50, "eDSpace", "マスあけ", "Space", 1, 1)
    E(50, 0, 0, "スペース", "", "0", short="スペース", short_en="", display="マスあけ", name="マスあけ",
      text="＿", text_type=0)
    kind(51, "eDPrefix", "開始記号", "Start symbol", 1, 3)
    E(51, 0, 0, "楽譜開始", "start music", "5 2356")
    E(51, 0, 1, "文字開始", "start letter", "56 23")
    E(51, 0, 2, "記号開始", "start mark", "345")
    kind(52, "eDDelimiter", "3の点", "Dot 3", 1, 1)
    E(52, 0, 0, "3の点", "dot 3", "3", display="３の点", name="3の点", text=".", text_type=0)

    # 53 letters: row 0 small, row 1 capitals, row 2 punctuation and mode signs
    kind(53, "eDLetter", "アルファベット", "Alphabet", 3, 26)
    for i, letter in enumerate("abcdefghijklmnopqrstuvwxyz"):
        E(53, 0, i, letter, letter, LETTER_DOTS[letter], display=letter, name=letter, key=letter, key_class=9,
          text=letter, text_type=0)
        upper = letter.upper()
        E(53, 1, i, "大文字 " + upper, "capital " + upper, LETTER_DOTS[letter], short=upper, short_en=upper,
          display=upper, name=upper, key=upper, key_class=9, text=upper, text_type=0)
    punctuation = [
        (0, "大文字符", "capital sign", "6", "$", "$"),
        (1, "ピリオド", "period", "256", ".", "."),
        (2, "コンマ", "comma", "2", ",", ","),
        (3, "セミコロン", "semicolon", "23", ";", ";"),
        (4, "コロン", "colon", "25", ":", ":"),
        (5, "ハイフン", "hyphen", "36", "-", "-"),
        (7, "アポストロフィ", "apostrophe", "3", "'", "'"),
        (8, "二重引用符開き", "dquote-start", "236", "“", "“"),
        (9, "二重引用符閉じ", "dquote-end", "356", "”", "”"),
        (10, "クエスチョンマーク", "question mark", "236", "?", "?"),
        (11, "エクスクラメーションマーク", "exclamation mark", "235", "!", "!"),
        (12, "スラッシュ", "slash", "34", "/", "/"),
        (13, "かな開始", "kana start", "6 36", "[", None),
        (14, "ピリオド（略語）", "abbreviation period", "3", "", "."),
        (15, "大文字終了", "capital end", "6 3", "", None),
        (16, "外国語引用符閉じ", "foreign quotation end", "356", "", None),
        (18, "記号開始（未サポート）", "cut sign", "456", "", None),
    ]
    for c, ja, en, dots, key, text in punctuation:
        display = {13: "かな開始（つなぎ符）"}.get(c, ja)
        E(53, 2, c, ja, en, dots, display=display, name=ja, key=key, key_class=9 if key else 0,
          text=text, text_type=0)

    # 54 kana
    build_kana()

    # 55 number sign, 56 digits, 57 measure numbers, 58 lower digits
    kind(55, "eDNumberMode", "数符", "Number sign", 1, 1)
    E(55, 0, 0, "数符", "number sign", "3456", key="num")
    kind(56, "eDNumber", "数字", "Number", 2, 10)
    for d in range(10):
        E(56, 0, d, str(d), str(d), UPPER_DIGITS[d], display=str(d), name=str(d), key=str(d), key_class=33,
          text=str(d), text_type=0)
    E(56, 1, 0, "小数点", "decimal point", "256", display="小数点（英語）", name="小数点英", key=".",
      key_class=33, text=".", text_type=0)
    E(56, 1, 1, "位取り点", "comma", "2", display="位取り点（英語）", name="位取り点英", key=",", key_class=33,
      text=",", text_type=0)
    E(56, 1, 2, "小数点", "decimal point", "2", display="小数点（日本語）", name="小数点", text=".", text_type=0)
    E(56, 1, 3, "位取り点", "comma", "3", display="位取り点（日本語）", name="位取り点", text=",", text_type=0)
    kind(57, "eDMeasureNo", "小節番号", "Measure number", 1, 10)
    kind(58, "eDDownNumber", "下がり数字", "Lower number", 1, 10)
    for d in range(10):
        E(57, 0, d, f"小節番号 {d}", f"measure number {d}", UPPER_DIGITS[d], short=str(d), short_en=str(d),
          display=f"小節番号{d}", name=f"小節番号{d}", text=str(d), text_type=0)
        E(58, 0, d, f"下がり数字 {d}", f"lower number {d}", LOWER_DIGITS[d], short=str(d), short_en=str(d),
          display=f"下がり数字{d}", name=f"下がり{d}", text=str(d), text_type=0)

    # 59 jump marks
    kind(59, "eDJumpMark", "リピート記号", "Repeat symbol", 1, 12, flag=1)
    jumps = [("セーニョ", "segno", "345 346", b"%"), ("ダルセーニョ", "dal segno", "5 345 346", b"D.S."),
             ("ディーエス", "D.S.", "345 145 234 3", b"D.S."), ("ダカーポ", "da capo", "345 145 14 3", b"D.C."),
             ("コーダマーク", "coda mark", "5 123456", b"\xde"),
             ("最後のコーダマーク", "last coda mark", "56 123456", b"\xde"),
             ("フィーネ", "fine", "345 124 24 1345 15 3", b"Fine"),
             ("じゅうせんフェルマータ", "last fermata", "456 126 123", b"U"),
             ("ダルセーニョ アル フィーネ", "D.S. al Fine", "345 145 234 0 1 123 0 124 24 1345 15 3", b"D.S. al Fine"),
             ("ダカーポ アル フィーネ", "D.C. al Fine", "345 145 14 0 1 123 0 124 24 1345 15 3", b"D.C. al Fine"),
             ("ダルセーニョ アル コーダ", "D.S. al Coda", "345 145 234 0 1 123 0 14 135 145 1 3", b"D.S. al Coda"),
             ("ダカーポ アル コーダ", "D.C. al Coda", "345 145 14 0 1 123 0 14 135 145 1 3", b"D.C. al Coda")]
    for c, (ja, en, dots, glyph) in enumerate(jumps):
        E(59, 0, c, ja, en, dots, text=glyph)

    # 60 measure repeats: rows 0 and 1 digits, row 2 the signs
    kind(60, "eDMeasureRepeat", "小節のくりかえし", "Repeat measure", 3, 10)
    for d in range(10):
        E(60, 0, d, f"くりかえし数字 {d}", f"repeat digit {d}", UPPER_DIGITS[d], short=str(d), short_en=str(d),
          display=f"数字{d}（小節のくりかえし）", name=f"くりかえし{d}", text=str(d), text_type=0)
        E(60, 1, d, f"くりかえし小節目 {d}", f"repeat measure {d}", LOWER_DIGITS[d], short=str(d),
          short_en=str(d), display=f"小節目{d}（小節のくりかえし）", name=f"小節目{d}", text=str(d), text_type=0)
    E(60, 2, 0, "小節のくりかえし", "measure repeat", "2356", key="mrep", text=b"%")
    E(60, 2, 1, "小節のくりかえし 2", "measure repeat 2", "35 2356", name="小節のくりかえし2", text=b"%")
    E(60, 2, 2, "小節のくりかえし 音符法2", "measure repeat method 2", "2356", name="小節のくりかえし音符法2",
      text=b"%")
    E(60, 2, 3, "くりかえし数符", "repeat number sign", "3456", name="くりかえし数符")
    E(60, 2, 4, "小節番号の間", "between measure numbers", "36", name="小節番号の間")
    E(60, 2, 5, "休みの記号", "rest sign", "134", name="休みの記号")

    # 61 brackets: row 0 opens, row 1 closes
    kind(61, "eDBracket", "カッコ", "Bracket", 2, 7)
    brackets = [("楽譜のカッコ", "bracket", "5 2356", "2356 2"),
                ("カッコ2", "bracket 2", "45 2356", "2356 45"),
                ("カッコ3", "bracket 3", "4 2356", "2356 4"),
                ("カギカッコ", "kagi bracket", "56 36", "36 23"),
                ("だいいちカッコ", "first parentheses", "2356", "2356"),
                ("てんちゅうカッコ", "transcriber's note parentheses", "6 236", "356 3"),
                ("カッコ7", "bracket 7", "6 2356", "2356 6")]
    for c, (ja, en, open_dots, close_dots) in enumerate(brackets):
        E(61, 0, c, ja + "開き", en + " open", open_dots, name=ja + "開き", text="(" if c != 3 else "「",
          text_type=0)
        E(61, 1, c, ja + "閉じ", en + " close", close_dots, name=ja + "閉じ", text=")" if c != 3 else "」",
          text_type=0)

    # 62 practice numbers
    kind(62, "eDPracticeNumber", "練習番号", "Practice number", 1, 3, flag=1)
    E(62, 0, 0, "練習番号開始", "practice number bracket start", "456 2356", display="カッコ（練習番号）",
      name="練習番号開始")
    E(62, 0, 1, "練習番号終了", "practice number bracket end", "2356 456", display="カッコとじ（練習番号）",
      name="練習番号終了")
    E(62, 0, 2, "練習番号のダッシュ", "practice number dash", "36", name="練習番号ダッシュ", text="-", text_type=0)

    # 63 chord names: row 0 in harmony lines, row 1 in chord-symbol lines
    kind(63, "eDHarmony", "コード", "Chord", 2, 34)
    chords = [("マイナー", "minor", "134", "m"), ("メジャー", "major", "6 134", "M"), ("プラス", "plus", "235", "+"),
              ("マイナス", "minus", "36", "-"), ("シャープ", "sharp", "146", None), ("フラット", "flat", "126", None),
              ("ディミニッシュト", "diminished", "145 24 134", "dim"),
              ("サスペンデッドツー", "suspended 2nd", "234 136 234 12", "sus2"),
              ("サスペンデッドフォー", "suspended 4th", "234 136 234 145", "sus4"),
              ("アディショナル", "add", "1 145 145", "add"), ("オーグメンテッド", "augmented", "1 136 1245", "aug"),
              ("左カッコ", "left bracket", "236", "("), ("右カッコ", "right bracket", "356", ")"),
              ("オン", "on", "34", "/"), ("コードのくりかえし", "chord repeat", "2356 36", None)]
    for step in range(7):
        chords.append((STEPS_EN[step], STEPS_EN[step], "6 " + LETTER_DOTS[STEPS_EN[step].lower()], STEPS_EN[step]))
    for n in range(1, 8):
        chords.append((f"和声{n}", f"harmonic analysis {n}", "6 46 " + LOWER_DIGITS[n], None))
    # The functions are written as the degrees are, so that the dominant's D
    # is not the root D.
    chords += [("トニカ", "tonic", "6 46 2345", "T"), ("ドミナント", "dominant", "6 46 145", "D"),
               ("サブドミナント", "subdominant", "6 46 234", "S"),
               ("コードパート", "chord part", "456 14 125", None), ("コード記号", "chord sign", "456 1346", None)]
    assert len(chords) == 34
    for c, (ja, en, dots, text) in enumerate(chords):
        E(63, 0, c, ja, en, dots, name=ja, text=text, text_type=0 if text else None)
        E(63, 1, c, ja, en, dots, display=ja + "（コード記号行）", name=ja + "（コード記号行）", text=text,
          text_type=0 if text else None)

    # 64 line change, 65 block change (column 1: the page-change form)
    kind(64, "eDChangeLine", "改行", "Line change", 1, 2)
    E(64, 0, 0, "改行", "", "r", short="改行", short_en="", name="改行")
    E(64, 0, 1, "改行", "", "r p", short="改行", short_en="", display="改ページ", name="改ページ")
    kind(65, "eDChangeBlock", "段がえ", "Block change", 1, 2)
    E(65, 0, 0, "段がえ", "", "q", short="段がえ", short_en="", name="段がえ")
    E(65, 0, 1, "段がえ", "", "q p", short="段がえ", short_en="", display="段がえ改ページ", name="段がえ改ページ")

    # 66 lyric signs
    kind(66, "eDLyric", "歌詞記号", "Lyric sign", 3, 4)
    E(66, 0, 0, "カッコ開き", "multi-syllable open", "5 36", display="(", name="歌詞カッコ開き", text="(",
      text_type=0)
    E(66, 0, 1, "カッコ閉じ", "multi-syllable close", "36 3", display=")", name="歌詞カッコ閉じ", text=")",
      text_type=0)
    E(66, 0, 3, "線をまたぐ一語", "word over a line", "36 36 36", name="線をまたぐ一語", text="-", text_type=0)
    E(66, 1, 0, "複数単語", "merged words", "34", name="複数単語", text="/", text_type=0)
    E(66, 1, 2, "のばす", "extend", "2 25", name="のばす", text="＿", text_type=0)
    E(66, 1, 3, "単語分割", "split word", "36", name="単語分割", text="-", text_type=0)
    E(66, 2, 0, "歌詞パート", "lyric part", "56 123 135", name="歌詞パート")
    E(66, 2, 2, "のばす（翻訳しない）", "extend untranslated", "2 25 2", name="のばす翻訳外", text="＿",
      text_type=0)

    # 67 beat groups: the kind of the beat-group symbols; no braille of its own
    kind(67, "eDBeatGroup", "拍グループ", "Beat group", 1, 1)
    E(67, 0, 0, "拍グループ", "beat group", "", name="拍グループ")

    # 68 chord direction: row = 2 x (lower-note method) + direction
    kind(68, "eDChordDirection", "和音の方向", "Chord direction", 4, 12)
    row_names = [("音程法 下から", "intervals upward", "5 4"), ("音程法 上から", "intervals downward", "5 46"),
                 ("音符法 下から", "notes upward", "5 45"), ("音符法 上から", "notes downward", "5 456")]
    for r, (ja, en, prefix) in enumerate(row_names):
        for c in range(12):
            E(68, r, c, f"和音の方向 {ja} {c + 1}", f"chord direction {en} {c + 1}",
              f"{prefix} {lower_number(c + 1)}", name=f"和音の方向{r}-{c + 1}")

    # 69 special lines
    kind(69, "eDSpecialLine", "特別行", "Special line", 1, 9)
    specials = [("実線枠開き", "solid frame open", ["2356"] + ["36"] * 10),
                ("実線枠閉じ", "solid frame close", ["36"] * 10 + ["2356"]),
                ("点線枠開き", "dotted frame open", ["2356"] + ["25"] * 10),
                ("点線枠閉じ", "dotted frame close", ["25"] * 10 + ["2356"]),
                ("区切り線", "separator line", ["36"] * 12),
                ("二重線", "double line", ["2356"] * 12),
                ("点線", "dotted line", ["25"] * 12),
                ("全マス実線", "full solid line", ["36"] * 32),
                ("全マス点線", "full dotted line", ["25"] * 32)]
    for c, (ja, en, cells) in enumerate(specials):
        E(69, 0, c, ja, en, " ".join(cells))

    # 70 old-version entries: none
    kind(70, "eDOldVersion", "旧バージョン", "Old version", 0, 0)


HIRA_BASE = {
    "あ": "1", "い": "12", "う": "14", "え": "124", "お": "24",
    "か": "16", "き": "126", "く": "146", "け": "1246", "こ": "246",
    "さ": "156", "し": "1256", "す": "1456", "せ": "12456", "そ": "2456",
    "た": "135", "ち": "1235", "つ": "1345", "て": "12345", "と": "2345",
    "な": "13", "に": "123", "ぬ": "134", "ね": "1234", "の": "234",
    "は": "136", "ひ": "1236", "ふ": "1346", "へ": "12346", "ほ": "2346",
    "ま": "1356", "み": "12356", "む": "13456", "め": "123456", "も": "23456",
    "や": "34", "ゆ": "346", "よ": "345",
    "ら": "15", "り": "125", "る": "145", "れ": "1245", "ろ": "245",
    "わ": "3", "を": "35", "ん": "356",
}
VOICED = dict(zip("がぎぐげござじずぜぞだぢづでどばびぶべぼ", "かきくけこさしすせそたちつてとはひふへほ"))
SEMI = dict(zip("ぱぴぷぺぽ", "はひふへほ"))


def kana_dots(text):
    """Braille of one kana syllable (hiragana)."""
    special = {
        "ゔ": "5 14", "きぇ": "4 1246", "にぇ": "4 1234", "ひぇ": "4 12346", "すぃ": "4 1256",
        "ずぃ": "45 1256", "ふょ": "246 2346", "ぐぃ": "256 126", "ぐぇ": "256 1246", "ぐぉ": "256 246",
        "てゅ": "246 1345", "ふゅ": "246 1346", "でゅ": "2456 1345",
        "くぁ": "26 16", "つぁ": "26 135", "ふぁ": "26 136", "ぐぁ": "256 16",
        "てぃ": "24 1235", "でぃ": "245 1235", "うぃ": "2 12", "くぃ": "26 126", "つぃ": "26 1235", "ふぃ": "26 1236",
        "いぇ": "24 124", "しぇ": "4 12456", "ちぇ": "4 12345", "じぇ": "45 12456", "うぇ": "2 124",
        "くぇ": "26 1246", "つぇ": "26 12345", "ふぇ": "26 12346", "とぅ": "24 1345", "どぅ": "245 1345",
        "うぉ": "2 24", "くぉ": "26 246", "つぉ": "26 2345", "ふぉ": "26 2346",
        "ゔゅ": "256 346", "ゔぁ": "256 1", "ゔぃ": "256 12", "ゔぇ": "256 124", "ゔぉ": "256 24",
        "ゔょ": "256 345",
    }
    if text in special:
        return special[text]
    if len(text) == 1:
        if text in HIRA_BASE:
            return HIRA_BASE[text]
        if text in VOICED:
            return "5 " + HIRA_BASE[VOICED[text]]
        if text in SEMI:
            return "6 " + HIRA_BASE[SEMI[text]]
    if len(text) == 2 and text[1] in "ゃゅょ":
        head = text[0]
        vowel = {"ゃ": 0, "ゅ": 2, "ょ": 4}[text[1]]
        if head in SEMI:
            prefix, base = "46", SEMI[head]
        elif head in VOICED:
            prefix, base = "45", VOICED[head]
        else:
            prefix, base = "4", head
        rows = ["かきくけこ", "さしすせそ", "たちつてと", "なにぬねの", "はひふへほ", "まみむめも", "らりるれろ"]
        for row in rows:
            if base in row:
                return prefix + " " + HIRA_BASE[row[vowel]]
    raise ValueError("no braille for " + text)


def to_katakana(text):
    return "".join(chr(ord(ch) + 0x60) if "ぁ" <= ch <= "ゖ" else ch for ch in text)


def build_kana():
    kind(54, "eDKana", "かな", "Kana", 5, 82)
    row0 = list("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん")
    row0 += list("がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ") + ["ゔ"]
    row0 += ["きぇ", "にぇ", "ひぇ", "すぃ", "ずぃ", "ふょ", "ぐぃ", "ぐぇ", "ぐぉ"]
    assert len(row0) == 81
    row1 = {}
    for i, k in enumerate(["きゃ", "しゃ", "ちゃ", "にゃ", "ひゃ", "みゃ", "りゃ", "ぎゃ", "じゃ", "ぢゃ", "びゃ", "ぴゃ"]):
        row1[i] = k
    for i, k in enumerate(["きゅ", "しゅ", "ちゅ", "にゅ", "ひゅ", "みゅ", "りゅ", "ぎゅ", "じゅ", "ぢゅ", "びゅ"]):
        row1[12 + i] = k
    row1.update({23: "てゅ", 24: "ふゅ", 25: "ぴゅ", 26: "でゅ"})
    for i, k in enumerate(["きょ", "しょ", "ちょ", "にょ", "ひょ", "みょ", "りょ", "ぎょ", "じょ", "ぢょ", "びょ", "ぴょ"]):
        row1[28 + i] = k
    for i, k in enumerate(["くぁ", "つぁ", "ふぁ", "ぐぁ"]):
        row1[40 + i] = k
    for i, k in enumerate(["てぃ", "でぃ", "うぃ", "くぃ", "つぃ", "ふぃ"]):
        row1[45 + i] = k
    for i, k in enumerate(["いぇ", "しぇ", "ちぇ", "じぇ", "うぇ", "くぇ", "つぇ", "ふぇ"]):
        row1[52 + i] = k
    row1.update({61: "とぅ", 62: "どぅ"})
    for i, k in enumerate(["うぉ", "くぉ", "つぉ", "ふぉ"]):
        row1[63 + i] = k
    katakana_only = {27: "ゔゅ", 44: "ゔぁ", 51: "ゔぃ", 60: "ゔぇ", 67: "ゔぉ"}

    def kana_entry(r, c, hira, katakana):
        # Shift-JIS has no hiragana "vu": it is written in katakana in both rows.
        shown = to_katakana(hira) if katakana or "ゔ" in hira else hira
        E(54, r, c, shown, romaji(hira), kana_dots(hira), short=shown, short_en=romaji(hira), display=shown,
          name=to_katakana(hira), key=shown, key_class=17, text=shown, text_type=0)

    for c, k in enumerate(row0):
        kana_entry(0, c, k, False)
        kana_entry(2, c, k, True)
    kana_entry(2, 81, "ゔょ", True)
    for c, k in row1.items():
        kana_entry(1, c, k, False)
        kana_entry(3, c, k, True)
    for c, k in katakana_only.items():
        kana_entry(3, c, k, True)
    for r in (1, 3):
        E(54, r, 68, "長音", "long vowel", "25", short="ー", short_en="-", display="ー", name="ー", key="ー",
          key_class=17, text="ー", text_type=0)
        E(54, r, 69, "促音" if r == 1 else "促音（カタカナ）", "small tsu", "2", short="っ" if r == 1 else "ッ",
          short_en="tsu", display="っ" if r == 1 else "ッ", name="ッ", key="っ" if r == 1 else "ッ", key_class=17,
          text="っ" if r == 1 else "ッ", text_type=0)
    signs = [
        (70, "かな終了", "kana end", "6 356", "]", None),
        (71, "外国語引用符", "foreign quotation start", "236", None, None),
        (72, "句点", "full stop", "256", "。", "。"),
        (73, "読点", "comma", "56", "、", "、"),
        (74, "疑問符", "question mark", "26", "？", "？"),
        (75, "感嘆符", "exclamation mark", "235", "！", "！"),
        (76, "中点", "middle dot", "5", "・", "・"),
        (77, "外字符", "alphabet sign", "56", "#", None),
        (78, "カタカナ開始", "katakana start", "46 36", "{", None),
        (79, "カタカナ終了", "katakana end", "36 46", "}", None),
    ]
    for c, ja, en, dots, key, text in signs:
        E(54, 1, c, ja, en, dots, display=ja, name=ja, key=key or "", key_class=17 if key else 0,
          text=text, text_type=0)
    E(54, 4, 71, "ヴ（旧形式）", "vu (old form)", "5 14", short="ヴ", short_en="vu", name="ヴ（旧形式）", text="ヴ",
      text_type=0)


ROMAJI = {
    "あ": "a", "い": "i", "う": "u", "え": "e", "お": "o", "か": "ka", "き": "ki", "く": "ku", "け": "ke", "こ": "ko",
    "さ": "sa", "し": "si", "す": "su", "せ": "se", "そ": "so", "た": "ta", "ち": "ti", "つ": "tu", "て": "te",
    "と": "to", "な": "na", "に": "ni", "ぬ": "nu", "ね": "ne", "の": "no", "は": "ha", "ひ": "hi", "ふ": "hu",
    "へ": "he", "ほ": "ho", "ま": "ma", "み": "mi", "む": "mu", "め": "me", "も": "mo", "や": "ya", "ゆ": "yu",
    "よ": "yo", "ら": "ra", "り": "ri", "る": "ru", "れ": "re", "ろ": "ro", "わ": "wa", "を": "wo", "ん": "n",
    "が": "ga", "ぎ": "gi", "ぐ": "gu", "げ": "ge", "ご": "go", "ざ": "za", "じ": "zi", "ず": "zu", "ぜ": "ze",
    "ぞ": "zo", "だ": "da", "ぢ": "di", "づ": "du", "で": "de", "ど": "do", "ば": "ba", "び": "bi", "ぶ": "bu",
    "べ": "be", "ぼ": "bo", "ぱ": "pa", "ぴ": "pi", "ぷ": "pu", "ぺ": "pe", "ぽ": "po", "ゔ": "vu",
    "ゃ": "ya", "ゅ": "yu", "ょ": "yo", "ぁ": "a", "ぃ": "i", "ぅ": "u", "ぇ": "e", "ぉ": "o",
}


def romaji(text):
    out = ""
    for i, ch in enumerate(text):
        r = ROMAJI[ch]
        if ch in "ゃゅょぁぃぅぇぉ" and out:
            out = out[:-1] + (r if ch in "ゃゅょ" else r) if out[-1] in "aiueo" and len(out) > 1 else out + r
        else:
            out += r
    return out


# ---------------------------------------------------------------------------
# Preferred readings: the default sign of each typed cell

PRIORITY = [22, 38, 21, 20, 23, 25, 49, 52, 12, 16, 31, 14, 56, 53, 54]


def entry_priority(k, r, c):
    if k == 22:
        if r <= 6 and 1 <= c <= 4:
            return (0, 0)
        if c == 10:
            return (0, 1)
        return (50, 0)
    if k == 38:
        return (1, 0) if 1 <= c <= 4 else (50, 0)
    if k in (21, 20, 25) and r != 0:
        return (50, 0)
    if k in PRIORITY:
        return (PRIORITY.index(k), r)
    return (20 + k, r)


def assign_preferred():
    by_cell = {}
    for k, grid in KINDS.items():
        if k in (64, 65, 70):
            continue
        for (r, c), e in grid["entries"].items():
            cells = e.dots.split()
            if len(cells) == 1 and cells[0] not in ("0", "r", "q", "p"):
                by_cell.setdefault(cells[0], []).append((entry_priority(k, r, c), k, r, c))
    for cell, options in by_cell.items():
        _, k, r, c = min(options)
        KINDS[k]["entries"][(r, c)].preferred = True
    KINDS[39]["entries"][(0, 0)].preferred = True
    KINDS[50]["entries"][(0, 0)].preferred = True
    missing = []
    for index in range(1, 64):
        first, second = index // 8, index % 8
        dots = "".join(str(d + 1) for d in range(3) if first >> d & 1) + "".join(
            str(d + 4) for d in range(3) if second >> d & 1)
        if dots not in by_cell:
            missing.append(dots)
    return missing


# ---------------------------------------------------------------------------
# Output

def check_plain(value, what):
    assert "," not in value and '"' not in value, (what, value)
    assert value == value.strip(" \t"), (what, value)
    return value


def escape_a(value):
    if value == ",":
        return "[comma]"
    assert "," not in value and value.count('"') <= 1, value
    return value.replace('"', "[quotation]")


def escape_text(e):
    if e.text_type == 1:
        return e.text.hex()
    if e.text_type == 9 or e.text == "":
        return "DMY" if e.text_type == 9 else ""
    if e.text == ",":
        return "[comma]"
    if e.text == "，":
        return "[dcomma]"
    if e.text == " ":
        return "[space]"
    return check_plain(e.text, "text")


def entry_line(k, e):
    fields = [check_plain(e.ja, "spokenName"), check_plain(e.short, "spokenShort"), dots_to_digits(e.dots),
              check_plain(e.display, "displayName"), escape_a(e.name), "1" if e.preferred else "0",
              escape_a(e.key), str(e.key_class), str(e.aux), str(e.text_type), escape_text(e),
              str(min(k + 2, 125)), check_plain(e.en, "spokenNameEn"), check_plain(e.short_en, "spokenShortEn"),
              check_plain(e.extra, "extraText")]
    assert len(e.display.encode("cp932")) <= 99, e.display
    return ",".join(fields) + ",\n"


def write_csv():
    lines = ["START,D5.0495,\n"]
    for k in range(71):
        grid = KINDS[k]
        lines.append(f"{grid['label']},{grid['name']},{grid['rows']},{grid['columns']},{k}.0,{grid['repeat']},"
                     f"{grid['english']},{grid['flag']},\n")
        for r in range(grid["rows"]):
            for c in range(grid["columns"]):
                e = grid["entries"].get((r, c))
                lines.append("ダミー,\n" if e is None else entry_line(k, e))
    lines.append("END,\n")
    text = "".join(lines)
    text.encode("cp932")  # every character must exist in Shift-JIS
    with open(CSV_PATH, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def report_duplicates():
    seen = {}
    for k, grid in KINDS.items():
        for (r, c), e in grid["entries"].items():
            if e.dots:
                seen.setdefault(e.dots, []).append((k, r, c))
    return {dots: codes for dots, codes in seen.items() if len({code[0] for code in codes}) > 1}


# ---------------------------------------------------------------------------
# Explanation files (RTF, Shift-JIS characters as \'hh escapes)

EXPLANATIONS = {
    "Express.rtf": ("曲想用語のカッコは、二語以上の曲想用語を囲みます。開きは語記号を二つ重ね、閉じは語記号と3の点で書きます。",
                    "Expression brackets enclose expressions of more than one word: the word sign doubled opens, the word sign and dot 3 close."),
    "PedalStart.rtf": ("ペダル記号は、ペダルを踏む位置を示し、音符の前に書きます。ピアノ譜でのみ使います。",
                       "Pedal signs show where the pedal is pressed; they stand before the note and are used in piano music only."),
    "Hand.rtf": ("手の記号は、右手（46の点、345の点）または左手（456の点、345の点）で弾く音を示します。",
                 "Hand signs show the notes played by the right hand (dots 4-6, 3-4-5) or the left hand (dots 4-5-6, 3-4-5)."),
    "Abbrev.rtf": ("略語は、速度や表情を表す語を略して書いたものです。楽譜中では語記号（345の点）を前に置き、3の点で終えます。",
                   "Abbreviations of tempo and expression words; within music they begin with the word sign (dots 3-4-5) and end with dot 3."),
    "Dynamics.rtf": ("強弱記号は、語記号（345の点）に続けてp、m、fなどの文字で書きます。次の記号が1、2、3の点を含むときは3の点をつけます。",
                     "Dynamics are the word sign (dots 3-4-5) followed by letters such as p, m and f; dot 3 follows when the next sign has dots 1, 2 or 3."),
    "CresAbbrev.rtf": ("強弱の略語は、cresc.、dim.などの強弱変化を表す語を略して書いたものです。",
                       "Dynamics abbreviations such as cresc. and dim. write changes of loudness as abbreviated words."),
    "CresStart.rtf": ("強弱変化記号（松葉）は、だんだん強く、またはだんだん弱くなる始まりを示します。",
                      "Hairpin signs mark the beginning of a crescendo or a decrescendo."),
    "StringNumber.rtf": ("弦記号は、弦楽器で弾く弦を示します。146の点に下がり数字を続けて書きます。",
                         "String numbers show the string to be played: dots 1-4-6 followed by a lower-cell digit."),
    "PhraseSlurStart.rtf": ("フレーズスラーは、長いフレーズを示すスラーです。始まりは56の点、12の点で書きます。",
                            "The phrasing slur marks a long phrase; it begins with dots 5-6, 1-2."),
    "dummy.rtf": ("この種類の記号には解説がありません。", "There is no explanation for this kind of sign."),
    "PositionNumber.rtf": ("ポジション記号は、弦楽器で押さえる位置（フレット）を示します。セーハの記号もこの種類です。",
                           "Position signs show the position (fret) on a string instrument, including the barre signs."),
    "Bow.rtf": ("弓記号は、下げ弓、上げ弓、ピッチカートなど弦楽器の奏法を示します。",
                "Bowing signs show down-bow, up-bow and pizzicato on string instruments."),
    "Triplet.rtf": ("連符記号は、3連符（23の点）や、456の点と下がり数字と3の点で書くその他の連符を示します。",
                    "Tuplet signs: the triplet (dots 2-3) and other groupings written with dots 4-5-6, a lower-cell number and dot 3."),
    "AppoNote.rtf": ("装飾音符の記号は、前打音（26の点）や短前打音（5の点、26の点）を示し、音符の前に書きます。",
                     "Grace-note signs mark long appoggiaturas (dots 2-6) and short appoggiaturas (dots 5, 2-6) before the note."),
    "Ornament.rtf": ("装飾記号は、トリル、ターン、モルデント、アルペッジョなどを示します。",
                     "Ornament signs: trills, turns, mordents and arpeggios."),
    "LongShortNote.rtf": ("音符分別記号は、同じ点字で書く二つの音価のうち、長いほうか短いほうかを示します。",
                          "Value-distinction signs tell whether the larger or the smaller of the two values written alike is meant."),
    "Staccato.rtf": ("スタッカート（236の点）、メゾスタッカート、スタッカティシモは音符の前に書きます。",
                     "Staccato (dots 2-3-6), mezzo-staccato and staccatissimo are written before the note."),
    "Accent.rtf": ("アクセントは46の点、236の点で、音符の前に書きます。", "The accent is dots 4-6, 2-3-6, written before the note."),
    "Tenuto.rtf": ("テヌートは456の点、236の点で、音符の前に書きます。", "Tenuto is dots 4-5-6, 2-3-6, written before the note."),
    "AHarmonics.rtf": ("技巧的ハーモニックスは、弦楽器で弦を軽く触れて出す倍音を示します。",
                       "Artificial harmonics on string instruments."),
    "Keysign.rtf": ("臨時記号は、シャープ（146の点）、フラット（126の点）、ナチュラル（16の点）で、音符の前に書きます。",
                    "Accidentals: sharp (dots 1-4-6), flat (dots 1-2-6) and natural (dots 1-6), written before the note."),
    "Octave.rtf": ("音列記号は、音符の高さの音列（オクターブ）を示し、音符の前に書きます。第4音列は5の点です。",
                   "Octave marks show the octave of the following note; the fourth octave is dot 5."),
    "Note.rtf": ("音符は、音の高さを1、2、4、5の点で、音の長さを3、6の点で表します。一つの点字が二つの音価を表します。",
                 "A note cell shows the pitch with dots 1, 2, 4, 5 and the value with dots 3 and 6; each cell stands for two values."),
    "Dot.rtf": ("付点は3の点で、音符や休符のあとに書きます。", "The augmentation dot is dot 3, written after the note or rest."),
    "Finger.rtf": ("指記号は、弾く指を示し、音符のあとに書きます。1の指は1の点、2の指は12の点です。",
                   "Fingering signs follow the note: finger 1 is dot 1, finger 2 dots 1-2."),
    "NHarmonics.rtf": ("自然的ハーモニックスは、弦楽器の自然倍音を示します。", "Natural harmonics on string instruments."),
    "Repeat.rtf": ("分割記号は、一つの音を細かく刻んで繰り返す奏法を示します。", "Repetition signs show one note repeated in shorter values."),
    "Tremolo.rtf": ("トレモロは、二つの音を交互に細かく繰り返す奏法を示します。", "The tremolo alternates quickly between two notes."),
    "Fermata.rtf": ("フェルマータは126の点、123の点で、音符のあとに書きます。", "The fermata is dots 1-2-6, 1-2-3, written after the note."),
    "Gliss.rtf": ("グリッサンドは、二つの音の間を滑らかにつなぐ奏法を示します。", "The glissando slides between two notes."),
    "Slur.rtf": ("スラーは14の点で、つなぐ音符のあとに書きます。四つ以上の音符には重ねて書きます。",
                 "The slur is dots 1-4 after each note it joins; it is doubled over longer passages."),
    "Tie.rtf": ("タイは4の点、14の点で、つなぐ音符のあとに書きます。和音タイは46の点、14の点です。",
                "The tie is dots 4, 1-4 after the note; the chord tie is dots 4-6, 1-4."),
    "PositionEnd.rtf": ("ポジション記号の終わりを示します。", "Marks the end of a position sign."),
    "PhraseSlurEnd.rtf": ("フレーズスラーの終わりは45の点、23の点で書きます。", "The phrasing slur ends with dots 4-5, 2-3."),
    "CresEnd.rtf": ("強弱変化記号（松葉）の終わりを示します。", "Marks the end of a crescendo or decrescendo hairpin."),
    "PedalEnd.rtf": ("ペダル終了は16の点、14の点で書きます。", "The pedal release is dots 1-6, 1-4."),
    "Breath.rtf": ("ブレスとコンマは、息つぎや短い区切りを示します。", "Breath marks and commas show where to breathe or pause briefly."),
    "Rest.rtf": ("休符は、全休符134の点、2分休符136の点、4分休符1236の点、8分休符1346の点で、それぞれ二つの長さを表します。",
                 "Rests: whole 1-3-4, half 1-3-6, quarter 1-2-3-6, eighth 1-3-4-6; each cell stands for two values."),
    "BarLine.rtf": ("小節線は、小節と小節の間をマスあけで示します。", "The regular bar line is a blank cell between measures."),
    "Key.rtf": ("調号は、シャープやフラットを三つまで並べて書くか、数符と数字のあとに一つ書きます。",
                "Key signatures write up to three sharps or flats in a row, or the number sign, the count and one sign."),
    "Time.rtf": ("拍子記号は、数符に続けて上の数字を上がり数字、下の数字を下がり数字で書きます。",
                 "Time signatures: the number sign, the upper number in upper-cell digits and the lower number in lower-cell digits."),
    "TempoNote.rtf": ("速度記号は、音符と等号と数字で、一分間の拍の数を示します。", "Metronome marks: a note value, the equals sign and a number."),
    "Clef.rtf": ("音部記号は、ト音記号（345の点、34の点、123の点）などで、五線上の音の位置を示します。",
                 "Clefs, such as the G clef (dots 3-4-5, 3-4, 1-2-3), fix the pitches of the staff."),
    "EndLine.rtf": ("終止線は126の点、13の点、複縦線はそれに3の点を続けて書きます。",
                    "The final double bar is dots 1-2-6, 1-3; the sectional double bar adds dot 3."),
    "JumpStart.rtf": ("リピート開始と、1回目、2回目などの括弧を示します。", "Forward repeats and first, second and later endings."),
    "JumpEnd.rtf": ("リピート終了は126の点、23の点で書きます。", "The backward repeat is dots 1-2-6, 2-3."),
    "PartName.rtf": ("パート名は、楽器や声部の名前、右手・左手・足鍵盤などを示します。",
                     "Part names name the instrument or voice, or the right hand, left hand or pedals."),
    "PartChord.rtf": ("部分け・内分けは、一つの小節の中で複数の声部を分けて書くための記号です。",
                      "In-accord signs separate the voices written within one measure."),
    "Continue.rtf": ("つなぎは、5の点、6の点、36の点で、記号と記号の関係を示します。",
                     "Joiners (dot 5, dot 6, dots 3-6) relate one sign to the next."),
    "Space.rtf": ("マスあけは点のないマスです。", "The blank cell, a cell without dots."),
    "Prefix.rtf": ("開始記号は、文章の中に楽譜や記号を書き始めることを示します。",
                   "Start signs mark the beginning of music or signs inside a text line."),
    "Delimiter.rtf": ("3の点は、小節番号、音部記号、手の記号などのあとで、次の記号と区切るために使います。",
                      "Dot 3 separates a measure number, clef or hand sign from the sign that follows."),
    "Letter.rtf": ("アルファベットは、外字符のあとに書く英字と、英文の句読点です。", "Letters written after the alphabet sign, and English punctuation."),
    "Kana.rtf": ("かなは、日本語の点字の文字と句読点です。", "Kana: the characters and punctuation of Japanese braille."),
    "NumberMode.rtf": ("数符は3456の点で、数字の前に書きます。", "The number sign is dots 3-4-5-6, written before a number."),
    "Number.rtf": ("数字は、数符のあとに上がり数字で書きます。", "Digits are upper-cell digits written after the number sign."),
    "MeasureNo.rtf": ("小節番号は、数符と数字で行の初めに書きます。", "Measure numbers: the number sign and digits at the start of a line."),
    "DownNumber.rtf": ("下がり数字は、2、3、5、6の点で書く数字です。", "Lower-cell digits, written with dots 2, 3, 5 and 6."),
    "JumpMark.rtf": ("リピート記号は、セーニョ、ダルセーニョ、ダカーポ、コーダ、フィーネなどを示します。",
                     "Jump marks: segno, dal segno, da capo, coda and fine."),
    "MeasureRepeat.rtf": ("小節のくりかえしは2356の点で、前の小節と同じであることを示します。",
                          "The measure repeat, dots 2-3-5-6, repeats the previous measure."),
    "Bracket.rtf": ("カッコは、楽譜や文章の一部を囲みます。", "Brackets enclose part of the music or of the text."),
    "PracticeNumber.rtf": ("練習番号は、曲の区切りにつけた番号や文字を示します。", "Practice numbers mark rehearsal numbers or letters."),
    "Harmony.rtf": ("コードは、和音の名前（コードネーム）を示します。", "Chord-name signs write chord symbols."),
    "ChangeLine.rtf": ("改行は、点字の行を変えることを示します。", "The line change ends a braille line."),
    "ChangeBlock.rtf": ("段がえは、点字の段を変えることを示します。", "The block change ends a braille block."),
    "Lyric.rtf": ("歌詞記号は、歌詞の区切りやのばしを示します。", "Lyric signs mark divisions and extensions of the lyrics."),
    "SpecialLine.rtf": ("特別行は、枠や区切り線など、行全体で表す記号です。", "Special lines are frames and separator lines that fill a line."),
}


def rtf_escape(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append("\\" + ch if ch in "\\{}" else ch)
        else:
            out.append("".join(f"\\'{b:02x}" for b in ch.encode("cp932")))
    return "".join(out)


def write_explanations():
    os.makedirs(EXPLAIN_DIR, exist_ok=True)
    for name, (japanese, english) in EXPLANATIONS.items():
        body = ("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128 IPAGothic;}}\n"
                f"\\f0\\fs20 {rtf_escape(japanese)}\\par\n{rtf_escape(english)}\\par\n}}\n")
        with open(os.path.join(EXPLAIN_DIR, name), "w", encoding="ascii", newline="\n") as f:
            f.write(body)


def main():
    build()
    missing = assign_preferred()
    write_csv()
    write_explanations()
    if missing:
        print("cells without a single-cell entry:", " ".join(missing), file=sys.stderr)
    if "-v" in sys.argv:
        for dots, codes in sorted(report_duplicates().items()):
            print(f"shared braille {dots}: {codes}")


if __name__ == "__main__":
    main()
