/*
 * Compares the names of a part and fills in defaults for its kind. Each name exists twice, as text
 * and as a list of pointers to dictionary entries, and both forms count in a comparison. Defaults
 * are first built in local lists and moved into the members at the end, so a kind without defaults
 * leaves the old names in place.
 */
#include "model/score/ScPartInfo.h"

#include "model/score/PartKind.h"
#include "model/dictionary/DiWord.h"
#include "model/score/SharedUtilities.h"
#include "model/dictionary/SymbolDictionary.h"

#include <algorithm>
#include <string_view>

namespace {

const DiWord* entry(int kind, int row, int column)
{
    return SymbolDictionary::instance().getEntry(kind, row, column);
}

// The column is the distance from 'a', so "p" gives column 15. Only lower-case a to z give columns
// 0 to 25; the letters are not checked here.
void appendLetters(ScPartInfo::WordList& list, std::string_view letters)
{
    for (char c : letters)
        list.push_back(entry(eDLetter, 0, c - 'a'));
}

// Same length and, element by element, entries with the same code.
bool sameCodes(const ScPartInfo::WordList& a, const ScPartInfo::WordList& b)
{
    // The four-iterator form returns false for lists of different length. A null entry counts as
    // kNoSymbolCode, so two nulls match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const DiWord* x, const DiWord* y) {
        const SymbolCode cx = x != nullptr ? x->code : kNoSymbolCode;
        const SymbolCode cy = y != nullptr ? y->code : kNoSymbolCode;
        return cx == cy;
    });
}

}  // namespace

bool ScPartInfo::equals(const ScPartInfo& o) const
{
    return m_number == o.m_number && m_part_name == o.m_part_name && m_part_abbreviation == o.m_part_abbreviation &&
           m_group_count == o.m_group_count && m_group_index == o.m_group_index &&
           m_sub_part_name == o.m_sub_part_name && m_sub_part_abbreviation == o.m_sub_part_abbreviation &&
           sameCodes(m_part_name_braille, o.m_part_name_braille) &&
           sameCodes(m_part_abbreviation_braille, o.m_part_abbreviation_braille) &&
           sameCodes(m_sub_part_name_braille, o.m_sub_part_name_braille) &&
           sameCodes(m_sub_part_abbreviation_braille, o.m_sub_part_abbreviation_braille);
}

void ScPartInfo::setDefaultNames(int kind, int number)
{
    // Number and group are set before the kind is looked at, so they change even for a kind that
    // has no default names. Sub-part names are never touched.
    m_number = number;
    m_group_count = 1;
    m_group_index = 1;
    WordList name;
    WordList abbreviation;
    switch (kind) {
    case kStaffPart:
    case kOldStaffPart:
        m_part_name = "part" + std::to_string(number);
        m_part_abbreviation = "p" + std::to_string(number) + ".";
        appendLetters(name, "part");
        appendNumberSymbols(name, number);
        // For number 3 the text is "p3." and the braille is entry 5, the letter p, the symbols for
        // 3 and entry 6.
        abbreviation.push_back(entry(eDPartName, 0, 5));
        appendLetters(abbreviation, "p");
        appendNumberSymbols(abbreviation, number);
        abbreviation.push_back(entry(eDPartName, 0, 6));
        break;
    case kPianoRightHand:
    case kPianoLeftHand: {
        const bool right = kind == kPianoRightHand;
        m_part_name = right ? "right-hand" : "left-hand";
        m_part_abbreviation = right ? "r" : "l";
        // Both hands get the same braille name; the abbreviation entry and the group index tell
        // them apart.
        appendLetters(name, "piano");
        abbreviation.push_back(entry(eDPartName, 0, right ? 0 : 1));
        m_group_count = 2;
        m_group_index = right ? 1 : 2;
        break;
    }
    case kLyricPart:
        m_part_name = "lyric";
        m_part_abbreviation = "lyric";
        appendLetters(name, "lyric");
        abbreviation.push_back(entry(eDLyric, 2, 0));
        break;
    case kChordNamePart:
        m_part_name = "code";
        m_part_abbreviation = "code";
        appendLetters(name, "code");
        abbreviation.push_back(entry(eDHarmony, 0, 32));
        break;
    default:
        return;
    }
    m_part_name_braille = std::move(name);
    m_part_abbreviation_braille = std::move(abbreviation);
}
