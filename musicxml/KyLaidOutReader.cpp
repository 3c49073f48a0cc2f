/*
 * Turns a laid-out braille document into score signs in two passes. The prescan visits the
 * measures of every block to settle the measure count, the pickup and the lyric lines. The reading
 * pass then creates the measures and descends from block to part to hand to measure, so it needs
 * the prescan's results first. The element readers work on one shared current part-measure, and
 * each level has to point it at the right place before it reads signs or appends a label. Line and
 * page changes can turn up at several levels and go through one common routine.
 */
#include "musicxml/KyLaidOutReader.h"

#include "musicxml/KyConverter.h"
#include "musicxml/KyZuvoReader.h"

#include "model/dictionary/SymbolCode.h"
#include "model/score/PartKind.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"

#include <algorithm>

namespace {

// A child element's name among the layout marks the readers pass on.
bool isLayoutMarkName(const std::string& name)
{
    // A print header counts as a mark although nothing is read from it, so that loops calling
    // readLayoutMark skip it like the others.
    return name == zuvo::kLineEnd || name == zuvo::kPageEnd || name == "blank" || name == "print-header";
}

} // namespace

// The document, score and current part are references to the reader's own members. A part chosen
// here is therefore at once the reader's current part, and the other way round. The reader has to
// outlive this object.
KyLaidOutReader::KyLaidOutReader(KyZuvoReader& reader, KyConverter& converter)
    : m_reader(reader)
    , m_converter(converter)
    , m_document(reader.m_document)
    , m_score(reader.m_score)
    , m_current_part(reader.m_current_part)
{
}

// The result tells the caller whether the element has been dealt with. Loops use it to move on to
// the next child, so a mark is never tested against the other element names.
bool KyLaidOutReader::readLayoutMark(XmlElement* element)
{
    const std::string name = m_document.getNodeName(element);
    if (!isLayoutMarkName(name))
        return false;
    if (name == zuvo::kLineEnd)
        m_reader.readLineChange(element);
    else if (name == zuvo::kPageEnd)
        m_reader.readPageChange(element);
    else if (name == "blank")
        m_reader.readBlank(element);
    // A print header adds nothing.
    return true;
}

void KyLaidOutReader::appendLabel(XmlElement* element, int noteEntry, int lineChange, int alternativePeriod,
    int startPosition, int japaneseRules, int dropAlternativePeriod)
{
    appendCodeLabel(m_document.getAttribute(element, zuvo::kBCode), noteEntry, lineChange, alternativePeriod,
        startPosition, japaneseRules, dropAlternativePeriod);
}

// Turns the cells into dictionary entries first and then creates one sign for each in the current
// part. Empty cells or a missing current part make this a no-op, which callers rely on when their
// measure index leads to no part.
void KyLaidOutReader::appendCodeLabel(const std::string& code, int noteEntry, int lineChange, int alternativePeriod,
    int startPosition, int japaneseRules, int dropAlternativePeriod)
{
    if (code.empty() || !m_current_part)
        return;
    std::vector<const DiWord*> list;
    m_reader.appendEntriesFromText(code, std::string(), list, noteEntry, lineChange, alternativePeriod, startPosition,
        japaneseRules, dropAlternativePeriod);
    // Null entries in the list are passed over, so they leave no sign behind.
    for (const DiWord* entry : list)
        if (entry)
            m_current_part->createSymbol(entry);
}

