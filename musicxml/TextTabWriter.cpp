/*
 * Writes one part of a score as text tablature, naming string, fret and value of each note. The
 * export asks for a path, copies the dialog's options into the score, works out the open strings
 * and then appends header, signatures and measures to one text in memory. Each measure passes
 * through a shared note list: notes are collected and placed on strings, clashes within chords are
 * resolved, gaps are filled, and the list is written out. The order matters, since each step reads
 * what the one before left in that list. A note that fits no string ends the export before the
 * file is touched.
 */
#include "musicxml/TextTabWriter.h"

#include "model/ModelServices.h"
#include "model/dictionary/DiWord.h"
#include "model/score/ConstantTables.h"
#include "model/score/CurrentScore.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/score/TextTabSettings.h"
#include "model/symbols/SyRest.h"
#include "platform/encoding/Cp932.h"
#include "platform/files/BinaryFile.h"
#include "platform/files/SaveNote.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/edit/EditScore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// ---- the words of the tablature, by naming style (0 Japanese, 1 English, 2 short) ----

using Styled = std::array<std::string_view, 3>;

// Tempo notes 0-5: half to 64th note.
constexpr std::array<Styled, 6> kTempoNotes = {{
    {"2分音符", "Harf note", "2note"},
    {"4分音符", "Quarter note", "4note"},
    {"8分音符", "8th note", "8note"},
    {"16分音符", "16th note", "16note"},
    {"32分音符", "32th note", "32note"},
    {"64分音符", "64th note", "64note"},
}};
// Before a tempo note of one, two or three dots.
constexpr std::array<Styled, 3> kTempoDots = {{
    {"付点", "Dotted ", "1dot "},
    {"複付点", "Double dotted ", "2dots "},
    {"3重付点", "Triple dotted", "3Ddots "},
}};
constexpr Styled kTimePrefix = {"拍子＝", "", ""};
constexpr Styled kKeyPrefix = {"調号＝", "", ""};
constexpr Styled kNoKey = {"なし", "no key signature", "no key"};
constexpr Styled kTupletWord = {"連符", "tuplet", "tup."};
constexpr std::array<std::string_view, 3> kMeasureWords = {"小節", "measure ", "m"};
constexpr std::array<std::string_view, 3> kSlurWords = {"スラー", "slur", "s"};
constexpr std::array<std::string_view, 3> kTieWords = {"タイ", "tie", "t"};
constexpr std::array<std::string_view, 2> kDelimiters = {",", "、"};
constexpr std::array<std::string_view, 6> kCircledStrings = {"①", "②", "③", "④", "⑤", "⑥"};
constexpr std::array<std::string_view, 2> kLeftHand = {"左", "L"};
constexpr std::array<std::string_view, 2> kRightHand = {"右", "R"};
// Both finger tables are indexed by the column of the finger sign and must keep the same length,
// because fingerText checks the column against the left hand's table only.
constexpr std::array<std::string_view, 6> kLeftFingers = {"-", "1", "2", "3", "4", "0"};
constexpr std::array<std::string_view, 6> kRightFingers = {"dum", "i", "m", "a", "ch", "p"};

constexpr std::string_view kUnplacedJa =
    "番目の音符の弦番号、フレット番号が決められません。\n楽譜またはチューニングを確認してください。";
constexpr std::string_view kUnplacedEn =
    "th note cannot set fret number. Pleae check the tuning or the string, position numbers of the note.";

// Standard pitch class and octave of strings 1-6 by instrument (-1: no string).
struct StandardString {
    int pitchClass;
    int octave;
};
// Strings run from the highest-numbered pitch of the row's first entry onwards in string order.
// Entries of -1 just fill the row; openStrings never reads them, as long as kStringCounts below
// agrees with the number of real entries in each row.
constexpr std::array<std::array<StandardString, 6>, 4> kStandardStrings = {{
    {{{4, 5}, {11, 4}, {7, 4}, {2, 4}, {9, 3}, {4, 3}}},
    {{{9, 4}, {4, 4}, {0, 4}, {7, 3}, {-1, 0}, {-1, 0}}},
    {{{7, 3}, {2, 3}, {9, 2}, {4, 2}, {-1, 0}, {-1, 0}}},
    {{{7, 3}, {2, 3}, {9, 2}, {4, 2}, {11, 1}, {-1, 0}}},
}};
constexpr std::array<int, 4> kStringCounts = {6, 4, 4, 5};

