#include "model/dictionary/DiCheckRule.h"

#include <array>

namespace {

struct KindRules {
    int kind;
    std::array<DiCheckRule, 3> rules;
    int count;
};

// The input-check rules of each kind: (selector, mask, expected, message, level).
// Selector 2 tests the context bits of modeFlags, 0 the part mode's m_on_bits,
// 1 the signs already collected for the current note group.
constexpr std::array<KindRules, 31> kRules = {{
    {0, {{{2, 0x8, 0xFFFFFFF7, "練習番号中です", 8}}}, 1},
    {1, {{{2, 0x80, 0x80, "ペダルはピアノ譜のみ有効です", 8},
          {1, 0x2, 0xFFFFFFFD, "すでにペダル開始記号があります", 2}}}, 2},
    {3, {{{2, 0x80000, 0xFFF7FFFF, "曲想用語中です", 8}, {2, 0x8, 0xFFFFFFF7, "練習番号中です", 8}}}, 2},
    {5, {{{1, 0x20, 0xFFFFFFDF, "すでに強弱略語があります", 2}}}, 1},
    {6, {{{1, 0x10, 0xFFFFFFEF, "すでに強弱変化記号があります", 2}}}, 1},
    {7, {{{2, 0x80, 0xFFFFFF7F, "弦記号はピアノ譜では使いません", 8},
          {1, 0x80000001, 0x7FFFFFFE, "すでに弦記号があります", 2}}}, 2},
    {8, {{{1, 0x40, 0xFFFFFFBF, "すでにフレーズスラー開始があります", 2}}}, 1},
    {10, {{{2, 0x80, 0xFFFFFF7F, "ポジション記号はピアノ譜では使いません", 8},
           {1, 0x80000002, 0x7FFFFFFD, "すでにポジション記号があります", 2}}}, 2},
    {11, {{{2, 0x80, 0xFFFFFF7F, "弓記号はピアノ譜では使いません", 8}}}, 1},
    {12, {{{1, 0x80, 0xFFFFFF7F, "すでに連符記号があります", 2}}}, 1},
    {13, {{{1, 0x100, 0xFFFFFEFF, "すでに装飾音記号があります", 2}}}, 1},
    {15, {{{1, 0x400, 0xFFFFFBFF, "すでに音符分別記号があります", 2}}}, 1},
    {18, {{{1, 0x2000, 0xFFFFDFFF, "すでにテヌートがあります", 2}}}, 1},
    {19, {{{2, 0x80, 0xFFFFFF7F, "技巧的ハーモニックスはピアノ譜では使いません", 8}}}, 1},
    {20, {{{1, 0x4000, 0xFFFFBFFF, "すでに臨時記号があります", 2}}}, 1},
    {21, {{{1, 0x8000, 0xFFFF7FFF, "すでに音列記号があります", 2}}}, 1},
    {24, {{{2, 0x80, 0xFFFFFF7F, "開放弦はピアノ譜では使いません", 8}}}, 1},
    {26, {{{2, 0x80, 0xFFFFFF7F, "自然的ハーモニックスはピアノ譜では使いません", 8}}}, 1},
    {27, {{{1, 0x200000, 0xFFDFFFFF, "すでに分割記号があります", 2}}}, 1},
    {28, {{{1, 0x400000, 0xFFBFFFFF, "すでにトレモロ記号があります", 2}}}, 1},
    {29, {{{1, 0x800000, 0xFF7FFFFF, "すでにフェルマータがあります", 2}}}, 1},
    {30, {{{1, 0x1000000, 0xFEFFFFFF, "すでにグリッサンドがあります", 2}}}, 1},
    {31, {{{1, 0x80000, 0xFFF7FFFF, "すでにスラーがあります", 2},
           {1, 0x40000, 0xFFFBFFFF, "すでにスラーがあります", 2}}}, 2},
    {32, {{{1, 0x100000, 0xFFEFFFFF, "すでにタイがあります", 2}}}, 1},
    {33, {{{2, 0x80, 0xFFFFFF7F, "ポジション記号はピアノ譜では使いません", 8},
           {1, 0x80000002, 0x7FFFFFFD, "すでにポジション記号があります", 2}}}, 2},
    {35, {{{1, 0x4000000, 0xFBFFFFFF, "すでに強弱変化記号終了があります", 2}}}, 1},
    {36, {{{2, 0x80, 0x80, "ペダルはピアノ譜のみ有効です", 2}, {0, 0x8, 0x8, "ペダル開始がありません", 2},
           {1, 0x8000000, 0xF7FFFFFF, "すでにペダル終了があります", 2}}}, 3},
    {53, {{{0, 0x8000, 0xFFFF7FFF, "カナ入力中です", 8}}}, 1},
    {56, {{{2, 0x1000, 0x1000, "数字には数符が必要です", 8}}}, 1},
    {61, {{{2, 0x4000, 0xFFFFBFFF, "文章中の音楽記号中です", 8}}}, 1},
    {62, {{{2, 0x80000, 0xFFF7FFFF, "曲想用語中です", 8}}}, 1},
}};

std::uint32_t selectedWord(const DiCheckRule& rule, const DiCheckState& state)
{
    switch (rule.selector) {
    case 0:
        return state.onBits;
    case 1:
        return (rule.mask & 0x80000000U) != 0 ? state.pendingSigns2 : state.pendingSigns;
    default:
        return state.modeFlags;
    }
}

} // namespace

int DiCheckRule::test(const DiCheckState& state, std::string& outMessage, int& outLevel) const
{
    if ((selectedWord(*this, state) & mask) == (expected & mask))
        return 1;
    outMessage = std::string(message);
    outLevel = level;
    return 0;
}

std::span<const DiCheckRule> checkRulesForKind(int kind)
{
    for (const KindRules& entry : kRules) {
        if (entry.kind == kind)
            return {entry.rules.data(), static_cast<std::size_t>(entry.count)};
    }
    return {};
}