// Runs before readLaidOutScore, which sizes the score by m_max_measures and takes m_pickup from
// here. Without a score nothing is touched.
void KyLaidOutReader::prescanLaidOutScore()
{
    if (!m_score)
        return;
    XmlNodeList blocks;
    m_document.findElements(zuvo::kBlock, blocks);
    XmlNodeList groups;
    m_reader.m_has_harmony_groups = m_document.findElements("harmony-group", groups) && !groups.empty() ? 1 : 0;
    m_reader.m_max_measures = 0;
    // Start value for the search of the lowest measure number. A document without measures keeps
    // it, so the pickup comes out as 0.
    int smallest = 999;
    for (XmlNode* block : blocks) {
        XmlNodeList parts;
        m_document.getChildElementsByName(block, "part", parts);
        for (std::size_t p = 0; p < parts.size(); ++p) {
            XmlNodeList hands;
            m_document.getChildElementsByName(parts[p], "hand", hands);
            for (std::size_t h = 0; h < hands.size(); ++h) {
                XmlNodeList measures;
                m_document.getChildElementsByName(hands[h], "measure", measures);
                for (XmlNode* measure : measures) {
                    // Zero is allowed here, unlike in readLaidOutHand, because a measure numbered
                    // 0 is what marks a pickup.
                    const int n = std::clamp(m_document.getAttributeInt(measure, "number"), 0, zuvo::kMaxMeasures);
                    smallest = std::min(smallest, n);
                    // Cleared for each measure, so that readHand does not start with the
                    // part-measure left by the one before.
                    m_current_part = nullptr;
                    // Parts and hands are counted from 1 for scorePartIndex: the second hand of
                    // the first part has p = 0 and h = 1 and is asked for as (1, 2).
                    m_reader.readHand(n, m_reader.scorePartIndex(static_cast<int>(p) + 1, static_cast<int>(h) + 1),
                        static_cast<XmlElement*>(measure));
                    m_reader.m_max_measures = std::max(m_reader.m_max_measures, n);
                }
            }
        }
    }
    m_reader.m_used_lyric_lines.clear();
    for (XmlNode* block : blocks) {
        // Counts the hands of the parts already passed and starts again at 0 in each block. With
        // parts of two hands and one hand, the first part's lyrics are registered under staff 0
        // and the second part's under staff 2.
        int staff = 0;
        XmlNodeList parts;
        m_document.getChildElementsByName(block, "part", parts);
        for (XmlNode* part : parts) {
            XmlNodeList lyrics;
            m_document.getChildElementsByName(part, "section-lyric", lyrics);
            for (XmlNode* lyric : lyrics)
                m_reader.addLyricLine(staff, m_document.getAttributeInt(lyric, "number"));
            XmlNodeList hands;
            m_document.getChildElementsByName(part, "hand", hands);
            staff += static_cast<int>(hands.size());
        }
    }
    // One measure numbered 0 in any block is enough to make the score start with a pickup.
    m_reader.m_pickup = smallest == 0 ? 1 : 0;
}

// Creates the measures before any child is read, because the block readers look up part-measures
// by index. The children of the root are then taken in document order, which matters for
// attributes placed between blocks.
void KyLaidOutReader::readLaidOutScore()
{
    if (!m_score)
        return;
    m_score->appendNewMeasure(false);
    // Keeps the count at 1 or more, to match the measure just appended.
    if (m_reader.m_max_measures <= 0)
        m_reader.m_max_measures = 1;
    // Starts at 1 because the first measure exists already: a maximum of 5 appends four more. The
    // total stops at kMaxMeasures.
    for (int i = 1; i < std::min(m_reader.m_max_measures, zuvo::kMaxMeasures); ++i)
        m_score->appendMeasureLikeLast();

    XmlNodeList children;
    m_document.getChildElements(m_document.getRootElement(), children);
    for (XmlNode* child : children) {
        const std::string name = m_document.getNodeName(child);
        XmlElement* element = static_cast<XmlElement*>(child);
        if (name == "movement-title") {
            m_converter.processMovementTitle();
        } else if (name == "identification") {
            m_converter.processIdentification();
        } else if (name == "part-list") {
            m_converter.processPartList();
        } else if (name == "attribute-all") {
            // Attributes between blocks belong to the measure after the last one filled. If the
            // last block reached measure 4, the stored index is 3 and index 4 is used. Before the
            // first block the stored index is -1, so the attributes go to index 0 and the current
            // part is left alone.
            if (m_last_layout_measure >= 0)
                m_reader.setCurrentPart(m_last_layout_measure + 1, 0);
            m_reader.readAttributeAll(m_last_layout_measure + 1, element);
        } else if (name == zuvo::kBlock) {
            readBlock(element);
        } else if (isLayoutMarkName(name) && name != "print-header") {
            readLayoutMark(element);
        }
    }
    m_score->setPickupFlag(m_reader.m_pickup);
}