// The note values whole to 128th in steps.
constexpr std::array<double, 8> kValueSteps = {1920, 960, 480, 240, 120, 60, 30, 15};

// Holds an option within 0 to 2, so that a stray setting cannot index past the three words of a
// style.
int styleOf(int option)
{
    return std::clamp(option, 0, 2);
}

std::string_view styled(const Styled& words, int style)
{
    return words[static_cast<std::size_t>(styleOf(style))];
}

std::string number(int value)
{
    return std::to_string(value);
}

// The dictionary names of a sign by naming style.
std::string signName(const DiWord& word, int style)
{
    switch (styleOf(style)) {
    case 0: return word.spokenName;
    case 1: return word.spokenNameEn;
    default: return word.spokenShortEn;
    }
}

// Signs other than translated notes and rests take no place in the tablature and are not counted
// in a note's position.
bool isTabSymbol(const Symbol& symbol)
{
    return symbol.m_translate != 0 && (symbol.kind() == eDRest || symbol.isNote());
}

} // namespace

// The dialog is read into the writer's own option first; the score's option stays as it was until
// copyOptions, so cancelling the file question changes nothing in the score.
TextTabWriter::TextTabWriter(const TextTabExportDialog& dialog, Score& score, TextTabHost& host)
    : m_score(score), m_host(host)
{
    m_dialogOption.readFromDialog(dialog);
}

// Returns false when the user cancels, when a note cannot be placed and when the write fails. The
// first two leave the disk file alone, since the text is only in memory until the measures are
// complete.
bool TextTabWriter::exportScore()
{
    if (!askFileName())
        return false;
    // Must come before buildStringTable and the writing steps, which read tuning and wording from
    // the score's option and not from the dialog's.
    copyOptions();
    saveOptions();
    m_host.scoreToMidi();
    buildStringTable();
    writeHeader();
    writeSignatures();
    if (!writeMeasures())
        return false;
    // The text is built as UTF-8 throughout and converted once here, so the word tables need no
    // encoding of their own.
    const std::string bytes = platform::utf8ToCp932Lenient(m_out);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const platform::SaveNote note(m_path);
    if (platform::writeBinaryFileAtomic(m_path, std::span<const std::uint8_t>(data, bytes.size())))
        return true;
    m_host.reportWriteFailure(m_path);
    return false;
}

// Cuts off an extension of exactly three characters: "song.abc" becomes "song", while "song.json"
// stays whole. The minimum length of five keeps a name such as ".abc" from becoming empty.
std::string TextTabWriter::defaultFileName(const std::string& documentName)
{
    if (documentName.size() >= 5 && documentName[documentName.size() - 4] == '.')
        return documentName.substr(0, documentName.size() - 4);
    return documentName;
}

bool TextTabWriter::askFileName()
{
    const std::optional<std::string> path = m_host.askSavePath(defaultFileName(m_host.documentName()));
    // No path and an empty path both count as cancelled, and m_path is then left unset.
    if (!path || path->empty())
        return false;
    m_path = *path;
    return true;
}

void TextTabWriter::copyOptions()
{
    m_score.getTextTabOption().assign(m_dialogOption);
}

void TextTabWriter::saveOptions()
{
    saveTextTabOptions(m_score.getTextTabOption());
}

// An unknown instrument has no strings, which makes placeOnString refuse every note.
int TextTabWriter::stringCount(int instrument)
{
    if (instrument < 0 || instrument >= static_cast<int>(kStringCounts.size()))
        return 0;
    return kStringCounts[static_cast<std::size_t>(instrument)];
}

