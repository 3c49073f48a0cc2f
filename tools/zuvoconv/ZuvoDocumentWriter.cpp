/*
 * Turns an import score into an XML tree in memory and then writes the tree to a file. The walk
 * goes from the header and part list down through parts, measures, hands, voices and events to
 * single notes, with each level adding its elements under the parent it is handed. Some state is
 * shared on the way: the output document, the key in force and the reading direction of chords,
 * set afresh for each part, and the accidentals in force, cleared for each hand. Notes must be
 * written in reading order, because each written accidental decides whether a later one is needed.
 */
#include "ZuvoDocumentWriter.h"

#include "ZuvoTables.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace zuvoconv {

namespace {

// Suffix signs that the reader takes only from the written note of a chord;
// the other suffix signs follow the chord's last interval.
const std::set<std::string> kFirstNoteSuffixes = {
    "breath-mark", "light-breath-mark", "crescendo-stop", "diminuendo-stop", "pedal-stop", "tremolo-single",
};

// Ranks a tone by its written place and leaves the alteration out, so a note and its sharp rank
// equal. Octave 4 with step 2 gives 30. The same number is the key of the accidental memory.
int pitchOrder(const Tone& tone)
{
    return tone.octave * 7 + tone.step;
}

// Averages the places of the voice's tones, each counted once whatever its length. A voice without
// tones returns 0 with `pitched` false; callers must look at the flag, since 0 alone does not tell
// the two cases apart.
double meanPitch(const Voice& voice, bool& pitched)
{
    double sum = 0;
    int count = 0;
    for (const Event& event : voice.events)
        for (const Tone& tone : event.tones) {
            sum += pitchOrder(tone);
            ++count;
        }
    pitched = count > 0;
    return pitched ? sum / count : 0;
}

// Rests that fill a gap of a voice: the largest undotted values first.
void appendRests(std::vector<Event>& events, double from, double to)
{
    double at = from;
    // This relies on the note types running from the longest value to the shortest. If the values
    // were 64, 32 and 16 steps, a gap of 48 would skip 64, take one 32 and then one 16. The half
    // step of tolerance absorbs rounding in the positions; a remainder shorter than the smallest
    // value stays unfilled.
    for (int type = 0; type < kNoteTypeCount && to - at >= 0.5; ++type) {
        const double value = noteTypeSteps(type);
        while (to - at >= value - 0.5) {
            Event rest;
            rest.rest = true;
            rest.type = type;
            rest.start = at;
            rest.duration = value;
            events.push_back(rest);
            at += value;
        }
    }
}

// A voice with its gaps filled, as braille writes every voice of an in-accord
// through the whole measure.
std::vector<Event> filledVoice(const Voice& voice, double length)
{
    // Events must come in time order. `position` is the furthest end reached so far, so a short
    // event inside a longer one does not pull it back and cause a false gap. With events at 0–10
    // and 30–40 in a measure of 64, rests are added for 10–30 and 40–64. A voice without events
    // becomes rests throughout.
    std::vector<Event> events;
    double position = 0;
    for (const Event& event : voice.events) {
        if (event.start > position + 0.5)
            appendRests(events, position, event.start);
        events.push_back(event);
        position = std::max(position, event.start + event.duration);
    }
    if (length > position + 0.5)
        appendRests(events, position, length);
    return events;
}

} // namespace

bool ZuvoDocumentWriter::write(const ImportScore& score, const std::string& path)
{
    XmlDocument output;
    output.createDocument(zuvo::kRoot);
    // Only programs read it: half the nodes for their parser.
    output.setCompact(true);
    // The helpers build through this pointer to the local document, so they may run only between
    // here and the reset below, which keeps the pointer from outliving the tree.
    m_out = &output;
    // Must be set before the parts are written, as measure numbers and the pickup mark on melodies
    // depend on it.
    m_pickup = score.pickup;
    writeHeader(score);
    writePartList(score);
    for (std::size_t p = 0; p < score.parts.size(); ++p)
        writePart(score, p);
    m_out = nullptr;
    if (!output.writeFile(path)) {
        const std::string& error = output.lastError();
        m_log.stop("The intermediate document could not be written: " + error, "中間ファイルを書き込めませんでした：" + error);
        return false;
    }
    return true;
}

