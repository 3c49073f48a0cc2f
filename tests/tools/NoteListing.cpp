/*
 * Turns two kinds of document into flat lists that tests can compare: the notes and rests of
 * MusicXML, and the pitches of an intermediate document as its signs would be read. The MusicXML
 * side keeps a running position through each measure, scales times to 480 steps per quarter and
 * sorts the result, so voices written one after the other end up interleaved by start. The braille
 * side first gathers the header keys of all parts, then walks each hand in document order;
 * accidentals last for one measure, while open ties pass to the same hand of the next.
 */
#include "NoteListing.h"

#include "text/xml/XmlDocument.h"
#include "tools/zuvoconv/ZuvoTables.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// A null node and a missing child both give an empty text, so callers can pass an optional
// element, such as a note's prefix, without checking it first.
std::string textOf(const XmlDocument& document, const XmlNode* node, const char* name)
{
    const XmlNode* child = node ? document.getChildElement(node, name) : nullptr;
    return child ? document.getText(child) : std::string();
}

double number(const std::string& text)
{
    return text.empty() ? 0 : std::atof(text.c_str());
}

// Without a name, children of different names stay in one sequence, which the running position and
// the accidentals depend on.
std::vector<const XmlNode*> childrenOf(const XmlDocument& document, const XmlNode* node, const char* name = nullptr)
{
    XmlNodeList list;
    if (name)
        document.getChildElementsByName(node, name, list);
    else
        document.getChildElements(node, list);
    return { list.begin(), list.end() };
}

} // namespace

std::string ListedNote::describe() const
{
    std::string text = "part " + std::to_string(part) + " measure " + std::to_string(measure) + " staff "
        + std::to_string(staff) + " at " + std::to_string(start) + ": ";
    // An F sharp in octave 4 prints as "F4/1"; an alteration of 0 adds no slash, and a rest prints
    // no pitch.
    text += rest ? std::string("rest") : step + std::to_string(octave) + (alter ? "/" + std::to_string(alter) : "");
    text += " x" + std::to_string(duration);
    if (grace)
        text += " grace";
    if (tieStart)
        text += " tie>";
    if (tieStop)
        text += " >tie";
    if (!lyric.empty())
        text += " [" + lyric + "]";
    return text;
}

// The octave comes before the step, so F4 sorts ahead of D5 at the same start, while within one
// octave the steps go by letter, A before C. Pitched notes come before rests. Expected lists in
// the tests have to follow this order.
bool ListedNote::operator<(const ListedNote& other) const
{
    return std::tie(part, measure, staff, start, rest, octave, step, alter, grace)
        < std::tie(other.part, other.measure, other.staff, other.start, other.rest, other.octave, other.step,
            other.alter, other.grace);
}

// Length, ties and lyric count here through the printed text although the ordering ignores them,
// so two notes can be unequal with neither less than the other.
bool ListedNote::operator==(const ListedNote& other) const
{
    return describe() == other.describe();
}

