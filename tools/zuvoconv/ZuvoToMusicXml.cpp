/*
 * Exports the intermediate document as a partwise MusicXML score. Exporter::run() writes the
 * header and the part list, gathers the signatures stored on any part, then writes the parts one
 * by one. For a measure, collectStream() sorts the hands' contents into voices and marks; the
 * voices follow one another with backup and forward elements, and writeNote() emits a note in the
 * child order MusicXML prescribes. Ties, slurs, glissandos, key, time and clefs live in members
 * that carry over from measure to measure and are reset for each part. Values rejected by
 * allowed() are logged.
 */
#include "ZuvoToMusicXml.h"

#include "ZuvoTables.h"
#include "text/xml/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <set>

namespace zuvoconv {

namespace {

// Reads a leading number and ignores what follows, so "12a" is 12. Empty text, text without a
// leading number and values beyond a million either way give the fallback. The range is checked on
// the long, before the cast, so a huge number cannot wrap around into a plausible int.
int toInt(const std::string& text, int fallback = 0)
{
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || value < -1000000 || value > 1000000)
        return fallback;
    return static_cast<int>(value);
}

// ---- Values that MusicXML bounds: the text of the intermediate document is
// written only when it is one of them ----

// A decimal number as XML Schema writes it, of at most six digits before
// the point, within [low, high].
bool isDecimalWithin(std::string_view text, double low, double high)
{
    // The scan settles the form before strtod sees the text, because strtod would also accept
    // exponents, hexadecimal, "inf" and leading blanks. "-.5" and "3." pass; "+", ".", "1e2" and
    // "1234567" do not.
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t whole = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        ++at;
        ++whole;
    }
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            ++at;
            ++fraction;
        }
    }
    if (at != text.size() || whole + fraction == 0 || whole > 6)
        return false;
    const double value = std::strtod(std::string(text).c_str(), nullptr);
    return value >= low && value <= high;
}

bool isIntegerWithin(std::string_view text, int low, int high)
{
    return text.find('.') == std::string_view::npos && isDecimalWithin(text, low, high);
}

bool isStep(std::string_view text)
{
    return text.size() == 1 && text[0] >= 'A' && text[0] <= 'G';
}

// Alterations of a pitch or chord step, and staff lines and octave changes
// of a clef, of any size a score can use.
constexpr double kMaxSemitones = 12;
constexpr int kMaxStaffLine = 9;
constexpr int kMaxOctaveChange = 4;

bool isOneOf(std::string_view text, std::initializer_list<std::string_view> values)
{
    return std::find(values.begin(), values.end(), text) != values.end();
}

bool isHarmonyKind(std::string_view text)
{
    return isOneOf(text, { "major", "minor", "augmented", "diminished", "dominant", "major-seventh", "minor-seventh",
        "diminished-seventh", "augmented-seventh", "half-diminished", "major-minor", "major-sixth", "minor-sixth",
        "dominant-ninth", "major-ninth", "minor-ninth", "dominant-11th", "major-11th", "minor-11th", "dominant-13th",
        "major-13th", "minor-13th", "suspended-second", "suspended-fourth", "Neapolitan", "Italian", "French", "German",
        "pedal", "power", "Tristan", "other", "none" });
}

bool isClefSign(std::string_view text)
{
    return isOneOf(text, { "G", "F", "C", "percussion", "TAB", "jianpu", "none" });
}

bool isSemitones(std::string_view text)
{
    return isDecimalWithin(text, -kMaxSemitones, kMaxSemitones);
}

// The normal notes of a tuplet of n notes: 3 in the time of 2, 2 and 4 in
// the time of 3, otherwise the largest power of two below n.
int normalNotes(int actual)
{
    if (actual == 2 || actual == 4)
        return 3;
    int normal = 1;
    while (normal * 2 < actual)
        normal *= 2;
    return normal;
}

// Document names on the left, MusicXML elements on the right; two document names may share an
// element, as breath-mark and light-breath-mark do. writeNote() looks up prefix signs here and a
// few suffix signs.
constexpr std::pair<const char*, const char*> kArticulations[] = {
    { "staccato", "staccato" }, { "staccatissimo", "staccatissimo" }, { "tenuto", "tenuto" },
    { "accent", "accent" }, { "strong-accent", "strong-accent" }, { "detached-legato", "detached-legato" },
    { "mezzo-staccato", "detached-legato" }, { "breath-mark", "breath-mark" },
    { "light-breath-mark", "breath-mark" }, { "doit", "doit" }, { "falloff", "falloff" },
};

// Ornament names of the document: the MusicXML ornament and its accidental mark.
struct Ornament {
    const char* zuvo;
    const char* musicXml;
    // Null when the ornament is written without an accidental mark, as for the plain forms and
    // those named with both a sharp and a flat.
    const char* mark;
};
constexpr Ornament kOrnaments[] = {
    { "trill-mark", "trill-mark", nullptr }, { "sharp-trill", "trill-mark", "sharp" },
    { "flat-trill", "trill-mark", "flat" }, { "turn", "turn", nullptr }, { "sharp-turn", "turn", "sharp" },
    { "flat-turn", "turn", "flat" }, { "sharp-flat-turn", "turn", nullptr },
    { "inverted-turn", "inverted-turn", nullptr }, { "sharp-inverted-turn", "inverted-turn", "sharp" },
    { "flat-inverted-turn", "inverted-turn", "flat" }, { "sharp-flat-inverted-turn", "inverted-turn", nullptr },
    { "delayed-turn", "delayed-turn", nullptr }, { "delayed-sharp-turn", "delayed-turn", "sharp" },
    { "delayed-flat-turn", "delayed-turn", "flat" }, { "delayed-sharp-flat-turn", "delayed-turn", nullptr },
    { "delayed-inverted-turn", "delayed-inverted-turn", nullptr },
    { "delayed-inverted-sharp-turn", "delayed-inverted-turn", "sharp" },
    { "delayed-inverted-flat-turn", "delayed-inverted-turn", "flat" },
    { "delayed-inverted-sharp-flat-turn", "delayed-inverted-turn", nullptr },
    { "mordent", "mordent", nullptr }, { "sharp-mordent", "mordent", "sharp" },
    { "natural-mordent", "mordent", "natural" }, { "inverted-mordent", "inverted-mordent", nullptr },
    { "flat-inverted-mordent", "inverted-mordent", "flat" },
    { "natural-inverted-mordent", "inverted-mordent", "natural" },
};

// MusicXML has an element for each of these dynamics, so a text becomes an element name only when
// it is in this list; writeNote() puts other text into other-dynamics.
constexpr const char* kDynamics[] = { "p", "pp", "ppp", "pppp", "ppppp", "pppppp", "f", "ff", "fff", "ffff",
    "fffff", "ffffff", "mp", "mf", "sf", "sfp", "sfpp", "fp", "rf", "rfz", "sfz", "sffz", "fz", "n", "pf", "sfzp" };

// hasKey and hasTime mark what was really read. Without them the defaults could not be told from a
// signature in the document, and overlaying a measure's own signatures on the score-wide ones in
// writeMeasure() would erase values.
struct KeyTime {
    bool hasKey = false;
    int fifths = 0;
    bool hasTime = false;
    int beats = 4;
    int beatType = 4;
    std::string symbol;
};

// One note or chord of a voice, with its start in the measure.
struct Item {
    // Steps from the start of the measure, not from the part's start as in m_ties.
    int start = 0;
    const XmlNode* element = nullptr; // "note" or "chord"
    bool clef = false;
};

