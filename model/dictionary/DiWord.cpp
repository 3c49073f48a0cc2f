/*
 * Answers questions about one dictionary entry: tests on its code and last braille cell, and text
 * forms for display and dumping. The kind's name and order are not stored in the entry but looked
 * up in the shared SymbolDictionary on each call.
 */
#include "model/dictionary/DiWord.h"

#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolDictionary.h"

bool DiWord::isLineStartSign() const
{
    return (kind() == eDExpress && column() != 0) || (kind() == eDAbbrev && row() == 2 && column() != 0)
        || (kind() == eDPracticeNumber && column() == 1);
}

bool DiWord::isKind4To6() const
{
    return kind() == eDDynamics || kind() == eDCresAbbrev || kind() == eDCresStart;
}

bool DiWord::endsWithBlank() const
{
    // The empty test must come first, because back() on an empty string is undefined.
    return !braille.empty() && brailleCharToCell(braille.back()) == kBlankCell;
}

std::string DiWord::getKindName() const
{
    return SymbolDictionary::instance().getKind(kind()).name;
}

float DiWord::getKindOrder() const
{
    return SymbolDictionary::instance().getKind(kind()).order;
}

std::string DiWord::getDotsText() const
{
    return brailleDotsText(braille);
}

std::string DiWord::dump() const
{
    std::string text(kindEnumeratorName(kind()));
    text += ' ';
    text += name;
    text += " idx1=" + std::to_string(row());
    text += " idx2=" + std::to_string(column());
    text += '\n';
    return text;
}
