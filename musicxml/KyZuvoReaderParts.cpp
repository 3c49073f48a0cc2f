/*
 * Reads the part list into one type per staff, then turns it into the part layout of the score.
 * readPartList fills m_part_type_list, addLyricLine notes which staves carry lyrics, and
 * rebuildPartTypes merges both, moves the types into the score and leaves m_part_names as the
 * table for later lookups. scorePartIndex can therefore use the type list only before the rebuild
 * and relies on the names after it. Once the layout stands, setCurrentPart picks the part-measure
 * to fill, adding measures as needed, and buildPartNameHeaders writes the name lines.
 */
#include "musicxml/KyZuvoReader.h"

#include "musicxml/KyConverter.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/PartKind.h"
#include "model/score/ScAllHeader.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "musicxml/MusicXmlStrings.h"
#include "musicxml/zuvo/CommandFile.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/profile/Profile.h"
#include "translate/edit/EditScore.h"

#include <array>
#include <cstdio>
#include <fstream>

// The part list of a document read: its pre-scan, the part types rebuilt
// from it, the part names of the header, and the part-measures the reader
// fills.

namespace fs = std::filesystem;

namespace {

constexpr int kLyricKeyFactor = 1000;
constexpr int kPartNameLineKind = 5;    // header line naming a part
constexpr int kPartSecondLineKind = 6;  // the line after a part's name

// The result is cut at 63 characters. A pattern with one number ignores b, so both kinds of call
// can share this.
std::string formatted(const char* pattern, int a, int b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

void replaceNewlinesWithBlanks(std::string& text)
{
    for (char& c : text)
        if (c == '\n')
            c = ' ';
}

// Stricter than the plain lookup: an entry whose code is not the one asked for counts as missing,
// and callers then leave the sign out.
const DiWord* entryAt(int kind, int row, int column)
{
    const DiWord* entry = SymbolDictionary::instance().getEntry(kind, row, column);
    return entry && entry->code == makeSymbolCode(kind, row, column) ? entry : nullptr;
}

} // namespace

int KyZuvoReader::prescanPartList()
{
    return readPartList() ? 1 : 0;
}

// Gives false only for a part with a number of staves other than 1 or 2, after telling the user
// and emptying the type list. A document without parts gives true and leaves the earlier lists
// untouched.
bool KyZuvoReader::readPartList()
{
    XmlNodeList parts;
    if (!m_document.findElements("score-part", parts) || parts.empty())
        return true;
    m_part_type_list.clear();
    m_staves_per_part.clear();
    const int lyric = m_score && m_score->getLanguage() == 1 ? 1 : 0;
    int n = 0;
    for (XmlNode* part : parts) {
        ++n;
        XmlElement* staves = m_document.findDescendant(part, "staves");
        // Without a staves element a part has one staff. A staves element without a readable num
        // gives 0, which the check below refuses.
        int count = 1;
        if (staves) {
            XmlElement* num = m_document.findDescendant(staves, "num");
            count = num ? std::atoi(m_document.getText(num).c_str()) : 0;
        }
        if (count != 1 && count != 2) {
            platform::MsgBox::show(musicxml_strings::load(musicxml_strings::kTooManyStaves));
            m_part_type_list.clear();
            return false;
        }
        m_staves_per_part.push_back(count);

        XmlElement* nameElement = m_document.findDescendant(part, "part-name");
        XmlElement* abbreviationElement = m_document.findDescendant(part, "part-abbreviation");
        // An empty element counts as missing, so the third part falls back to "Part 3" and "p3.".
        std::string name = formatted("Part %d", n);
        if (nameElement && !m_document.getText(nameElement).empty())
            name = m_document.getText(nameElement);
        std::string abbreviation = formatted("p%d.", n);
        if (abbreviationElement && !m_document.getText(abbreviationElement).empty())
            abbreviation = m_document.getText(abbreviationElement);
        replaceNewlinesWithBlanks(name);
        replaceNewlinesWithBlanks(abbreviation);
        ScPartInfo::WordList nameBraille;
        appendEntriesFromText(nameElement ? m_document.getAttribute(nameElement, zuvo::kBCode) : std::string(), name,
            nameBraille, 0, 0, 0, 0, lyric, 0);

        if (count == 1) {
            auto type = std::make_unique<ScPartType>();
            type->m_kind = kOldStaffPart;
            ScPartInfo& info = type->m_info;
            info.m_number = n;
            info.m_part_name = name;
            info.m_part_abbreviation = abbreviation;
            info.m_part_name_braille = nameBraille;
            const std::string code = abbreviationElement ? m_document.getAttribute(abbreviationElement, zuvo::kBCode) : "";
            ScPartInfo::WordList abbreviationBraille;
            // Only an abbreviation made from text gets the opening sign here; a stored code is
            // taken as it comes. The closing sign is checked in both cases.
            if (code.empty())
                if (const DiWord* open = entryAt(eDPartName, 0, 5))
                    abbreviationBraille.push_back(open);
            appendEntriesFromText(code, abbreviation, abbreviationBraille, 0, 0, 1, 0, 0, 1);
            const DiWord* close = entryAt(eDPartName, 0, 6);
            // Compares braille rather than entries, so an ending with the same dots is not closed
            // twice. An empty list gets the closing sign too.
            if (close && (abbreviationBraille.empty() || !abbreviationBraille.back()
                    || abbreviationBraille.back()->braille != close->braille))
                abbreviationBraille.push_back(close);
            info.m_part_abbreviation_braille = abbreviationBraille;
            if (staves) {
                info.m_group_count = 1;
                info.m_group_index = 1;
                info.m_sub_part_name = name;
                info.m_sub_part_abbreviation = abbreviation;
                info.m_sub_part_name_braille = nameBraille;
                info.m_sub_part_abbreviation_braille = abbreviationBraille;
                XmlElement* sub = m_document.findDescendant(staves, "sub-part");
                XmlElement* order = sub ? m_document.findDescendant(sub, "chord-order") : nullptr;
                type->m_chord_direction = order && m_document.getText(order) == "top" ? 1 : 0;
                type->m_finger = 1;
                type->m_strings = 1;
            }
            m_part_type_list.push_back(std::move(type));
            continue;
        }

        XmlNodeList subs;
        m_document.getChildElementsByName(staves, "sub-part", subs);
        // Two types are made even if fewer sub-part elements exist. The left hand must directly
        // follow the right: rebuildPartTypes and scorePartIndex both look for it one place further
        // on.
        for (int s = 0; s < 2; ++s) {
            XmlNode* sub = s < static_cast<int>(subs.size()) ? subs[static_cast<std::size_t>(s)] : nullptr;
            auto type = std::make_unique<ScPartType>();
            type->m_kind = s == 0 ? kPianoRightHand : kPianoLeftHand;
            ScPartInfo& info = type->m_info;
            info.m_number = n;
            info.m_part_name = name;
            info.m_part_name_braille = nameBraille;
            info.m_part_abbreviation = abbreviation;
            XmlElement* subName = sub ? m_document.findDescendant(sub, "sub-part-name") : nullptr;
            XmlElement* subAbbreviation = sub ? m_document.findDescendant(sub, "sub-part-abbreviation") : nullptr;
            const std::string subNameText = subName ? m_document.getText(subName) : "";
            // For a part named Piano, a missing sub-part name gives "Piano-1" and "Piano-2", while
            // a given name such as upper gives "Piano upper".
            info.m_sub_part_name = subNameText.empty() ? name + formatted("-%d", s + 1) : name + " " + subNameText;
            appendEntriesFromText(subName ? m_document.getAttribute(subName, zuvo::kBCode) : "", info.m_sub_part_name,
                info.m_sub_part_name_braille, 0, 0, 0, 0, lyric, 1);
            const std::string subAbbreviationText = subAbbreviation ? m_document.getText(subAbbreviation) : "";
            info.m_sub_part_abbreviation =
                subAbbreviationText.empty() ? formatted("P%d-%d", n, s + 1) : subAbbreviationText;
            // The braille form comes from the dictionary, column 0 or 1 by hand, even when the
            // document gives an abbreviation text.
            if (const DiWord* hand = entryAt(eDPartName, 0, s))
                info.m_sub_part_abbreviation_braille = { hand };
            XmlElement* order = sub ? m_document.findDescendant(sub, "chord-order") : nullptr;
            type->m_chord_direction = order && m_document.getText(order) == "top" ? 1 : 0;
            type->m_finger = 1;
            type->m_strings = 0;
            info.m_group_count = 2;
            info.m_group_index = s + 1;
            m_part_type_list.push_back(std::move(type));
        }
    }
    return true;
}

// staffIndex is a place in m_part_type_list. Repeats are ignored, and the order of first use is
// kept because rebuildPartTypes creates the lyric parts in that order.
void KyZuvoReader::addLyricLine(int staffIndex, int lyricNumber)
{
    const long key = static_cast<long>(staffIndex) * kLyricKeyFactor + lyricNumber;
    if (std::find(m_used_lyric_lines.begin(), m_used_lyric_lines.end(), key) == m_used_lyric_lines.end())
        m_used_lyric_lines.push_back(key);
}

void KyZuvoReader::rebuildPartTypes()
{
    std::vector<std::unique_ptr<ScPartType>> table;
    for (std::size_t x = 0; x < m_part_type_list.size(); ++x) {
        std::unique_ptr<ScPartType>& read = m_part_type_list[x];
        if (!read)
            continue;
        const bool upper = read->m_kind == kPianoRightHand;
        const int owner = static_cast<int>(table.size());
        table.push_back(std::move(read));
        bool lowerPlaced = false;
        for (long key : m_used_lyric_lines) {
            if (key / kLyricKeyFactor != static_cast<long>(x))
                continue;
            const int line = static_cast<int>(key % kLyricKeyFactor);
            // The left hand is pulled forward so that no lyric part separates the hands. Its old
            // place becomes null, which the outer loop skips.
            if (upper && !lowerPlaced && x + 1 < m_part_type_list.size()) {
                table.push_back(std::move(m_part_type_list[x + 1]));
                lowerPlaced = true;
            }
            auto lyric = std::make_unique<ScPartType>();
            lyric->m_kind = kLyricPart;
            lyric->m_info.m_part_name = formatted("歌詞 %d", line);
            lyric->m_attached_part = owner;
            lyric->m_lyric_line = line;
            table.push_back(std::move(lyric));
        }
    }
    if (m_has_harmony_groups == 1) {
        auto chord = std::make_unique<ScPartType>();
        chord->m_kind = kChordNamePart;
        chord->m_info.m_part_name = "コード";
        table.push_back(std::move(chord));
    }
    // The entries were moved away, so the list holds nothing of use. Later calls of scorePartIndex
    // find their answer in m_part_names.
    m_part_type_list.clear();
    m_part_names.clear();
    if (table.empty() || !m_score)
        return;

    Score::PartTypeVector types;
    // Left hand, lyric and chord parts keep the number of the staff before them: right hand, left
    // hand, lyric, solo staff are numbered 1, 1, 1, 2.
    int partNumber = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        ScPartType& type = *table[i];
        type.m_track = static_cast<int>(i) + 2;
        if (type.m_kind == kStaffPart || type.m_kind == kOldStaffPart || type.m_kind == kPianoRightHand)
            ++partNumber;
        // Has to be filled before the type moves into types, since table[i] is null from then on.
        auto name = std::make_unique<KyPartName>();
        name->name = type.m_info.m_part_name;
        name->kind = type.m_kind;
        name->part_number = partNumber;
        name->staff_number = type.m_kind == kPianoLeftHand ? 2 : 1;
        name->output_flag = 1;
        name->part_index = static_cast<int>(i);
        m_part_names.push_back(std::move(name));
        if (type.m_kind == kChordNamePart)
            m_chord_part = static_cast<int>(i);
        types.push_back(std::move(table[i]));
    }
    m_score->clearContents();
    m_score->setPartTypes(std::move(types));
    m_score->makeCurrent();
}

