/*
 * Turns a partwise MusicXML file into an ImportScore and hands that to ZuvoDocumentWriter.
 * MusicXmlToZuvo::convert drives the run: readFile checks the file, takes the titles and part
 * names, and gives the parts one after another to a PartReader of their own. Inside a measure the
 * reader walks the elements in document order around a moving time position, while directions wait
 * in a list until the measure's events are known. Slurs and tuplets are marked once a part is
 * whole, because they cross bar lines, and then staves past the second are split off. Problems go
 * to the ConversionLog: a note lets the import go on, a stop ends it, and the log's state gives
 * the exit code.
 */
#include "MusicXmlToZuvo.h"

#include "ImportScore.h"
#include "ZuvoDocumentWriter.h"
#include "ZuvoTables.h"
#include "text/xml/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace zuvoconv {

namespace {

// The longest note or gap taken: 64 whole notes.
constexpr double kMaxSteps = 64.0 * kWholeSteps;

// MusicXML articulations and the names the document gives them (the same
// but for spiccato, which braille writes as staccatissimo).
constexpr std::pair<const char*, const char*> kArticulations[] = {
    { "staccato", "staccato" }, { "staccatissimo", "staccatissimo" }, { "spiccato", "staccatissimo" },
    { "tenuto", "tenuto" }, { "accent", "accent" }, { "strong-accent", "strong-accent" },
    { "detached-legato", "detached-legato" },
};

// MusicXML ornaments by name; an accidental mark of the ornament picks the
// sharp, flat or natural form where the document has one.
struct OrnamentName {
    const char* musicXml;
    const char* plain;
    // Used without an accidental mark, and also when the mark asks for a form that is null below.
    const char* sharp;
    const char* flat;
    const char* natural;
};
// A null form falls back to the plain name: a sharp mark on "inverted-mordent" gives
// "inverted-mordent", a flat mark gives "flat-inverted-mordent". The plain name itself must not be
// null, because readNotations takes a null result to mean an unknown ornament and logs it as left
// out.
constexpr OrnamentName kOrnaments[] = {
    { "trill-mark", "trill-mark", "sharp-trill", "flat-trill", nullptr },
    { "turn", "turn", "sharp-turn", "flat-turn", nullptr },
    { "inverted-turn", "inverted-turn", "sharp-inverted-turn", "flat-inverted-turn", nullptr },
    { "delayed-turn", "delayed-turn", "delayed-sharp-turn", "delayed-flat-turn", nullptr },
    { "delayed-inverted-turn", "delayed-inverted-turn", "delayed-inverted-sharp-turn", "delayed-inverted-flat-turn",
        nullptr },
    { "mordent", "mordent", "sharp-mordent", nullptr, "natural-mordent" },
    { "inverted-mordent", "inverted-mordent", nullptr, "flat-inverted-mordent", "natural-inverted-mordent" },
};

// Signs of lyric texts as braille lyric lines take them: typographic
// apostrophes are the plain one, a no-break space is a space, and quotation
// marks, dashes, semicolons, colons and slashes, which the lyric line does not
// carry, are left out.
struct LyricSign {
    const char* text;
    const char* replacement; // nullptr: left out
};
// Entries may be several bytes long and are compared at the current position of the text. No entry
// is the beginning of another, so the order of the rows does not matter; a new entry that breaks
// this would have to stand before the shorter one.
constexpr LyricSign kLyricSigns[] = {
    { "\xE2\x80\x99", "'" }, { "\xE2\x80\x98", "'" }, { "\xCA\xBC", "'" }, { "\xC2\xA0", " " },
    { ";", nullptr }, { ":", nullptr }, { "-", nullptr }, { "/", nullptr }, { "\"", nullptr },
    { "\xE2\x80\x9C", nullptr }, { "\xE2\x80\x9D", nullptr }, { "\xE2\x80\x9E", nullptr },
    { "\xC2\xAB", nullptr }, { "\xC2\xBB", nullptr }, { "\xE2\x80\x93", nullptr }, { "\xE2\x80\x94", nullptr },
};

// The lyric text as braille carries it; the signs left out are added to `leftOut`.
std::string lyricTextBrailleCarries(const std::string& words, std::string& leftOut)
{
    std::string carried;
    // The index moves one byte over ordinary text and a whole sign over a match. Characters of
    // several bytes are copied byte by byte and still arrive whole, because in UTF-8 the encoding
    // of one character cannot begin inside another.
    for (std::size_t i = 0; i < words.size();) {
        const auto sign = std::find_if(std::begin(kLyricSigns), std::end(kLyricSigns),
            [&](const LyricSign& s) { return words.compare(i, std::char_traits<char>::length(s.text), s.text) == 0; });
        if (sign == std::end(kLyricSigns)) {
            carried += words[i++];
            continue;
        }
        // A replaced sign goes through without a report, while a dropped one is collected so that
        // readLyric can name it to the user. "la-la;" gives "lala" with "-;" in leftOut.
        if (sign->replacement)
            carried += sign->replacement;
        else
            leftOut += sign->text;
        i += std::char_traits<char>::length(sign->text);
    }
    // Dropping signs can leave blanks at the ends: "- la" becomes " la" and then "la". A text of
    // nothing but dropped signs and blanks comes back empty, which tells readLyric to add no
    // lyric.
    const std::size_t first = carried.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return carried.substr(first, carried.find_last_not_of(' ') - first + 1);
}

// Chord kinds of MusicXML that the braille chord-name signs do not have, and
// the nearest kind they do.
constexpr std::pair<const char*, const char*> kKindReplacements[] = {
    { "minor-major", "major-minor" },
    { "augmented-ninth", "augmented-seventh" },
    { "major-11th", "major-ninth" },
    { "major-13th", "major-ninth" },
    { "minor-11th", "minor-ninth" },
    { "minor-13th", "minor-ninth" },
};
// The kinds passed on unchanged. readHarmony looks here after applying kKindReplacements, so each
// target named there has to be in this list too; otherwise the replaced chord would end up as
// major.
constexpr const char* kKnownKinds[] = {
    "major", "minor", "augmented", "diminished", "dominant", "major-seventh", "minor-seventh",
    "diminished-seventh", "augmented-seventh", "major-minor", "major-sixth", "minor-sixth", "dominant-ninth",
    "major-ninth", "minor-ninth", "dominant-11th", "dominant-13th", "suspended-second", "suspended-fourth",
};

// The place put before an English message, such as "Part 2, measure 17: ". The measure is the
// file's own number attribute, a text that need not be numeric.
std::string where(int part, const std::string& measure)
{
    return "Part " + std::to_string(part) + ", measure " + measure + ": ";
}

// The Japanese counterpart of where(); both are built for each message because the log picks the
// language itself.
std::string whereJp(int part, const std::string& measure)
{
    return "パート" + std::to_string(part) + " 小節" + measure + "：";
}

// Takes the number at the beginning of the text and ignores what follows it, so "4 " and "4x" both
// give 4. Empty text, text without a number, infinity and NaN give the fallback, which keeps
// non-finite values out of the time arithmetic.
double parseNumber(const std::string& text, double fallback)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod leaves end at the beginning when it converted nothing; without this test such text
    // would pass as 0 instead of the fallback.
    if (end == text.c_str() || !std::isfinite(value))
        return fallback;
    return value;
}

// Goes through parseNumber, so "2.6" becomes 3 and text without a number becomes the fallback.
int parseInt(const std::string& text, int fallback)
{
    const double value = parseNumber(text, fallback);
    // Limits the value before the conversion, since a double too large for an int has no defined
    // result. Beyond a million either way the fallback is returned, not the nearest limit.
    if (value < -1e6 || value > 1e6)
        return fallback;
    return static_cast<int>(std::lround(value));
}

// A compressed MusicXML file is a zip archive. Only a regular file is opened:
// a pipe or a device would wait for a writer.
bool isZipArchive(const std::string& path)
{
    platform::InputFile file;
    char magic[2] = {};
    // Zip archives begin with the letters PK. A file that cannot be opened or holds fewer than two
    // bytes counts as no archive, so the XML parser gets to report what is wrong with it.
    return file.open(path) && file.read(magic, 2) == 2 && magic[0] == 'P' && magic[1] == 'K';
}

// Reads one part of the MusicXML document into the import score.
class PartReader {
public:
    // Everything but the part number is kept by reference, so the document, the set of deleted
    // names, the log and the part must outlive the reader. The part is filled in place and must
    // come without measures: an empty list is how readMeasure recognizes the first one.
    PartReader(const XmlDocument& document, const std::set<std::string>& deleted, ConversionLog& log, int partNumber,
        Part& part)
        : m_document(document), m_deleted(deleted), m_log(log), m_partNumber(partNumber), m_part(part)
    {
    }

