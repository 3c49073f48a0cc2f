/*
 * Holds the key and time signature choice lists and translates between a list position and the
 * stored code. Each name table is tied to its code table by index, so reordering names means
 * reordering codes too. The two directions of a conversion read the same table and undo each other
 * for every valid value.
 */
#include "dialogs/tables/SignatureLists.h"

#include <algorithm>

const std::array<std::string_view, kKeySignatureCount> kKeySignatureNames = {
    "シャープ7つ 嬰ハ長調・嬰イ短調", "シャープ6つ 嬰へ長調・嬰ニ短調", "シャープ5つ ロ長調・嬰ト短調",
    "シャープ4つ ホ長調・嬰ハ短調",   "シャープ3つ イ長調・嬰へ短調",   "シャープ2つ 二長調・ロ短調",
    "シャープ1つ ト長調・ホ短調",     "調号なし ハ長調・イ短調",       "フラット1つ ヘ長調・ニ短調",
    "フラット2つ 変ロ長調・ト短調",   "フラット3つ 変ホ長調・ハ短調",   "フラット4つ 変イ長調・へ短調",
    "フラット5つ 変ニ長調・変ロ短調", "フラット6つ 変ト長調・変ホ短調", "フラット7つ 変ハ長調・変イ短調",
};

const std::array<TimeSignatureName, kTimeSignatureCount> kTimeSignatureNames = {{
    {"4分の4 拍子", "4/4"},
    {"4分の4 拍子 (C記号)", "4/4(C)"},
    {"2分の2 拍子", "2/2"},
    {"2分の2 拍子 (Cと縦棒記号)", "2/2(Barred C)"},
    {"2分の3 拍子", "3/2"},
    {"2分の4 拍子", "4/2"},
    {"2分の6 拍子", "6/2"},
    {"4分の2 拍子", "2/4"},
    {"4分の3 拍子", "3/4"},
    {"4分の5 拍子", "5/4"},
    {"4分の6 拍子", "6/4"},
    {"4分の7 拍子", "7/4"},
    {"4分の8 拍子", "8/4"},
    {"4分の12 拍子", "12/4"},
    {"4分の16 拍子", "16/4"},
    {"8分の2 拍子", "2/8"},
    {"8分の3 拍子", "3/8"},
    {"8分の4 拍子", "4/8"},
    {"8分の5 拍子", "5/8"},
    {"8分の6 拍子", "6/8"},
    {"8分の7 拍子", "7/8"},
    {"8分の8 拍子", "8/8"},
    {"8分の9 拍子", "9/8"},
    {"8分の12 拍子", "12/8"},
    {"8分の16 拍子", "16/8"},
    {"16分の2 拍子", "2/16"},
    {"16分の3 拍子", "3/16"},
    {"16分の4 拍子", "4/16"},
    {"16分の5 拍子", "5/16"},
    {"16分の6 拍子", "6/16"},
    {"16分の7 拍子", "7/16"},
    {"16分の8 拍子", "8/16"},
    {"16分の9 拍子", "9/16"},
    {"16分の12 拍子", "12/16"},
    {"16分の16 拍子", "16/16"},
}};

namespace {

// Runs from seven sharps down to one, then none, then one flat up to seven: position 0 is code 6,
// position 7 is -1 and position 14 is code 13.
constexpr std::array<int, kKeySignatureCount> kKeyCodes = {6, 5, 4, 3, 2, 1, 0, -1, 7, 8, 9, 10, 11, 12, 13};
// Only the first nine positions differ from their codes. They use up exactly the codes 0-8, so
// from 9 on position and code can be equal without a clash.
constexpr std::array<int, 9> kFirstTimeCodes = {8, 0, 2, 1, 3, 4, 5, 6, 7};

} // namespace

int keySignatureFromIndex(int index)
{
    if (index < 0 || index >= kKeySignatureCount)
        return -1;
    return kKeyCodes[static_cast<std::size_t>(index)];
}

int indexFromKeySignature(int code)
{
    const auto found = std::find(kKeyCodes.begin(), kKeyCodes.end(), code);
    return found == kKeyCodes.end() ? kNoKeySignatureIndex : static_cast<int>(found - kKeyCodes.begin());
}

// Position 8, "3/4", gives code 7; position 9, "5/4", gives 9. A position outside the list gives
// code 8, plain 4/4.
int timeSignatureFromIndex(int index)
{
    if (index < 0 || index >= kTimeSignatureCount)
        return kFirstTimeCodes[kDefaultTimeIndex];
    if (index < static_cast<int>(kFirstTimeCodes.size()))
        return kFirstTimeCodes[static_cast<std::size_t>(index)];
    return index;
}

int indexFromTimeSignature(int code)
{
    const auto found = std::find(kFirstTimeCodes.begin(), kFirstTimeCodes.end(), code);
    if (found != kFirstTimeCodes.end())
        return static_cast<int>(found - kFirstTimeCodes.begin());
    // Codes below 9 were all found above, so this admits 9-34; negative and larger codes fall
    // through to the default.
    if (code >= static_cast<int>(kFirstTimeCodes.size()) && code < kTimeSignatureCount)
        return code;
    return kDefaultTimeIndex;
}