// In the pre-scan, part numbers count the types other than left hands, from 1. With right hand,
// left hand, solo staff, part 1 staff 2 gives index 1 and part 2 staff 1 gives 2.
int KyZuvoReader::scorePartIndex(int partNumber, int staffNumber) const
{
    if (m_pre_scan == 1) {
        int count = 0;
        for (std::size_t i = 0; i < m_part_type_list.size(); ++i) {
            const ScPartType* type = m_part_type_list[i].get();
            if (!type || type->m_kind == kPianoLeftHand)
                continue;
            if (++count == partNumber)
                return static_cast<int>(i) + (staffNumber == 2 ? 1 : 0);
        }
    }
    // The first match has to win: a lyric part carries staff number 1 and the part number of its
    // staff, but stands behind it. With no match at all the first part is used.
    for (const auto& name : m_part_names)
        if (name->part_number == partNumber && name->staff_number == staffNumber)
            return name->part_index;
    return 0;
}

// The old position is cleared first, so a refused measure or part leaves no target rather than the
// former one. Measure 4 makes the score grow to five measures.
ScPart* KyZuvoReader::setCurrentPart(int measure, int part)
{
    m_current_part = nullptr;
    if (!m_score || measure < 0 || part < 0 || measure >= zuvo::kMaxMeasures)
        return nullptr;
    ensureMeasureCount(measure + 1);
    m_current_part = m_score->getPart(measure, part);
    return m_current_part;
}