void KyLaidOutReader::readBlock(XmlElement* element)
{
    m_reader.setCurrentPart(0, 0);
    // With the score's pickup flag set the number moves up by one, so block number 0 becomes 1 and
    // has index 0. Without the flag it is number 1 that has index 0.
    const int number = std::clamp(m_document.getAttributeInt(element, zuvo::kBlockNumber), 0, zuvo::kMaxMeasures - 1)
        + (m_score->getPickupFlag() ? 1 : 0);
    m_block_measure_index = number - 1;
    m_reader.setCurrentPart(m_block_measure_index, 0);
    // The block's own label goes to part 0 at the block's first measure. The rules for Japanese
    // are switched on only when the score's language is 1.
    appendLabel(element, 1, 0, 0, 0, m_score->getLanguage() == 1 ? 1 : 0, 0);

    // Both numbers are passed by reference through the parts and hands of this block: measure
    // follows the reading position, highest keeps the largest measure number met.
    int measure = 1;
    int highest = 1;
    int k = 0;
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        XmlElement* part = static_cast<XmlElement*>(child);
        if (readLayoutMark(part) || m_document.getNodeName(part) != "part")
            continue;
        // Counted after the test above, so marks and foreign elements between the parts do not
        // shift the part numbers.
        ++k;
        m_reader.setCurrentPart(m_block_measure_index, m_reader.scorePartIndex(k, 1));
        readBlockPart(part, k, measure, number, highest);
        // Turns the number, counted from 1, into an index counted from 0 for attributes that
        // follow the block.
        m_last_layout_measure = highest - 1;
    }
}

// Reads the harmony, lyric and hand children of one part in document order. The block number
// already includes the pickup shift, so blockNumber - 1 is the index of the block's first measure.
void KyLaidOutReader::readBlockPart(XmlElement* element, int partNumber, int& measure, int blockNumber, int& highest)
{
    appendLabel(element, 1, 0, 1, 0, 0, 1);
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        XmlElement* item = static_cast<XmlElement*>(child);
        if (readLayoutMark(item))
            continue;
        const std::string name = m_document.getNodeName(item);
        if (name == "section-harmony") {
            readSectionHarmony(item);
        } else if (name == "section-lyric") {
            readSectionLyric(item);
        } else if (name == "hand") {
            // A missing or odd staff number falls to the nearer of 1 and 2, the two hands a part
            // can have here.
            const int staff = std::clamp(m_document.getAttributeInt(item, zuvo::kStaff), 1, 2);
            const int scorePart = m_reader.scorePartIndex(partNumber, staff);
            // The hand's label belongs to the block's first measure, not to the measure read last.
            // A block number below 1 gives no part, and the label is then dropped.
            m_current_part = blockNumber >= 1 ? m_score->getPart(blockNumber - 1, scorePart) : nullptr;
            appendLabel(item, 1, 0, 1, 0, 0, 1);
            // Rebuilt for each hand: the lyric parts attached to this hand's score part, taken at
            // the block's first measure. Entries of the previous hand would otherwise remain in
            // the list.
            m_reader.m_measure_lyric_parts.clear();
            for (int l = 0; l < m_score->getPartCount(); ++l) {
                const ScPartType* type = m_score->getPartType(l);
                if (type && type->m_kind == kLyricPart && type->m_attached_part == scorePart)
                    if (ScPart* lyric = m_score->getPart(blockNumber - 1, l))
                        m_reader.m_measure_lyric_parts.push_back(lyric);
            }
            readLaidOutHand(item, scorePart, measure, highest);
        }
    }
}