    bool read(const XmlNode* partElement);

private:
    // Element access that leaves out the elements the command file deletes.
    std::vector<const XmlNode*> children(const XmlNode* node) const;
    const XmlNode* child(const XmlNode* node, std::string_view name) const;
    std::string text(const XmlNode* node, std::string_view name) const;
    std::string attribute(const XmlNode* node, std::string_view name) const
    {
        return m_document.getAttribute(node, name);
    }
    std::string name(const XmlNode* node) const { return m_document.getNodeName(node); }

    void note(std::string_view english, std::string_view japanese);

    // MusicXML states durations in divisions of a quarter note, the score in kDivisions steps to
    // the quarter. With 480 steps and 4 divisions, a duration of 2 is 2 * 480 / 4 = 240 steps, an
    // eighth. readAttributes accepts positive divisions only, so this cannot divide by zero.
    double toSteps(double divisionsCount) const { return divisionsCount * kDivisions / m_divisions; }
    // A measure reaches no further than the longest note taken, so that no
    // file can make its voices' gaps endless.
    double maxPosition() const { return kMaxSteps * m_divisions / kDivisions; }
    bool readMeasure(const XmlNode* measureElement, Measure& measure);
    void readAttributes(const XmlNode* element, Measure& measure);
    bool readNote(const XmlNode* element, Measure& measure);
    void readNotations(const XmlNode* element, Event& event, Tone& tone);
    void readDirection(const XmlNode* element, Measure& measure);
    void readBarline(const XmlNode* element, Measure& measure);
    void readHarmony(const XmlNode* element, Measure& measure);
    void readLyric(const XmlNode* element, Event& event);

    Voice& voiceOf(Measure& measure, int staff, const std::string& id);
    void ensureStaves(Measure& measure, int count);

    // Directions wait for the events they stand at.
    struct PendingSign {
        // In steps from the start of the measure, like Event::start, not in divisions. It can be
        // negative when the direction has a negative offset.
        double at;
        int staff;
        // Empty when the direction names no voice; nextEvent then decides by time alone.
        std::string voice;
        bool before; // before the next event, or after the last one
        Sign sign;
    };
    void attachSigns(Measure& measure);
    // The returned pointer leads into the measure's event lists, so it holds until those lists
    // change. Null when no event of the staff starts at or after the time.
    Event* nextEvent(Measure& measure, int staff, const std::string& voice, double at);
    Event* lastEventBefore(Measure& measure, int staff, double at);

    const XmlDocument& m_document;
    const std::set<std::string>& m_deleted;
    ConversionLog& m_log;
    int m_partNumber;
    Part& m_part;

    // Stays in force from measure to measure until the file gives a new value, so it is not reset
    // in readMeasure.
    double m_divisions = 1;
    double m_position = 0; // in divisions
    // The furthest position reached, in divisions. It differs from m_position after a backup, when
    // a second voice starts over from an earlier time, and it becomes the length of the measure.
    double m_measureEnd = 0;
    // The key in force, kept across measures so that a change can also tell which key it replaces.
    int m_fifths = 0;
    // The last readable time signature; it gives a length to measures that hold no notes.
    std::optional<TimeSignature> m_time;
    std::vector<Clef> m_clefs; // the clef in force per staff
    // The event that a following note marked as a chord member joins. It is null at the start of a
    // measure, after backup or forward, after a hidden note and after a note of a refused voice,
    // so that a chord member cannot join a note it does not belong to.
    Event* m_lastEvent = nullptr;
    // Counts the note elements of the measure, including chord members and notes left out later,
    // so the limit bounds the work and not just the result.
    int m_eventCount = 0;
    std::vector<PendingSign> m_pending;
    std::vector<PendingSign> m_carried; // "before" signs past the last event of a measure
    std::map<std::string, std::string> m_wedges; // open wedge by number: its stop element
    // Line numbers handed out to lyric number attributes that are no plain number from 1 to 99.
    // Kept for the whole part, so that one name stays on one line from measure to measure.
    std::map<std::string, int> m_lyricNumbers;
    std::string m_measureNumber;
};

// The child elements in document order without the deleted ones. Most reading goes through here,
// through child() or through text(), which is how a deleted name disappears together with what it
// holds.
std::vector<const XmlNode*> PartReader::children(const XmlNode* node) const
{
    XmlNodeList list;
    m_document.getChildElements(node, list);
    std::vector<const XmlNode*> kept;
    kept.reserve(list.size());
    for (const XmlNode* child : list)
        if (!m_deleted.count(name(child)))
            kept.push_back(child);
    return kept;
}

// Accepts a null node and returns null for it, so lookups can be chained without a test at each
// step. A deleted name is reported as not there.
const XmlNode* PartReader::child(const XmlNode* node, std::string_view wanted) const
{
    if (!node || m_deleted.count(std::string(wanted)))
        return nullptr;
    return m_document.getChildElement(node, wanted);
}

// An element that is missing, deleted or empty gives the same empty string, so callers treat the
// three alike and use their fallback.
std::string PartReader::text(const XmlNode* node, std::string_view wanted) const
{
    const XmlNode* found = child(node, wanted);
    return found ? m_document.getText(found) : std::string();
}

// Puts part and measure before the message in both languages. m_measureNumber has to be set first,
// which readMeasure does before it reads the measure's content.
void PartReader::note(std::string_view english, std::string_view japanese)
{
    m_log.note(where(m_partNumber, m_measureNumber) + std::string(english),
        whereJp(m_partNumber, m_measureNumber) + std::string(japanese));
}

// Returns false when the log has been stopped; the part is then incomplete and must not be
// written.
bool PartReader::read(const XmlNode* partElement)
{
    XmlNodeList measures;
    m_document.getChildElementsByName(partElement, "measure", measures);
    if (static_cast<int>(measures.size()) > zuvo::kMaxMeasures) {
        m_log.stop("Part " + std::to_string(m_partNumber) + " has more measures than the import takes.",
            "パート" + std::to_string(m_partNumber) + "の小節が多すぎるため、読み込めません。");
        return false;
    }
    m_clefs.assign(1, Clef());
    m_part.measures.reserve(measures.size());
    for (const XmlNode* element : measures) {
        Measure measure;
        // The staves must exist before the measure is read, because notes, clefs and directions
        // index them directly. The count from earlier measures carries on, as a file need not
        // repeat it.
        ensureStaves(measure, m_part.staves);
        if (!readMeasure(element, measure))
            return false;
        // Appended after it has been read completely. While readMeasure runs, m_part.measures
        // therefore ends with the previous measure, which both the test for the first measure and
        // attachSigns rely on.
        m_part.measures.push_back(std::move(measure));
    }
    return true;
}

// Grows the lists and never shrinks them, so staves already filled keep their content. Only the
// given measure is enlarged: measures read before a higher count appeared keep fewer staves, which
// splitStavesPastTwo allows for.
void PartReader::ensureStaves(Measure& measure, int count)
{
    if (static_cast<int>(measure.staves.size()) < count)
        measure.staves.resize(static_cast<std::size_t>(count));
    if (static_cast<int>(m_clefs.size()) < count)
        m_clefs.resize(static_cast<std::size_t>(count));
}

// Finds the voice or appends a new one at the end, which lets readNote take back a voice too many
// with pop_back. Adding another voice to the staff may move the list, so the reference should not
// be kept across calls. The staff counts from 0 and must exist.
Voice& PartReader::voiceOf(Measure& measure, int staff, const std::string& id)
{
    StaffMeasure& staffMeasure = measure.staves[static_cast<std::size_t>(staff)];
    for (Voice& voice : staffMeasure.voices)
        if (voice.id == id)
            return voice;
    staffMeasure.voices.push_back(Voice { id, {} });
    return staffMeasure.voices.back();
}

