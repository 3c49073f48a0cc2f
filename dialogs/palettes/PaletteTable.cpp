/*
 * Describes the palettes as constant tables and works out the symbol codes for what the user picks
 * in them. A sign is addressed by kind, row and column: the button tables give the base values,
 * and the check boxes and chord type change the row or column or add a further sign. List palettes
 * instead pair a function that produces the items with one that turns the chosen position into
 * codes, so the two must agree on the order. kDescriptions ties buttons, checks and lists to a
 * template number, and find looks a description up by it. Button palettes share buttonCodes for
 * the last step.
 */
#include "dialogs/palettes/PaletteTable.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "platform/strings/StringTable.h"

#include <algorithm>

namespace palette_table {

// The index is the chord type used throughout: the radio button's group id, the position in
// ChordTypeState's enabled flags and the argument of chordTypeOffset. The order therefore cannot
// change on its own.
const std::array<TextPair, 3> kChordTypeNames = {{
    {"一般", "General"},
    {"音符法(1)", "Lower Note Type 1"},
    {"音符法(2)", "Lower Note Type 2"},
}};
const TextPair kChordTypeTitle = {"種類", "Chord Type"};

namespace {

using B = Button;

constexpr TextPair kDot3After = {"3の点をつける", "With Dot 3 after"};
constexpr TextPair kInput = {"入力", "Input"};

// ---- the general symbols ----

constexpr auto kBracket = std::to_array<B>({
    {1472, {"だいいちカッコ", "Parenthesis"}, eDBracket, 0, 4},
    {1494, {"だいいちカッコ", "Parenthesis Close"}, eDBracket, 1, 4},
    {1473, {"てんちゅうカッコ", "Transcriber's Note Bracket"}, eDBracket, 0, 5},
    {1495, {"てんちゅうカッコ", "Transcriber's Note Bracket Close"}, eDBracket, 1, 5},
    // The first kagi bracket is one cell that both opens and closes.
    {1474, {"だいいちカギ", "First Kagi Bracket"}, eDContinue, 0, 2},
    {1496, {"だいいちカギ", "First Kagi Bracket Close"}, eDContinue, 0, 2},
    {1450, {"楽譜のカッコ", "Bracket"}, eDBracket, 0, 0},
    {1478, {"楽譜のカッコ", "Bracket Close"}, eDBracket, 1, 0},
});

// A button row reads id, caption, kind, row and column, then, where needed, the flags and the
// column of the second sign of a pair.
constexpr auto kContinue = std::to_array<B>({
    {1556, {"５のてん", "Dot 5"}, eDContinue, 0, 0},
    {1562, {"６のてん", "Dot 6"}, eDContinue, 0, 1},
});

constexpr std::array<TextPair, 10> kDigitNames = {{
    {"0", "0"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"},
    {"5", "5"}, {"6", "6"}, {"7", "7"}, {"8", "8"}, {"9", "9"},
}};

// Builds ten buttons whose place in the array, caption and column are all the digit itself, in row
// 0. The ids must be given in digit order, whatever their values: in kNumber the digit 5 has id
// 1365, although 4 has 1483.
constexpr std::array<B, 10> digits(int kind, const std::array<int, 10>& ids)
{
    std::array<B, 10> buttons{};
    for (int d = 0; d < 10; ++d)
        buttons[static_cast<std::size_t>(d)] = B{ids[static_cast<std::size_t>(d)], kDigitNames[static_cast<std::size_t>(d)], kind, 0, d};
    return buttons;
}

constexpr auto kLowerNumber = digits(eDDownNumber, {1559, 1565, 1570, 1575, 1579, 1583, 1587, 1591, 1596, 1600});
constexpr auto kNumber = digits(eDNumber, {1446, 1458, 1466, 1475, 1483, 1365, 1370, 1376, 1382, 1387});
constexpr auto kMeasureNumber = digits(eDMeasureNo, {1490, 1499, 1506, 1512, 1519, 1524, 1529, 1533, 1543, 1552});

constexpr auto kStart = std::to_array<B>({
    {1604, {"楽譜開始", "Start Music"}, eDPrefix, 0, 0},
    {1608, {"文字開始", "Start Letter"}, eDPrefix, 0, 1},
    {1611, {"記号開始", "Start Mark"}, eDPrefix, 0, 2},
});

// ---- the score symbols ----

constexpr auto kEndLine = std::to_array<B>({
    {1327, {"ふくじゅうせん", "Double Bar"}, eDEndLine, 0, 0},
    {1335, {"終止線", "End Bar"}, eDEndLine, 0, 1},
});

// The column belongs to the sign and not to its place in the table: the last coda mark stands
// seventh but has column 5, and no button uses column 2. Buttons can be reordered freely as long
// as each keeps its column.
constexpr auto kJumpMark = std::to_array<B>({
    {1544, {"セーニョ", "Segno"}, eDJumpMark, 0, 0},
    {1553, {"ダルセーニョ", "Dal Segno"}, eDJumpMark, 0, 1},
    {1560, {"ダカーポ", "Da Capo"}, eDJumpMark, 0, 3},
    {1566, {"コーダマーク", "Coda Mark"}, eDJumpMark, 0, 4},
    {1571, {"フィーネ", "Fine"}, eDJumpMark, 0, 6},
    {1442, {"じゅうせんフェルマータ", "Last Felmata"}, eDJumpMark, 0, 7},
    {1455, {"最後のコーダマーク", "Last Coda Mark"}, eDJumpMark, 0, 5},
});

// The check box of this palette adds to the column, so the one button gives column 0, or column 1
// when the box is checked.
constexpr auto kJumpEnd = std::to_array<B>({
    {1369, {"リピート終了", "Repeat End"}, eDJumpEnd, 0, 0, kUsesCheck},
});

constexpr auto kJumpStart = std::to_array<B>({
    {1341, {"リピート開始", "repeat start"}, eDJumpStart, 0, 0},
    {1346, {"リピート1回目", "1st repeat"}, eDJumpStart, 0, 1},
    {1352, {"リピート2回目", "2nd repeat"}, eDJumpStart, 0, 2},
    {1357, {"リピート3回目", "3rd repeat"}, eDJumpStart, 0, 3},
    {1360, {"リピート4回目", "4th repeat"}, eDJumpStart, 0, 4},
});

constexpr auto kPartChord = std::to_array<B>({
    {1441, {"全体ぶわけ", "Full Measure"}, eDPartChord, 0, 0},
    {1393, {"うちわけ", "Part Measure"}, eDPartChord, 0, 1},
    {1402, {"部分ぶわけ", "Measure Division for Part Measure"}, eDPartChord, 0, 2},
});

// This palette returns a single code to its caller, so the opening and closing brackets are
// separate buttons. The pair buttons of kPartName can give two signs because their palette enters
// them itself.
constexpr auto kPractice = std::to_array<B>({
    {1734, {"カッコ", "Practice No. Bracket Start"}, eDPracticeNumber, 0, 0},
    {1735, {"カッコとじ", "Practice No. Bracket End"}, eDPracticeNumber, 0, 1},
});

// Only the right hand, left hand and foot pedal in row 0 carry kUsesCheck, so the dot 3 box has no
// effect on the others. The last two buttons enter a pair: the part name opens with column 5 and
// closes with 6, while its bracket uses column 7 on both sides.
constexpr auto kPartName = std::to_array<B>({
    {1430, {"右手", "Right Hand"}, eDPartName, 0, 0, kUsesCheck},
    {1401, {"左手", "Left Hand"}, eDPartName, 0, 1, kUsesCheck},
    {1407, {"うえけんばん", "Upper Keyboard"}, eDPartName, 0, 2},
    {1435, {"下鍵盤", "Lower Keyboard"}, eDPartName, 0, 3},
    {1422, {"足鍵盤", "Foot Pedal"}, eDPartName, 0, 4, kUsesCheck},
    {1443, {"右", "Right"}, eDPartName, 1, 0},
    {1454, {"左", "Left"}, eDPartName, 1, 1},
    {1048, {"パート名", "Partname"}, eDPartName, 0, 5, kPair, 6},
    {1062, {"カッコ", "Bracket of Partname"}, eDPartName, 0, 7, kPair, 7},
});

// ---- the suffix symbols ----

constexpr auto kFinger = std::to_array<B>({
    {1386, {"指1", "Finger 1"}, eDFinger, 0, 1},
    {1412, {"指2", "Finger 2"}, eDFinger, 0, 2},
    {1420, {"指3", "Finger 3"}, eDFinger, 0, 3},
    {1429, {"指4", "Finger 4"}, eDFinger, 0, 4},
    {1434, {"指5", "Finger 5"}, eDFinger, 0, 5, kOpenString},
    {1440, {"指かえ", "Change Finger"}, eDFinger, 0, 0},
    {1387, {"指p", "Finger p"}, eDFinger, 2, 5, kUsesCheck | kStringGroup},
    {1413, {"指i", "Finger i"}, eDFinger, 2, 1, kUsesCheck | kStringGroup},
    {1421, {"指m", "Finger m"}, eDFinger, 2, 2, kUsesCheck | kStringGroup},
    {1430, {"指a", "Finger a"}, eDFinger, 2, 3, kUsesCheck | kStringGroup},
    {1435, {"指ch", "Finger ch"}, eDFinger, 2, 4, kUsesCheck | kStringGroup},
});

constexpr auto kRepeat = std::to_array<B>({
    {1345, {"8ぶ", "8ths"}, eDRepeat, 0, 0, kUsesCheck},
    {1351, {"16ぶ", "16ths"}, eDRepeat, 0, 1, kUsesCheck},
    {1356, {"32ぶ", "32nds"}, eDRepeat, 0, 2, kUsesCheck},
    {1359, {"64ぶ", "64ths"}, eDRepeat, 0, 3, kUsesCheck},
});

constexpr auto kTremolo = std::to_array<B>({
    {1363, {"８ぶ", "8ths"}, eDTremolo, 0, 0},
    {1368, {"16ぶ", "16ths"}, eDTremolo, 0, 1},
    {1374, {"32ぶ", "32nds"}, eDTremolo, 0, 2},
    {1380, {"64ぶ", "64ths"}, eDTremolo, 0, 3},
});

// The palette answers a column only, so the caller receives 0 for on the note and 1 for between
// notes, and must supply the kind itself.
constexpr auto kFermata = std::to_array<B>({
    {1677, {"音符上", "On Note"}, eDFermata, 0, 0},
    {1678, {"音符間", "Between Note"}, eDFermata, 0, 1},
});

// With the tie start box checked the row becomes 1. That box also disables button 1400, so the
// arpeggio tie cannot be chosen together with it.
constexpr auto kTie = std::to_array<B>({
    {1421, {"タイ", "Tie"}, eDTie, 0, 0, kUsesCheck},
    {1392, {"和音タイ", "Chord Tie"}, eDTie, 0, 1, kUsesCheck},
    {1400, {"アルペッジョタイ", "Accumulating Arpeggio"}, eDTie, 0, 2, kUsesCheck},
});

constexpr auto kCresEnd = std::to_array<B>({
    {1428, {"クレッシェンドとじ", "Diverging lines End"}, eDCresEnd, 0, 0, kUsesCheck},
    {1071, {"デクレッシェンドとじ", "Converging lines End"}, eDCresEnd, 0, 1, kUsesCheck},
});

// The rhythm group button carries kNoSign, so buttonCodes returns before its kind, row and column
// are read.
constexpr auto kBreath = std::to_array<B>({
    {1535, {"ブレス", "Breath"}, eDBreath, 0, 0},
    {1545, {"コンマ", "Comma"}, eDBreath, 0, 1},
    {1546, {"リズムグループ", "Rythm Group"}, eDBreath, 0, 0, kNoSign},
});

// ---- the prefix symbols ----

constexpr auto kExpression = std::to_array<B>({
    {1405, {"カッコ", "Expression Bracket Start"}, eDExpress, 0, 0},
    {1331, {"カッコとじ", "Expression Bracket End"}, eDExpress, 0, 1},
});

constexpr auto kPedalStart = std::to_array<B>({
    {1325, {"ペダル", "Pedal"}, eDPedalStart, 0, 0},
    {1349, {"ハープペダル", "Half Pedal"}, eDPedalStart, 0, 1},
    {1332, {"ペダルオフオン", "Pedal Off On"}, eDPedalStart, 0, 2},
    {1343, {"サステイン", "Sustain"}, eDPedalStart, 0, 3},
    {1338, {"じゃくおんペダル", "Mute Pedal"}, eDPedalStart, 0, 4},
});

// Ids need to be unique within one palette only: 1430 and 1401 also appear in kPartName, but each
// dialog keeps its own map of buttons.
constexpr auto kHand = std::to_array<B>({
    {1430, {"右手", "Right Hand"}, eDHand, 0, 0, kUsesCheck},
    {1401, {"左手", "Left Hand"}, eDHand, 0, 1, kUsesCheck},
});

constexpr auto kCresStart = std::to_array<B>({
    {1045, {"クレッシェンド", "Diverging Lines"}, eDCresStart, 0, 0, kUsesCheck},
    {1059, {"デクレッシェンド", "Converging Lines"}, eDCresStart, 0, 1, kUsesCheck},
});

constexpr auto kPhraseSlur = std::to_array<B>({
    {10129, {"フレーズスラー開始", "Phrase Slur Start"}, eDPhraseSlurStart, 0, 0},
    {10128, {"フレーズスラー終了と開始", "Phrase Slur End and Start"}, eDPhraseSlurStart, 0, 1},
});

// Check box and chord type add up in the row: the short form starts at 0, gains 1 for the start
// box and 2 or 4 for the chord type, so type 2 with the box checked is row 5. The long form
// ignores the box, which disables its button 1456 while checked.
constexpr auto kAppoggiatura = std::to_array<B>({
    {1444, {"たんぜんだおん", "Appoggiatura"}, eDAppoNote, 0, 0, kUsesCheck | kUsesChordType},
    {1456, {"ちょうぜんだおん", "Long Appoggiatura"}, eDAppoNote, 0, 1, kUsesChordType},
});

constexpr auto kLongShort = std::to_array<B>({
    {1464, {"分別チョウ", "Larger Values"}, eDLongShortNote, 0, 0},
    {1473, {"分別タン", "Smaller Values"}, eDLongShortNote, 0, 1},
});

// Rows run as in kAppoggiatura: the start box adds 1 and the chord type 2 or 4, while the column
// picks the kind of staccato. Mezzo staccato with the box checked under type 1 is row 3, column 1.
constexpr auto kStaccato = std::to_array<B>({
    {1488, {"スタッカート", "Staccato"}, eDStaccato, 0, 0, kUsesCheck | kUsesChordType},
    {1496, {"メゾスタッカート", "Mezzo Staccato"}, eDStaccato, 0, 1, kUsesCheck | kUsesChordType},
    {1503, {"スタッカティシモ", "Staccatissimo"}, eDStaccato, 0, 2, kUsesCheck | kUsesChordType},
});

constexpr auto kAccent = std::to_array<B>({
    {1510, {"アクセント", "Accent"}, eDAccent, 0, 0, kUsesCheck | kUsesChordType},
    {1517, {"ヘビーアクセント", "Heavy Accent"}, eDAccent, 0, 1, kUsesCheck | kUsesChordType},
});

constexpr auto kTenuto = std::to_array<B>({
    {1449, {"テヌート", "Tenuto"}, eDTenuto, 0, 0, kUsesCheck | kUsesChordType},
});

constexpr auto kKeysign = std::to_array<B>({
    {1437, {"シャープ", "Sharp"}, eDKeysign, 0, 0, kUsesCheck},
    {1410, {"フラット", "Flat"}, eDKeysign, 0, 1, kUsesCheck},
    {1417, {"ナチュラル", "Natural"}, eDKeysign, 0, 2, kUsesCheck},
    {1425, {"カッコつきシャープ", "Sharp with bracket"}, eDKeysign, 0, 3, kUsesCheck},
    {1431, {"カッコつきフラット", "Flat with bracket"}, eDKeysign, 0, 4, kUsesCheck},
});

// ---- the lists ----

bool japanese()
{
    // Asked anew on each call, so the items of a list follow the language in force when the
    // palette is built.
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

std::vector<std::string> fromPairs(std::span<const TextPair> pairs)
{
    std::vector<std::string> items;
    for (const TextPair& pair : pairs)
        items.emplace_back(japanese() ? pair.ja : pair.en);
    return items;
}

std::vector<std::string> clefItems()
{
    // The percussion and hand clefs at the end of the clef names are not offered.
    constexpr std::size_t kOffered = 14;
    // The chosen position is used as the clef's column, so names may be dropped from the end only.
    // Leaving one out in the middle would shift the columns after it. kClefNames must hold at
    // least 14 names for first() to be valid.
    return fromPairs(std::span(kClefNames).first(kOffered));
}

// The order is that of the columns, since specialLineCodes passes the list position on as the
// column. The names are shown as they are in either language.
constexpr std::array<std::string_view, 9> kSpecialLines = {
    "実線枠開き", "実線枠閉じ", "点線枠開き", "点線枠閉じ", "区切り線", "二重線", "点線", "全マス実線", "全マス点線"};

std::vector<std::string> specialLineItems()
{
    return {kSpecialLines.begin(), kSpecialLines.end()};
}

// abbreviationCodes relies on this order: the eDAbbrev entries come first in the list and the
// eDCresAbbrev entries follow them.
constexpr int kAbbreviationKinds[] = {eDAbbrev, eDCresAbbrev};
constexpr int kDynamicsAbbreviationKinds[] = {eDCresAbbrev};

std::vector<std::string> abbreviations()
{
    return abbreviationItems(kAbbreviationKinds);
}

std::vector<std::string> dynamicsAbbreviations()
{
    return abbreviationItems(kDynamicsAbbreviationKinds);
}

// The position in this table is the column of the dynamics sign, so mf, at index 5, gives column
// 5. Moving or inserting a line changes which sign is entered. The spaces in the Japanese texts
// only set off the explanations.
constexpr std::array<TextPair, 21> kDynamics = {{
    {"pppp   （とても弱く）", "pppp"},
    {"ppp     （できるだけ弱く）", "ppp"},
    {"pp      （ごく弱く）", "pp"},
    {"p        （弱く）", "p"},
    {"mp      （やや弱く）", "mp"},
    {"mf      （やや強く）", "mf"},
    {"f        （強く）", "f"},
    {"ff       （ごく強く）", "ff"},
    {"fff      （できるだけ強く）", "fff"},
    {"ffff　　 （とても強く）", "ffff"},
    {"fp      （強くただちに弱く）", "fp"},
    {"ffp     （とても強くだたちに弱く）", "ffp"},
    {"fz      （その音を特に強く）", "fz"},
    {"ffz     （fz以上にその音を強く）", "ffz"},
    {"sfp    （その音を特に強くしてただちに弱く）", "sfp"},
    {"sf      （その音だけ特に強く）", "sf"},
    {"sfz     （その音だけ特に強く）", "sfz"},
    {"sff     （sf以上にその音を強く）", "sff"},
    {"rf      （その音を急に強く）", "rf"},
    {"rfz     （その音を急に強く）", "rfz"},
    {"rinf    （その音を急に強く）", "rinf"},
}};

std::vector<std::string> dynamicsItems()
{
    return fromPairs(kDynamics);
}

std::vector<std::string> stringItems()
{
    return {"第１弦", "第２弦", "第３弦", "第４弦", "第５弦", "第６弦", "第７弦"};
}

// Thirteen entries counted from 1, while the columns count from 0: the fifth item is position 4
// and gives column 4.
std::vector<std::string> positionItems()
{
    std::vector<std::string> items;
    for (int n = 1; n <= 13; ++n)
        items.push_back("第" + std::to_string(n));
    return items;
}

std::vector<std::string> bowingItems()
{
    return {"下げ弓", "上げ弓", "ピッチカート"};
}

// The tuplets by list position: the triplet first, then groups of 2, 4, 5 ... 50.
constexpr int kLargestGroup = 50;

int tupletGroup(int position)
{
    // Group 3 is taken out of the numeric sequence because it stands first. From position 2 on the
    // group is the position plus 2, so position 2 is a group of 4 and position 48 a group of 50.
    return position == 0 ? 3 : position == 1 ? 2 : position + 2;
}

std::vector<std::string> tupletItems()
{
    std::vector<std::string> items;
    // The loop stops when position 49 would give 51, which leaves 49 items, the triplet and the
    // group of 2 included. tupletCodes undoes the same ordering, so the two have to change
    // together.
    for (int position = 0; tupletGroup(position) <= kLargestGroup; ++position) {
        const int group = tupletGroup(position);
        if (japanese())
            items.push_back(std::to_string(group) + "連符");
        else
            items.push_back(position == 0 ? std::string("Triplet") : "Group of " + std::to_string(group));
    }
    return items;
}

// The result is used as an amount added to a row or column, or as the row itself when the plain
// form is row 0 and the checked form row 1.
int flag(bool checked)
{
    return checked ? 1 : 0;
}

std::vector<SymbolCode> clefCodes(const ListChoice& choice)
{
    return {makeSymbolCode(eDClef, flag(choice.checked[0]), choice.position)};
}

std::vector<SymbolCode> specialLineCodes(const ListChoice& choice)
{
    return {makeSymbolCode(eDSpecialLine, 0, choice.position)};
}

// Splits the combined list back into its two kinds at the column count of eDAbbrev, the same count
// abbreviationItems used to fill it. If that kind had 40 columns, position 39 would be its last
// entry and position 42 would be column 2 of eDCresAbbrev.
std::vector<SymbolCode> abbreviationCodes(const ListChoice& choice)
{
    const int wordSign = flag(choice.checked[0]);
    const int abbreviations = SymbolDictionary::instance().getKind(eDAbbrev).columns;
    if (choice.position < abbreviations)
        return {makeSymbolCode(eDAbbrev, wordSign, choice.position)};
    return {makeSymbolCode(eDCresAbbrev, wordSign, choice.position - abbreviations)};
}

std::vector<SymbolCode> dynamicsCodes(const ListChoice& choice)
{
    return {makeSymbolCode(eDDynamics, flag(choice.checked[0]), choice.position)};
}

std::vector<SymbolCode> dynamicsAbbreviationCodes(const ListChoice& choice)
{
    // This palette has no check box, so the row is fixed at 1, the row abbreviationCodes uses when
    // the word sign box is checked.
    return {makeSymbolCode(eDCresAbbrev, 1, choice.position)};
}

std::vector<SymbolCode> stringCodes(const ListChoice& choice)
{
    return {makeSymbolCode(eDStringNumber, flag(choice.checked[0]), choice.position)};
}

std::vector<SymbolCode> positionCodes(const ListChoice& choice)
{
    const bool continued = choice.checked[0];
    // The radio value selects a block of rows and a continued start moves 2 further within it: the
    // half barre has value 6, so it gives row 6, or row 8 when continued.
    const int row = choice.radioValue + (continued ? 2 : 0);
    std::vector<SymbolCode> codes{makeSymbolCode(eDPosition, row, choice.position)};
    // Dot 3 follows as a sign of its own, which is why this palette is entered as a sequence. It
    // is left out for a continued start, in line with the two check boxes disabling each other.
    if (choice.checked[1] && !continued)
        codes.push_back(makeSymbolCode(eDDelimiter, 0, 0));
    return codes;
}

std::vector<SymbolCode> bowingCodes(const ListChoice& choice)
{
    return {makeSymbolCode(eDBow, flag(choice.checked[0]), choice.position)};
}

std::vector<SymbolCode> tupletCodes(const ListChoice& choice)
{
    // The triplet takes no chord-type offset, and no tuplet uses column 2.
    const int p = choice.position;
    const int row = flag(choice.checked[0]) + (p == 0 ? 0 : choice.chordOffset);
    // Apart from the triplet at column 0, the column is the group size less 1: position 1, a group
    // of 2, gives column 1, position 2, a group of 4, gives column 3, and position 48, a group of
    // 50, gives column 49. The gap at column 2 is where a group of 3 would fall.
    const int column = p <= 1 ? p : p + 1;
    return {makeSymbolCode(eDTriplet, row, column)};
}

// The last number is the row offset that positionCodes receives as radioValue. The first radio is
// checked when the palette opens, so it has to be the one without a barre, with offset 0.
constexpr auto kBarreRadios = std::to_array<Radio>({
    {1640, {"なし", "なし"}, 0},
    {10157, {"セーハ", "セーハ"}, 3},
    {10158, {"半セーハ(区別要の時）", "半セーハ(区別要の時）"}, 6},
    {10159, {"全セーハ(区別要の時）", "全セーハ(区別要の時）"}, 9},
});

// A list reads id, label, the function for its items, the message shown when nothing is selected
// and the function for its codes, then optionally a title and radio buttons. Both functions run at
// the time of use, the first when the palette is built and the second on input.
const List kClefList{10074, {"音部記号", "Clefs"}, clefItems, {"音部記号を選んでください。", "Select Clef"}, clefCodes};
const List kSpecialLineList{
    10158, {"特別行", "特別行"}, specialLineItems,
    {"特別行の種類を選んでください", "Select special line type"}, specialLineCodes};
const List kAbbreviationList{
    1397, {"略語", "Abbreviation"}, abbreviations, {"略語を選択してください。", "Choose abbreviation."},
    abbreviationCodes};
const List kDynamicsList{
    1679, {"強弱記号", "Dynamics"}, dynamicsItems, {"強弱記号を選択してください。", "Choose dynamics."}, dynamicsCodes};
const List kDynamicsAbbreviationList{
    1550, {"強弱の略語", "Dynamics Abbreviation"}, dynamicsAbbreviations,
    {"略語を選択してください。", "Choose abbreviation."}, dynamicsAbbreviationCodes};
const List kStringList{
    10098, {"弦番号", "Strings"}, stringItems, {"弦番号を選択してください", "Please select string number."},
    stringCodes};
// The one list with radio buttons; their title and values come after the codes function.
const List kPositionList{
    10100, {"ポジション／フレット", "Position/Fret"}, positionItems,
    {"ポジション記号を選択してください", "ポジション記号を選択してください"}, positionCodes,
    {"セーハ", "セーハ"}, kBarreRadios};
const List kBowingList{
    10118, {"弓記号", "Bowing"}, bowingItems, {"弓記号を選択してください", "弓記号を選択してください"}, bowingCodes};
const List kTupletList{
    1527, {"連符", "Triplet"}, tupletItems, {"どの連符か選択してください。", "Choose any grouping signs."}, tupletCodes};

using R = Entry;

// Each check box's row: Check{id, caption, role, startsChecked, disables, stringGroup}.
const auto kDescriptions = std::to_array<Description>({
    {"DgAnyBracket", 392, {"カッコ", "Bracket"}, R::Returning, kBracket},
    {"DgAnyCont", 458, {"つなぎ", "Continue"}, R::Returning, kContinue},
    {"DgAnyStart", 342, {"開始記号", "Start symbol"}, R::Returning, kStart},
    {"DgAnyNum", 336, {"数", "Number"}, R::Returning, kNumber},
    {"DgAnyDNum", 340, {"下がり数字", "Lower Number"}, R::Returning, kLowerNumber},
    {"DgAnySpecialLine", 3117, {"特別行", "特別行"}, R::Column, {}, {}, {}, &kSpecialLineList, {"ｷｬﾝｾﾙ", "ｷｬﾝｾﾙ"}},
    {"DgAnyClef", 194, {"音部記号", "Clefs"}, R::Returning, {}, {Check{1266, {"3の点をつける", "With Dot 3 after"}}},
        {}, &kClefList},
    {"DgAnyEline", 154, {"複縦線・終止線", "Double Bar"}, R::Returning, kEndLine},
    {"DgAnyJumpS", 158, {"リピート開始", "Repeat Start"}, R::Returning, kJumpStart},
    // No command opens it: the score view's repeat end enters the sign directly.
    {"DgAnyJumpE", 191, {"リピート終了", "Repeat End"}, R::Returning, kJumpEnd,
        {Check{1273, {"小節の途中", "On the measure"}, CheckRole::AddsToColumn}}},
    {"DgAnyPCho", 200, {"部分け・内分け", "In Accords"}, R::Returning, kPartChord},
    {"DgAnyJmark", 500, {"リピート記号", "Repeat Symbol"}, R::Returning, kJumpMark},
    {"DgAnyPractice", 2895, {"練習番号", "Practice No"}, R::Returning, kPractice},
    {"DgAnyMNum", 338, {"小節番号", "Measure Number"}, R::Returning, kMeasureNumber},
    {"DgAnyPName", 197, {"パート名", "Partname"}, R::Direct, kPartName,
        {Check{1279, {"3の点をつける（右・左・足のみ有効）", "With Dot 3 after(only Right, Left, Foot)"},
            CheckRole::AppendsDot3}}},
    {"DgBackFin", 361, {"指記号", "Fingering"}, R::Returning, kFinger,
        {Check{1266, {"右指のみ", "Right Finger Only"}, CheckRole::RightFingerRow, false, 0, true}}},
    {"DgBackRep", 363, {"分割記号", "Repetition"}, R::Returning, kRepeat,
        {Check{1272, {"分割記号開始", "Repetition Start"}}}},
    {"DgBackTre", 367, {"トレモロ", "Tremolo"}, R::Returning, kTremolo},
    {"DgBackFermata", 471, {"フェルマータ", "Felmata"}, R::Column, kFermata},
    {"DgBackTie", 203, {"タイ", "Tie"}, R::Returning, kTie,
        {Check{1266, {"タイ開始", "Tie Start"}, CheckRole::AddsToRow, false, 1400}}},
    {"DgBackCresE", 206, {"松葉記号終了", "Diverging/Converging lines End"}, R::Returning, kCresEnd,
        {Check{1581, {"3の点をつける", "Add Dot 3"}}}},
    {"DgBackBre", 434, {"ブレス", "Breath"}, R::Returning, kBreath},
    {"DgPreExpre", 142, {"曲想用語のカッコ", "Expression"}, R::Returning, kExpression},
    {"DgPrePedalS", 145, {"ペダル開始", "Pedal Start"}, R::Returning, kPedalStart},
    {"DgPreHand", 2964, {"手記号", "Hand "}, R::Direct, kHand, {Check{1279, kDot3After, CheckRole::AppendsDot3}}},
    {"DgPreAbb", 148, {"略語", "Abbreviation"}, R::Returning, {},
        {Check{1277, {"記号開始をつける", "With Word Sign before"}, CheckRole::AddsToRow, true}}, {},
        &kAbbreviationList},
    {"DgPreDyna", 151, {"強弱記号", "Dynamics"}, R::Returning, {}, {Check{1278, {"3の点をつける", "Add Dot 3"}}}, {},
        &kDynamicsList},
    {"DgPreCabb", 291, {"強弱の略語", "Dynamics Abbreviation"}, R::Returning, {}, {}, {}, &kDynamicsAbbreviationList},
    {"DgPreCresS", 211, {"松葉記号開始", "Diverging/Converging Lines Start"}, R::Returning, kCresStart,
        {Check{1539, kDot3After}}},
    {"DgPreStringNumber", 2960, {"弦番号", "Strings"}, R::Returning, {}, {Check{10097, {"連続開始", "Strings Start"}}},
        {}, &kStringList},
    {"DgPrePhraseSlurStart", 3029, {"フレーズスラー", "Phrase Slur"}, R::Returning, kPhraseSlur, {}, {}, nullptr,
        {"閉じる", "Close"}},
    {"DgPreFret", 2963, {"ポジション記号", "Position"}, R::Sequence, {},
        {Check{10102, {"連続開始", "Posion/Flat Start"}, CheckRole::RowOfTwo, false, 10099},
            Check{10099, kDot3After, CheckRole::AppendsDot3, false, 10102}},
        {}, &kPositionList},
    {"DgPreBow", 2985, {"弓記号", "Bowing"}, R::Sequence, {}, {Check{10119, {"連続開始", "Bowing Start"}}}, {},
        &kBowingList, {"キャンセル", "Cancel"}},
    {"DgPreTriplet", 164, {"連符", "Triplet"}, R::Returning, {}, {Check{1289, {"連符開始", "Triplet Start"}}},
        {1631, 1633, 1635}, &kTupletList},
    {"DgPreApp", 167, {"装飾音", "Appoggiatura Note"}, R::Returning, kAppoggiatura,
        {Check{1468, {"短打音開始", "Appoggiatura Note Start"}, CheckRole::AddsToRow, false, 1456}}, {1625, 1627, 1629}},
    {"DgPreLoSh", 175, {"分別記号", "Larger/Smaller values"}, R::Returning, kLongShort},
    {"DgPreStac", 179, {"ｽﾀｯｶｰﾄ", "Staccato"}, R::Direct, kStaccato, {Check{1481, {"ｽﾀｯｶｰﾄ開始", "Staccato Start"}}},
        {1593, 1598, 1602}},
    {"DgPreAcc", 182, {"アクセント", "Accent"}, R::Direct, kAccent, {Check{1268, {"ｱｸｾﾝﾄ開始", "Accent Start"}}},
        {1606, 1637, 1639}},
    {"DgPreTenuto", 381, {"テヌート", "Tenuto"}, R::Returning, kTenuto, {Check{1460, {"ﾃﾇｰﾄ開始", "Tenuto Start"}}},
        {1613, 1615, 1617}},
    {"DgPreKeysign", 185, {"臨時記号", "Accidentals"}, R::Returning, kKeysign,
        {Check{1269, {"五線譜にはない", "Not written in score"}}}},
});

} // namespace

const TextPair kInputCaption = kInput;

std::span<const Description> descriptions()
{
    return kDescriptions;
}

// Searches the table in order and returns null for an unknown template number. The result points
// into a static table, so a dialog may keep a reference to it for as long as it lives.
const Description* find(int templateId)
{
    const auto found = std::find_if(kDescriptions.begin(), kDescriptions.end(),
        [templateId](const Description& palette) { return palette.templateId == templateId; });
    return found == kDescriptions.end() ? nullptr : &*found;
}

// Gives the chord types that may be chosen under a writing method and the one checked at first,
// which is itself enabled in each case. Method 1 leaves a choice between general and type 1 and
// starts on type 1; method 2 allows type 2 only; any other value, 0 included, allows general only.
ChordTypeState chordTypeState(int chordWritingMethod)
{
    switch (chordWritingMethod) {
    case 1:
        return {{true, true, false}, 1};
    case 2:
        return {{false, false, true}, 2};
    default:
        return {{true, false, false}, 0};
    }
}

int chordTypeOffset(int checkedType)
{
    // Each chord type owns two rows, the plain one and the one with the start box, so types are 2
    // rows apart. An id of -1, which a button group gives when nothing is checked, counts as
    // general.
    return checkedType == 1 ? 2 : checkedType == 2 ? 4 : 0;
}

// Works on copies of the button's row and column, so the table stays as it is and the same button
// can be asked again with other choices. The sign itself comes first in the result; a closing sign
// or dot 3 follows it.
std::vector<SymbolCode> buttonCodes(const Description& palette, const Button& button,
    const std::array<bool, 2>& checked, int chordOffset)
{
    // An empty result tells the dialog to show a caption instead of a picture and to do nothing on
    // a click.
    if (button.flags & kNoSign)
        return {};
    int row = button.row;
    int column = button.column;
    bool dot3 = false;
    if (button.flags & kUsesChordType)
        row += chordOffset;
    if (button.flags & kUsesCheck) {
        // Only the first check box can affect a button, and its role says how; buttons without
        // kUsesCheck skip this even when the box is checked.
        switch (palette.checks[0].role) {
        case CheckRole::AddsToRow:
            row += flag(checked[0]);
            break;
        case CheckRole::RowOfTwo:
            row += checked[0] ? 2 : 0;
            break;
        case CheckRole::AddsToColumn:
            column += flag(checked[0]);
            break;
        case CheckRole::RightFingerRow:
            // This role replaces the row instead of adding to it, so the table's row 2 for these
            // fingers becomes 3 when the box is checked and stays 2 otherwise.
            row = checked[0] ? 3 : 2;
            break;
        case CheckRole::AppendsDot3:
            dot3 = checked[0];
            break;
        }
    }
    std::vector<SymbolCode> codes{makeSymbolCode(button.kind, row, column)};
    // The second sign shares the kind and the final row with the first and differs in its column
    // at most.
    if (button.flags & kPair)
        codes.push_back(makeSymbolCode(button.kind, row, button.pairColumn));
    if (dot3)
        codes.push_back(makeSymbolCode(eDDelimiter, 0, 0));
    return codes;
}

std::vector<std::string> abbreviationItems(std::span<const int> kinds)
{
    // An item reads the entry's display name with its first "略語符なし"
    // replaced by the entry's short spoken form.
    static constexpr std::string_view kWithoutSign = "略語符なし";
    std::vector<std::string> items;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    // Without a dictionary the list stays empty, so nothing can be selected and no code is worked
    // out from it.
    if (!dictionary.isLoaded())
        return items;
    for (int kind : kinds) {
        const int columns = dictionary.getKind(kind).columns;
        for (int column = 0; column < columns; ++column) {
            // Names are taken from row 0 whatever row the chosen sign will have. A missing entry
            // still adds an empty item, because skipping it would shift the later positions away
            // from their columns.
            const DiWord* entry = dictionary.getEntry(kind, 0, column);
            std::string text = entry ? entry->displayName : std::string();
            if (const auto at = text.find(kWithoutSign); entry && at != std::string::npos)
                text.replace(at, kWithoutSign.size(), entry->spokenShort);
            items.push_back(std::move(text));
        }
    }
    return items;
}

} // namespace palette_table