void ZuvoDocumentWriter::writeHeader(const ImportScore& score)
{
    XmlElement* root = m_out->getRootElement();
    if (!score.title.empty())
        m_out->addElement(root, "movement-title", score.title);
    XmlElement* identification = m_out->addElement(root, "identification");
    for (const auto& [type, text] : score.creators) {
        // Creators of other types are dropped, not written under a substitute type.
        if (type != "composer" && type != "lyricist" && type != "arranger")
            continue;
        XmlElement* creator = m_out->addElement(identification, "creator", text);
        m_out->setAttribute(creator, "type", type);
    }
    if (!score.rights.empty())
        m_out->addElement(identification, "rights", score.rights);
}

void ZuvoDocumentWriter::writePartList(const ImportScore& score)
{
    XmlElement* list = m_out->addElement(m_out->getRootElement(), "part-list");
    for (std::size_t p = 0; p < score.parts.size(); ++p) {
        const Part& part = score.parts[p];
        // Part ids count from 1 and must match those writePart gives its "part" elements, or the
        // list and the music no longer belong together.
        const std::string id = "P" + std::to_string(p + 1);
        XmlElement* scorePart = m_out->addElement(list, "score-part");
        m_out->setAttribute(scorePart, "id", id);
        XmlElement* name = m_out->addElement(scorePart, "part-name", part.name);
        m_out->setAttribute(name, "print-object", "yes");
        m_out->addElement(scorePart, "part-abbreviation", part.abbreviation);
        XmlElement* instrument = m_out->addElement(scorePart, "score-instrument");
        m_out->setAttribute(instrument, "id", id + "-I" + std::to_string(p + 1));
        m_out->addElement(instrument, "instrument-name", part.name);
        m_out->addElement(instrument, "instrument-abbreviation", part.abbreviation);
        XmlElement* midi = m_out->addElement(scorePart, "midi-instrument");
        // The same id as the score-instrument above, such as "P2-I2" for the second part, ties the
        // sound settings to the instrument.
        m_out->setAttribute(midi, "id", id + "-I" + std::to_string(p + 1));
        // The score counts channels from 1 and the document from 0, so 10 becomes 9. Values below
        // 1 are raised to 1 first and end up as 0, never negative.
        m_out->addElement(midi, "midi-channel", std::to_string(std::max(part.midiChannel, 1) - 1));
        // Programs shift down by one like channels, but here a value of 0 or less leaves the
        // element out.
        if (part.midiProgram > 0)
            m_out->addElement(midi, "midi-program", std::to_string(part.midiProgram - 1));
        if (!part.volume.empty())
            m_out->addElement(midi, "volume", part.volume);
        if (!part.pan.empty())
            m_out->addElement(midi, "pan", part.pan);
        XmlElement* staves = m_out->addElement(scorePart, "staves");
        m_out->addElement(staves, "num", std::to_string(part.staves));
        for (int s = 0; s < part.staves; ++s) {
            XmlElement* subPart = m_out->addElement(staves, "sub-part");
            XmlElement* subName = m_out->addElement(subPart, "sub-part-name");
            m_out->setAttribute(subName, "print-object", "yes");
            m_out->addElement(subPart, "sub-part-abbreviation");
            // The first staff reads its chords from the top and the others from the bottom. A part
            // with a single staff goes by the first clef of its first measure instead: an F clef
            // means from the bottom. writePart applies the same rule to the notes themselves, so
            // change both together, or the declared order will contradict the written one.
            bool fromTop = s == 0;
            if (part.staves == 1 && !part.measures.empty() && !part.measures.front().staves.empty()
                && !part.measures.front().staves.front().clefs.empty())
                fromTop = part.measures.front().staves.front().clefs.front().sign != "F";
            m_out->addElement(subPart, "chord-order", fromTop ? "top" : "bottom");
        }
    }
}