// Reads one measure in document order, which matters because backup, forward and notes move a
// shared position. False means that the log was stopped.
bool PartReader::readMeasure(const XmlNode* element, Measure& measure)
{
    measure.number = attribute(element, "number");
    measure.implicit = attribute(element, "implicit") == "yes";
    m_measureNumber = measure.number;
    m_position = 0;
    m_measureEnd = 0;
    m_lastEvent = nullptr;
    m_eventCount = 0;
    // Signs that found no event after them in the previous measure are tried again here, ahead of
    // this measure's own directions.
    m_pending = std::move(m_carried);
    m_carried.clear();
    // Their old times belonged to the previous measure; time 0 makes them go to the first event of
    // the staff in this one.
    for (PendingSign& sign : m_pending)
        sign.at = 0;
    // Taken before any attributes are read, so that it still holds the old key when the measure
    // changes it.
    const int fifthsBefore = m_fifths;
    const bool first = m_part.measures.empty();

    for (const XmlNode* child : children(element)) {
        const std::string childName = name(child);
        if (childName == "attributes") {
            readAttributes(child, measure);
        } else if (childName == "note") {
            if (!readNote(child, measure))
                return false;
        } else if (childName == "backup" || childName == "forward") {
            const double amount = parseNumber(text(child, "duration"), 0);
            // The amount itself must be positive or 0, since the direction comes from the
            // element's name; a negative backup would otherwise run forward.
            if (amount < 0 || toSteps(amount) > kMaxSteps) {
                note("a backup or forward of a length out of range was ignored.", "範囲外の backup/forward を無視しました。");
                continue;
            }
            m_position += childName == "backup" ? -amount : amount;
            // A backup longer than what has been read stops at the start of the measure, and
            // repeated forwards stop at maxPosition(). With 4 divisions, a backup of 20 from
            // position 16 gives 0, not -4.
            m_position = std::clamp(m_position, 0.0, maxPosition());
            m_measureEnd = std::max(m_measureEnd, m_position);
            // After a jump in time the next note starts something new, so a chord mark on it must
            // not reach back to the note before the jump.
            m_lastEvent = nullptr;
        } else if (childName == "direction") {
            readDirection(child, measure);
        } else if (childName == "barline") {
            readBarline(child, measure);
        } else if (childName == "harmony") {
            readHarmony(child, measure);
        }
    }
    // Measured by the furthest position and not the last one, as the last voice read may be
    // shorter than the others.
    measure.length = toSteps(m_measureEnd);
    // A measure without any time in it takes the length of the time signature in force: 3/4 gives
    // 1920 * 3 / 4 = 1440 steps. Without a signature so far the length stays 0.
    if (measure.length <= 0 && m_time)
        measure.length = kWholeSteps * m_time->beats / std::max(m_time->beatType, 1);
    // Staves of the first measure that have no clef at time 0 get one put in front, so the score
    // has a clef from its first note on. Nothing is put in when the command file deletes clefs, or
    // the deleted element would come back.
    if (first && !m_deleted.count("clef")) {
        for (std::size_t s = 0; s < measure.staves.size(); ++s) {
            auto& clefs = measure.staves[s].clefs;
            if (clefs.empty() || clefs.front().at > 0) {
                Clef initial = s < m_clefs.size() ? m_clefs[s] : Clef();
                initial.at = 0;
                clefs.insert(clefs.begin(), initial);
            }
        }
    }
    if (first && !measure.fifths && m_fifths != 0)
        measure.fifths = m_fifths;
    if (!first && m_fifths != fifthsBefore && !measure.fifths)
        measure.fifths = m_fifths;
    // Lets a key change tell what it replaces, for instance 2 sharps before and 0 now. The first
    // measure has no key before it and leaves the value unset.
    if (measure.fifths && !first)
        measure.previousFifths = fifthsBefore;
    // Must come after the whole measure has been read: a direction stands before its note in the
    // file, and an event it belongs to may be in a voice read after a backup.
    attachSigns(measure);
    return true;
}

void PartReader::readAttributes(const XmlNode* element, Measure& measure)
{
    // Comes before the other attributes, because the clef times below are converted with the new
    // divisions.
    if (const XmlNode* divisions = child(element, "divisions")) {
        const double value = parseNumber(m_document.getText(divisions), 0);
        if (value > 0 && value < 1e6) {
            // Positions are held in divisions, so a change in the middle of a measure has to
            // rescale them or the time already passed would change. Position 4 at 4 divisions
            // becomes 4 / 4 * 8 = 8 at 8 divisions, a quarter note in both.
            m_position = m_position / m_divisions * value;
            m_measureEnd = m_measureEnd / m_divisions * value;
            m_divisions = value;
        } else {
            note("divisions out of range were ignored.", "範囲外の divisions を無視しました。");
        }
    }
    if (const XmlNode* staves = child(element, "staves")) {
        const int count = parseInt(m_document.getText(staves), 1);
        // The number of staves of a part only rises; a smaller count later on would leave notes of
        // the higher staves without a place. Counts outside the range are ignored.
        if (count >= 1 && count <= MusicXmlToZuvo::kMaxStaves && count > m_part.staves) {
            m_part.staves = count;
            ensureStaves(measure, count);
        }
    }
    if (const XmlNode* key = child(element, "key")) {
        const XmlNode* fifths = child(key, "fifths");
        if (fifths) {
            const int value = parseInt(m_document.getText(fifths), 0);
            // Seven flats to seven sharps. A value outside leaves the key in force unchanged and
            // is not logged.
            if (value >= -7 && value <= 7) {
                m_fifths = value;
                measure.fifths = value;
            }
        } else {
            note("a key signature without fifths was left out.", "fifths のない調号を省略しました。");
        }
    }
    if (const XmlNode* time = child(element, "time")) {
        TimeSignature signature;
        const std::string beats = text(time, "beats");
        const std::string beatType = text(time, "beat-type");
        signature.beats = parseInt(beats, 0);
        signature.beatType = parseInt(beatType, 0);
        const std::string symbol = attribute(time, "symbol");
        if (symbol == "common" || symbol == "cut")
            signature.symbol = symbol;
        // A signature marked as not printed is still kept, as it gives empty measures their
        // length.
        signature.printed = attribute(time, "print-object") != "no";
        // The digit test catches composite signatures: "3+2" would parse as 3 and turn a 5/8 into
        // a 3/8. A refused signature also leaves m_time as it was.
        if (signature.beats > 0 && signature.beatType > 0 && beats.find_first_not_of("0123456789") == std::string::npos) {
            m_time = signature;
            measure.time = signature;
        } else {
            note("the time signature \"" + beats + "/" + beatType + "\" was left out.",
                "拍子記号「" + beats + "/" + beatType + "」を省略しました。");
        }
    }
    for (const XmlNode* clefElement : children(element)) {
        if (name(clefElement) != "clef")
            continue;
        // The file counts staves from 1 and means the first when it gives no number. Clefs of
        // staves that do not exist are skipped, since the value is used as an index below.
        const int staff = parseInt(attribute(clefElement, "number"), 1) - 1;
        if (staff < 0 || staff >= static_cast<int>(measure.staves.size()))
            continue;
        Clef clef;
        clef.at = toSteps(m_position);
        clef.sign = text(clefElement, "sign");
        clef.line = text(clefElement, "line");
        clef.octaveChange = parseInt(text(clefElement, "clef-octave-change"), 0);
        if (clef.sign == "percussion") {
            clef.line = "0";
        } else if (clef.sign == "TAB" || clef.sign == "none" || clef.sign == "jianpu") {
            // Skips before anything is stored, so the clef in force before stays in force.
            note("the " + clef.sign + " clef was left out.", clef.sign + " 記号を省略しました。");
            continue;
        }
        // The usual line of each clef when the file names none: F on 4, C on 3, others on 2. The
        // percussion clef has its "0" by now and is not touched.
        if (clef.line.empty())
            clef.line = clef.sign == "F" ? "4" : clef.sign == "C" ? "3" : "2";
        m_clefs[static_cast<std::size_t>(staff)] = clef;
        auto& clefs = measure.staves[static_cast<std::size_t>(staff)].clefs;
        // Two clefs at the same time would contradict each other, so the later one in the file
        // replaces the earlier. The exact comparison suffices, as both times come from the same
        // conversion of the same position.
        if (!clefs.empty() && clefs.back().at == clef.at)
            clefs.back() = clef;
        else
            clefs.push_back(clef);
    }
}