// A line of events that becomes one MusicXML voice on one staff. voice is 0 while collectStream()
// fills the list and gets its number once the melody with its in-accords is complete.
struct Stream {
    int staff = 1;
    int voice = 1;
    std::vector<Item> items;
};

// A harmony or jump held back until the first voice reaches its start. The closure receives the
// offset then, because the distance from the writing position is not known when the mark is found.
struct TimedMark {
    int start = 0;
    std::function<void(XmlElement* measure, int offset)> write;
};

class Exporter {
public:
    Exporter(const XmlDocument& in, XmlDocument& out, ConversionLog& log) : m_in(in), m_out(out), m_log(log) {}
    bool run();

private:
    std::vector<const XmlNode*> children(const XmlNode* node, std::string_view name = {}) const;
    const XmlNode* child(const XmlNode* node, std::string_view name) const { return m_in.getChildElement(node, name); }
    std::string text(const XmlNode* node, std::string_view name) const
    {
        const XmlNode* found = child(node, name);
        return found ? m_in.getText(found) : std::string();
    }
    std::string name(const XmlNode* node) const { return m_in.getNodeName(node); }
    // True when the element's value is one MusicXML takes; otherwise false,
    // with a log line naming the element and its value, which is left out.
    bool allowed(std::string_view element, const std::string& value, bool valid);
    void writeClef(XmlElement* attributes, const XmlNode* clef, int staff, int staves);
    std::string attribute(const XmlNode* node, std::string_view attributeName) const
    {
        return m_in.getAttribute(node, attributeName);
    }

    XmlElement* add(XmlElement* parent, std::string_view elementName)
    {
        return m_out.addElement(parent, elementName);
    }
    XmlElement* add(XmlElement* parent, std::string_view elementName, std::string_view value)
    {
        return m_out.addElement(parent, elementName, value);
    }
    void set(XmlElement* element, std::string_view attributeName, std::string_view value)
    {
        m_out.setAttribute(element, attributeName, value);
    }

    void writeHeader(XmlElement* root);
    void readGlobalSignatures(const std::vector<const XmlNode*>& parts);
    KeyTime readKeyTime(const XmlNode* container) const;
    void writePart(XmlElement* root, const XmlNode* part, const std::string& id, int staves);
    void writeMeasure(XmlElement* partElement, const XmlNode* measure, std::size_t index, int staves);
    void collectStream(const XmlNode* container, int staff, std::vector<Stream>& streams, std::size_t streamIndex,
        std::vector<const XmlNode*>& handMarks);
    int eventStart(const XmlNode* element) const;
    bool isGrace(const XmlNode* note) const
    {
        const XmlNode* prefix = child(note, "prefix");
        return prefix && (child(prefix, "grace") || child(prefix, "grace-slash"));
    }
    int noteDuration(const XmlNode* note) const;
    void writeEvent(XmlElement* measure, const XmlNode* element, const Stream& stream, int staves);
    void writeNote(XmlElement* measure, const XmlNode* note, bool chordMember, const XmlNode* first,
        const Stream& stream, int staves, bool chordTie, std::vector<std::function<void()>>& after);
    void writeDirection(XmlElement* measure, int staff, const char* placement,
        const std::function<void(XmlElement* directionType)>& fill, int offset = 0,
        const std::function<void(XmlElement* direction)>& sound = {});
    void writeHarmony(XmlElement* measure, const XmlNode* harmony, int offset);
    void writeJump(XmlElement* measure, const std::string& jump, int staff, int offset);
    XmlElement* notations(XmlElement* note);

    const XmlDocument& m_in;
    XmlDocument& m_out;
    ConversionLog& m_log;
    std::map<std::size_t, KeyTime> m_global; // signatures of the score's header lines, by measure
    // Pitches tied over, by staff and pitch: where the tied note ends, in
    // steps from the part's start; the note of that pitch starting there
    // takes the tie's stop.
    std::map<std::string, long> m_ties;
    // Sum of the lengths of the part's earlier measures in steps; added to a note's start, it
    // makes ties comparable across bar lines.
    long m_measureStart = 0;
    std::map<int, bool> m_slurOpen;           // by voice
    std::map<int, bool> m_slurEnds;           // the open slur ends at the voice's next note
    std::map<int, bool> m_glissandoOpen;
    std::map<int, int> m_tupletActual;
    std::string m_measureNumber;
    int m_partNumber = 0;
    bool m_firstMeasure = true;
    KeyTime m_current;
    // Last clef met on each staff, as sign, line and octave change run together, for example "G2";
    // the index is staff - 1.
    std::vector<std::string> m_clefs;
    XmlElement* m_notations = nullptr;
    XmlElement* m_notationsOwner = nullptr;
};

std::vector<const XmlNode*> Exporter::children(const XmlNode* node, std::string_view wanted) const
{
    XmlNodeList list;
    if (wanted.empty())
        m_in.getChildElements(node, list);
    else
        m_in.getChildElementsByName(node, wanted, list);
    return { list.begin(), list.end() };
}

bool Exporter::run()
{
    const XmlElement* root = m_in.getRootElement();
    if (!root || name(root) != "dotwen") {
        m_log.stop("The file is no intermediate document.", "中間ファイルではありません。");
        return false;
    }
    XmlElement* out = m_out.getRootElement();
    set(out, "version", "4.0");
    writeHeader(out);

    std::map<std::string, int> staves;
    XmlElement* partList = add(out, "part-list");
    int written = 0;
    for (const XmlNode* scorePart : children(m_in.getChildElement(root, "part-list"), "score-part")) {
        const std::string id = attribute(scorePart, "id");
        // Without an id no part could refer to the entry, and a second entry with the same id
        // would make the reference ambiguous, so the first one counts.
        if (id.empty() || staves.count(id))
            continue;
        if (++written > zuvo::kMaxParts) {
            m_log.stop("The document has more parts than the export takes.", "パートが多すぎるため、変換できません。");
            return false;
        }
        int count = 1;
        // The count sizes m_clefs and caps the staff numbers in writeMeasure(), so it must not be
        // 0. An unreadable number becomes 1.
        if (const XmlNode* stavesElement = child(scorePart, "staves"))
            count = std::clamp(toInt(text(stavesElement, "num"), 1), 1, 9);
        staves[id] = count;
        XmlElement* part = add(partList, "score-part");
        set(part, "id", id);
        const std::string partName = text(scorePart, "part-name");
        add(part, "part-name", partName);
        const std::string abbreviation = text(scorePart, "part-abbreviation");
        if (!abbreviation.empty())
            add(part, "part-abbreviation", abbreviation);
        // The id with "-I1" is used again for midi-instrument below, since MusicXML ties the two
        // together by equal ids.
        XmlElement* instrument = add(part, "score-instrument");
        set(instrument, "id", id + "-I1");
        add(instrument, "instrument-name", partName.empty() ? id : partName);
        if (const XmlNode* midi = child(scorePart, "midi-instrument")) {
            XmlElement* element = add(part, "midi-instrument");
            set(element, "id", id + "-I1");
            // Channels and programs count from 0 in the document and from 1 in MusicXML: channel 9
            // is written as 10, program 0 as 1. A missing channel becomes 1, a missing program is
            // left out.
            add(element, "midi-channel", std::to_string(std::clamp(toInt(text(midi, "midi-channel"), 0), 0, 15) + 1));
            const std::string program = text(midi, "midi-program");
            if (!program.empty())
                add(element, "midi-program", std::to_string(std::clamp(toInt(program, 0), 0, 127) + 1));
            // allowed() stands behind the test for empty text, so a missing value is dropped
            // silently and a bad one with a log line.
            if (const std::string volume = text(midi, "volume");
                !volume.empty() && allowed("volume", volume, isDecimalWithin(volume, 0, 100)))
                add(element, "volume", volume);
            if (const std::string pan = text(midi, "pan");
                !pan.empty() && allowed("pan", pan, isDecimalWithin(pan, -180, 180)))
                add(element, "pan", pan);
        }
    }

    const std::vector<const XmlNode*> parts = children(root, "part");
    // Has to come before the first writePart(): a signature found on a later part's measure counts
    // for the earlier parts too.
    readGlobalSignatures(parts);
    bool any = false;
    for (const XmlNode* part : parts) {
        const std::string id = attribute(part, "id");
        const auto found = staves.find(id);
        if (found == staves.end()) {
            m_log.note("A part without an entry in the part list was left out.", "パートリストにないパートを省略しました。");
            continue;
        }
        ++m_partNumber;
        writePart(out, part, id, found->second);
        any = true;
    }
    // A MusicXML score needs at least one part; returning false keeps convert() from writing the
    // file.
    if (!any) {
        m_log.stop("The document holds no part to export.", "変換できるパートがありません。");
        return false;
    }
    return true;
}