void KyZuvoReader::resetKeyTimeState()
{
    m_key_alter_kinds.clear();
    m_key_alter_counts.clear();
    m_pending_time = nullptr;
}

void KyZuvoReader::buildPartNameHeaders()
{
    if (!m_score)
        return;
    if (!m_auto_layout) {
        for (const auto& name : m_part_names)
            EditScore::instance().addPartNameHeader(name->part_index);
        return;
    }
    // The laid-out names: one name line (or more, where the layout tool broke
    // the name) and the line after it for each staff.
    XmlNodeList parts;
    m_document.findElements("score-part", parts);
    for (XmlNode* part : parts) {
        XmlElement* staves = m_document.findDescendant(part, "staves");
        XmlElement* count = staves ? m_document.findDescendant(staves, "num") : nullptr;
        const int n = count ? textInt(count) : 0;
        // A count of 1 can only have been read from inside staves, so staves is not null here. A
        // missing count gives 0 and adds no lines.
        if (n == 1) {
            appendNameLines(m_document.getAttribute(part, zuvo::kBCode));
            appendSecondNameLine(m_document.getAttribute(staves, zuvo::kBCode));
            continue;
        }
        XmlNodeList subParts;
        if (staves)
            m_document.getChildElementsByName(staves, "sub-part", subParts);
        for (int i = 0; i < n && i < static_cast<int>(subParts.size()); ++i) {
            XmlNode* subPart = subParts[static_cast<std::size_t>(i)];
            XmlElement* name = m_document.findDescendant(subPart, "sub-part-name");
            XmlElement* order = m_document.findDescendant(subPart, "chord-order");
            // A missing element still gets its header line, because both helpers add the line
            // whether or not there are signs for it.
            appendNameLines(name ? m_document.getAttribute(name, zuvo::kBCode) : std::string());
            appendSecondNameLine(order ? m_document.getAttribute(order, zuvo::kBCode) : std::string());
        }
    }
}