void KyLaidOutReader::readLaidOutHand(XmlElement* hand, int scorePart, int& measure, int& highest)
{
    m_reader.m_hand_part = scorePart;
    XmlNodeList children;
    m_document.getChildElements(hand, children);
    for (XmlNode* child : children) {
        XmlElement* item = static_cast<XmlElement*>(child);
        if (readLayoutMark(item))
            continue;
        const std::string name = m_document.getNodeName(item);
        if (name == "attributes") {
            m_reader.setCurrentPart(measure - 1, scorePart);
            m_reader.readAttributes(measure - 1, scorePart, item);
        } else if (name == "clef") {
            m_reader.readClef(item);
        } else if (name == "measure") {
            // The lower limit of 1 keeps measure - 1 a valid first index when the number is 0 or
            // below.
            measure = std::clamp(m_document.getAttributeInt(item, "number"), 1, zuvo::kMaxMeasures);
            highest = std::max(highest, measure);
            m_reader.setCurrentPart(measure - 1, scorePart);
            XmlNodeList parts;
            m_document.getChildElements(item, parts);
            for (XmlNode* node : parts) {
                XmlElement* element = static_cast<XmlElement*>(node);
                if (readLayoutMark(element))
                    continue;
                const std::string kind = m_document.getNodeName(element);
                if (kind == "attributes") {
                    m_reader.readAttributes(measure - 1, scorePart, element);
                } else if (kind == "melody") {
                    m_reader.readInAccordPart(element);
                } else if (kind == "barline") {
                    m_reader.readBarline(element);
                    // A bar line moves the number on, so attributes that follow it are read for
                    // the next measure. In measure 3 the number becomes 4 and such attributes go
                    // to index 3. The next measure element sets the number afresh.
                    ++measure;
                } else if (kind == "clef") {
                    // A measure's own signs: what an ordinary hand reads, read here too.
                    m_reader.readClef(element);
                } else if (kind == "jumpmark") {
                    m_reader.readJumpMark(element);
                } else if (kind == "ending") {
                    m_reader.readEnding(element);
                } else if (kind == "harmony-group") {
                    m_reader.readHarmonyGroup(element);
                }
            }
            // Comes after the children, since it has to see whether one of them has already left a
            // bar line.
            closeLaidOutMeasure();
        }
    }
}

// A plain bar line is no element of the document: a measure that holds
// music and no bar line is given one, as an ordinary hand is.
void KyLaidOutReader::closeLaidOutMeasure()
{
    if (!m_current_part || m_current_part->hasBarLine())
        return;
    for (const Symbol* symbol : m_current_part->getSymbolArray()) {
        const int kind = symbol->kind();
        // Blanks, jump marks and line or block changes do not count as music. A measure holding
        // nothing else gets no bar line.
        if (kind != eDSpace && kind != eDJumpMark && kind != eDChangeLine && kind != eDChangeBlock) {
            m_reader.appendSign(eDBarLine, 0, 0);
            // One bar line is enough, and leaving here also avoids walking on through signs that
            // have just been added to.
            return;
        }
    }
}

