/*
 * Holds small conversions and text helpers for the score model. Note lengths become ticks or
 * steps, numbers become dictionary signs, and part labels are put together from string-table
 * texts. The functions keep no state of their own; they read the string table, the symbol
 * dictionary, the user folder and the layout service. Input out of range gives -1, an empty string
 * or a shorter result instead of an error.
 */
#include "model/score/SharedUtilities.h"

#include "model/score/PartKind.h"
#include "model/score/ConstantTables.h"
#include "model/dictionary/SymbolCode.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/ModelServices.h"
#include "platform/locale/Locale.h"
#include "platform/paths/Paths.h"
#include "model/ModelStrings.h"
#include "platform/strings/StringTable.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace {

std::string labelString(int id)
{
    return platform::StringTable::load(id);
}

std::string kindPrefix(int kind)
{
    switch (kind) {
    case kStaffPart:
    case kOldStaffPart: return labelString(model_strings::kLabelPart);
    case kPianoRightHand: return labelString(model_strings::kLabelPianoRight);
    case kPianoLeftHand: return labelString(model_strings::kLabelPianoLeft);
    case kLyricPart: return labelString(model_strings::kLabelLyric);
    case kChordNamePart: return labelString(model_strings::kLabelChord);
    case kBlankLineLabelKind: return labelString(model_strings::kLabelBlankLine);
    default: return {};
    }
}

std::string clefText(int clef)
{
    if (clef < 0 || clef > 14)
        return {};
    using namespace model_strings;
    // Clefs 0 and 1 have label ids of their own; 2 to 14 count up from kLabelCClef, so clef 5
    // takes kLabelCClef + 3 and those ids must stay consecutive.
    const int id = clef == 0 ? kLabelGClef : clef == 1 ? kLabelFClef : kLabelCClef + (clef - 2);
    // Clefs whose short label the string table lacks are named by their full clef name.
    if (!platform::StringTable::contains(id))
        return std::string(pick(kClefNames[static_cast<std::size_t>(clef)]));
    return labelString(id);
}

}  // namespace

bool isJapaneseLocale()
{
    return platform::isJapaneseLocale();
}

int tickOfNoteValue(int noteValue)
{
    if (noteValue < 0 || noteValue >= static_cast<int>(kNoteValueTicks.size()))
        return -1;
    return kNoteValueTicks[static_cast<std::size_t>(noteValue)];
}

// Takes the denominator itself, not the index that tickOfNoteValue takes: a quarter is 4 here and
// 2 there, and both give 480. A whole note, 1, gives -1.
int noteTypeToSteps(int denominator)
{
    switch (denominator) {
    case 2: return 960;
    case 4: return 480;
    case 8: return 240;
    case 16: return 120;
    case 32: return 60;
    case 64: return 30;
    default: return -1;
    }
}

bool nearlyEqual(double a, double b, double tolerance)
{
    // The scale comes from b first, so swapping a and b can change the answer. With b = 480 a
    // negative tolerance becomes 0.48: 480.4 matches, 481 does not.
    if (tolerance < 0)
        tolerance = b > 0 ? 0.001 * b : a > 0 ? 0.001 * a : 50;
    return std::fabs(a - b) < tolerance;
}

int compareSteps(double a, double b, double tolerance)
{
    if (nearlyEqual(a, b, tolerance))
        return 0;
    return a < b ? -1 : 1;
}

std::string getSpecialFolderPath(SpecialFolder folder)
{
    switch (folder) {
    case SpecialFolder::AppData: {
        // The user's data folder; the program's own folder lies below it.
        const auto path = platform::userDataFolder().parent_path();
        return path.empty() ? std::string() : path.string();
    }
    }
    return {};
}

void appendNumberSymbols(std::vector<const DiWord*>& list, int number)
{
    const SymbolDictionary& dict = SymbolDictionary::instance();
    // The sign goes in before the range test, so 0 or 10000 still appends it alone; 120 appends
    // the sign, 1, 2 and 0.
    list.push_back(dict.getEntry(eDNumberMode, 0, 0));
    if (number < 1 || number > 9999)
        return;
    const std::string digits = std::to_string(number);
    for (char d : digits)
        list.push_back(dict.getEntry(eDNumber, 0, d - '0'));
}