void Exporter::writeHeader(XmlElement* root)
{
    const XmlElement* in = m_in.getRootElement();
    const std::string title = text(in, "movement-title");
    if (!title.empty())
        add(root, "movement-title", title);
    XmlElement* identification = add(root, "identification");
    if (const XmlNode* source = child(in, "identification")) {
        for (const XmlNode* creator : children(source, "creator")) {
            XmlElement* element = add(identification, "creator", m_in.getText(creator));
            set(element, "type", attribute(creator, "type"));
        }
        const std::string rights = text(source, "rights");
        if (!rights.empty())
            add(identification, "rights", rights);
    }
    XmlElement* encoding = add(identification, "encoding");
    add(encoding, "software", "Dotwen");
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char date[40];
    // std::tm counts years from 1900 and months from 0; the result has the yyyy-mm-dd form that
    // encoding-date requires.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    add(encoding, "encoding-date", date);
}

KeyTime Exporter::readKeyTime(const XmlNode* container) const
{
    KeyTime signatures;
    if (!container)
        return signatures;
    if (const XmlNode* key = child(container, "key")) {
        // A key element without signs still counts as a key, with 0 fifths. Otherwise the sign's
        // text is the count: flat with 3 gives -3, sharp with 2 gives 2, and a natural resets to 0
        // whatever its count.
        signatures.hasKey = true;
        for (const XmlNode* sign : children(key)) {
            const std::string kind = name(sign);
            const int count = std::clamp(toInt(m_in.getText(sign), 0), 0, 7);
            if (kind == "sharp")
                signatures.fifths = count;
            else if (kind == "flat")
                signatures.fifths = -count;
            else if (kind == "natural")
                signatures.fifths = 0;
        }
    }
    if (const XmlNode* time = child(container, "time")) {
        const int beats = toInt(attribute(child(time, "beats") ? child(time, "beats") : time, zuvo::kNumberAttribute), 0);
        const int beatType = toInt(attribute(child(time, "beat-type") ? child(time, "beat-type") : time, zuvo::kNumberAttribute), 0);
        const std::string symbol = attribute(time, "symbol");
        if (beats > 0 && beatType > 0) {
            signatures.hasTime = true;
            signatures.beats = beats;
            signatures.beatType = beatType;
        } else if (symbol == "common" || symbol == "cut") {
            signatures.hasTime = true;
            signatures.beats = symbol == "common" ? 4 : 2;
            signatures.beatType = symbol == "common" ? 4 : 2;
        }
        if (symbol == "common" || symbol == "cut")
            signatures.symbol = symbol;
    }
    return signatures;
}

void Exporter::readGlobalSignatures(const std::vector<const XmlNode*>& parts)
{
    for (const XmlNode* part : parts) {
        const std::vector<const XmlNode*> measures = children(part, "measure");
        for (std::size_t m = 0; m < measures.size(); ++m) {
            const XmlNode* all = child(measures[m], "attribute-all");
            const KeyTime signatures = readKeyTime(all);
            if (signatures.hasKey || signatures.hasTime)
                m_global[m] = signatures;
        }
    }
}

void Exporter::writePart(XmlElement* root, const XmlNode* part, const std::string& id, int staves)
{
    XmlElement* element = add(root, "part");
    set(element, "id", id);
    // State from the previous part must go: an open slur or tie would otherwise close on a note of
    // this part, and the old clefs would suppress the ones to be written. m_global stays, as it
    // belongs to the whole score.
    m_firstMeasure = true;
    m_current = KeyTime {};
    m_clefs.assign(static_cast<std::size_t>(staves), "");
    m_ties.clear();
    m_measureStart = 0;
    m_slurOpen.clear();
    m_slurEnds.clear();
    m_glissandoOpen.clear();
    const std::vector<const XmlNode*> measures = children(part, "measure");
    if (static_cast<int>(measures.size()) > zuvo::kMaxMeasures) {
        m_log.note("Measures past the limit of the export were left out.", "上限を超えた小節を省略しました。");
    }
    const std::size_t count = std::min<std::size_t>(measures.size(), zuvo::kMaxMeasures);
    for (std::size_t m = 0; m < count; ++m)
        writeMeasure(element, measures[m], m, staves);
}

int Exporter::eventStart(const XmlNode* element) const
{
    return std::max(0, toInt(attribute(element, zuvo::kDStart), 0));
}

int Exporter::noteDuration(const XmlNode* note) const
{
    // The duration text inside the type element comes first; without it the span from start to end
    // is used, such as 960 - 480 = 480 for a quarter. The result stays between 0 and 64 whole
    // notes, and 0 makes writeMeasure() drop a note that is no grace note.
    const XmlNode* type = child(note, "note-type");
    if (!type)
        type = child(note, "note-stem");
    const std::string duration = type ? text(type, "duration") : std::string();
    if (!duration.empty())
        return std::clamp(toInt(duration, 0), 0, 64 * kWholeSteps);
    return std::clamp(toInt(attribute(note, zuvo::kDEnd), 0) - eventStart(note), 0, 64 * kWholeSteps);
}

// Recurses through containers. The stream is passed as an index, not a reference, because a nested
// in-accord pushes a new stream and may move the vector's storage. Tremolo groups and in-accord
// groups are transparent: notes directly in them join the current stream. Bar lines, jumps,
// endings and harmonies are handed back to the caller, which treats them per measure rather than
// per voice.
void Exporter::collectStream(const XmlNode* container, int staff, std::vector<Stream>& streams,
    std::size_t streamIndex, std::vector<const XmlNode*>& handMarks)
{
    for (const XmlNode* item : children(container)) {
        const std::string itemName = name(item);
        if (itemName == "note" || itemName == "chord") {
            streams[streamIndex].items.push_back(Item { eventStart(item), item, false });
        } else if (itemName == "tremolo-group") {
            collectStream(item, staff, streams, streamIndex, handMarks);
        } else if (itemName == "clef") {
            streams[streamIndex].items.push_back(Item { eventStart(item), item, true });
        } else if (itemName == "in-accord" || itemName == "in-accord-group") {
            if (itemName == "in-accord-group") {
                collectStream(item, staff, streams, streamIndex, handMarks);
                continue;
            }
            // Sixteen voices at most; an in-accord beyond that is passed over whole, while the
            // music after it is still collected.
            if (streams.size() >= 16)
                continue;
            streams.push_back(Stream { staff, 0, {} });
            collectStream(item, staff, streams, streams.size() - 1, handMarks);
        } else if (itemName == "barline" || itemName == "jumpmark" || itemName == "ending"
            || itemName == "harmony-group") {
            handMarks.push_back(item);
        }
    }
}