// Gives the pitch of each open string, numbered as in TabNote. The tuning holds pitch classes
// only, so the octave has to be found from the standard string; places past the instrument's last
// string stay 0.
std::array<int, TextTabWriter::kMaxStrings> TextTabWriter::openStrings(
    int instrument, const std::array<std::int32_t, 6>& tuning)
{
    std::array<int, kMaxStrings> open{};
    for (int i = 0; i < stringCount(instrument); ++i) {
        const StandardString standard =
            kStandardStrings[static_cast<std::size_t>(instrument)][static_cast<std::size_t>(i)];
        // A retuned string lies at most six semitones below or five above its standard pitch.
        int offset = tuning[static_cast<std::size_t>(i)] - standard.pitchClass;
        // Example: string 6 of the first instrument has pitch class 4 and stands at 52. Tuned to
        // pitch class 11 the offset is 7, which wraps to -5, so the string is taken as lowered to
        // 47 and not raised to 59.
        while (offset < -6)
            offset += 12;
        while (offset > 5)
            offset -= 12;
        // The extra 12 makes octave 4 begin at 60, middle C.
        open[static_cast<std::size_t>(i)] = standard.pitchClass + offset + 12 * standard.octave + 12;
    }
    return open;
}

void TextTabWriter::buildStringTable()
{
    const TextTabOption& option = m_score.getTextTabOption();
    m_stringCount = stringCount(option.instrument);
    m_openPitch = openStrings(option.instrument, option.tuning);
}

void TextTabWriter::line(const std::string& text)
{
    m_out += text;
    m_out += kLineEnd;
}

void TextTabWriter::writeHeader()
{
    // Has to be created before makeCurrent changes the current score, and lives to the end of the
    // function, the early return for a missing tempo included.
    const CurrentScore::Restorer restore;
    m_score.makeCurrent();
    bool titleBlock = false;
    // Title, lyricist, composer, arranger; the copyright is not written.
    for (const int list : {0, 2, 1, 3})
        for (const std::string& text : m_score.getTextList(list)) {
            line(text);
            titleBlock = true;
        }
    const HeaderValues header = EditScore::instance().readHeader();
    // The braille title only stands in when none of the text lists gave a line, so a title is not
    // written twice.
    if (!titleBlock && !header.brailleTitle.empty())
        line(header.brailleTitle);
    if (!header.expression.empty())
        line(header.expression);

    const int style = m_score.getTextTabOption().noteValue;
    // Stays -1 if no tempo is found, and the range check below then leaves the tempo line out.
    int note = -1;
    int dots = 0;
    int speedA = 0;
    int speedB = 0;
    m_score.getHeader().findTempo(note, dots, speedA, speedB);
    if (note < 0 || note >= static_cast<int>(kTempoNotes.size()))
        return;
    // Example in English style: note 1 with one dot, speeds 60 and 72, gives "Dotted Quarter
    // note=60-72". A dot count outside 1 to 3 adds no word.
    std::string tempo;
    if (dots >= 1 && dots <= static_cast<int>(kTempoDots.size()))
        tempo += styled(kTempoDots[static_cast<std::size_t>(dots - 1)], style);
    tempo += styled(kTempoNotes[static_cast<std::size_t>(note)], style);
    tempo += "=" + number(speedA);
    // A tempo range: the second speed after a dash.
    if (speedB > 0)
        tempo += "-" + number(speedB);
    line(tempo);
}

// Both lines are written even when a sign is missing. A missing key is said in words, whereas a
// missing time signature leaves just the prefix, which is blank in the English and short styles.
void TextTabWriter::writeSignatures()
{
    const int style = m_score.getTextTabOption().noteValue;
    std::string time(styled(kTimePrefix, style));
    if (const DiWord* sign = m_score.findTimeSignature())
        time += signName(*sign, style);
    line(time);
    std::string key(styled(kKeyPrefix, style));
    if (const DiWord* sign = m_score.findKeySignature())
        key += signName(*sign, style);
    else
        key += styled(kNoKey, style);
    line(key);
}