// A file that does not parse leaves the list as it was. Otherwise notes are appended, and the
// final sort also covers whatever the caller already had in it.
bool listMusicXmlNotes(const std::filesystem::path& file, std::vector<ListedNote>& notes)
{
    XmlDocument document;
    if (!document.parseFile(file.string()))
        return false;
    const XmlNode* root = document.getRootElement();
    int part = 0;
    for (const XmlNode* partElement : childrenOf(document, root, "part")) {
        ++part;
        // Kept outside the measure loop because a value holds until a later measure changes it;
        // each part starts again from 1.
        double divisions = 1;
        int measureIndex = -1;
        for (const XmlNode* measure : childrenOf(document, partElement, "measure")) {
            ++measureIndex;
            double position = 0;
            double lastStart = 0;
            for (const XmlNode* item : childrenOf(document, measure)) {
                const std::string name = document.getNodeName(item);
                if (name == "attributes") {
                    const std::string value = textOf(document, item, "divisions");
                    if (!value.empty())
                        divisions = number(value);
                } else if (name == "backup") {
                    // Lets another voice start at an earlier beat: with 24 divisions, three
                    // quarters bring the position to 72, and a backup of 48 puts the next note at
                    // 24, listed as 480.
                    position -= number(textOf(document, item, "duration"));
                } else if (name == "forward") {
                    position += number(textOf(document, item, "duration"));
                } else if (name == "note") {
                    ListedNote note;
                    note.part = part;
                    note.measure = measureIndex;
                    const std::string staff = textOf(document, item, "staff");
                    note.staff = staff.empty() ? 1 : std::atoi(staff.c_str());
                    const bool chord = document.getChildElement(item, "chord") != nullptr;
                    note.grace = document.getChildElement(item, "grace") != nullptr;
                    const double length = note.grace ? 0 : number(textOf(document, item, "duration"));
                    // The note before a chord note has already moved the position on, so its
                    // remembered start is used instead.
                    const double start = chord ? lastStart : position;
                    // Positions stay in the file's own units and are rounded here, so rounding
                    // errors do not add up. With 3 divisions, the third note of a triplet starts
                    // at 2 and is listed at 320.
                    note.start = static_cast<int>(std::lround(start * 480 / divisions));
                    note.duration = static_cast<int>(std::lround(length * 480 / divisions));
                    // Chord notes must not advance the position a second time. A grace note has
                    // length 0 and so shares its start with the note after it.
                    if (!chord) {
                        lastStart = position;
                        position += length;
                    }
                    if (const XmlNode* pitch = document.getChildElement(item, "pitch")) {
                        note.step = textOf(document, pitch, "step");
                        note.octave = std::atoi(textOf(document, pitch, "octave").c_str());
                        note.alter = std::atoi(textOf(document, pitch, "alter").c_str());
                    } else {
                        // Whatever has no pitch element is listed as a rest, unpitched notes
                        // included.
                        note.rest = true;
                    }
                    for (const XmlNode* tie : childrenOf(document, item, "tie")) {
                        // A note in the middle of a tied run has one element of each type and gets
                        // both flags; a type other than "start" counts as a stop.
                        const std::string type = document.getAttribute(tie, "type");
                        (type == "start" ? note.tieStart : note.tieStop) = true;
                    }
                    for (const XmlNode* lyric : childrenOf(document, item, "lyric")) {
                        if (!note.lyric.empty())
                            note.lyric += "|";
                        std::string syllabic = textOf(document, lyric, "syllabic");
                        note.lyric += document.getAttribute(lyric, "number") + ":" + (syllabic.empty() ? "single" : syllabic)
                            + ":" + textOf(document, lyric, "text");
                    }
                    notes.push_back(note);
                }
            }
        }
    }
    std::sort(notes.begin(), notes.end());
    return true;
}

namespace {

// Flats count negative: a flat child holding 3 gives -3. The last child decides, and a name other
// than sharp or flat gives 0.
int fifthsOf(const XmlDocument& document, const XmlNode* key)
{
    int fifths = 0;
    for (const XmlNode* sign : childrenOf(document, key)) {
        const std::string name = document.getNodeName(sign);
        const int count = std::atoi(document.getText(sign).c_str());
        fifths = name == "sharp" ? count : name == "flat" ? -count : 0;
    }
    return fifths;
}

// Covers one hand in one measure. Both maps are keyed by step and octave, such as "F5". The
// accidentals start empty, the ties come in as a copy that the caller has to take back after the
// walk, and the pitches go straight into the caller's list.
struct HandWalk {
    const XmlDocument& document;
    int fifths;
    std::string where;
    std::map<std::string, int> alterations;
    std::map<std::string, bool> tiedOver;
    std::vector<BraillePitch>& pitches;