// Handles one note element: it moves the time first, then decides whether the note is kept, and
// then either adds a pitch to the last event or makes a new event. Left-out notes return true,
// because the import goes on; false means that the log was stopped.
bool PartReader::readNote(const XmlNode* element, Measure& measure)
{
    if (++m_eventCount > MusicXmlToZuvo::kMaxEventsPerMeasure) {
        m_log.stop(where(m_partNumber, m_measureNumber) + "the measure holds more notes than the import takes.",
            whereJp(m_partNumber, m_measureNumber) + "音符が多すぎるため、読み込めません。");
        return false;
    }
    // The elements that decide the structure are asked from the document directly, past the
    // deletion list. If the command file deleted "chord" and this obeyed, the members of a chord
    // would line up one after another and shift the rest of the measure.
    const bool chord = m_document.getChildElement(element, "chord") != nullptr;
    const XmlNode* grace = m_document.getChildElement(element, "grace");
    const bool cue = m_document.getChildElement(element, "cue") != nullptr;
    const bool hidden = attribute(element, "print-object") == "no";
    // A grace note takes no time of the measure, whatever duration the file may give it.
    double length = grace ? 0 : parseNumber(text(element, "duration"), 0);
    if (length < 0 || toSteps(length) > kMaxSteps) {
        note("a note of a length out of range was left out.", "長さが範囲外の音符を省略しました。");
        // The note is kept with length 0, so it does not move the position; its value then comes
        // from its type element if there is one.
        length = 0;
    }
    // A chord member starts with the event it joins, because the position has already moved past
    // that event.
    const double start = chord && m_lastEvent ? m_lastEvent->start : toSteps(m_position);
    // Time advances before the tests below, so that a cue note, a hidden note or one without a
    // readable pitch still takes up its time. Returning earlier would pull the notes after it
    // forward. A chord member adds no time, as its chord has already been counted.
    if (!chord || !m_lastEvent) {
        m_position = std::min(m_position + length, maxPosition());
        m_measureEnd = std::max(m_measureEnd, m_position);
    }
    if (cue) {
        note("a cue note was left out.", "キューノートを省略しました。");
        return true;
    }
    if (grace && m_deleted.count("grace"))
        return true;

    Tone tone;
    bool rest = false;
    if (const XmlNode* pitch = m_document.getChildElement(element, "pitch")) {
        tone.step = stepIndex(text(pitch, "step"));
        tone.octave = parseInt(text(pitch, "octave"), 4);
        const double alter = parseNumber(text(pitch, "alter"), 0);
        // The score holds whole semitones. An alter of 0.5 rounds to 1 and -0.5 to -1, as halves
        // go away from zero, and the difference from the original value is what triggers the
        // message.
        tone.alter = static_cast<int>(std::lround(alter));
        if (alter != tone.alter)
            note("a microtone was rounded to a semitone.", "微分音を半音に丸めました。");
    } else if (const XmlNode* unpitched = m_document.getChildElement(element, "unpitched")) {
        // An unpitched note, as percussion has, takes the line or space it is shown on as its
        // pitch.
        tone.step = stepIndex(text(unpitched, "display-step"));
        tone.octave = parseInt(text(unpitched, "display-octave"), 4);
    } else if (m_document.getChildElement(element, "rest")) {
        rest = true;
    } else {
        note("a note without pitch or rest was left out.", "音高も休符もない音符を省略しました。");
        return true;
    }
    // A negative step is how stepIndex answers a name it does not know. Rests have no pitch to
    // check.
    if (!rest && (tone.step < 0 || tone.octave < 0 || tone.octave > 9)) {
        note("a note of an unreadable pitch was left out.", "音高の読めない音符を省略しました。");
        return true;
    }
    // A hidden note leaves a gap of its length. Forgetting the last event keeps a chord member
    // after it from joining the visible note before it.
    if (hidden) {
        m_lastEvent = nullptr;
        return true;
    }

    // The file's staff numbers start at 1, the index at 0. A number outside the part's staves goes
    // to the nearest one: on a part of two staves, staff 5 becomes index 1.
    const int staff = std::clamp(parseInt(text(element, "staff"), 1), 1, static_cast<int>(measure.staves.size())) - 1;
    std::string voiceId = text(element, "voice");
    // Voice elements are optional; notes without one share voice "1" of their staff and are not
    // dropped.
    if (voiceId.empty())
        voiceId = "1";

    // The pitch joins the chord here, and the chord keeps the value, dots, beam, lyrics, staff and
    // voice of its first note. A chord member without an event to join, or beside a rest, goes on
    // below and becomes an event.
    if (chord && m_lastEvent && !rest && !m_lastEvent->rest) {
        // Ties, accidentals and fingering belong to each pitch of a chord.
        if (const XmlNode* accidental = child(element, "accidental"))
            tone.accidental = m_document.getText(accidental);
        for (const XmlNode* tie : children(element))
            if (name(tie) == "tie")
                (attribute(tie, "type") == "stop" ? tone.tieStop : tone.tieStart) = true;
        for (const XmlNode* notations : children(element))
            if (name(notations) == "notations")
                readNotations(notations, *m_lastEvent, tone);
        // Pushed after its notations were read; readNotations fills tone and at the same time adds
        // signs to the event.
        m_lastEvent->tones.push_back(std::move(tone));
        return true;
    }

    // Called before the limit is tested, so a ninth voice exists for a moment.
    Voice& voice = voiceOf(measure, staff, voiceId);
    if (static_cast<int>(measure.staves[static_cast<std::size_t>(staff)].voices.size()) > MusicXmlToZuvo::kMaxVoices) {
        note("a voice past the eighth of a staff was left out.", "9番目以降の声部を省略しました。");
        // The voice over the limit was appended by the call above, so it is the last one and still
        // empty. Notes of the eight existing voices do not get here, as their call adds nothing.
        measure.staves[static_cast<std::size_t>(staff)].voices.pop_back();
        m_lastEvent = nullptr;
        return true;
    }
    Event event;
    event.start = start;
    event.duration = toSteps(length);
    event.rest = rest;
    if (grace) {
        event.grace = true;
        event.graceSlash = attribute(grace, "slash") == "yes";
    }
    event.dots = 0;
    for (const XmlNode* dot : children(element))
        if (name(dot) == "dot")
            ++event.dots;
    if (const XmlNode* modification = child(element, "time-modification")) {
        const int actual = parseInt(text(modification, "actual-notes"), 0);
        // Outside 2 to 99 the note keeps 0 and is treated as no tuplet by markTuplets.
        if (actual >= 2 && actual <= 99)
            event.tupletActual = actual;
    }
    const std::string typeName = text(element, "type");
    const int type = noteTypeIndex(typeName);
    const XmlNode* restElement = m_document.getChildElement(element, "rest");
    // The written type wins over the duration, since it is what the music shows and files may
    // round durations.
    if (type >= 0) {
        event.type = type;
    } else if (rest && restElement && attribute(restElement, "measure") == "yes") {
        // A rest of the whole measure is written as a whole rest in any time signature, so its
        // duration is not turned into a value: in 3/4 it would come out as a dotted half.
        event.type = 0;
        event.dots = 0;
    } else {
        double plain = event.duration;
        if (const XmlNode* modification = child(element, "time-modification")) {
            const double actual = parseNumber(text(modification, "actual-notes"), 1);
            const double normal = parseNumber(text(modification, "normal-notes"), 1);
            if (actual > 0 && normal > 0)
                plain = plain * actual / normal;
        }
        int found = 0;
        int dots = 0;
        if (!typeName.empty()) {
            note("the note value \"" + typeName + "\" was written as the nearest braille value.",
                "音価「" + typeName + "」を近い点字の音価にしました。");
            // A named value that noteTypeIndex does not know goes to an end of the scale: the
            // three names longer than a whole become index 0, the whole note, and other names the
            // shortest value there is.
            event.type = typeName == "breve" || typeName == "long" || typeName == "maxima" ? 0 : kNoteTypeCount - 1;
        } else if (noteTypeForSteps(plain, found, dots)) {
            event.type = found;
            // Replaces the dots counted from the file, because the value and its dots were worked
            // out together from the duration.
            event.dots = dots;
        } else if (!grace) {
            note("a note whose value cannot be told was written as a quarter.", "音価のわからない音符を4分音符にしました。");
            event.type = 2;
        }
    }
    if (!rest) {
        if (const XmlNode* accidental = child(element, "accidental"))
            tone.accidental = m_document.getText(accidental);
        for (const XmlNode* tie : children(element))
            if (name(tie) == "tie")
                (attribute(tie, "type") == "stop" ? tone.tieStop : tone.tieStart) = true;
    }
    // Runs before the tone is added to the event, because readNotations takes an event without
    // tones to mean that this is its first note.
    for (const XmlNode* part : children(element)) {
        const std::string partName = name(part);
        if (partName == "notations")
            readNotations(part, event, tone);
        else if (partName == "lyric")
            readLyric(part, event);
        else if (partName == "beam" && (attribute(part, "number").empty() || attribute(part, "number") == "1")) {
            const std::string beam = m_document.getText(part);
            if (beam == "begin" || beam == "continue" || beam == "end")
                event.beam = beam;
        }
    }
    if (!rest)
        event.tones.push_back(std::move(tone));
    voice.events.push_back(std::move(event));
    // Taken after the push, which may move the voice's events and would leave an older pointer
    // into the list dangling.
    m_lastEvent = &voice.events.back();
    return true;
}