// With a pickup the first measure is number 0, so index 4 is measure 4; without one it is measure
// 5.
int TextTabWriter::measureNumber(int measure) const
{
    return m_score.getPickupFlag() == 1 ? measure : measure + 1;
}

void TextTabWriter::writeMeasureLine(int measure)
{
    const int n = measureNumber(measure);
    const int word = std::clamp(m_score.getTextTabOption().measure, 0, 2);
    // Japanese puts the number before the word, the other two styles after it: "5小節", "measure 5",
    // "m5".
    if (word == 0)
        line(number(n) + std::string(kMeasureWords[0]));
    else
        line(std::string(kMeasureWords[static_cast<std::size_t>(word)]) + number(n));
}

bool TextTabWriter::writeMeasures()
{
    const int target = m_dialogOption.targetPart;
    for (int m = 0; m < m_score.getMeasureCount(); ++m) {
        m_part = m_score.getPart(m, target);
        // A skipped measure gets no heading but still counts, because the number comes from the
        // index and not from the lines written.
        if (!m_part || m_part->isChanged() || (!m_part->hasSymbolOfKind(eDNote) && !m_part->hasSymbolOfKind(eDRest)))
            continue;
        m_notes.clear();
        // Forgetting the last value makes every measure name the value of its first entry again,
        // so it can be read without the one before.
        m_lastValue.clear();
        writeMeasureLine(m);
        // Both steps have already shown their message when they fail, so the caller only needs to
        // stop.
        if (!collectNotes(m) || !resolveChords(m))
            return false;
        // fillGaps looks at the first entry and must not be given an empty list, which occurs when
        // none of the measure's notes and rests is translated.
        if (!m_notes.empty())
            fillGaps();
        writeNotes();
    }
    return true;
}

// The position was fixed while collecting and counts rests too, so it still names the right entry
// after sorting and dropping have moved the note within the list.
void TextTabWriter::reportUnplaced(int measure, const TabNote& note) const
{
    const std::string n = number(measureNumber(measure));
    const std::string k = number(note.position);
    const std::string text = platform::isJapaneseLocale() ? n + "小節目" + k + std::string(kUnplacedJa)
                                                          : n + "th measure " + k + std::string(kUnplacedEn);
    platform::MsgBox::show(text, platform::MbButtons::Ok, platform::MbIcon::Warning);
}

// Rests keep string 0, which later sorts them ahead of the notes that start with them.
bool TextTabWriter::collectNotes(int measure)
{
    for (const auto& owned : m_part->getSymbols()) {
        const Symbol& symbol = *owned;
        if (!isTabSymbol(symbol))
            continue;
        TabNote note;
        note.symbol = &symbol;
        note.start = symbol.getStartStep();
        note.end = note.start + symbol.getDuration();
        note.position = static_cast<int>(m_notes.size()) + 1;
        if (symbol.isNote()) {
            note.isNote = 1;
            note.pitch = m_host.notePitch(symbol);
            if (!placeNote(note)) {
                reportUnplaced(measure, note);
                return false;
            }
        }
        m_notes.push_back(note);
    }
    return true;
}

// A string sign on the note decides alone, and the position's lowest fret is then not checked.
// Otherwise the first string from 1 on that reaches the lowest fret is taken.
bool TextTabWriter::placeNote(TabNote& note)
{
    const WordList strings = note.symbol->getAttachedSymbols(eDStringNumber);
    const WordList positions = note.symbol->getAttachedSymbols(eDPosition);
    note.lowestFret = positions.empty() ? 0 : positions.front()->column() + 1;
    if (!strings.empty())
        return placeOnString(note, strings.front()->column() + 1);
    // Example with open strings 76, 71 and 67: pitch 72 goes to string 2, fret 1. With a position
    // sign asking for fret 5 or higher, string 2 is passed over and the note goes to string 3,
    // fret 5.
    for (int s = 1; s <= m_stringCount; ++s)
        if (note.pitch - m_openPitch[static_cast<std::size_t>(s - 1)] >= note.lowestFret)
            return placeOnString(note, s);
    return false;
}

