/*
 * Parses a score-partwise MusicXML file with Xerces and turns it into a list of sounding notes,
 * timed in steps of 480 to the quarter. Each part gets its own PartReader, which must be given the
 * measures in order, because the divisions, the running start and the open ties carry over from
 * one measure to the next. Tied notes are merged into one and staccato notes shortened along the
 * way. The list is sorted at the very end, since the readers refer to notes by index until then.
 */
#include "MusicXmlNotes.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>

namespace xc = xercesc;

namespace {

// transcode allocates its result, so the text is copied before release frees it. Null gives an
// empty string.
std::string utf8(const XMLCh* text)
{
    if (!text)
        return {};
    char* bytes = xc::XMLString::transcode(text);
    std::string out(bytes ? bytes : "");
    xc::XMLString::release(&bytes);
    return out;
}

std::string nameOf(const xc::DOMNode* node) { return utf8(node->getNodeName()); }

// Looks at direct children and skips anything that is not an element; an empty name matches all
// elements. A null node gives an empty list, which lets callers chain lookups without checking
// each step.
std::vector<const xc::DOMElement*> children(const xc::DOMNode* node, const std::string& name = {})
{
    std::vector<const xc::DOMElement*> out;
    for (const xc::DOMNode* child = node ? node->getFirstChild() : nullptr; child; child = child->getNextSibling())
        if (child->getNodeType() == xc::DOMNode::ELEMENT_NODE && (name.empty() || nameOf(child) == name))
            out.push_back(static_cast<const xc::DOMElement*>(child));
    return out;
}

const xc::DOMElement* child(const xc::DOMNode* node, const std::string& name)
{
    const auto all = children(node, name);
    return all.empty() ? nullptr : all.front();
}

// A missing element and an empty one both give an empty string.
std::string textOf(const xc::DOMNode* node, const std::string& name)
{
    const xc::DOMElement* found = child(node, name);
    return found ? utf8(found->getTextContent()) : std::string();
}

std::string attribute(const xc::DOMElement* element, const char* name)
{
    XMLCh* key = xc::XMLString::transcode(name);
    std::string value = utf8(element->getAttribute(key));
    xc::XMLString::release(&key);
    return value;
}

double number(const std::string& text) { return text.empty() ? 0 : std::atof(text.c_str()); }

int keyOf(const xc::DOMElement* pitch)
{
    static const std::map<char, int> kSemitones{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    const std::string step = textOf(pitch, "step");
    const auto found = step.empty() ? kSemitones.end() : kSemitones.find(step[0]);
    const int semitone = found == kSemitones.end() ? 0 : found->second;
    // C in octave 4 gives 12 * 5 + 0 = 60, and F sharp in the same octave 60 + 5 + 1 = 66. A
    // missing alter counts as 0, and an alter of 0.5 is rounded up to a full semitone.
    return 12 * (std::atoi(textOf(pitch, "octave").c_str()) + 1) + semitone
        + static_cast<int>(std::lround(number(textOf(pitch, "alter"))));
}

// A tied note waiting for its continuation: the index of the note that
// sounds and where its written length ends.
struct OpenTie {
    // An index rather than a pointer, because the list of notes may move in memory as it grows.
    std::size_t note;
    // Counted from the start of the part, so it can be compared across bar lines.
    long end;
};

bool hasArticulation(const xc::DOMElement* note, std::initializer_list<const char*> names)
{
    for (const xc::DOMElement* notations : children(note, "notations"))
        for (const xc::DOMElement* articulations : children(notations, "articulations"))
            for (const char* name : names)
                if (child(articulations, name))
                    return true;
    return false;
}

class PartReader {
public:
    PartReader(int part, std::vector<SoundingNote>& notes) : m_part(part), m_notes(notes) {}

    // Positions are in divisions from the start of the measure. position is the writing cursor and
    // moves back on backup, while furthest keeps the greatest point reached and becomes the
    // measure's length. With 2 divisions, a voice of 8, a backup of 8 and a voice of 4 leave
    // position at 4 but furthest at 8, so the next measure starts 1920 steps later.
    void measure(const xc::DOMElement* measure, int index)
    {
        double position = 0;
        double chordStart = 0;
        double furthest = 0;
        m_currentStart = m_measureStart;
        for (const xc::DOMElement* item : children(measure)) {
            const std::string name = nameOf(item);
            if (name == "attributes") {
                if (const std::string value = textOf(item, "divisions"); !value.empty() && number(value) > 0)
                    m_divisions = number(value);
            } else if (name == "backup") {
                position -= number(textOf(item, "duration"));
            } else if (name == "forward") {
                position += number(textOf(item, "duration"));
                furthest = std::max(furthest, position);
            } else if (name == "note") {
                // Grace and cue notes are skipped before they can move the position or end the
                // current chord.
                if (child(item, "grace") || child(item, "cue"))
                    continue;
                const double length = number(textOf(item, "duration"));
                const bool chord = child(item, "chord") != nullptr;
                // A chord note starts with the note before it that opened the chord, and does not
                // move the position.
                const double start = chord ? chordStart : position;
                if (!chord) {
                    chordStart = position;
                    position += length;
                    furthest = std::max(furthest, position);
                }
                // Rests come through here too, so they also end a chord. Having no pitch, they
                // take up time but add no note.
                if (!chord)
                    m_chord.clear();
                if (const xc::DOMElement* pitch = child(item, "pitch"))
                    note(item, keyOf(pitch), index, steps(start), steps(length));
            }
        }
        m_measureStart += steps(furthest);
    }

private:
    // With 24 divisions to the quarter, an eighth of 12 gives 240 steps. Lengths that do not
    // divide evenly are rounded to the nearest step.
    int steps(double divisions) const { return static_cast<int>(std::lround(divisions * 480 / m_divisions)); }

    void note(const xc::DOMElement* element, int key, int measure, int onset, int duration)
    {
        bool tieStart = false, tieStop = false;
        // A note in the middle of a tied chain carries both a stop and a start, so the two flags
        // are gathered separately.
        for (const xc::DOMElement* tie : children(element, "tie"))
            (attribute(tie, "type") == "start" ? tieStart : tieStop) = true;
        const std::string voice = textOf(element, "staff") + "/" + textOf(element, "voice");
        const long at = m_currentStart + onset;
        if (tieStop) {
            // The continuation lengthens the note that sounds: the one of its
            // voice, else one of another voice that ends here.
            auto open = m_ties.find({key, voice});
            // Rounding can put an end and the next onset one step apart, so a difference of 1
            // still counts as touching. With 7 divisions, a note at 1 lasting 1 ends at 69 + 69 =
            // 138, while the note at 2 starts at 137.
            if (open == m_ties.end() || std::abs(open->second.end - at) > 1)
                open = std::find_if(m_ties.begin(), m_ties.end(), [&](const auto& tie) {
                    return tie.first.first == key && std::abs(tie.second.end - at) <= 1;
                });
            if (open != m_ties.end() && std::abs(open->second.end - at) <= 1) {
                // Copied out before the erase, which invalidates the iterator. Two tied quarters
                // end up as one note of 480 + 480 = 960 at the first onset; if the chain goes on,
                // the copy is stored again with the new end. A stop that matches no open tie falls
                // through and becomes a note of its own.
                const OpenTie tie{open->second.note, at + duration};
                m_notes[tie.note].duration += duration;
                m_ties.erase(open);
                if (tieStart)
                    m_ties[{key, voice}] = tie;
                return;
            }
        }
        // A staccato note sounds a quarter of its value, as the program plays
        // it. Written on one note of a chord, it holds for the whole chord.
        const bool chordStaccato = std::any_of(m_chord.begin(), m_chord.end(), [](const ChordNote& n) { return n.staccato; });
        const bool staccato = chordStaccato || hasArticulation(element, {"staccato", "staccatissimo", "spiccato"});
        // Runs at the first staccato of a chord and shortens the notes already added, 480 to 120.
        // Those that start a tie keep their length, since a continuation still adds to it.
        if (staccato && !chordStaccato)
            for (ChordNote& earlier : m_chord)
                if (!earlier.tieStart)
                    m_notes[earlier.note].duration /= 4;
        m_notes.push_back(SoundingNote{m_part, measure, onset, key, staccato && !tieStart ? duration / 4 : duration});
        m_chord.push_back(ChordNote{m_notes.size() - 1, tieStart, staccato});
        // The end uses the written duration, because the continuation is matched by where it is
        // written.
        if (tieStart)
            m_ties[{key, voice}] = OpenTie{m_notes.size() - 1, at + duration};
    }

    // A note of the chord being read.
    struct ChordNote {
        std::size_t note;
        bool tieStart;
        bool staccato;
    };

    int m_part;
    std::vector<SoundingNote>& m_notes;
    double m_divisions = 1;
    long m_measureStart = 0;
    long m_currentStart = 0; // of the measure being read
    // Belongs to one reader, so a tie cannot continue in another part.
    std::map<std::pair<int, std::string>, OpenTie> m_ties; // by key and staff/voice
    std::vector<ChordNote> m_chord;
};

class XercesUse {
public:
    XercesUse() { xc::XMLPlatformUtils::Initialize(); }
    ~XercesUse() { xc::XMLPlatformUtils::Terminate(); }
    XercesUse(const XercesUse&) = delete;
    XercesUse& operator=(const XercesUse&) = delete;
};

} // namespace

std::string SoundingNote::describe() const
{
    return "part " + std::to_string(part) + " measure " + std::to_string(measure) + " at " + std::to_string(onset)
        + ": key " + std::to_string(key) + " x" + std::to_string(duration);
}

bool readMusicXmlSound(const std::filesystem::path& file, MusicXmlSound& sound)
{
    // Cleared first, so a file that cannot be read leaves no notes from an earlier call.
    sound = {};
    // Declared before the parser, so the parser and its document are destroyed before Terminate
    // runs.
    XercesUse xerces;
    auto parser = std::make_unique<xc::XercesDOMParser>();
    // With validation and external DTD loading off, a DOCTYPE that names an outside DTD does not
    // make the read depend on fetching it.
    parser->setValidationScheme(xc::XercesDOMParser::Val_Never);
    parser->setLoadExternalDTD(false);
    parser->setDoNamespaces(false);
    // HandlerBase throws on a fatal error, so malformed XML ends in the catch below.
    xc::HandlerBase errors;
    parser->setErrorHandler(&errors);
    try {
        parser->parse(file.string().c_str());
    } catch (...) {
        return false;
    }
    const xc::DOMDocument* document = parser->getDocument();
    const xc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
    if (!root || nameOf(root) != "score-partwise")
        return false;
    for (const xc::DOMElement* scorePart : children(child(root, "part-list"), "score-part"))
        sound.parts.push_back(MusicXmlPart{attribute(scorePart, "id"), 1});
    int index = 0;
    for (const xc::DOMElement* part : children(root, "part")) {
        // Parts count from 1 and are matched to the part list by position, not by id, whereas
        // measures count from 0.
        ++index;
        PartReader reader(index, sound.notes);
        int measure = 0;
        int staves = 1;
        for (const xc::DOMElement* element : children(part, "measure")) {
            for (const xc::DOMElement* attributes : children(element, "attributes"))
                if (const std::string value = textOf(attributes, "staves"); !value.empty())
                    staves = std::max(staves, std::atoi(value.c_str()));
            reader.measure(element, measure++);
        }
        // The measure count comes from the first part alone.
        if (index == 1)
            sound.measures = measure;
        // A part beyond the end of the part list still adds its notes, but has no entry to take
        // its staves.
        if (static_cast<std::size_t>(index) <= sound.parts.size())
            sound.parts[static_cast<std::size_t>(index - 1)].staves = staves;
    }
    std::sort(sound.notes.begin(), sound.notes.end());
    return true;
}
