/*
 * Decides whether a recognised sign may stand where it was typed, using a fixed table of bit tests
 * per kind. The caller gets a kind's rules from checkRulesForKind and runs test on each with the
 * current DiCheckState. A rule picks one state word, compares the masked bits and, on failure,
 * supplies the message and level to show.
 */
#include "model/dictionary/DiCheckRule.h"

#include "model/dictionary/SymbolCode.h"

#include <array>

namespace {

// Ties a kind to its rules. The array has room for three, so a kind that needs a fourth rule needs
// a larger array here.
struct KindRules {
    int kind;
    std::array<DiCheckRule, 3> rules;
    // Number of filled slots. The unused ones are default rules with mask 0, which would pass
    // every time, and are kept out of the returned span.
    int count;
};

// The input-check rules of each kind: (selector, mask, expected, message, level).
// Selector 2 tests the context bits of modeFlags, 0 the part mode's m_on_bits,
// 1 the signs already collected for the current note group.
constexpr std::array<KindRules, 31> kRules = {{
    {eDExpress, {{{2, 0x8, 0xFFFFFFF7, "練習番号中です", 8}}}, 1},
    {eDPedalStart, {{{2, 0x80, 0x80, "ペダルはピアノ譜のみ有効です", 8},
          {1, 0x2, 0xFFFFFFFD, "すでにペダル開始記号があります", 2}}}, 2},
    {eDAbbrev, {{{2, 0x80000, 0xFFF7FFFF, "曲想用語中です", 8}, {2, 0x8, 0xFFFFFFF7, "練習番号中です", 8}}}, 2},
    {eDCresAbbrev, {{{1, 0x20, 0xFFFFFFDF, "すでに強弱略語があります", 2}}}, 1},
    {eDCresStart, {{{1, 0x10, 0xFFFFFFEF, "すでに強弱変化記号があります", 2}}}, 1},
    {eDStringNumber, {{{2, 0x80, 0xFFFFFF7F, "弦記号はピアノ譜では使いません", 8},
          {1, 0x80000001, 0x7FFFFFFE, "すでに弦記号があります", 2}}}, 2},
    {eDPhraseSlurStart, {{{1, 0x40, 0xFFFFFFBF, "すでにフレーズスラー開始があります", 2}}}, 1},
    {eDPosition, {{{2, 0x80, 0xFFFFFF7F, "ポジション記号はピアノ譜では使いません", 8},
           {1, 0x80000002, 0x7FFFFFFD, "すでにポジション記号があります", 2}}}, 2},
    {eDBow, {{{2, 0x80, 0xFFFFFF7F, "弓記号はピアノ譜では使いません", 8}}}, 1},
    {eDTriplet, {{{1, 0x80, 0xFFFFFF7F, "すでに連符記号があります", 2}}}, 1},
    {eDAppoNote, {{{1, 0x100, 0xFFFFFEFF, "すでに装飾音記号があります", 2}}}, 1},
    {eDLongShortNote, {{{1, 0x400, 0xFFFFFBFF, "すでに音符分別記号があります", 2}}}, 1},
    {eDTenuto, {{{1, 0x2000, 0xFFFFDFFF, "すでにテヌートがあります", 2}}}, 1},
    {eDArtificialHarmonics, {{{2, 0x80, 0xFFFFFF7F, "技巧的ハーモニックスはピアノ譜では使いません", 8}}}, 1},
    {eDKeysign, {{{1, 0x4000, 0xFFFFBFFF, "すでに臨時記号があります", 2}}}, 1},
    {eDOctave, {{{1, 0x8000, 0xFFFF7FFF, "すでに音列記号があります", 2}}}, 1},
    {eDOpenString, {{{2, 0x80, 0xFFFFFF7F, "開放弦はピアノ譜では使いません", 8}}}, 1},
    {eDNaturalHarmonics, {{{2, 0x80, 0xFFFFFF7F, "自然的ハーモニックスはピアノ譜では使いません", 8}}}, 1},
    {eDRepeat, {{{1, 0x200000, 0xFFDFFFFF, "すでに分割記号があります", 2}}}, 1},
    {eDTremolo, {{{1, 0x400000, 0xFFBFFFFF, "すでにトレモロ記号があります", 2}}}, 1},
    {eDFermata, {{{1, 0x800000, 0xFF7FFFFF, "すでにフェルマータがあります", 2}}}, 1},
    {eDGliss, {{{1, 0x1000000, 0xFEFFFFFF, "すでにグリッサンドがあります", 2}}}, 1},
    {eDSlur, {{{1, 0x80000, 0xFFF7FFFF, "すでにスラーがあります", 2},
           {1, 0x40000, 0xFFFBFFFF, "すでにスラーがあります", 2}}}, 2},
    {eDTie, {{{1, 0x100000, 0xFFEFFFFF, "すでにタイがあります", 2}}}, 1},
    {eDPositionEnd, {{{2, 0x80, 0xFFFFFF7F, "ポジション記号はピアノ譜では使いません", 8},
           {1, 0x80000002, 0x7FFFFFFD, "すでにポジション記号があります", 2}}}, 2},
    {eDCresEnd, {{{1, 0x4000000, 0xFBFFFFFF, "すでに強弱変化記号終了があります", 2}}}, 1},
    {eDPedalEnd, {{{2, 0x80, 0x80, "ペダルはピアノ譜のみ有効です", 2}, {0, 0x8, 0x8, "ペダル開始がありません", 2},
           {1, 0x8000000, 0xF7FFFFFF, "すでにペダル終了があります", 2}}}, 3},
    {eDLetter, {{{0, 0x8000, 0xFFFF7FFF, "カナ入力中です", 8}}}, 1},
    {eDNumber, {{{2, 0x1000, 0x1000, "数字には数符が必要です", 8}}}, 1},
    {eDBracket, {{{2, 0x4000, 0xFFFFBFFF, "文章中の音楽記号中です", 8}}}, 1},
    {eDPracticeNumber, {{{2, 0x80000, 0xFFF7FFFF, "曲想用語中です", 8}}}, 1},
}};

// Any selector other than 0 and 1 reads modeFlags.
std::uint32_t selectedWord(const DiCheckRule& rule, const DiCheckState& state)
{
    switch (rule.selector) {
    case 0:
        return state.onBits;
    case 1:
        // Bit 31 of the mask chooses the second word but also stays in the comparison. For mask
        // 0x80000001 and expected 0x7FFFFFFE, both bit 31 and bit 0 of pendingSigns2 must be
        // clear.
        return (rule.mask & 0x80000000U) != 0 ? state.pendingSigns2 : state.pendingSigns;
    default:
        return state.modeFlags;
    }
}

} // namespace

int DiCheckRule::test(const DiCheckState& state, std::string& outMessage, int& outLevel) const
{
    // Only masked bits count. Mask 0x8 with expected 0xFFFFFFF7 compares against 0, so the bit
    // must be clear; mask 0x80 with expected 0x80 demands that it is set.
    if ((selectedWord(*this, state) & mask) == (expected & mask))
        return 1;
    // Written only on failure, so after a pass the outputs still hold what the caller had in them.
    outMessage = std::string(message);
    outLevel = level;
    return 0;
}

std::span<const DiCheckRule> checkRulesForKind(int kind)
{
    // The first entry with the kind wins, so a second row for the same kind would never be
    // reached. The span points into the static table and stays valid for the whole run.
    for (const KindRules& entry : kRules) {
        if (entry.kind == kind)
            return {entry.rules.data(), static_cast<std::size_t>(entry.count)};
    }
    return {};
}