void ZuvoDocumentWriter::writePart(const ImportScore& score, std::size_t partIndex)
{
    const Part& part = score.parts[partIndex];
    XmlElement* element = m_out->addElement(m_out->getRootElement(), "part");
    m_out->setAttribute(element, "id", "P" + std::to_string(partIndex + 1));
    // Both directions are set anew because the previous part may have changed the first one. The
    // rule must stay equal to the chord order declared in writePartList.
    m_chordFromTop[0] = true;
    m_chordFromTop[1] = false;
    if (part.staves == 1 && !part.measures.empty() && !part.measures.front().staves.empty()
        && !part.measures.front().staves.front().clefs.empty())
        m_chordFromTop[0] = part.measures.front().staves.front().clefs.front().sign != "F";
    // The key carries over from measure to measure within a part, but must not leak from one part
    // into the next.
    m_fifths = 0;
    for (std::size_t m = 0; m < part.measures.size(); ++m)
        writeMeasure(element, score, partIndex, m);
}

void ZuvoDocumentWriter::writeMeasure(
    XmlElement* partElement, const ImportScore& score, std::size_t partIndex, std::size_t measureIndex)
{
    const Part& part = score.parts[partIndex];
    const Measure& measure = part.measures[measureIndex];
    // A measure without a key of its own keeps the last one; brailleAccidental measures its tones
    // against it.
    if (measure.fifths)
        m_fifths = *measure.fifths;
    // With a pickup the first measure is number 0, so the first full measure is still number 1.
    const int number = static_cast<int>(measureIndex) + (m_pickup ? 0 : 1);
    // The measure's duration is the furthest end of its events over all staves, not the nominal
    // length that the melodies carry. A measure without events gets 0.
    double end = 0;
    for (const StaffMeasure& staff : measure.staves)
        for (const Voice& voice : staff.voices)
            for (const Event& event : voice.events)
                end = std::max(end, event.start + event.duration);

    XmlElement* element = m_out->addElement(partElement, "measure");
    m_out->setAttribute(element, "number", std::to_string(number));
    m_out->setAttribute(element, zuvo::kBCode, measureNumberCode(number));
    m_out->setAttribute(element, zuvo::kDivisionsAttribute, std::to_string(kDivisions));
    m_out->setAttribute(element, zuvo::kDuration, stepsText(end));
    // Tempo, rehearsal marks and the opening signatures hold for the whole score, so they are
    // written only once, with the first part.
    if (partIndex == 0)
        writeAttributeAll(element, measure, measureIndex);
    const std::vector<Measure>& firstMeasures = score.parts.front().measures;
    const int headingFifths = firstMeasures.empty() ? 0 : firstMeasures.front().fifths.value_or(0);
    writeAttributes(element, measure, measureIndex, headingFifths);
    int voicesAbove = 0;
    for (std::size_t s = 0; s < measure.staves.size(); ++s) {
        writeHand(element, score, partIndex, measureIndex, s, voicesAbove);
        // A staff without voices still counts as one, since writeHand gives it a melody of rests
        // that takes a voice number.
        voicesAbove += std::max<int>(1, static_cast<int>(measure.staves[s].voices.size()));
    }
}

void ZuvoDocumentWriter::writeAttributeAll(XmlElement* measureElement, const Measure& measure, std::size_t measureIndex)
{
    const bool first = measureIndex == 0;
    // Only the first measure puts signatures here; later changes go through writeAttributes. A key
    // without sharps or flats, or a time that is not printed, is not reason enough for the
    // element.
    const bool signature = first && ((measure.fifths && *measure.fifths != 0) || (measure.time && measure.time->printed));
    if (!signature && measure.metronomes.empty() && measure.rehearsals.empty())
        return;
    XmlElement* all = m_out->addElement(measureElement, "attribute-all");
    for (const std::string& mark : measure.rehearsals)
        m_out->addElement(all, "rehearsal", mark);
    if (!measure.metronomes.empty()) {
        // Only the first metronome mark of the measure is written; further ones are left out.
        const Metronome& metronome = measure.metronomes.front();
        XmlElement* element = m_out->addElement(all, "metronome");
        m_out->addElement(element, "beat-unit", kNoteTypeNames[metronome.beatUnit]);
        for (int d = 0; d < metronome.dots; ++d)
            m_out->addElement(element, "beat-unit-dot");
        m_out->addElement(element, "per-minute", metronome.perMinute);
    }
    if (first && measure.fifths && *measure.fifths != 0)
        writeKey(all, *measure.fifths, 0, false);
    if (first && measure.time && measure.time->printed)
        writeTime(all, *measure.time, false);
}