// Sorts the signs of one note: what belongs to a pitch goes to tone, the rest to the event. It
// runs once for each note of a chord, all with the same event.
void PartReader::readNotations(const XmlNode* element, Event& event, Tone& tone)
{
    // True for the first note of a chord, for single notes and for rests. Files may repeat a
    // fermata or an arpeggio on each note of a chord, and this keeps one of them.
    const bool firstTone = event.tones.empty();
    for (const XmlNode* item : children(element)) {
        const std::string itemName = name(item);
        if (itemName == "tied") {
            const std::string type = attribute(item, "type");
            // A tie that continues ends on this note and starts from it again, so it sets both
            // flags. They can also be set by the note's tie elements; setting them twice does no
            // harm.
            if (type == "start" || type == "continue")
                tone.tieStart = true;
            if (type == "stop" || type == "continue")
                tone.tieStop = true;
        } else if (itemName == "slur") {
            const std::string type = attribute(item, "type");
            if (type == "start" || type == "stop")
                event.slurs.push_back(SlurMark { type, attribute(item, "number") });
        } else if (itemName == "tuplet") {
            const std::string type = attribute(item, "type");
            // Adds to what is there, because nested tuplets or the other notes of a chord may
            // bring more than one mark, and a later stop must not erase an earlier start.
            event.tupletStart = event.tupletStart || type == "start";
            event.tupletStop = event.tupletStop || type == "stop";
        } else if (itemName == "fermata") {
            if (firstTone)
                event.suffix.push_back(Sign { "fermata", {}, {} });
        } else if (itemName == "arpeggiate") {
            if (firstTone)
                event.prefix.push_back(
                    Sign { attribute(item, "direction") == "down" ? "arpeggiate-down" : "arpeggiate-up", {}, {} });
        } else if ((itemName == "glissando" || itemName == "slide") && attribute(item, "type") == "start") {
            event.suffix.push_back(Sign { "glissando", {}, {} });
        } else if (itemName == "articulations") {
            for (const XmlNode* articulation : children(item)) {
                const std::string articulationName = name(articulation);
                bool known = false;
                for (const auto& [musicXml, zuvo] : kArticulations)
                    if (articulationName == musicXml) {
                        event.prefix.push_back(Sign { zuvo, {}, {} });
                        known = true;
                    }
                if (articulationName == "breath-mark") {
                    event.suffix.push_back(Sign { "breath-mark", {}, {} });
                    known = true;
                }
                if (!known)
                    note("the articulation \"" + articulationName + "\" was left out.",
                        "アーティキュレーション「" + articulationName + "」を省略しました。");
            }
        } else if (itemName == "ornaments") {
            // One mark is read for the whole ornaments element and applies to each ornament in it.
            const std::string mark = text(item, "accidental-mark");
            for (const XmlNode* ornament : children(item)) {
                const std::string ornamentName = name(ornament);
                if (ornamentName == "accidental-mark")
                    continue;
                // The null stays when the table has no such ornament, which leads to the message
                // below.
                const char* chosen = nullptr;
                for (const OrnamentName& candidate : kOrnaments)
                    if (ornamentName == candidate.musicXml)
                        chosen = mark == "sharp" && candidate.sharp   ? candidate.sharp
                            : mark == "flat" && candidate.flat        ? candidate.flat
                            : mark == "natural" && candidate.natural ? candidate.natural
                                                                      : candidate.plain;
                if (ornamentName == "tremolo") {
                    const int marks = parseInt(m_document.getText(ornament), 0);
                    const std::string type = attribute(ornament, "type");
                    // Tremolos on a single note with 1 to 4 strokes are taken. Others, such as the
                    // start and stop of a tremolo between two notes, are not in kOrnaments either
                    // and so end in the message.
                    if ((type.empty() || type == "single") && marks >= 1 && marks <= 4) {
                        event.suffix.push_back(Sign { "tremolo-single", {}, { { zuvo::kTypeS, std::to_string(marks) } } });
                        continue;
                    }
                }
                if (chosen)
                    event.prefix.push_back(Sign { chosen, {}, {} });
                else
                    note("the ornament \"" + ornamentName + "\" was left out.", "装飾記号「" + ornamentName + "」を省略しました。");
            }
        } else if (itemName == "technical") {
            for (const XmlNode* technique : children(item)) {
                const std::string techniqueName = name(technique);
                const std::string value = m_document.getText(technique);
                if (techniqueName == "fingering") {
                    const int finger = parseInt(value, 0);
                    if (finger >= 1 && finger <= 5)
                        tone.suffix.push_back(Sign { "fingering", std::to_string(finger), {} });
                    else
                        note("the fingering \"" + value + "\" was left out.", "指番号「" + value + "」を省略しました。");
                } else if (techniqueName == "up-bow" || techniqueName == "down-bow" || techniqueName == "stopped"
                    || techniqueName == "snap-pizzicato") {
                    event.prefix.push_back(Sign { techniqueName, {}, {} });
                } else if (techniqueName == "open-string" || techniqueName == "harmonic") {
                    event.suffix.push_back(Sign { techniqueName, {}, {} });
                } else if (techniqueName == "string") {
                    event.prefix.push_back(Sign { "string", value, {} });
                } else {
                    note("the technique \"" + techniqueName + "\" was left out.", "奏法記号「" + techniqueName + "」を省略しました。");
                }
            }
        }
    }
}

void PartReader::readLyric(const XmlNode* element, Event& event)
{
    std::string words;
    for (const XmlNode* part : children(element))
        if (name(part) == "text") {
            // Several text elements in one lyric are syllables sung on the same note; a blank
            // between them keeps them apart.
            if (!words.empty())
                words += ' ';
            words += m_document.getText(part);
        }
    if (words.empty())
        return;
    // A verse number before the words ("1. Sleep"): each verse is a lyric
    // line of its own in braille, whose text has no place for the number.
    // Notation programs often set a no-break space after it.
    const std::size_t digits = words.find_first_not_of("0123456789");
    // Digits must be at the very beginning and be followed by a point or a bracket. A lyric of
    // digits alone gives npos and is left as it is.
    if (digits > 0 && digits != std::string::npos && (words[digits] == '.' || words[digits] == ')')) {
        std::size_t text = digits + 1;
        while (text < words.size() && (words[text] == ' ' || words.compare(text, 2, "\xC2\xA0") == 0))
            text += words[text] == ' ' ? 1 : 2;
        // The number is removed when a blank follows it and words follow the blank. In "1. Sleep"
        // digits is 1 and text ends at 3, which leaves "Sleep"; "1.Sleep" and a bare "1." stay as
        // they are.
        if (text > digits + 1 && text < words.size()) {
            note("the verse number \"" + words.substr(0, digits + 1) + "\" before the lyrics was left out.",
                "歌詞の前の番号「" + words.substr(0, digits + 1) + "」を省略しました。");
            words.erase(0, text);
        }
    }
    std::string leftOut;
    const std::string carried = lyricTextBrailleCarries(words, leftOut);
    if (!leftOut.empty())
        note("the signs \"" + leftOut + "\" of the lyrics \"" + words + "\", which braille lyrics do not carry, were left out.",
            "歌詞「" + words + "」の記号「" + leftOut + "」は点字の歌詞にないため省略しました。");
    if (carried.empty())
        return;
    words = carried;
    const std::string numberText = attribute(element, "number");
    int number = parseInt(numberText, 0);
    if (number < 1 || number > 99 || numberText.find_first_not_of("0123456789") != std::string::npos) {
        // emplace keeps an existing entry, so a name gets its number when it first appears:
        // "verse" 1, then "chorus" 2, and "verse" again 1. A missing number attribute comes here
        // too, as an empty name.
        auto [it, added] = m_lyricNumbers.emplace(numberText, static_cast<int>(m_lyricNumbers.size()) + 1);
        number = it->second;
    }
    std::string syllabic = text(element, "syllabic");
    // A missing or unknown value counts as a word of one syllable, so no hyphen is expected before
    // or after it.
    if (syllabic != "begin" && syllabic != "middle" && syllabic != "end")
        syllabic = "single";
    event.lyrics.push_back(Lyric { number, words, syllabic });
}