XmlElement* Exporter::notations(XmlElement* note)
{
    // The first request creates the element and later ones for the same note return it, so tied,
    // slur, articulations and the rest share one. The first call must come after staff and beam
    // are written and before the lyrics, since the element is appended at the note's current end.
    if (m_notationsOwner != note) {
        m_notationsOwner = note;
        m_notations = nullptr;
    }
    if (!m_notations)
        m_notations = add(note, "notations");
    return m_notations;
}

// The child order is fixed by MusicXML: direction-type, offset, staff, sound. fill and sound run
// before the call returns, so lambdas passed in may capture locals by reference. A null placement
// leaves the attribute out and a zero offset writes no element.
void Exporter::writeDirection(XmlElement* measure, int staff, const char* placement,
    const std::function<void(XmlElement*)>& fill, int offset, const std::function<void(XmlElement*)>& sound)
{
    XmlElement* direction = add(measure, "direction");
    if (placement)
        set(direction, "placement", placement);
    fill(add(direction, "direction-type"));
    if (offset != 0)
        add(direction, "offset", std::to_string(offset));
    add(direction, "staff", std::to_string(staff));
    if (sound)
        sound(add(direction, "sound"));
}

// A jump gets a visible sign or words and a sound element for playback. The values must pair up:
// the sound of a segno names "segno" and D.S. jumps to that same name, likewise coda and To Coda.
// An unknown name writes nothing.
void Exporter::writeJump(XmlElement* measure, const std::string& jump, int staff, int offset)
{
    const auto words = [&](const char* text, const char* attributeName, const char* value) {
        writeDirection(
            measure, staff, "above", [&](XmlElement* type) { add(type, "words", text); }, offset,
            [&](XmlElement* sound) { set(sound, attributeName, value); });
    };
    if (jump == "segno" || jump == "coda")
        writeDirection(
            measure, staff, "above", [&](XmlElement* type) { add(type, jump); }, offset,
            [&](XmlElement* sound) { set(sound, jump, jump); });
    else if (jump == "dc")
        words("D.C.", "dacapo", "yes");
    else if (jump == "ds")
        words("D.S.", "dalsegno", "segno");
    else if (jump == "fine")
        words("Fine", "fine", "yes");
    else if (jump == "to-coda")
        words("To Coda", "tocoda", "coda");
}

// A failed check writes its log line here, so call it once per value and, for optional values,
// after the test for empty text. It returns its last argument, which lets it stand in a condition.
bool Exporter::allowed(std::string_view element, const std::string& value, bool valid)
{
    if (!valid) {
        const std::string named = "<" + std::string(element) + "> \"" + value + "\"";
        m_log.note("A value MusicXML does not allow was left out: " + named + ".",
            "MusicXML で使えない値を省略しました：" + named);
    }
    return valid;
}

// A clef of the staff; one whose sign MusicXML does not know is left out.
void Exporter::writeClef(XmlElement* attributes, const XmlNode* clef, int staff, int staves)
{
    std::string sign = text(clef, "sign");
    if (sign.empty())
        sign = "G";
    if (!allowed("sign", sign, isClefSign(sign)))
        return;
    XmlElement* element = add(attributes, "clef");
    if (staves > 1)
        set(element, "number", std::to_string(staff));
    add(element, "sign", sign);
    if (sign != "percussion") {
        std::string line = text(clef, "line");
        if (line.empty())
            line = "2";
        if (allowed("line", line, isIntegerWithin(line, -kMaxStaffLine, kMaxStaffLine)))
            add(element, "line", line);
    }
    const std::string octave = text(clef, "clef-octave-change");
    if (!octave.empty() && octave != "0"
        && allowed("clef-octave-change", octave, isIntegerWithin(octave, -kMaxOctaveChange, kMaxOctaveChange)))
        add(element, "clef-octave-change", octave);
}

void Exporter::writeHarmony(XmlElement* measure, const XmlNode* harmony, int offset)
{
    // A chord without a root of its own is no chord.
    const XmlNode* root = child(harmony, "root");
    // Checked before anything is appended, so a bad root leaves no half-written harmony behind.
    if (root && !allowed("root-step", text(root, "root-step"), isStep(text(root, "root-step"))))
        return;
    XmlElement* element = add(measure, "harmony");
    if (root) {
        XmlElement* out = add(element, "root");
        add(out, "root-step", text(root, "root-step"));
        const std::string alter = text(root, "root-alter");
        if (!alter.empty() && allowed("root-alter", alter, isSemitones(alter)))
            add(out, "root-alter", alter);
    } else {
        // MusicXML wants either a root or a function here, so a harmony with no root element takes
        // the function's text.
        add(element, "function", text(harmony, "function"));
    }
    const XmlNode* kind = child(harmony, "kind");
    std::string kindValue = kind ? m_in.getText(kind) : std::string("major");
    // kind is mandatory in a harmony, so an unknown one is logged and replaced by "other", which
    // keeps the chord and its text attribute.
    if (!allowed("kind", kindValue, isHarmonyKind(kindValue)))
        kindValue = "other";
    XmlElement* kindOut = add(element, "kind", kindValue);
    if (kind && !attribute(kind, "text").empty())
        set(kindOut, "text", attribute(kind, "text"));
    if (const XmlNode* bass = child(harmony, "bass");
        bass && allowed("bass-step", text(bass, "bass-step"), isStep(text(bass, "bass-step")))) {
        XmlElement* out = add(element, "bass");
        add(out, "bass-step", text(bass, "bass-step"));
        if (const std::string alter = text(bass, "bass-alter");
            !alter.empty() && allowed("bass-alter", alter, isSemitones(alter)))
            add(out, "bass-alter", alter);
    }
    for (const XmlNode* degree : children(harmony, "degree")) {
        const std::string value = text(degree, "degree-value");
        if (value.empty())
            continue;
        // A degree that gives just its value, say 9, becomes value 9, alter 0, type add. MusicXML
        // requires all three children, so one bad value drops the whole degree.
        std::string alter = text(degree, "degree-alter");
        std::string type = text(degree, "degree-type");
        if (alter.empty())
            alter = "0";
        if (type.empty())
            type = "add";
        if (!allowed("degree-value", value, isIntegerWithin(value, 1, 99))
            || !allowed("degree-alter", alter, isSemitones(alter))
            || !allowed("degree-type", type, isOneOf(type, { "add", "alter", "subtract" })))
            continue;
        XmlElement* out = add(element, "degree");
        add(out, "degree-value", value);
        add(out, "degree-alter", alter);
        add(out, "degree-type", type);
    }
    if (offset != 0)
        add(element, "offset", std::to_string(offset));
}