void ZuvoDocumentWriter::writeAttributes(
    XmlElement* measureElement, const Measure& measure, std::size_t measureIndex, int headingFifths)
{
    // The first measure's signatures head the score (attribute-all); its
    // "attributes" stays empty, as the program writes it, unless the part
    // starts in a key of its own: a braille reader takes the heading's key
    // for every part, and the part's accidentals are written against its own.
    if (measureIndex == 0) {
        XmlElement* attributes = m_out->addElement(measureElement, "attributes");
        // A missing key counts as 0. Under a heading of two sharps, a part without a signature
        // therefore gets a key of two naturals here, which cancels the heading for that part.
        const int fifths = measure.fifths.value_or(0);
        if (fifths != headingFifths)
            writeKey(attributes, fifths, headingFifths, true);
        return;
    }
    // Both the new and the previous key must be known and must differ, so a key merely repeated in
    // a later measure writes nothing.
    const bool keyChange = measure.fifths && measure.previousFifths && *measure.fifths != *measure.previousFifths;
    const bool timeChange = measure.time && measure.time->printed;
    if (!keyChange && !timeChange)
        return;
    XmlElement* attributes = m_out->addElement(measureElement, "attributes");
    if (keyChange)
        writeKey(attributes, *measure.fifths, *measure.previousFifths, true);
    if (timeChange)
        writeTime(attributes, *measure.time, true);
}

void ZuvoDocumentWriter::writeKey(XmlElement* parent, int fifths, int previousFifths, bool numbered)
{
    XmlElement* key = m_out->addElement(parent, "key");
    if (numbered)
        m_out->setAttribute(key, "number", "1");
    // Only the new key is written, by the count of its signs: 3 gives three sharps, -2 two flats.
    // A change to 0 writes as many naturals as the old key had signs, so going from -3 to 0 gives
    // 3; the lower bound of 1 covers an old key that was 0 as well.
    if (fifths > 0)
        m_out->addElement(key, "sharp", std::to_string(fifths));
    else if (fifths < 0)
        m_out->addElement(key, "flat", std::to_string(-fifths));
    else
        m_out->addElement(key, "natural", std::to_string(std::max(std::abs(previousFifths), 1)));
}

void ZuvoDocumentWriter::writeTime(XmlElement* parent, const TimeSignature& time, bool numbered)
{
    XmlElement* element = m_out->addElement(parent, "time");
    if (numbered)
        m_out->setAttribute(element, "number", "1");
    if (!time.symbol.empty())
        m_out->setAttribute(element, "symbol", time.symbol);
    // The numbers go into an attribute and the elements themselves stay without text.
    m_out->setAttribute(m_out->addElement(element, "beats"), zuvo::kNumberAttribute, std::to_string(time.beats));
    m_out->setAttribute(m_out->addElement(element, "beat-type"), zuvo::kNumberAttribute, std::to_string(time.beatType));
}

void ZuvoDocumentWriter::writeClef(XmlElement* parent, const Clef& clef)
{
    XmlElement* element = m_out->addElement(parent, "clef");
    m_out->setAttribute(element, zuvo::kDStart, stepsText(clef.at));
    m_out->addElement(element, "sign", clef.sign);
    m_out->addElement(element, "line", clef.line);
    if (clef.octaveChange != 0)
        m_out->addElement(element, "clef-octave-change", std::to_string(clef.octaveChange));
}

int ZuvoDocumentWriter::voiceNumber(std::size_t staff, int ordinal, int voicesAbove) const
{
    // The left hand counts on from the right hand's voices, five tens higher.
    if (staff == 0)
        return 10 * (ordinal + 1);
    // Ordinals count from 0. With two voices in the right hand, numbered 10 and 20, the first
    // voice of the left hand gets 10 × (2 + 0 + 1 + 5) = 80; with one voice above it would get 70.
    return 10 * (voicesAbove + ordinal + 1 + 5);
}