// Sorts the content of a direction: jumps, metronome marks and rehearsal marks go to the measure
// at once, while signs that stand at a note go to m_pending, as their note may not have been read
// yet.
void PartReader::readDirection(const XmlNode* element, Measure& measure)
{
    // The offset is in divisions like the position, so both are added before the conversion. A
    // direction does not move the position.
    const double at = toSteps(m_position + parseNumber(text(element, "offset"), 0));
    const int staff = std::clamp(parseInt(text(element, "staff"), 1), 1, static_cast<int>(measure.staves.size())) - 1;
    const std::string voice = text(element, "voice");
    // Signs that begin something or act from here on are written before the next event, signs that
    // end something after the event that comes before.
    const auto before = [&](Sign sign) { m_pending.push_back(PendingSign { at, staff, voice, true, std::move(sign) }); };
    const auto after = [&](Sign sign) { m_pending.push_back(PendingSign { at, staff, voice, false, std::move(sign) }); };
    const auto jump = [&](const char* jumpName) { measure.jumps.push_back(Jump { std::max(at, 0.0), jumpName }); };

    for (const XmlNode* type : children(element)) {
        if (name(type) != "direction-type")
            continue;
        for (const XmlNode* item : children(type)) {
            const std::string itemName = name(item);
            if (itemName == "dynamics") {
                for (const XmlNode* dynamic : children(item)) {
                    std::string value = name(dynamic);
                    // A dynamic of the file's own carries its name as text, not as the element
                    // name.
                    if (value == "other-dynamics")
                        value = m_document.getText(dynamic);
                    before(Sign { "dynamics", value, {} });
                }
            } else if (itemName == "words") {
                const std::string words = m_document.getText(item);
                std::string lower;
                // The cast to unsigned char is needed because tolower is not defined for negative
                // values, which the bytes of UTF-8 text can be.
                for (char c : words)
                    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // The D.C. and D.S. texts are matched by their beginning, so "D.C. al Fine" counts
                // as a da capo. "Fine" and "To Coda" must match completely, otherwise a sentence
                // beginning with them would become a jump. Other words are carried as text.
                if (lower.rfind("d.c.", 0) == 0 || lower.rfind("da capo", 0) == 0)
                    jump("dc");
                else if (lower.rfind("d.s.", 0) == 0 || lower.rfind("dal segno", 0) == 0)
                    jump("ds");
                else if (lower == "fine")
                    jump("fine");
                else if (lower == "to coda")
                    jump("to-coda");
                else if (!words.empty())
                    before(Sign { "word-full", words, {} });
            } else if (itemName == "wedge") {
                const std::string type = attribute(item, "type");
                const std::string number = attribute(item, "number");
                if (type == "crescendo" || type == "diminuendo") {
                    before(Sign { type, {}, {} });
                    // A stop in MusicXML does not say which kind of wedge it ends, so the matching
                    // stop name is stored under the wedge's number at the start.
                    m_wedges[number] = type + "-stop";
                } else if (type == "stop") {
                    const auto open = m_wedges.find(number);
                    // A stop without an open wedge writes nothing. That happens when the start was
                    // missing or when a bar line has already closed the wedge in readBarline.
                    if (open != m_wedges.end()) {
                        after(Sign { open->second, {}, {} });
                        m_wedges.erase(open);
                    }
                }
            } else if (itemName == "pedal") {
                const std::string type = attribute(item, "type");
                if (type == "start")
                    before(Sign { "pedal-start", {}, {} });
                else if (type == "stop")
                    after(Sign { "pedal-stop", {}, {} });
                else if (type == "change")
                    before(Sign { "pedal-stop-start", {}, {} });
            } else if (itemName == "octave-shift") {
                const std::string type = attribute(item, "type");
                const int size = parseInt(attribute(item, "size"), 8);
                if (type == "stop") {
                    after(Sign { "octave-shift", {}, { { "number", "1" }, { zuvo::kTypeS, "stop" } } });
                } else if ((type == "up" || type == "down") && (size == 8 || size == 15)) {
                    // The sign of the size gives the direction: "down" gives "8", the notes being
                    // written lower than they sound, and "up" gives "-8". Sizes other than 8 and
                    // 15 are skipped.
                    const std::string shift = (type == "down" ? "" : "-") + std::to_string(size);
                    before(Sign { "octave-shift", {}, { { "number", "1" }, { "size", shift }, { zuvo::kTypeS, "start" } } });
                }
            } else if (itemName == "metronome") {
                Metronome metronome;
                metronome.beatUnit = noteTypeIndex(text(item, "beat-unit"));
                for (const XmlNode* part : children(item))
                    if (name(part) == "beat-unit-dot")
                        ++metronome.dots;
                // Keeps digits and hyphens so that a range survives: "ca. 120-126" becomes
                // "120-126". A text without digits or hyphens comes out empty and the mark is left
                // out.
                for (char c : text(item, "per-minute"))
                    if ((c >= '0' && c <= '9') || c == '-')
                        metronome.perMinute += c;
                if (metronome.beatUnit >= 1 && !metronome.perMinute.empty())
                    measure.metronomes.push_back(metronome);
                else
                    note("a metronome mark was left out.", "メトロノーム記号を省略しました。");
            } else if (itemName == "rehearsal") {
                const std::string mark = m_document.getText(item);
                if (!mark.empty())
                    measure.rehearsals.push_back(mark);
            } else if (itemName == "segno" || itemName == "coda") {
                jump(itemName.c_str());
            }
        }
    }
}

void PartReader::readBarline(const XmlNode* element, Measure& measure)
{
    const std::string location = attribute(element, "location");
    const std::string style = text(element, "bar-style");
    const XmlNode* repeat = child(element, "repeat");
    const std::string direction = repeat ? attribute(repeat, "direction") : std::string();
    if (const XmlNode* ending = child(element, "ending")) {
        const std::string type = attribute(ending, "type");
        // The start of the ending is what counts; its stop on a later bar line is not carried
        // over.
        if (type == "start") {
            const int number = parseInt(attribute(ending, "number"), 0);
            if (number >= 1 && number <= 4)
                measure.ending = number;
            else
                note("an ending numbered \"" + attribute(ending, "number") + "\" was left out.",
                    "番号「" + attribute(ending, "number") + "」のかっこを省略しました。");
        }
    }
    if (direction == "forward")
        measure.repeatForward = true;
    if (direction == "backward")
        measure.repeatBackward = true;
    // An absent location counts as right, which is the MusicXML default. Styles and fermatas of
    // left and middle bar lines are not taken, while repeats and endings above are read at any
    // location.
    if (location != "left" && location != "middle") {
        if (style == "light-light" || style == "light-heavy") {
            measure.rightBarStyle = style;
            // The double or final bar line ends the hairpins still open (the
            // braille reads it so); their stop further on is not written.
            m_wedges.clear();
        }
        if (child(element, "fermata"))
            measure.barFermata = true;
    }
    if (child(element, "segno"))
        measure.jumps.push_back(Jump { toSteps(m_position), "segno" });
    if (child(element, "coda"))
        measure.jumps.push_back(Jump { toSteps(m_position), "coda" });
}

// Chord names are kept on the measure with their own time and not attached to an event, so they
// need not fall on a note.
void PartReader::readHarmony(const XmlNode* element, Measure& measure)
{
    Harmony harmony;
    harmony.start = toSteps(m_position + parseNumber(text(element, "offset"), 0));
    const XmlNode* root = child(element, "root");
    if (!root) {
        note("a chord name without root was left out.", "根音のないコードネームを省略しました。");
        return;
    }
    harmony.rootStep = text(root, "root-step");
    harmony.rootAlter = parseInt(text(root, "root-alter"), 0);
    if (stepIndex(harmony.rootStep) < 0)
        return;
    if (const XmlNode* kind = child(element, "kind")) {
        harmony.kind = m_document.getText(kind);
        harmony.kindText = attribute(kind, "text");
    }
    if (harmony.kind == "none") {
        note("a chord name \"N.C.\" was left out.", "コードネーム「N.C.」を省略しました。");
        return;
    }
    // Written as a minor seventh with a lowered fifth, which is the same chord: on B that is B D F
    // A. The degree is added before those of the file, so it comes first in the list.
    if (harmony.kind == "half-diminished") {
        harmony.kind = "minor-seventh";
        harmony.degrees.push_back(Harmony::Degree { "5", "-1", "alter" });
    }
    // Must come before the search in kKnownKinds, which would otherwise turn these kinds into
    // major. None of the targets is itself replaced by a later row, so running through the whole
    // list changes a kind once at most.
    for (const auto& [from, to] : kKindReplacements)
        if (harmony.kind == from)
            harmony.kind = to;
    if (std::find_if(std::begin(kKnownKinds), std::end(kKnownKinds), [&](const char* known) { return harmony.kind == known; })
        == std::end(kKnownKinds)) {
        note("the chord kind \"" + harmony.kind + "\" was written as a major chord.",
            "コードの種類「" + harmony.kind + "」をメジャーにしました。");
        harmony.kind = "major";
        // The printed text describes the kind that could not be kept and would contradict the
        // major chord written now.
        harmony.kindText.clear();
    }
    if (const XmlNode* bass = child(element, "bass")) {
        harmony.bassStep = text(bass, "bass-step");
        harmony.bassAlter = parseInt(text(bass, "bass-alter"), 0);
    }
    for (const XmlNode* degree : children(element))
        if (name(degree) == "degree")
            harmony.degrees.push_back(
                Harmony::Degree { text(degree, "degree-value"), text(degree, "degree-alter"), text(degree, "degree-type") });
    measure.harmonies.push_back(std::move(harmony));
}