// Reads the chord names of a block into the chord part. A chord part index outside the score's
// parts means there is nowhere to put them, and the element is skipped.
void KyLaidOutReader::readSectionHarmony(XmlElement* element)
{
    if (m_reader.m_chord_part < 0 || m_reader.m_chord_part >= m_score->getPartCount())
        return;
    m_current_part = m_score->getPart(m_block_measure_index, m_reader.m_chord_part);
    appendLabel(element, 1, 0, 1, 0, 0, 0);
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        XmlElement* item = static_cast<XmlElement*>(child);
        const std::string name = m_document.getNodeName(item);
        // Worked out again for each child, because the harmony measure number is set from outside
        // through setHarmonyMeasureNumber and can move on between children.
        const int c = m_reader.measureIndexFromNumber(m_harmony_measure_number);
        if (name == "harmony-group") {
            m_reader.readHarmonyGroup(item);
        } else if (name == "barline") {
            m_reader.setCurrentPart(c, m_reader.m_chord_part);
            m_reader.readBarline(item);
        } else if (name == zuvo::kLineEnd || name == zuvo::kPageEnd || name == "blank") {
            // A line change, page change or blank goes to the measure after the current one,
            // whereas a bar line goes to the current one.
            m_reader.setCurrentPart(c + 1, m_reader.m_chord_part);
            readLayoutMark(item);
        }
    }
}

// Finds the lyric part from the part being read and the lyric's number, then fills it measure by
// measure. The flag raised at the start has to be lowered at the end, since inSectionLyric reports
// it to others.
void KyLaidOutReader::readSectionLyric(XmlElement* element)
{
    m_in_section_lyric = 1;
    // The label is held back until the first measure-lyric child names the measure it belongs to.
    m_pending_lyric_code = m_document.getAttribute(element, zuvo::kBCode);
    const int owner = m_current_part ? m_current_part->getPartIndex() : 0;
    const ScPart* lyric = m_reader.findLyricPart(owner, m_document.getAttributeInt(element, "number"));
    // When no lyric part matches, the lyrics go to the owning part itself.
    m_section_lyric_part = lyric ? lyric->getPartIndex() : owner;
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        XmlElement* item = static_cast<XmlElement*>(child);
        const std::string name = m_document.getNodeName(item);
        if (name == "measure-lyric") {
            readMeasureLyric(item);
        } else if (name == zuvo::kLineEnd || name == zuvo::kPageEnd || name == "blank") {
            // The mark is read into the lyric part at the measure after the last one sung. The
            // surrounding part is put back afterwards, so that later elements do not end up among
            // the lyrics.
            ScPart* remembered = m_current_part;
            m_reader.setCurrentPart(m_section_lyric_measure + 1, m_section_lyric_part);
            readLayoutMark(item);
            m_current_part = remembered;
        }
    }
    m_in_section_lyric = 0;
}

// Switches to the lyric part for one measure and then returns to the part-measure that was current
// before. That place is kept as measure and part indices and looked up again at the end.
void KyLaidOutReader::readMeasureLyric(XmlElement* element)
{
    const ScPart* remembered = m_current_part;
    const int measure = remembered ? remembered->getMeasureIndex() : -1;
    const int part = remembered ? remembered->getPartIndex() : -1;
    const int number = std::clamp(m_document.getAttributeInt(element, "number"), 0, zuvo::kMaxMeasures);
    // With a pickup, measure number 0 has index 0 and number 1 has index 1. Without one, number 1
    // has index 0.
    m_section_lyric_measure = m_score->getPickupFlag() ? number : number - 1;
    m_reader.setCurrentPart(m_section_lyric_measure, m_section_lyric_part);
    appendCodeLabel(m_pending_lyric_code, 0, 0, 0, 0, m_score->getLanguage() == 1 ? 1 : 0, 0);
    // Cleared once used, so the section's label appears in its first measure and not again in
    // those that follow.
    m_pending_lyric_code.clear();
    XmlNodeList children;
    m_document.getChildElements(element, children);
    for (XmlNode* child : children) {
        XmlElement* item = static_cast<XmlElement*>(child);
        const std::string name = m_document.getNodeName(item);
        if (name == "lyric")
            m_reader.readLyric(item);
        else if (name == zuvo::kLineEnd || name == zuvo::kPageEnd)
            readLayoutMark(item);
        else if (name == "barline")
            m_reader.readBarline(item);
    }
    if (remembered)
        m_reader.setCurrentPart(measure, part);
    else
        m_current_part = nullptr;
}