// Fails for a string the instrument lacks or a pitch below the open string. In the second case
// string and fret have already been overwritten, so a note that failed must not be used further.
// There is no upper limit on the fret.
bool TextTabWriter::placeOnString(TabNote& note, int string)
{
    if (string < 1 || string > m_stringCount)
        return false;
    note.string = string;
    note.fret = note.pitch - m_openPitch[static_cast<std::size_t>(string - 1)];
    return note.fret >= 0;
}

// Ignores the note's lowest fret; only the end of the strings or a negative fret stops the move.
bool TextTabWriter::moveToNextString(TabNote& note)
{
    return placeOnString(note, note.string + 1);
}

bool TextTabWriter::resolveChords(int measure)
{
    // Sorting by start brings the notes of a chord together, which the inner loop below relies on
    // when it stops at the first different start.
    std::stable_sort(m_notes.begin(), m_notes.end(), [](const TabNote& a, const TabNote& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.string < b.string;
    });
    // Each pass settles one pair at one start; a moved note may meet another
    // note on its new string, so the start's notes are looked at again.
    bool changed = true;
    // The loop must end: a pass that changes something either drops a note or moves one to a
    // higher string number, and both can happen only so often.
    while (changed) {
        changed = false;
        for (std::size_t i = 0; i < m_notes.size() && !changed; ++i) {
            TabNote& a = m_notes[i];
            if (!a.valid || !a.isNote)
                continue;
            for (std::size_t j = i + 1; j < m_notes.size() && m_notes[j].start == a.start && !changed; ++j) {
                TabNote& b = m_notes[j];
                if (!b.valid || !b.isNote)
                    continue;
                // Two voices on the same string and fret become one entry. The one that ends later
                // is kept, and with equal ends the earlier in the list.
                if (a.samePlace(b)) {
                    (b.end > a.end ? a : b).valid = 0;
                    changed = true;
                } else if (a.string == b.string) {
                    // A string sounds one note at a time, so the lower note moves on. Pitches 72
                    // and 74 both on string 2 (open 71) end as 72 on string 3, fret 5, and 74 on
                    // string 2, fret 3.
                    TabNote& lower = b.pitch < a.pitch ? b : a;
                    if (!moveToNextString(lower)) {
                        reportUnplaced(measure, lower);
                        return false;
                    }
                    changed = true;
                }
            }
        }
        // Dropped notes are removed only now, after both loops have ended, because a and b refer
        // into the vector. The new sort is needed since a moved note may have changed its place in
        // the chord.
        std::erase_if(m_notes, [](const TabNote& note) { return !note.valid; });
        std::stable_sort(m_notes.begin(), m_notes.end(), [](const TabNote& a, const TabNote& b) {
            if (a.start != b.start)
                return a.start < b.start;
            return a.string < b.string;
        });
    }
    return true;
}

// Needs the list sorted by start. The distance is measured from the group's first entry, so starts
// 0, 1 and 2 give a group of two and then a new one. The result is always past first, which keeps
// the callers' loops moving.
std::size_t TextTabWriter::groupEnd(std::size_t first) const
{
    std::size_t end = first + 1;
    while (end < m_notes.size() && std::abs(m_notes[end].start - m_notes[first].start) <= 1.0)
        ++end;
    return end;
}