// Order of work: gather voices and marks from the hands, then write the left bar line, attributes,
// header directions, voices and right bar line. MusicXML reads a measure in sequence, so
// signatures must precede the notes they govern and the closing bar line must come last. index
// picks the score-wide signatures from m_global.
void Exporter::writeMeasure(XmlElement* partElement, const XmlNode* measure, std::size_t index, int staves)
{
    m_measureNumber = attribute(measure, "number");
    XmlElement* out = add(partElement, "measure");
    set(out, "number", m_measureNumber.empty() ? std::to_string(index + 1) : m_measureNumber);
    if (m_measureNumber == "0")
        set(out, "implicit", "yes");

    // What the hands hold besides their voices.
    const std::vector<const XmlNode*> hands = children(measure, "hand");
    std::vector<Stream> streams;
    std::vector<std::pair<int, const XmlNode*>> handMarks; // staff, element
    std::vector<std::pair<int, const XmlNode*>> startClefs;
    for (std::size_t h = 0; h < hands.size() && h < 9; ++h) {
        // Hands beyond the staff count are folded onto the last staff, which keeps staff - 1 a
        // valid index into m_clefs.
        const int staff = std::min(static_cast<int>(h) + 1, staves);
        std::vector<const XmlNode*> marks;
        int ordinal = 0;
        for (const XmlNode* item : children(hands[h])) {
            const std::string itemName = name(item);
            if (itemName == "clef") {
                startClefs.emplace_back(staff, item);
            } else if (itemName == "melody") {
                if (streams.size() >= 16)
                    continue;
                const std::size_t first = streams.size();
                streams.push_back(Stream { staff, 0, {} });
                collectStream(item, staff, streams, first, marks);
                // Four numbers are set apart per staff: voices on staff 1 begin at 1, on staff 2
                // at 5. The ordinal runs on through all melodies of the hand, and in-accords are
                // numbered right after their melody.
                for (std::size_t s = first; s < streams.size(); ++s)
                    streams[s].voice = (staff - 1) * 4 + ++ordinal;
            } else {
                marks.push_back(item);
            }
        }
        for (const XmlNode* mark : marks)
            handMarks.emplace_back(staff, mark);
    }
    for (const XmlNode* harmonyGroup : children(measure, "harmony-group"))
        handMarks.emplace_back(1, harmonyGroup);

    // Bar lines, repeats and endings of the first hand stand for the measure.
    const int firstStaff = handMarks.empty() ? 1 : handMarks.front().first;
    bool repeatForward = false;
    bool repeatBackward = false;
    std::string rightStyle;
    bool fermata = false;
    int ending = 0;
    std::vector<TimedMark> marks;
    std::set<std::string> jumpsSeen;
    for (const auto& [staff, mark] : handMarks) {
        const std::string markName = name(mark);
        if (markName == "harmony-group") {
            for (const XmlNode* harmony : children(mark, "harmony"))
                marks.push_back(TimedMark { eventStart(harmony),
                    [this, harmony](XmlElement* target, int offset) { writeHarmony(target, harmony, offset); } });
            continue;
        }
        // Harmonies above are taken from all hands; from here on marks of other staves are
        // ignored, so the hands cannot disagree about the bar line.
        if (staff != firstStaff)
            continue;
        if (markName == "ending") {
            ending = std::clamp(toInt(m_in.getText(mark), 0), 0, 9);
        } else if (markName == "barline") {
            for (const XmlNode* style : children(mark)) {
                const std::string styleName = name(style);
                if (styleName == "light-light" || styleName == "light-heavy")
                    rightStyle = styleName;
                else if (styleName == "barline-fermata")
                    fermata = true;
            }
        } else if (markName == "barline-fermata") {
            fermata = true;
        } else if (markName == "jumpmark") {
            const int at = eventStart(mark);
            for (const XmlNode* jump : children(mark)) {
                const std::string jumpName = name(jump);
                if (jumpName == "repeat-forward")
                    repeatForward = true;
                else if (jumpName == "repeat-backward")
                    repeatBackward = true;
                else if (jumpName == "barline-fermata")
                    fermata = true;
                else if (jumpsSeen.insert(jumpName + "@" + std::to_string(at)).second) {
                    // Reached once per sign and start: the set holds keys such as "segno@0", so a
                    // repetition at the same place is not written again. Name and staff are
                    // captured by value because the loop variables are gone when the mark is
                    // written.
                    const int jumpStaff = staff;
                    marks.push_back(TimedMark { at, [this, jumpName, jumpStaff](XmlElement* target, int offset) {
                                                   writeJump(target, jumpName, jumpStaff, offset);
                                               } });
                }
            }
        }
    }

    if (repeatForward || ending > 0) {
        // The left bar line goes in before attributes and notes, at the measure's start. Inside it
        // MusicXML wants bar-style, ending and repeat in that order, which is why the two tests on
        // repeatForward stand apart.
        XmlElement* barline = add(out, "barline");
        set(barline, "location", "left");
        if (repeatForward)
            add(barline, "bar-style", "heavy-light");
        if (ending > 0) {
            XmlElement* endingElement = add(barline, "ending", std::to_string(ending) + ".");
            set(endingElement, "number", std::to_string(ending));
            set(endingElement, "type", "start");
        }
        if (repeatForward)
            set(add(barline, "repeat"), "direction", "forward");
    }

    // Signatures and clefs.
    KeyTime signatures = m_global.count(index) ? m_global[index] : KeyTime {};
    // The measure's own attributes override the score-wide ones, key and time separately: with a
    // score-wide 3/4 and an own key, both are kept.
    const KeyTime own = readKeyTime(child(measure, "attributes"));
    if (own.hasKey) {
        signatures.hasKey = true;
        signatures.fifths = own.fifths;
    }
    if (own.hasTime) {
        signatures.hasTime = true;
        signatures.beats = own.beats;
        signatures.beatType = own.beatType;
        signatures.symbol = own.symbol;
    }
    // Signatures are written when they differ from what the part last had, so a repeated 4/4 is
    // dropped. The symbol counts too: a change from plain 4/4 to common time is written although
    // beats and beat type are equal.
    const bool keyChange = signatures.hasKey && (m_firstMeasure || signatures.fifths != m_current.fifths);
    const bool timeChange = signatures.hasTime
        && (m_firstMeasure || signatures.beats != m_current.beats || signatures.beatType != m_current.beatType
            || signatures.symbol != m_current.symbol);
    std::vector<std::pair<int, const XmlNode*>> clefChanges;
    for (const auto& [staff, clef] : startClefs) {
        // The description must be put together in the same way here and for clefs inside the
        // voices, since both go through m_clefs. A clef that is already in force at the start of a
        // measure writes nothing.
        const std::string description = text(clef, "sign") + text(clef, "line") + text(clef, "clef-octave-change");
        std::string& current = m_clefs[static_cast<std::size_t>(staff - 1)];
        if (description != current) {
            current = description;
            clefChanges.emplace_back(staff, clef);
        }
    }
    if (m_firstMeasure || keyChange || timeChange || !clefChanges.empty()) {
        XmlElement* attributes = add(out, "attributes");
        // Divisions equal the document's own steps, so durations, offsets, backups and forwards
        // are written without scaling. MusicXML wants divisions, key, time, staves and clef in
        // this order.
        if (m_firstMeasure)
            add(attributes, "divisions", std::to_string(kDivisions));
        // The first measure gets a key even if none was read, with 0 fifths; a time signature is
        // written only if one was read.
        if (m_firstMeasure || keyChange) {
            XmlElement* key = add(attributes, "key");
            add(key, "fifths", std::to_string(signatures.hasKey ? signatures.fifths : 0));
            m_current.fifths = signatures.hasKey ? signatures.fifths : 0;
        }
        if (timeChange) {
            XmlElement* time = add(attributes, "time");
            if (!signatures.symbol.empty())
                set(time, "symbol", signatures.symbol);
            add(time, "beats", std::to_string(signatures.beats));
            add(time, "beat-type", std::to_string(signatures.beatType));
            m_current.beats = signatures.beats;
            m_current.beatType = signatures.beatType;
            m_current.symbol = signatures.symbol;
        }
        if (m_firstMeasure && staves > 1)
            add(attributes, "staves", std::to_string(staves));
        for (const auto& [staff, clef] : clefChanges)
            writeClef(attributes, clef, staff, staves);
    }
    m_firstMeasure = false;

    // Tempo, words and rehearsal marks of the header lines, at the start.
    if (const XmlNode* all = child(measure, "attribute-all")) {
        for (const XmlNode* item : children(all)) {
            const std::string itemName = name(item);
            if (itemName == "metronome") {
                const int unit = noteTypeIndex(text(item, "beat-unit"));
                const std::string perMinute = text(item, "per-minute");
                if (unit < 0 || perMinute.empty())
                    continue;
                writeDirection(out, 1, "above", [&](XmlElement* type) {
                    XmlElement* metronome = add(type, "metronome");
                    add(metronome, "beat-unit", kNoteTypeNames[unit]);
                    for (std::size_t d = 0; d < children(item, "beat-unit-dot").size(); ++d)
                        add(metronome, "beat-unit-dot");
                    add(metronome, "per-minute", perMinute);
                });
            } else if (itemName == "word-full" || itemName == "rehearsal") {
                const std::string words = m_in.getText(item);
                if (!words.empty())
                    writeDirection(out, 1, "above",
                        [&](XmlElement* type) { add(type, itemName == "rehearsal" ? "rehearsal" : "words", words); });
            }
        }
    }

    // The voices, one after the other, each placed by its notes' starts.
    std::stable_sort(marks.begin(), marks.end(), [](const TimedMark& a, const TimedMark& b) { return a.start < b.start; });
    // Marks are now sorted by start, those with equal starts in their order of discovery, so one
    // index can walk through them. nextMark only grows, hence no mark is written twice.
    std::size_t nextMark = 0;
    // position is where MusicXML's cursor stands in the measure, in steps; backups, forwards and
    // written notes must keep the two together.
    int position = 0;
    int measureEnd = 0;
    bool lengthlessNoted = false;
    for (std::size_t s = 0; s < streams.size(); ++s) {
        const Stream& stream = streams[s];
        // MusicXML time runs on from one voice into the next; after a voice of 1920 steps, a
        // backup of 1920 returns to the start of the measure.
        if (s > 0 && position > 0) {
            add(add(out, "backup"), "duration", std::to_string(position));
            position = 0;
        }
        for (const Item& item : stream.items) {
            if (item.clef) {
                if (item.start > 0) {
                    writeClef(add(out, "attributes"), item.element, stream.staff, staves);
                    m_clefs[static_cast<std::size_t>(stream.staff - 1)]
                        = text(item.element, "sign") + text(item.element, "line") + text(item.element, "clef-octave-change");
                }
                continue;
            }
            // The first voice carries the marks. Offsets count from the current position, before
            // any forward: with position 0, the next note at 960 and a harmony at 480, the harmony
            // gets offset 480.
            if (s == 0)
                while (nextMark < marks.size() && marks[nextMark].start <= item.start) {
                    marks[nextMark].write(out, std::max(0, marks[nextMark].start - position));
                    ++nextMark;
                }
            if (item.start > position) {
                add(add(out, "forward"), "duration", std::to_string(item.start - position));
                position = item.start;
            }
            // A chord is timed by its first note. An empty chord gives null here, writes nothing
            // in writeEvent() and moves no position.
            const XmlNode* first = name(item.element) == "chord" ? child(item.element, "note") : item.element;
            if (first && !isGrace(first) && noteDuration(first) <= 0) {
                // A note without a length (its measure was never translated)
                // has no place in time; MusicXML wants a length above zero.
                if (!lengthlessNoted) {
                    m_log.note("Measure " + m_measureNumber + ": notes without a length were left out.",
                        "小節 " + m_measureNumber + "：長さのない音符を省略しました。");
                    lengthlessNoted = true;
                }
                continue;
            }
            writeEvent(out, item.element, stream, staves);
            // Grace notes take no time of their own in MusicXML; adding their length would push
            // later notes and the backup out of place.
            if (first && !isGrace(first))
                position += noteDuration(first);
            measureEnd = std::max(measureEnd, position);
        }
        // Marks that start after the last item's start are left over, and their offset may be
        // negative. After a whole note position is 1920, so a harmony at 960 gets -960.
        if (s == 0)
            while (nextMark < marks.size()) {
                marks[nextMark].write(out, marks[nextMark].start - position);
                ++nextMark;
            }
    }
    // Has work only in a measure without voices, where position is still 0 and the offset is the
    // mark's start itself.
    for (; nextMark < marks.size(); ++nextMark)
        marks[nextMark].write(out, marks[nextMark].start - position);
    // The longest voice or the measure's stated duration, whichever is greater, so a measure with
    // incomplete voices still moves the start used for ties by its stated length.
    m_measureStart += std::max(measureEnd, toInt(attribute(measure, zuvo::kDuration), 0));

    if (repeatBackward || !rightStyle.empty() || fermata) {
        XmlElement* barline = add(out, "barline");
        set(barline, "location", "right");
        // A backward repeat fixes the style as light-heavy, whatever was read; a fermata with no
        // style read gets "regular".
        add(barline, "bar-style", repeatBackward ? "light-heavy" : rightStyle.empty() ? "regular" : rightStyle);
        if (fermata)
            add(barline, "fermata");
        if (repeatBackward)
            set(add(barline, "repeat"), "direction", "backward");
    }
}