// Among the voices of the staff, finds the earliest event that starts at or after the given time.
// When two voices start together, the one named by the direction wins, otherwise the one found
// first.
Event* PartReader::nextEvent(Measure& measure, int staff, const std::string& voice, double at)
{
    Event* best = nullptr;
    for (Voice& candidate : measure.staves[static_cast<std::size_t>(staff)].voices) {
        for (Event& event : candidate.events) {
            // Times come from divisions and may differ in the last digits, so an event a hair
            // before the time still counts as standing on it. The same tolerance of 1e-6 steps is
            // used in the other comparisons.
            if (event.start + 1e-6 < at)
                continue;
            const bool better = !best || event.start < best->start - 1e-6
                || (std::fabs(event.start - best->start) < 1e-6 && !voice.empty() && candidate.id == voice);
            if (better)
                best = &event;
            // The first fitting event of a voice is enough, so the search goes on with the next
            // voice. With grace notes this is the first of them, as they share the start of the
            // main note and stand before it.
            break;
        }
    }
    return best;
}

// The event a sign written at `at` ends on: one that ends there, else the
// last to start before it, in any voice of the staff.
Event* PartReader::lastEventBefore(Measure& measure, int staff, double at)
{
    Event* best = nullptr;
    bool bestEndsThere = false;
    for (Voice& candidate : measure.staves[static_cast<std::size_t>(staff)].voices)
        for (Event& event : candidate.events) {
            if (event.start >= at - 1e-6)
                continue;
            const bool endsThere = std::fabs(event.start + event.duration - at) < 1e-6;
            // An event ending exactly at the time beats one that merely started earlier; among
            // equals the later start wins. For a stop at 960, a quarter from 480 to 960 wins over
            // a half note from 0 to 960, and both win over a whole note from 0.
            if (!best || (endsThere && !bestEndsThere) || (endsThere == bestEndsThere && event.start > best->start)) {
                best = &event;
                bestEndsThere = endsThere;
            }
        }
    return best;
}

// Gives the waiting signs to their events once the measure is read, then empties the list. Those
// before an event are put ahead of the prefixes it already has, so a dynamic comes before the
// note's own articulations.
void PartReader::attachSigns(Measure& measure)
{
    for (PendingSign& pending : m_pending) {
        if (pending.before) {
            if (Event* event = nextEvent(measure, pending.staff, pending.voice, pending.at))
                event->prefix.insert(event->prefix.begin(), std::move(pending.sign));
            else
                m_carried.push_back(std::move(pending));
            continue;
        }
        Event* event = lastEventBefore(measure, pending.staff, pending.at);
        // A stop at the very beginning of a measure has no event before it here and ends on the
        // previous measure. The current measure is not in the part yet, so back() is the previous
        // one; passing kMaxSteps as the time puts its events before the limit and so selects the
        // one that started last.
        if (!event && !m_part.measures.empty())
            event = lastEventBefore(m_part.measures.back(), pending.staff, kMaxSteps);
        if (event)
            event->suffix.push_back(std::move(pending.sign));
    }
    m_pending.clear();
}

// The position of an event in the order of a voice through the part.
struct EventPlace {
    std::size_t measure;
    // Points into the measures of the part, so the voices must not grow or move while a sequence
    // is in use.
    Event* event;
};

// Slurs of up to four notes are written as a single slur after each note but
// the last; longer ones as the doubled slur after the first note and the
// single slur before the last.
void markSlurs(std::vector<EventPlace>& sequence)
{
    // Open slurs by number, each with the index of its first note. A second start with the same
    // number replaces the first, and a slur without a stop leaves no mark.
    std::map<std::string, std::size_t> open;
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        Event& event = *sequence[i].event;
        // Stops are handled before the starts of the same event: where one slur ends and the next
        // begins on the same note under the same number, the old one has to be closed before its
        // entry is overwritten.
        for (const SlurMark& slur : event.slurs) {
            if (slur.type != "stop")
                continue;
            const auto start = open.find(slur.number);
            if (start == open.end() || start->second >= i)
                continue;
            const std::size_t first = start->second;
            open.erase(start);
            // The count includes both ends. A slur from index 0 to 3 has 4 notes and puts "single"
            // on 0, 1 and 2; one from 0 to 4 has 5 notes and puts "start" on 0 and "stop" on 3.
            if (i - first + 1 <= 4) {
                for (std::size_t k = first; k < i; ++k)
                    if (sequence[k].event->slurMark.empty())
                        sequence[k].event->slurMark = "single";
            } else {
                sequence[first].event->slurMark = "start";
                sequence[i - 1].event->slurMark = "stop";
            }
        }
        for (const SlurMark& slur : event.slurs)
            if (slur.type == "start")
                open[slur.number] = i;
    }
}

// Tuplet groups: a group opens at a marked start (or at the first note of a
// tuplet value outside a group) and closes at a marked stop, or after as many
// notes as the tuplet counts when the file marks no ends.
void markTuplets(std::vector<EventPlace>& sequence)
{
    // The number of notes the open group counts, 3 for a triplet, or 0 outside a group.
    int inGroup = 0;
    int count = 0;
    // True when the file marked the start of the group. The group then waits for the marked stop,
    // since with mixed values the number of notes need not be the tuplet's number: a quarter and
    // an eighth fill a triplet with two.
    bool marked = false;
    Event* last = nullptr;
    for (EventPlace& place : sequence) {
        Event& event = *place.event;
        // Grace notes take no part in the rhythm, so they neither count nor close a group.
        if (event.grace)
            continue;
        if (event.tupletActual == 0) {
            // A normal note ends a group still open, and the note before it becomes the stop. A
            // group of one note keeps "start", as losing it would leave the group without a
            // beginning.
            if (inGroup && last)
                last->tupletMark = last->tupletMark == "start" ? "start" : "stop";
            inGroup = 0;
            continue;
        }
        // A different tuplet number also opens a new group, which closes the old one on its last
        // note. With unmarked triplets, six notes become start, continue, stop twice over.
        if (!inGroup || event.tupletStart || event.tupletActual != inGroup) {
            if (inGroup && last && last->tupletMark != "start")
                last->tupletMark = "stop";
            inGroup = event.tupletActual;
            count = 0;
            marked = event.tupletStart;
            event.tupletMark = "start";
        } else {
            event.tupletMark = "continue";
        }
        ++count;
        last = &event;
        // The count closes a group only when its start was not marked; a marked stop closes it in
        // both cases.
        if (event.tupletStop || (!marked && count >= inGroup)) {
            if (event.tupletMark != "start")
                event.tupletMark = "stop";
            inGroup = 0;
        }
    }
    // A group still open at the end of the part is closed on its last note.
    if (inGroup && last && last->tupletMark != "start")
        last->tupletMark = "stop";
}

// Joins the events of each voice through all measures and marks slurs and tuplets on these
// sequences, so that a slur can cross a bar line. A voice is known by staff and id together, since
// voice "1" of one staff is not voice "1" of another.
void markSpans(Part& part)
{
    std::map<std::pair<std::size_t, std::string>, std::vector<EventPlace>> sequences;
    for (std::size_t m = 0; m < part.measures.size(); ++m)
        for (std::size_t s = 0; s < part.measures[m].staves.size(); ++s)
            for (Voice& voice : part.measures[m].staves[s].voices)
                for (Event& event : voice.events)
                    sequences[{ s, voice.id }].push_back(EventPlace { m, &event });
    for (auto& [key, sequence] : sequences) {
        markSlurs(sequence);
        markTuplets(sequence);
    }
}