// Makes the groups follow each other without overlap or hole, as valueText later derives the
// written value from start and end. Differences of up to one step count as rounding and make no
// gap.
void TextTabWriter::fillGaps()
{
    std::vector<TabNote> filled;
    const auto gap = [](double from, double to) {
        TabNote note;
        note.start = from;
        note.end = to;
        return note;
    };
    if (m_notes.front().start > 1.0)
        filled.push_back(gap(0.0, m_notes.front().start));
    for (std::size_t first = 0; first < m_notes.size();) {
        const std::size_t end = groupEnd(first);
        double latest = m_notes[first].end;
        for (std::size_t i = first; i < end; ++i)
            latest = std::max(latest, m_notes[i].end);
        double groupStop = latest;
        std::optional<TabNote> after;
        if (end < m_notes.size()) {
            const double next = m_notes[end].start;
            // A group that runs into the next one is cut there: a note from 0 to 960 with the next
            // at 480 ends at 480. If it ends early, as at 240, it keeps its end and a gap from 240
            // to 480 follows.
            if (latest + 1.0 >= next)
                groupStop = next;
            else
                after = gap(latest, next);
        } else if (latest + 1.0 < m_part->getStartMode().m_measure_steps) {
            // The last group has no successor, so the rest of the measure's length is filled
            // instead.
            after = gap(latest, m_part->getStartMode().m_measure_steps);
        }
        for (std::size_t i = first; i < end; ++i) {
            // All members get the same end, so a chord of 240 and 480 steps is written with the
            // one value of 480.
            m_notes[i].end = groupStop;
            filled.push_back(m_notes[i]);
        }
        if (after)
            filled.push_back(*after);
        first = end;
    }
    m_notes = std::move(filled);
}

// Turns each group into one piece of text. With lineChange 0 every piece has its own line;
// otherwise the pieces of the measure share one line with delimiters between them.
void TextTabWriter::writeNotes()
{
    const TextTabOption& option = m_score.getTextTabOption();
    const bool perNote = option.lineChange == 0;
    for (std::size_t first = 0; first < m_notes.size();) {
        const std::size_t end = groupEnd(first);
        std::vector<const TabNote*> notes;
        std::vector<const TabNote*> rests;
        for (std::size_t i = first; i < end; ++i) {
            // Gaps have no symbol, and the text functions below use the symbol without a check, so
            // they must be left out here.
            if (!m_notes[i].symbol)
                continue;
            (m_notes[i].isNote ? notes : rests).push_back(&m_notes[i]);
        }
        if (notes.empty() && rests.empty()) {
            first = end;
            continue;
        }
        const bool chord = notes.size() >= 2;
        // For two notes A and B, format 0 gives "(A B)和音", format 2 gives "A&B", and other formats
        // give "(A B)".
        const bool bracketed = chord && option.chordFormat != 2;
        std::string text;
        if (bracketed)
            text += "(";
        // Rests are written only if nothing sounds in the group; a rest beside another voice's
        // note is dropped.
        const std::vector<const TabNote*>& written = notes.empty() ? rests : notes;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const TabNote& note = *written[i];
            if (i > 0 && chord)
                text += option.chordFormat == 2 ? "&" : " ";
            text += tupletText(note);
            const std::string value = valueText(note);
            // The value is named only when it differs from the last one written, also within a
            // chord, so a run of equal notes names it once.
            if (value != m_lastValue) {
                text += value;
                m_lastValue = value;
            }
            if (note.isNote)
                text += stringFretText(note);
            if (option.fingerOn != 0)
                text += fingerText(note);
            text += slurText(note);
            text += tieText(note);
        }
        if (bracketed) {
            text += ")";
            if (option.chordFormat == 0)
                text += "和音";
        }
        m_out += text;
        if (perNote)
            m_out += kLineEnd;
        else if (end < m_notes.size())
            m_out += kDelimiters[static_cast<std::size_t>(std::clamp(option.delimiter, 0, 1))];
        first = end;
    }
    if (!perNote)
        m_out += kLineEnd;
}

// Only the first member of a tuplet announces it, for example "3tuplet" or "3連符".
std::string TextTabWriter::tupletText(const TabNote& note) const
{
    if (note.symbol->getTupletIndex() != 1)
        return {};
    return number(note.symbol->getTupletNumber()) + std::string(styled(kTupletWord, m_score.getTextTabOption().noteValue));
}

// Returns the index into kValueSteps and the number of dots: 720 steps is 480 times 1.5, so index
// 2 with one dot. The candidates lie at least 3.75 steps apart, so the tolerance cannot match two
// of them. A length such as 600 matches none.
std::optional<std::pair<int, int>> TextTabWriter::valueFromSteps(double steps)
{
    for (std::size_t i = 0; i < kValueSteps.size(); ++i)
        for (const auto& [factor, dots] : {std::pair{1.0, 0}, std::pair{1.5, 1}, std::pair{1.75, 2}})
            if (std::abs(kValueSteps[i] * factor - steps) < 1.0)
                return std::pair{static_cast<int>(i), dots};
    return std::nullopt;
}