// Writes one note or all notes of a chord. Directions that must follow the event, such as a
// hairpin's end, are queued in after and run when the last note is out; written at once, they
// could land between chord notes, which MusicXML expects next to each other.
void Exporter::writeEvent(XmlElement* measure, const XmlNode* element, const Stream& stream, int staves)
{
    std::vector<const XmlNode*> notes;
    if (name(element) == "chord")
        notes = children(element, "note");
    else
        notes.push_back(element);
    if (notes.empty())
        return;
    bool chordTie = false;
    // A tie of type "chord" on any one note ties them all, so it is looked for before the first
    // note is written.
    for (const XmlNode* note : notes)
        if (const XmlNode* suffix = child(note, "suffix"))
            for (const XmlNode* tie : children(suffix, "tie"))
                if (attribute(tie, zuvo::kTypeS) == "chord")
                    chordTie = true;
    std::vector<std::function<void()>> after;
    for (std::size_t i = 0; i < notes.size(); ++i)
        writeNote(measure, notes[i], i > 0, notes.front(), stream, staves, chordTie, after);
    for (const auto& write : after)
        write();
}

// Appends the directions that precede the note, then the note with its children in MusicXML order:
// grace, chord, pitch or rest, duration, tie, voice, type, dots, accidental, time-modification,
// staff, beam, notations, lyrics. Moving a block changes that order. A chord member takes timing,
// grace and tuplet from first; slurs, articulations and prefix ornaments are handled for the first
// note alone.
void Exporter::writeNote(XmlElement* measure, const XmlNode* note, bool chordMember, const XmlNode* first,
    const Stream& stream, int staves, bool chordTie, std::vector<std::function<void()>>& after)
{
    const XmlNode* type = child(note, "note-type");
    if (!type)
        type = child(note, "note-stem");
    if (!type)
        return;
    const XmlNode* prefix = child(note, "prefix");
    const XmlNode* firstPrefix = child(first, "prefix");
    const XmlNode* suffix = child(note, "suffix");
    const int voice = stream.voice;
    const int staff = stream.staff;

    // Directions before the note: words, dynamics, hairpins, pedal, octave shifts.
    if (prefix) {
        for (const XmlNode* sign : children(prefix)) {
            const std::string signName = name(sign);
            const std::string value = m_in.getText(sign);
            if (signName == "dynamics") {
                writeDirection(measure, staff, "below", [&](XmlElement* directionType) {
                    XmlElement* dynamics = add(directionType, "dynamics");
                    if (std::find_if(std::begin(kDynamics), std::end(kDynamics),
                            [&](const char* known) { return value == known; })
                        != std::end(kDynamics))
                        add(dynamics, value);
                    else
                        add(dynamics, "other-dynamics", value);
                });
            } else if ((signName == "word-full" || signName == "word-abbr") && !value.empty()) {
                writeDirection(measure, staff, "above", [&](XmlElement* directionType) { add(directionType, "words", value); });
            } else if (signName == "crescendo" || signName == "diminuendo") {
                writeDirection(measure, staff, "below",
                    [&](XmlElement* directionType) { set(add(directionType, "wedge"), "type", signName); });
            } else if (signName == "pedal-start" || signName == "half-pedal-start" || signName == "sustain-pedal-start"
                || signName == "soft-pedal-start" || signName == "pedal-stop-start") {
                // The pedal starts of the document all become MusicXML's plain pedal start; a stop
                // joined with a new start becomes "change".
                writeDirection(measure, staff, "below", [&](XmlElement* directionType) {
                    set(add(directionType, "pedal"), "type", signName == "pedal-stop-start" ? "change" : "start");
                });
            } else if (signName == "octave-shift") {
                const std::string shift = attribute(sign, zuvo::kTypeS);
                const int size = toInt(attribute(sign, "size"), 0);
                // MusicXML names the shift of the written notes against the sound: size 8 gives
                // type "down", the usual 8va, and -8 gives "up" with size 8.
                if (shift == "start" && size != 0)
                    writeDirection(measure, staff, "above", [&](XmlElement* directionType) {
                        XmlElement* element = add(directionType, "octave-shift");
                        set(element, "type", size > 0 ? "down" : "up");
                        set(element, "size", std::to_string(std::abs(size)));
                    });
                else if (shift == "stop")
                    after.push_back([this, measure, staff] {
                        writeDirection(measure, staff, nullptr, [&](XmlElement* directionType) {
                            set(add(directionType, "octave-shift"), "type", "stop");
                        });
                    });
            }
        }
    }

    XmlElement* out = add(measure, "note");
    m_notations = nullptr;
    m_notationsOwner = out;
    // The prefix of the first note decides for the whole chord, because MusicXML wants grace on
    // its members as well; the duration below is left out by the same rule.
    const XmlNode* graceSource = firstPrefix;
    if (graceSource) {
        if (child(graceSource, "grace-slash"))
            set(add(out, "grace"), "slash", "yes");
        else if (child(graceSource, "grace"))
            add(out, "grace");
    }
    const bool grace = isGrace(first);
    if (chordMember)
        add(out, "chord");
    const XmlNode* pitch = child(type, "pitch");
    std::string tieKey;
    if (pitch) {
        XmlElement* pitchOut = add(out, "pitch");
        const std::string step = text(pitch, "step");
        // A MusicXML pitch must have a step and an octave, so an unknown step becomes C and an
        // unreadable octave 4, with the octave held within 0 to 9.
        add(pitchOut, "step", stepIndex(step) >= 0 ? step : "C");
        const std::string alter = text(pitch, "alter");
        if (!alter.empty() && alter != "0" && allowed("alter", alter, isSemitones(alter)))
            add(pitchOut, "alter", alter);
        const std::string octave = text(pitch, "octave");
        add(pitchOut, "octave", std::to_string(std::clamp(toInt(octave, 4), 0, 9)));
        // Built from the staff and the raw pitch text: F sharp 4 on staff 1 is "1F4/1". The voice
        // is left out, so a tie may end in another voice of the staff. Rests keep an empty key and
        // take no part in ties.
        tieKey = std::to_string(staff) + step + octave + "/" + alter;
    } else {
        add(out, "rest");
    }
    const int duration = noteDuration(chordMember ? first : note);
    if (!grace)
        add(out, "duration", std::to_string(duration));

    bool tieStop = false;
    bool tieStart = false;
    if (!tieKey.empty()) {
        const XmlNode* timed = chordMember ? first : note;
        // A quarter at 1440 in a first measure of 1920 steps is stored with end 1920. In the next
        // measure m_measureStart is 1920, so a note of that pitch starting at 0 matches and takes
        // the stop.
        const long start = m_measureStart + eventStart(timed);
        if (const auto open = m_ties.find(tieKey); open != m_ties.end() && open->second == start) {
            tieStop = true;
            // Erased before the new tie is stored, so a note in the middle of a tied run gets both
            // stop and start.
            m_ties.erase(open);
        }
        if (suffix && !children(suffix, "tie").empty())
            tieStart = true;
        tieStart = tieStart || chordTie;
        if (tieStart)
            m_ties[tieKey] = start + noteDuration(timed);
    }
    // tie states the sound here, tied in notations states the printed curve further down; the same
    // two flags drive both, so they agree.
    if (tieStop)
        set(add(out, "tie"), "type", "stop");
    if (tieStart)
        set(add(out, "tie"), "type", "start");
    add(out, "voice", std::to_string(voice));
    const int typeIndex = noteTypeIndex(text(type, "type"));
    // Index 2, quarter, stands in for a value name that is not in the table.
    add(out, "type", kNoteTypeNames[typeIndex >= 0 ? typeIndex : 2]);
    const XmlNode* firstType = child(first, "note-type") ? child(first, "note-type") : type;
    // Dots may be given on the chord's first note alone, so the larger count applies; at most four
    // are written.
    const std::size_t dots = std::max(children(type, "dot").size(), children(firstType, "dot").size());
    for (std::size_t d = 0; d < dots && d < 4; ++d)
        add(out, "dot");
    if (prefix)
        if (const XmlNode* accidental = child(prefix, "accidental")) {
            std::string accidentalName = m_in.getText(accidental);
            int alter = 0;
            // Converting to an alteration and back reduces "sharp-5th" to "sharp", a name MusicXML
            // knows; an unknown name writes nothing.
            if (alterOfAccidental(accidentalName, alter))
                add(out, "accidental", accidentalForAlter(alter));
        }
    // Tuplets: the count and its ends on the written note, the ratio on every note.
    int tupletActual = 0;
    std::string tupletType;
    if (firstPrefix)
        if (const XmlNode* modification = child(firstPrefix, "time-modification")) {
            tupletActual = std::clamp(toInt(m_in.getText(modification), 0), 0, 99);
            tupletType = attribute(modification, zuvo::kTypeS);
        }
    // A count of 3 gives 3 notes in the time of 2, and 5 gives 5 in the time of 4. Zero or one is
    // no tuplet and is skipped.
    if (tupletActual >= 2) {
        XmlElement* modification = add(out, "time-modification");
        add(modification, "actual-notes", std::to_string(tupletActual));
        add(modification, "normal-notes", std::to_string(normalNotes(tupletActual)));
    }
    if (staves > 1)
        add(out, "staff", std::to_string(staff));
    const std::string beam = text(type, "beam");
    if (!chordMember && (beam == "begin" || beam == "continue" || beam == "end"))
        set(add(out, "beam", beam), "number", "1");

    if (tieStop)
        set(add(notations(out), "tied"), "type", "stop");
    if (tieStart)
        set(add(notations(out), "tied"), "type", "start");
    // The tuplet's ends go on the lead note only, while the ratio above is repeated on chord
    // members because MusicXML reads it per note.
    if (!chordMember && tupletActual >= 2 && (tupletType == "start" || tupletType == "stop"))
        set(add(notations(out), "tuplet"), "type", tupletType);

    if (!chordMember) {
        // Slurs: a single slur after a note joins it to the next one; the
        // doubled slur opens a long slur that ends on the note after its close.
        std::string slurMark;
        bool hasSlur = false;
        // The slur of a chord stands on its last note; look through all its notes.
        std::vector<const XmlNode*> notes;
        const XmlNode* owner = first->parent();
        if (owner && name(owner) == "chord")
            notes = children(owner, "note");
        else
            notes.push_back(first);
        for (const XmlNode* member : notes)
            if (const XmlNode* memberSuffix = child(member, "suffix"))
                if (const XmlNode* slur = child(memberSuffix, "slur")) {
                    hasSlur = true;
                    slurMark = attribute(slur, zuvo::kTypeR);
                }
        bool& open = m_slurOpen[voice];
        bool& ends = m_slurEnds[voice];
        // A single slur has an empty mark. On note A it sets open and ends; B without a slur then
        // gets the stop. If B has a single slur too, continues holds the stop back and one slur
        // runs from A through B to C. "stop" keeps the curve open for one more note.
        const bool continues = hasSlur && (slurMark.empty() || slurMark == "stop" || slurMark == "continue");
        // The stop is written before a new start is considered, so a note on which one slur ends
        // and a long one begins gets both.
        if (open && ends && !continues) {
            set(add(notations(out), "slur"), "type", "stop");
            open = false;
            ends = false;
        }
        if (hasSlur && slurMark != "continue") {
            if (!open) {
                XmlElement* slur = add(notations(out), "slur");
                set(slur, "type", "start");
                set(slur, "number", "1");
                open = true;
            }
            // After "start", ends stays false and the slur remains open over any number of notes
            // until a "stop" mark or a single slur sets it.
            ends = slurMark != "start";
        }
        bool& glissando = m_glissandoOpen[voice];
        // Closed here, before the suffix below may open a new one, so a note can end one glissando
        // and begin the next.
        if (glissando) {
            set(add(notations(out), "glissando"), "type", "stop");
            glissando = false;
        }
    }

    // Containers are made on first use and kept for the whole note: string from the prefix and
    // fingering from the suffix go into the same technical element, and a note without such signs
    // gets no empty container.
    XmlElement* articulations = nullptr;
    XmlElement* ornaments = nullptr;
    XmlElement* technical = nullptr;
    const auto articulation = [&](const char* articulationName) {
        if (!articulations)
            articulations = add(notations(out), "articulations");
        add(articulations, articulationName);
    };
    if (prefix && !chordMember) {
        for (const XmlNode* sign : children(prefix)) {
            const std::string signName = name(sign);
            for (const auto& [zuvo, musicXml] : kArticulations)
                if (signName == zuvo)
                    articulation(musicXml);
            for (const Ornament& ornament : kOrnaments)
                if (signName == ornament.zuvo) {
                    if (!ornaments)
                        ornaments = add(notations(out), "ornaments");
                    // An accidental-mark belongs to the ornament just before it, so the two must
                    // be added back to back.
                    add(ornaments, ornament.musicXml);
                    if (ornament.mark)
                        add(ornaments, "accidental-mark", ornament.mark);
                }
            if (signName == "arpeggiate-up" || signName == "arpeggiate-down") {
                XmlElement* arpeggiate = add(notations(out), "arpeggiate");
                if (signName == "arpeggiate-down")
                    set(arpeggiate, "direction", "down");
            } else if (signName == "up-bow" || signName == "down-bow" || signName == "stopped"
                || signName == "snap-pizzicato" || signName == "string") {
                if (!technical)
                    technical = add(notations(out), "technical");
                if (signName == "string")
                    add(technical, "string", m_in.getText(sign));
                else
                    add(technical, signName);
            }
        }
    }
    if (suffix) {
        for (const XmlNode* sign : children(suffix)) {
            const std::string signName = name(sign);
            if (signName == "fermata" || signName == "delayed-fermata") {
                add(notations(out), "fermata");
            } else if (signName == "fingering") {
                const std::string finger = m_in.getText(sign);
                // One digit from 1 to 5; longer texts, such as a finger change, fail the size test
                // and are left out.
                if (finger.size() == 1 && finger[0] >= '1' && finger[0] <= '5') {
                    if (!technical)
                        technical = add(notations(out), "technical");
                    add(technical, "fingering", finger);
                }
            } else if (signName == "open-string" || signName == "harmonic") {
                if (!technical)
                    technical = add(notations(out), "technical");
                add(technical, signName);
            } else if (signName == "tremolo-single") {
                const int marks = toInt(attribute(sign, zuvo::kTypeS), 0);
                if (marks >= 1 && marks <= 4) {
                    if (!ornaments)
                        ornaments = add(notations(out), "ornaments");
                    XmlElement* tremolo = add(ornaments, "tremolo", std::to_string(marks));
                    set(tremolo, "type", "single");
                }
            } else if (signName == "glissando") {
                set(add(notations(out), "glissando"), "type", "start");
                // Read by the voice's next event, which writes the stop; later chord members do
                // not look at it, so it survives the rest of the chord.
                m_glissandoOpen[voice] = true;
            } else if (signName == "breath-mark" || signName == "light-breath-mark" || signName == "doit"
                || signName == "falloff") {
                for (const auto& [zuvo, musicXml] : kArticulations)
                    if (signName == zuvo)
                        articulation(musicXml);
            } else if (signName == "crescendo-stop" || signName == "diminuendo-stop") {
                // Queued, so the hairpin's end follows the note. Staff and measure are captured by
                // value because the queue runs after this function has returned.
                after.push_back([this, measure, staff] {
                    writeDirection(measure, staff, "below",
                        [&](XmlElement* directionType) { set(add(directionType, "wedge"), "type", "stop"); });
                });
            } else if (signName == "pedal-stop") {
                after.push_back([this, measure, staff] {
                    writeDirection(measure, staff, "below",
                        [&](XmlElement* directionType) { set(add(directionType, "pedal"), "type", "stop"); });
                });
            }
        }
    }

    // Lyrics close the note, after notations. A syllable without text is dropped, a missing verse
    // number becomes 1, and an unknown syllabic becomes "single".
    for (const XmlNode* lyric : children(type, "lyric")) {
        const std::string words = text(lyric, "text");
        if (words.empty())
            continue;
        XmlElement* element = add(out, "lyric");
        set(element, "number", attribute(lyric, "number").empty() ? "1" : attribute(lyric, "number"));
        std::string syllabic = text(lyric, "syllabic");
        if (syllabic != "begin" && syllabic != "middle" && syllabic != "end")
            syllabic = "single";
        add(element, "syllabic", syllabic);
        add(element, "text", words);
    }
}

} // namespace

// The output root must exist before run(), which fetches it and fills it. When run() returns false
// it has already logged why and nothing is written, so an existing file of that name stays as it
// was. The log's exit code is the result on all paths.
ToolExit ZuvoToMusicXml::convert(const std::string& zuvoPath, const std::string& musicXmlPath)
{
    XmlDocument in;
    if (!in.parseFile(zuvoPath)) {
        m_log.stop("The intermediate document is not readable: " + in.lastError(),
            "中間ファイルを読めません：" + in.lastError());
        return m_log.exitCode();
    }
    XmlDocument out;
    out.createDocument("score-partwise");
    Exporter exporter(in, out, m_log);
    if (exporter.run() && !out.writeFile(musicXmlPath)) {
        const std::string& error = out.lastError();
        m_log.stop("The MusicXML file could not be written: " + error, "MusicXML ファイルを書き込めませんでした：" + error);
    }
    return m_log.exitCode();
}

} // namespace zuvoconv