    void note(const XmlNode* note)
    {
        const XmlNode* type = document.getChildElement(note, "note-type");
        const XmlNode* pitch = type ? document.getChildElement(type, "pitch") : nullptr;
        if (!pitch)
            return;
        const std::string step = textOf(document, pitch, "step");
        const std::string place = step + textOf(document, pitch, "octave");
        const int written = std::atoi(textOf(document, pitch, "alter").c_str());
        // An earlier sign counts in its own octave: after a sharp on F4, an F5 still reads from
        // the key.
        int read = alterations.count(place) ? alterations[place] : zuvoconv::keyAlter(zuvoconv::stepIndex(step), fifths);
        const XmlNode* prefix = document.getChildElement(note, "prefix");
        // A sign wins over a tie and is remembered for later notes. The tie branch stores nothing:
        // with no key signature, an F5 sharp tied over the bar reads 1, but the next F5 without a
        // sign or tie reads 0.
        if (int alter = 0; zuvoconv::alterOfAccidental(textOf(document, prefix, "accidental"), alter)) {
            read = alter;
            alterations[place] = read;
        } else if (tiedOver[place]) {
            read = written; // a note tied over keeps its pitch without a sign
        }
        const XmlNode* suffix = document.getChildElement(note, "suffix");
        // Set after the branch above, which needs the state left by the previous note at this
        // place.
        tiedOver[place] = suffix && document.getChildElement(suffix, "tie");
        pitches.push_back(BraillePitch { where + " " + place, written, read });
    }

    // The recursion shares one set of accidentals, so a sign in the melody also holds for an
    // in-accord written after it.
    void run(const XmlNode* container)
    {
        for (const XmlNode* item : childrenOf(document, container)) {
            const std::string name = document.getNodeName(item);
            if (name == "note")
                note(item);
            else if (name == "chord" || name == "melody" || name == "in-accord" || name == "in-accord-group"
                || name == "tremolo-group")
                run(item);
        }
    }
};

} // namespace

bool listBraillePitches(const std::filesystem::path& zuvo, std::vector<BraillePitch>& pitches)
{
    XmlDocument document;
    if (!document.parseFile(zuvo.string()))
        return false;
    const auto parts = childrenOf(document, document.getRootElement(), "part");
    // The key signatures of the score's header lines hold for every part.
    std::map<std::size_t, int> headerKeys;
    // A separate pass, because the header may stand in a later part than one that needs it. Keys
    // go by measure index, so the parts have to line up measure by measure.
    for (const XmlNode* part : parts) {
        const auto measures = childrenOf(document, part, "measure");
        for (std::size_t m = 0; m < measures.size(); ++m)
            if (const XmlNode* all = document.getChildElement(measures[m], "attribute-all"))
                if (const XmlNode* key = document.getChildElement(all, "key"))
                    headerKeys[m] = fifthsOf(document, key);
    }
    for (const XmlNode* part : parts) {
        int fifths = 0;
        std::map<int, std::map<std::string, bool>> ties; // by hand
        const auto measures = childrenOf(document, part, "measure");
        for (std::size_t m = 0; m < measures.size(); ++m) {
            if (headerKeys.count(m))
                fifths = headerKeys[m];
            // Read after the header key so that the part's own key wins in the same measure. With
            // neither present, the key of the measure before stays in force.
            if (const XmlNode* attributes = document.getChildElement(measures[m], "attributes"))
                if (const XmlNode* key = document.getChildElement(attributes, "key"))
                    fifths = fifthsOf(document, key);
            int handIndex = 0;
            for (const XmlNode* hand : childrenOf(document, measures[m], "hand")) {
                HandWalk walk { document, fifths, "measure " + document.getAttribute(measures[m], "number"), {},
                    ties[handIndex], pitches };
                walk.run(hand);
                // Hands the open ties to the hand at the same index in the next measure; without
                // this, a tied note there would read from the key alone.
                ties[handIndex++] = walk.tiedOver;
            }
        }
    }
    return true;
}