// Outside tuplets the length left by fillGaps decides, so a shortened note is named by what
// remains of it. Tuplet members keep the value of their sign, since a length such as 160 steps
// fits no plain value; so does any length without a match.
std::string TextTabWriter::valueText(const TabNote& note) const
{
    const int column = note.symbol->column();
    int index = column > 7 ? 4 : column;
    int dots = 0;
    if (note.symbol->getTupletNumber() == 0)
        if (const auto value = valueFromSteps(note.end - note.start)) {
            index = value->first;
            dots = value->second;
        }
    const int style = styleOf(m_score.getTextTabOption().noteValue);
    const auto& names = note.isNote ? kNoteNames : kRestNames;
    const std::string name(names[static_cast<std::size_t>(std::clamp(index, 0, 7))].byForm(style));
    if (dots == 0)
        return name;
    // The dot words go before the name in Japanese and English, while the short style puts points
    // after it.
    switch (style) {
    case 0: return (dots == 1 ? "付点" : "複付点") + name;
    // A blank between the words, as English writes them.
    case 1: return (dots == 1 ? "dotted " : "double dotted ") + name;
    default: return name + (dots == 1 ? "." : "..");
    }
}

// String 2, fret 1 reads "②1" for option 1, "2string1" for 2, "2 1" for 3 and "2弦1" for any other
// setting.
std::string TextTabWriter::stringFretText(const TabNote& note) const
{
    const std::string s = number(note.string);
    const std::string f = number(note.fret);
    switch (m_score.getTextTabOption().stringFret) {
    case 1: {
        const bool inRange = note.string >= 1 && note.string <= 6;
        return std::string(kCircledStrings[inRange ? static_cast<std::size_t>(note.string - 1) : 0]) + f;
    }
    case 2: return s + "string" + f;
    case 3: return s + " " + f;
    default: return s + "弦" + f;
    }
}

std::string TextTabWriter::fingerText(const TabNote& note) const
{
    const std::size_t hand = m_score.getTextTabOption().finger == 1 ? 1 : 0;
    std::string text;
    for (const DiWord* sign : note.symbol->getFingerSigns()) {
        const int column = sign->column();
        // A sign of a column the fingers have no name for is left out.
        if (column < 0 || column >= static_cast<int>(kLeftFingers.size()))
            continue;
        // Rows up to 1 belong to the left hand and higher rows to the right. With the letters
        // chosen, column 2 of the left gives "L2" and column 1 of the right gives "Ri".
        if (sign->row() <= 1)
            text += std::string(kLeftHand[hand]) + std::string(kLeftFingers[static_cast<std::size_t>(column)]);
        else
            text += std::string(kRightHand[hand]) + std::string(kRightFingers[static_cast<std::size_t>(column)]);
    }
    return text;
}

// The word appears on each note that carries either slur bit, not just on the first. An option
// outside 0 to 2 turns it off.
std::string TextTabWriter::slurText(const TabNote& note) const
{
    const int option = m_score.getTextTabOption().slur;
    const SNoteAttrMode* state = note.symbol->getNoteState();
    if (!note.isNote || option < 0 || option > 2 || !state)
        return {};
    if ((state->m_state_bits & (SNoteAttrMode::SlurOn | SNoteAttrMode::SlurContinues)) == 0)
        return {};
    return std::string(kSlurWords[static_cast<std::size_t>(option)]);
}

// Follows the same option rule as slurText, but looks at the TieOn bit alone.
std::string TextTabWriter::tieText(const TabNote& note) const
{
    const int option = m_score.getTextTabOption().tie;
    const SNoteAttrMode* state = note.symbol->getNoteState();
    if (option < 0 || option > 2 || !state || (state->m_state_bits & SNoteAttrMode::TieOn) == 0)
        return {};
    return std::string(kTieWords[static_cast<std::size_t>(option)]);
}