// Needs m_score to be set, which buildPartNameHeaders checks. The header owns the line; the
// reference is for filling it.
ScPart& KyZuvoReader::appendHeaderLine(int lineKind)
{
    auto line = std::make_unique<ScPart>(Score::HeaderMeasure, m_score->getHeaderCount());
    ScPart& made = *line;
    m_score->appendHeaderPart(lineKind, std::move(line));
    return made;
}

// A line change stays at the end of the line it closes and opens another only if entries follow:
// name, change, name gives two lines, name, change gives one.
void KyZuvoReader::appendNameLines(const std::string& code)
{
    std::vector<const DiWord*> entries;
    appendEntriesFromText(code, std::string(), entries, 0, 0, 0, 0, 0, 0);
    ScPart* line = &appendHeaderLine(kPartNameLineKind);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i])
            continue;
        line->createSymbol(entries[i]);
        if (entries[i]->kind() == eDChangeLine && i + 1 < entries.size())
            line = &appendHeaderLine(kPartNameLineKind);
    }
}

// Makes exactly one line, even if the code holds a line change.
void KyZuvoReader::appendSecondNameLine(const std::string& code)
{
    std::vector<const DiWord*> entries;
    appendEntriesFromText(code, std::string(), entries, 0, 0, 0, 0, 0, 0);
    ScPart& line = appendHeaderLine(kPartSecondLineKind);
    for (const DiWord* entry : entries)
        if (entry)
            line.createSymbol(entry);
}

// Only adds measures, and stops at kMaxMeasures however many are asked for. The first one is made
// new because there is no last measure to follow yet; later ones take their shape from the one
// before.
void KyZuvoReader::ensureMeasureCount(int count)
{
    if (!m_score)
        return;
    count = std::min(count, zuvo::kMaxMeasures);
    while (m_score->getMeasureCount() < count) {
        if (m_score->getMeasureCount() == 0)
            m_score->appendNewMeasure(false);
        else
            m_score->appendMeasureLikeLast();
    }
}