// A braille part is set on one staff or two (the hands); the staves of a
// part past its second become parts of their own, one staff each, so that
// nothing of them is lost. The parts made, in staff order.
std::vector<Part> splitStavesPastTwo(Part& part)
{
    std::vector<Part> made;
    // Staff index 2 is the third staff. The part made from it is named with the number the user
    // sees, such as "Organ (3)".
    for (int staff = 2; staff < part.staves; ++staff) {
        Part own;
        own.name = part.name + " (" + std::to_string(staff + 1) + ")";
        own.abbreviation = part.abbreviation; // the same instrument
        own.midiChannel = part.midiChannel;
        own.midiProgram = part.midiProgram;
        own.volume = part.volume;
        own.pan = part.pan;
        own.staves = 1;
        for (Measure& measure : part.measures) {
            // Copies the key, time, repeats, jumps and bar lines too, so that the new part can be
            // read without the others and has the same measures.
            Measure copy = measure;
            // Chord names stay with the original part; copied, they would appear once more for
            // each staff split off.
            copy.harmonies.clear();
            copy.staves.clear();
            if (static_cast<std::size_t>(staff) < measure.staves.size())
                copy.staves.push_back(std::move(measure.staves[static_cast<std::size_t>(staff)]));
            else
                copy.staves.emplace_back();
            own.measures.push_back(std::move(copy));
        }
        made.push_back(std::move(own));
    }
    // Comes after the loop above, which needs the original number of staves and moves their
    // content out. What is cut off here has already been handed over.
    if (part.staves > 2) {
        part.staves = 2;
        for (Measure& measure : part.measures)
            if (measure.staves.size() > 2)
                measure.staves.resize(2);
    }
    return made;
}

} // namespace

MusicXmlToZuvo::MusicXmlToZuvo(ConversionLog& log, std::set<std::string> deleteTags)
    : m_log(log), m_deleteTags(std::move(deleteTags))
{
}

MusicXmlToZuvo::~MusicXmlToZuvo() = default;

// The exit code comes from the log alone. When readFile has stopped the log, nothing is written
// and the result is Stopped.
ToolExit MusicXmlToZuvo::convert(const std::string& musicXmlPath, const std::string& zuvoPath)
{
    m_score = std::make_unique<ImportScore>();
    if (readFile(musicXmlPath))
        writeFile(zuvoPath);
    return m_log.exitCode();
}

bool MusicXmlToZuvo::readFile(const std::string& path)
{
    // Tested before the parser runs, so that the user learns to save the file uncompressed and
    // does not get an XML error about binary data.
    if (isZipArchive(path)) {
        m_log.stop("A compressed MusicXML file (.mxl) cannot be imported; save it uncompressed (.xml).",
            "圧縮された MusicXML ファイル (.mxl) は読み込めません。非圧縮 (.xml) で保存してください。");
        return false;
    }
    XmlDocument document;
    if (!document.parseFile(path)) {
        m_log.stop("The file is not a readable XML document: " + document.lastError(),
            "XML 文書として読めないファイルです：" + document.lastError());
        return false;
    }
    const XmlElement* root = document.getRootElement();
    // A document without a root gives an empty name and ends in the message that it is no MusicXML
    // score.
    const std::string rootName = root ? document.getNodeName(root) : std::string();
    if (rootName == "score-timewise") {
        m_log.stop("A timewise MusicXML score cannot be imported; save it partwise.",
            "timewise 形式の MusicXML は読み込めません。partwise 形式で保存してください。");
        return false;
    }
    if (rootName != "score-partwise") {
        m_log.stop("The file is no MusicXML score.", "MusicXML の楽譜ではありません。");
        return false;
    }

    ImportScore& score = *m_score;
    if (const XmlElement* title = document.getChildElement(root, "movement-title"))
        score.title = document.getText(title);
    // The movement title comes first; the title of the work is used when there is none or it is
    // empty.
    if (score.title.empty())
        if (const XmlElement* work = document.getChildElement(root, "work"))
            if (const XmlElement* title = document.getChildElement(work, "work-title"))
                score.title = document.getText(title);
    if (const XmlElement* identification = document.getChildElement(root, "identification")) {
        XmlNodeList items;
        document.getChildElements(identification, items);
        for (const XmlNode* item : items) {
            const std::string itemName = document.getNodeName(item);
            if (itemName == "creator")
                score.creators.emplace_back(document.getAttribute(item, "type"), document.getText(item));
            else if (itemName == "rights" && score.rights.empty())
                score.rights = document.getText(item);
        }
    }

    XmlNodeList scoreParts;
    if (const XmlElement* partList = document.getChildElement(root, "part-list"))
        document.getChildElementsByName(partList, "score-part", scoreParts);
    XmlNodeList partElements;
    document.getChildElementsByName(root, "part", partElements);
    if (partElements.empty()) {
        m_log.stop("The score holds no part.", "パートがありません。");
        return false;
    }
    // Tested before the parts are read, so an oversized file costs little; the second test below
    // is needed because splitting staves adds parts.
    if (static_cast<int>(partElements.size()) > zuvo::kMaxParts) {
        m_log.stop("The score has more parts than the import takes.", "パートが多すぎるため、読み込めません。");
        return false;
    }

    // The part's place in the file, counted from 1. Messages use it because the index in
    // score.parts shifts once staves have been split off.
    int number = 0;
    for (const XmlNode* partElement : partElements) {
        ++number;
        Part part;
        const std::string id = document.getAttribute(partElement, "id");
        // Names and sound settings stand apart from the music in the part list and are matched by
        // id. A part without an entry keeps empty names and the value 0 for channel and program.
        for (const XmlNode* scorePart : scoreParts) {
            if (document.getAttribute(scorePart, "id") != id)
                continue;
            if (const XmlElement* name = document.getChildElement(scorePart, "part-name"))
                part.name = document.getText(name);
            if (const XmlElement* abbreviation = document.getChildElement(scorePart, "part-abbreviation"))
                part.abbreviation = document.getText(abbreviation);
            if (const XmlElement* midi = document.getChildElement(scorePart, "midi-instrument")) {
                const auto value = [&](const char* name) {
                    const XmlElement* element = document.getChildElement(midi, name);
                    return element ? document.getText(element) : std::string();
                };
                // 0 means not given, so a missing or unreadable channel stays 0, while 17 is
                // brought down to 16.
                part.midiChannel = std::clamp(parseInt(value("midi-channel"), 0), 0, 16);
                part.midiProgram = std::clamp(parseInt(value("midi-program"), 0), 0, 128);
                part.volume = value("volume");
                part.pan = value("pan");
            }
        }
        // A new reader for each part, as divisions, key, clefs and open wedges must not pass from
        // one part to the next.
        PartReader reader(document, m_deleteTags, m_log, number, part);
        if (!reader.read(partElement))
            return false;
        // Must run before the staves are split: the sequences are built from the measures of the
        // whole part, and the marks sit in the events and move along with them.
        markSpans(part);
        // Kept for the message below, because splitStavesPastTwo lowers part.staves to 2.
        const int staves = part.staves;
        std::vector<Part> split = splitStavesPastTwo(part);
        if (!split.empty())
            m_log.note("Part " + std::to_string(number) + ": a braille part has one staff or two; its staves past the "
                    "second became parts of their own (" + std::to_string(staves) + " staves).",
                "パート " + std::to_string(number) + "：点字のパートは1段か2段のため、3段目以降を別のパートにしました（"
                    + std::to_string(staves) + "段）。");
        // The parts split off follow their original directly, so the staves of one instrument stay
        // together in the score.
        score.parts.push_back(std::move(part));
        for (Part& own : split)
            score.parts.push_back(std::move(own));
    }
    if (static_cast<int>(score.parts.size()) > zuvo::kMaxParts) {
        m_log.stop("The score has more parts than the import takes.", "パートが多すぎるため、読み込めません。");
        return false;
    }
    // There is at least one part here, since an empty list stopped the import above.
    const Part& first = score.parts.front();
    if (!first.measures.empty()) {
        const Measure& measure = first.measures.front();
        // The first measure of the first part decides for the whole score. Files mark a pickup
        // with implicit="yes" or with the measure number 0, and either is enough.
        score.pickup = measure.implicit || measure.number == "0";
    }
    return true;
}

bool MusicXmlToZuvo::writeFile(const std::string& path)
{
    ZuvoDocumentWriter writer(m_log);
    return writer.write(*m_score, path);
}

} // namespace zuvoconv