std::string ZuvoDocumentWriter::brailleAccidental(const Tone& tone, bool tiedOver)
{
    const int place = pitchOrder(tone);
    const auto memory = m_alterations.find(place);
    // A sign already written at this exact octave and step wins over the key. Say the key raises a
    // step: a raised tone there needs no sign, a natural one gets a sign and is remembered as 0,
    // and the next raised tone then differs from 0 and gets a sign again. The same step in another
    // octave still follows the key.
    const int expected = memory != m_alterations.end() ? memory->second : keyAlter(tone.step, m_fifths);
    int printedAlter = 0;
    // An accidental printed in the score is kept even where it is not needed, but only if it
    // agrees with the tone's actual alteration.
    const bool printed = alterOfAccidental(tone.accidental, printedAlter) && printedAlter == tone.alter;
    // A note tied over keeps the pitch it was tied from without a sign.
    if (!printed && (tiedOver || tone.alter == expected))
        return {};
    const char* name = accidentalForAlter(tone.alter);
    // An alteration without a sign name is neither written nor remembered, so the memory holds
    // just what the reader has seen.
    if (!name)
        return {};
    m_alterations[place] = tone.alter;
    return name;
}

void ZuvoDocumentWriter::writeHand(XmlElement* measureElement, const ImportScore& score, std::size_t partIndex,
    std::size_t measureIndex, std::size_t staff, int voicesAbove)
{
    const Measure& measure = score.parts[partIndex].measures[measureIndex];
    const StaffMeasure& staffMeasure = measure.staves[staff];
    XmlElement* hand = m_out->addElement(measureElement, "hand");
    m_out->setAttribute(hand, zuvo::kStaff, staff == 0 ? "1" : "2");
    // Accidentals last for one measure of one hand. The memory is not cleared between the hand's
    // voices, so a sign in one voice also counts for the voices written after it.
    m_alterations.clear();

    // Clefs at the start of the measure belong to the hand; later ones are placed among the notes
    // of the first melody below. The two tests around half a step are complements, so a clef is
    // written exactly once.
    for (const Clef& clef : staffMeasure.clefs)
        if (clef.at < 0.5)
            writeClef(hand, clef);
    if (measure.ending > 0) {
        XmlElement* ending = m_out->addElement(hand, "ending", std::to_string(measure.ending));
        m_out->setAttribute(ending, zuvo::kDStart, "0");
    }
    if (measure.repeatForward) {
        XmlElement* barline = m_out->addElement(hand, "barline");
        m_out->setAttribute(barline, zuvo::kDStart, "0");
        m_out->addElement(barline, "heavy-light");
        XmlElement* jump = m_out->addElement(hand, "jumpmark");
        m_out->setAttribute(jump, zuvo::kDStart, "0");
        m_out->addElement(jump, "repeat-forward");
    }
    for (const Jump& jump : measure.jumps)
        if (jump.at < 0.5) {
            XmlElement* element = m_out->addElement(hand, "jumpmark");
            m_out->setAttribute(element, zuvo::kDStart, "0");
            m_out->addElement(element, jump.name);
        }

    // Voices in braille order: from the top in a staff whose chords read
    // downwards, from the bottom otherwise; voices of rests only come last.
    const bool fromTop = m_chordFromTop[std::min<std::size_t>(staff, 1)];
    // The mean is negated when reading from the top, so that one ascending sort serves both
    // directions: means of 25 and 30 become -25 and -30, and the higher voice comes first. The
    // stable sort keeps voices of equal mean in score order.
    std::vector<std::pair<double, const Voice*>> pitched;
    std::vector<const Voice*> unpitched;
    for (const Voice& voice : staffMeasure.voices) {
        bool hasPitch = false;
        const double mean = meanPitch(voice, hasPitch);
        if (hasPitch)
            pitched.emplace_back(fromTop ? -mean : mean, &voice);
        else
            unpitched.push_back(&voice);
    }
    std::stable_sort(pitched.begin(), pitched.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Voice*> order;
    for (const auto& [mean, voice] : pitched)
        order.push_back(voice);
    order.insert(order.end(), unpitched.begin(), unpitched.end());
    // Stands in for a staff without voices, which then gets a melody of rests. It is declared
    // outside the branch because `order` keeps its address until the loop below is done.
    Voice empty;
    if (order.empty())
        order.push_back(&empty);

    const double length = measure.length;
    for (std::size_t k = 0; k < order.size(); ++k) {
        XmlElement* melody = m_out->addElement(hand, "melody");
        // The first melody carries no code; each further one is marked as sounding together with
        // those before it.
        if (k > 0)
            m_out->setAttribute(melody, zuvo::kBCode, kFullMeasureInAccordCode);
        m_out->setAttribute(melody, zuvo::kDuration, stepsText(length));
        const int voice = voiceNumber(staff, static_cast<int>(k), voicesAbove);
        m_out->setAttribute(melody, zuvo::kVoice, std::to_string(voice));
        if (measureIndex == 0 && m_pickup)
            m_out->setAttribute(melody, "pickup", "true");
        std::vector<const Clef*> clefs;
        // Clef changes inside the measure go into the first melody only, or they would be repeated
        // for each voice.
        if (k == 0)
            for (const Clef& clef : staffMeasure.clefs)
                if (clef.at >= 0.5)
                    clefs.push_back(&clef);
        std::size_t nextClef = 0;
        for (const Event& event : filledVoice(*order[k], length)) {
            // A clef is written before the first event that starts at or after its place, with
            // half a step of tolerance. This needs the staff's clefs in time order, since a late
            // one would hold back those behind it. A clef at 32 stands before an event at 32, but
            // after one that starts at 16.
            while (nextClef < clefs.size() && clefs[nextClef]->at <= event.start + 0.5)
                writeClef(melody, *clefs[nextClef++]);
            writeEvent(melody, event, staff, voice);
        }
        // Clefs beyond the start of the last event are still waiting here, such as one at the end
        // of the measure that prepares the next.
        while (nextClef < clefs.size())
            writeClef(melody, *clefs[nextClef++]);
    }

    for (const Jump& jump : measure.jumps)
        if (jump.at >= 0.5) {
            XmlElement* element = m_out->addElement(hand, "jumpmark");
            m_out->setAttribute(element, zuvo::kDStart, stepsText(jump.at));
            m_out->addElement(element, jump.name);
        }
    if (measure.repeatBackward) {
        XmlElement* jump = m_out->addElement(hand, "jumpmark");
        m_out->setAttribute(jump, zuvo::kDStart, stepsText(length));
        m_out->addElement(jump, "repeat-backward");
    }
    // The bar style and the fermata share one barline element, so a fermata over a plain bar line
    // still gets one.
    if (!measure.rightBarStyle.empty() || measure.barFermata) {
        XmlElement* barline = m_out->addElement(hand, "barline");
        m_out->setAttribute(barline, zuvo::kDStart, stepsText(length));
        if (!measure.rightBarStyle.empty())
            m_out->addElement(barline, measure.rightBarStyle);
        if (measure.barFermata)
            m_out->addElement(barline, "barline-fermata");
    }
    // The chord names are collected from all parts at once, so they are written into one hand
    // only.
    if (partIndex == 0 && staff == 0)
        writeHarmonies(hand, score, measureIndex, length);
}

void ZuvoDocumentWriter::writeEvent(XmlElement* parent, const Event& event, std::size_t staff, int voice)
{
    // A rest or a single note goes straight under the parent. It is both first and last tone, so
    // it takes the event's signs for both places, and its tie is written as its own rather than as
    // a chord tie.
    if (event.tones.size() <= 1) {
        writeNote(parent, event, event.tones.empty() ? nullptr : &event.tones.front(), true, true, false, staff, voice);
        return;
    }
    // The written note first, then the intervals away from it.
    std::vector<const Tone*> tones;
    for (const Tone& tone : event.tones)
        tones.push_back(&tone);
    const bool fromTop = m_chordFromTop[std::min<std::size_t>(staff, 1)];
    std::stable_sort(tones.begin(), tones.end(), [fromTop](const Tone* a, const Tone* b) {
        return fromTop ? pitchOrder(*a) > pitchOrder(*b) : pitchOrder(*a) < pitchOrder(*b);
    });
    // When all tones are held over, a single chord tie on the last note replaces the separate
    // ties; if even one tone is not tied, each tied tone keeps its own.
    const bool chordTie = std::all_of(tones.begin(), tones.end(), [](const Tone* tone) { return tone->tieStart; });
    XmlElement* chord = m_out->addElement(parent, "chord");
    m_out->setAttribute(chord, zuvo::kChordNumber, std::to_string(tones.size()));
    m_out->setAttribute(chord, zuvo::kDStart, stepsText(event.start));
    m_out->setAttribute(chord, zuvo::kDEnd, stepsText(event.start + event.duration));
    for (std::size_t i = 0; i < tones.size(); ++i)
        writeNote(chord, event, tones[i], i == 0, i + 1 == tones.size(), chordTie, staff, voice);
}

void ZuvoDocumentWriter::writeNote(XmlElement* parent, const Event& event, const Tone* tone, bool firstTone,
    bool lastTone, bool chordTie, std::size_t staff, int voice)
{
    XmlElement* note = m_out->addElement(parent, "note");
    m_out->setAttribute(note, zuvo::kDStart, stepsText(event.start));
    m_out->setAttribute(note, zuvo::kDEnd, stepsText(event.start + event.duration));
    XmlElement* type = m_out->addElement(note, "note-type");
    if (tone) {
        XmlElement* pitch = m_out->addElement(type, "pitch");
        m_out->addElement(pitch, "step", stepName(tone->step));
        m_out->addElement(pitch, "octave", std::to_string(tone->octave));
        if (tone->alter != 0)
            m_out->addElement(pitch, "alter", std::to_string(tone->alter));
    } else {
        m_out->addElement(type, "rest");
    }
    // The clamp keeps a type outside the table from reading past its ends.
    m_out->addElement(type, "type", kNoteTypeNames[std::clamp(event.type, 0, kNoteTypeCount - 1)]);
    // An event that takes no time has no duration element at all, rather than one of 0.
    if (event.duration > 0)
        m_out->addElement(type, "duration", stepsText(event.duration));
    for (int d = 0; d < event.dots; ++d)
        m_out->addElement(type, "dot");
    m_out->addElement(type, "staff", staff == 0 ? "1" : "2");
    m_out->addElement(type, "voice", std::to_string(voice));
    if (firstTone && !event.beam.empty())
        m_out->addElement(type, "beam", event.beam);
    // Lyrics, like the beam, belong to the event as a whole, so only the first note of a chord
    // carries them.
    if (firstTone)
        for (const Lyric& lyric : event.lyrics) {
            XmlElement* element = m_out->addElement(type, "lyric");
            m_out->setAttribute(element, "number", std::to_string(lyric.number));
            m_out->addElement(element, "text", lyric.text);
            m_out->addElement(element, "syllabic", lyric.syllabic);
        }

    // The order of the signs in these lists is the order in the document: the event's own signs,
    // then the tuplet, the grace sign and last the accidental, next to the note.
    std::vector<Sign> prefix;
    std::vector<Sign> suffix;
    if (firstTone) {
        prefix = event.prefix;
        if (event.tupletActual > 0 && !event.tupletMark.empty())
            prefix.push_back(Sign { "time-modification", std::to_string(event.tupletActual),
                { { zuvo::kNumberAttribute, "1" }, { zuvo::kTypeS, event.tupletMark } } });
        if (event.grace)
            prefix.push_back(Sign { event.graceSlash ? "grace-slash" : "grace", {}, {} });
    }
    if (tone) {
        // Each tone of a chord passes through here, not just the first, because the call also
        // updates the accidental memory for the notes that follow.
        const std::string accidental = brailleAccidental(*tone, tone->tieStop);
        if (!accidental.empty())
            prefix.push_back(Sign { "accidental", accidental, {} });
        suffix = tone->suffix;
        if (tone->tieStart && !chordTie)
            suffix.push_back(Sign { "tie", {}, {} });
    }
    // In a chord, a sign named in kFirstNoteSuffixes goes to the written note and the others to
    // the last interval, so each is written once.
    for (const Sign& sign : event.suffix)
        if (kFirstNoteSuffixes.count(sign.name) ? firstTone : lastTone)
            suffix.push_back(sign);
    if (lastTone && !event.slurMark.empty()) {
        Sign slur { "slur", {}, { { zuvo::kTypeS, "melody" } } };
        // A slur marked "single" has no second type attribute; for other marks the mark itself
        // becomes its value.
        if (event.slurMark != "single")
            slur.attributes.emplace_back(zuvo::kTypeR, event.slurMark);
        suffix.push_back(slur);
    }
    if (lastTone && chordTie)
        suffix.push_back(Sign { "tie", {}, { { zuvo::kTypeS, "chord" } } });

    const auto writeSigns = [&](const char* container, const std::vector<Sign>& signs) {
        // A container without signs is left out, not written empty.
        if (signs.empty())
            return;
        XmlElement* element = m_out->addElement(note, container);
        for (const Sign& sign : signs) {
            XmlElement* child = sign.text.empty() ? m_out->addElement(element, sign.name)
                                                  : m_out->addElement(element, sign.name, sign.text);
            for (const auto& [name, value] : sign.attributes)
                m_out->setAttribute(child, name, value);
        }
    };
    writeSigns("prefix", prefix);
    writeSigns("suffix", suffix);
}

void ZuvoDocumentWriter::writeHarmonies(XmlElement* hand, const ImportScore& score, std::size_t measureIndex, double length)
{
    // Chord names less than half a step apart count as the same one and the earlier part in the
    // score wins: with one part at 0 and another at 0.3, only the first is kept. Parts may have
    // fewer measures than the first, hence the check on the index.
    std::vector<const Harmony*> harmonies;
    for (const Part& part : score.parts)
        if (measureIndex < part.measures.size())
            for (const Harmony& harmony : part.measures[measureIndex].harmonies)
                if (std::none_of(harmonies.begin(), harmonies.end(),
                        [&](const Harmony* h) { return std::fabs(h->start - harmony.start) < 0.5; }))
                    harmonies.push_back(&harmony);
    if (harmonies.empty())
        return;
    std::stable_sort(harmonies.begin(), harmonies.end(), [](const Harmony* a, const Harmony* b) { return a->start < b->start; });
    XmlElement* group = m_out->addElement(hand, "harmony-group");
    for (std::size_t i = 0; i < harmonies.size(); ++i) {
        const Harmony& harmony = *harmonies[i];
        // Each chord name lasts until the next begins and the last until the end of the measure,
        // which is why the list is sorted first. Starts at 0 and 32 in a measure of 64 give 0–32
        // and 32–64. A last one placed beyond the measure's length ends at its own start, so that
        // no end precedes its start.
        const double end = i + 1 < harmonies.size() ? harmonies[i + 1]->start : std::max(length, harmony.start);
        XmlElement* element = m_out->addElement(group, "harmony");
        m_out->setAttribute(element, zuvo::kDStart, stepsText(harmony.start));
        m_out->setAttribute(element, zuvo::kDEnd, stepsText(end));
        XmlElement* root = m_out->addElement(element, "root");
        m_out->addElement(root, "root-step", harmony.rootStep);
        if (harmony.rootAlter != 0)
            m_out->addElement(root, "root-alter", std::to_string(harmony.rootAlter));
        m_out->addElement(element, "staff", "1");
        XmlElement* kind = m_out->addElement(element, "kind", harmony.kind);
        m_out->setAttribute(kind, "halign", "left");
        m_out->setAttribute(kind, "text", harmony.kindText);
        if (!harmony.bassStep.empty()) {
            XmlElement* bass = m_out->addElement(element, "bass");
            m_out->addElement(bass, "bass-step", harmony.bassStep);
            if (harmony.bassAlter != 0)
                m_out->addElement(bass, "bass-alter", std::to_string(harmony.bassAlter));
        }
        for (const Harmony::Degree& degree : harmony.degrees) {
            XmlElement* element2 = m_out->addElement(element, "degree");
            m_out->addElement(element2, "degree-value", degree.value);
            m_out->addElement(element2, "degree-alter", degree.alter);
            m_out->addElement(element2, "degree-type", degree.type);
        }
    }
}

} // namespace zuvoconv