void formatPartLabel(std::string& out, int kind, int clef, int chordDirection, int number, int finger, int strings)
{
    // Kind and number form one piece, so no blank parts them in either language; an unlisted kind
    // leaves just the number.
    const std::string prefix = kindPrefix(kind) + std::to_string(number);
    const std::string chord = chordDirection == 0 ? labelString(model_strings::kLabelChordFromLower)
                              : chordDirection == 1 ? labelString(model_strings::kLabelChordFromUpper)
                                                    : std::string();
    std::vector<std::string> pieces{prefix};
    switch (kind) {
    case kStaffPart:
    case kOldStaffPart:
        pieces.insert(pieces.end(), {clefText(clef), chord,
            finger ? labelString(model_strings::kLabelFinger) : std::string(),
            strings ? labelString(model_strings::kLabelStringSymbol) : std::string()});
        break;
    case kPianoRightHand:
    case kPianoLeftHand: pieces.insert(pieces.end(), {clefText(clef), chord}); break;
    default: break;
    }
    // Japanese writes the pieces together; English words need a blank between them.
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    out.clear();
    for (const std::string& piece : pieces) {
        if (piece.empty())
            continue;
        if (!out.empty() && !japanese)
            out += ' ';
        out += piece;
    }
}

std::string formatMessage(std::string_view text, std::initializer_list<std::string_view> args)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A marker is a % and one digit, so %12 reads as argument 1 followed by a 2. With two
        // arguments, %3 falls to the else branch and is copied character by character.
        const bool marker = text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9';
        const auto arg = marker ? static_cast<std::size_t>(text[i + 1] - '1') : args.size();
        if (arg < args.size()) {
            out += *(args.begin() + arg);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool isSignatureKind(int kind)
{
    switch (kind) {
    case eDKey:
    case eDTime:
    case eDTempoNote:
    case eDSpace:
    case eDLetter:
    case eDKana:
    case eDNumberMode:
    case eDNumber:
    case eDPracticeNumber: return true;
    default: return false;
    }
}

// Works in multiples of the base metric b; lyric parts scale by 0.6 and shift by f or g. With b =
// 10 a lyric part has f = 4 and g = 14, so item 7 gives 34 where another part gives 30. Without a
// layout service b is 0 and so are both values.
std::pair<int, int> staffSymbolWidth(int itemType, int partKind, int& count)
{
    const LayoutServices* layout = ModelServices::layout.get();
    const int b = layout ? layout->staffBaseMetric() : 0;
    const bool lyric = partKind == kLyricPart;
    const double s = lyric ? 0.6 : 1.0;
    const int f = static_cast<int>((1 - s) * b + 0.5);
    const int g = static_cast<int>((2 - s) * b + 0.5);
    const int h = lyric ? f : 0;
    int w0 = 2 * b;
    int w1 = 2 * b;
    // Only w0 counts unless a case below sets count to 2 and works out w1 as well.
    count = 1;
    switch (itemType) {
    case 0:
    case 15: w0 = 2 * b + (lyric ? f : 0); break;
    case 1:
    case 16: w0 = 2 * b - (lyric ? f : 0); break;
    case 3: w0 = 4 * b; break;
    case 4: w0 = 3 * b; break;
    case 5: w0 = b; break;
    case 6: w0 = 0; break;
    case 7: w0 = 2 * b + (lyric ? g : b); break;
    case 8:
        w0 = 2 * b + h;
        // The offset is negative and the cast cuts toward zero, so rounding subtracts 0.5. With b
        // = 10 outside a lyric part, w0 is 20 and w1 is 20 - 35 = -15.
        w1 = w0 + static_cast<int>((b / 2.0 - 4 * b) * s - 0.5);
        count = 2;
        break;
    case 9:
        w0 = 2 * b + (lyric ? f : 0);
        w1 = w0 + static_cast<int>(5 * b * s + 0.5);
        count = 2;
        break;
    case 10: w0 = 2 * b + (lyric ? static_cast<int>(b * s + 0.5) : b); break;
    case 11: w0 = 2 * b - (lyric ? g : b); break;
    case 12:
        w0 = 2 * b - h;
        w1 = w0 - static_cast<int>(2 * b * s + 0.5);
        count = 2;
        break;
    case 13:
        w0 = 2 * b - h;
        // The b / 2 here is an integer division: b = 5 gives 15 - 2 = 13 before scaling.
        w1 = w0 + static_cast<int>((3 * b - b / 2) * s + 0.5);
        count = 2;
        break;
    default: break;
    }
    return {w0, w1};
}
