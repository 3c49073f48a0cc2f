/*
 * Holds the Japanese and English wording of the messages for typed text that gives no symbols, and
 * hands one out by id after adding the table to the shared platform string table.
 */
#include "model/dictionary/TextInputStrings.h"

#include "platform/ui/StringTable.h"

namespace text_input_strings {
namespace {

constexpr platform::StringEntry kTextInputStrings[] = {
    {kNoSymbolApplies, "%1は当てはまる記号がありません。", "[%1] No symbol applied."},
    {kCannotInput, "[%1]は入力できません。", "[%1] Cannot input this character."},
    {kOctaveBeforeNote, "音符%1の直前に音列記号を入れてください。\n\\\n前に曲想用語、略語、強弱記号がある音符には音列記号が必要です。",
     "Input Octave before note[%1].\nOctave needs after expression, abbreviation, dynamics."},
    {kChordNeedsIntervals, "和音%1は音程法（ch2～ch8）で入力して下さい。\nこの楽譜は音程法です。",
     "Chord[%1] must be intervals type(ch2,...,ch8).\nThis score is intervals type."},
    {kChordNeedsNotes, "和音%1は音符法（chc～chb）で入力して下さい。\nこの楽譜は音符法%2です。",
     "Chord[%1] must be lower note type(chc,...,chb).\nThis score is lower note type."},
};

} // namespace

std::string load(int id)
{
    // The initialiser of a local static runs once, even when threads race here, so the table is
    // registered before the first lookup and not added again later.
    static const bool registered = [] {
        platform::StringTable::registerStrings(kTextInputStrings);
        return true;
    }();
    (void)registered;
    return platform::StringTable::load(id);
}

} // namespace text_input_strings
