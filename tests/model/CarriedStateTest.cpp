/*
 * These tests check the state that carries over while braille music is read. SNoteAttrMode holds
 * signs as bits in two words, plus the dictionary words behind them, and steps on after a note or
 * inherits from another voice. ScPartMode keeps a list of such states found by two voice keys, and
 * a list of slur and tie starts. The tests mostly write the fields directly, call one method and
 * compare what is left. The sign lists hold plain pointers, so the words they point to must
 * outlive the state.
 */
#include "model/dictionary/DiWord.h"
#include "model/state/ScPartMode.h"
#include "model/state/SNoteAttrMode.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Only the code is filled in; the tests below tell signs apart by the kind packed into it, and by
// the address of the word.
DiWord entry(int kind, int row, int column)
{
    DiWord w;
    w.code = makeSymbolCode(kind, row, column);
    return w;
}

}  // namespace

TEST(SNoteAttrMode, StepAfterNoteEndsSignsThatDoNotContinue)
{
    const DiWord staccato = entry(eDStaccato, 0, 0);
    const DiWord accent = entry(eDAccent, 0, 0);
    const DiWord note = entry(eDNote, 0, 11);
    const DiWord dynamics = entry(eDDynamics, 0, 0);

    SNoteAttrMode on;
    // Staccato has both its on bit and its continues bit here, and the step clears both, so the
    // staccato ends with this note. The tuplet bit, its number and the dot count go as well.
    on.m_state_bits = SNoteAttrMode::StaccatoOn | SNoteAttrMode::StaccatoContinues | SNoteAttrMode::TupletOn;
    on.m_tuplet_number = 3;
    on.m_dot_count = 1;
    // The note entry is in the list to show that the step filters by kind: staccato and dynamics
    // are dropped, the note stays.
    on.m_on_words = {&staccato, &note, &dynamics};
    on.stepAfterNote();
    EXPECT_EQ(on.m_state_bits, 0u);
    EXPECT_EQ(on.m_tuplet_number, 0);
    EXPECT_EQ(on.m_dot_count, 0);
    EXPECT_EQ(on.m_on_words, (std::vector<const DiWord*>{&note}));

    SNoteAttrMode continuing;
    // With the continues bit alone, staccato survives the step and keeps its word, while accent,
    // which has only its on bit, loses both.
    continuing.m_state_bits = SNoteAttrMode::StaccatoContinues | SNoteAttrMode::AccentOn;
    continuing.m_on_words = {&accent, &staccato};
    continuing.stepAfterNote();
    EXPECT_EQ(continuing.m_state_bits, SNoteAttrMode::StaccatoContinues);
    EXPECT_EQ(continuing.m_on_words, (std::vector<const DiWord*>{&staccato}));
}

TEST(SNoteAttrMode, InheritFromNothingClearsContinuesBitsAndInheritableSigns)
{
    const DiWord staccato = entry(eDStaccato, 0, 0);
    const DiWord slur = entry(eDSlur, 0, 0);
    SNoteAttrMode voice;
    // Without a previous voice, only the continues bits are cleared, in both words. Slur, tie and
    // crescendo stay on, and the marker bit of the second word must survive too.
    voice.m_state_bits = SNoteAttrMode::StaccatoContinues | SNoteAttrMode::SlurOn | SNoteAttrMode::TieOn |
                         SNoteAttrMode::CrescendoOn;
    voice.m_state_bits2 = SNoteAttrMode::kSecondWordBit | SNoteAttrMode::StringContinues;
    voice.m_tuplet_number = 3;
    voice.m_on_words = {&staccato, &slur};
    voice.inheritFrom(nullptr);
    EXPECT_EQ(voice.m_state_bits, SNoteAttrMode::SlurOn | SNoteAttrMode::TieOn | SNoteAttrMode::CrescendoOn);
    EXPECT_EQ(voice.m_state_bits2, SNoteAttrMode::kSecondWordBit);
    EXPECT_EQ(voice.m_tuplet_number, 0);
    EXPECT_EQ(voice.m_on_words, (std::vector<const DiWord*>{&slur}));
}

TEST(SNoteAttrMode, InheritFromThePreviousVoiceTakesItsContinuingSignsAndTuplet)
{
    const DiWord accent = entry(eDAccent, 0, 0);
    const DiWord fingering = entry(eDFinger, 0, 0);
    SNoteAttrMode previous;
    previous.m_state_bits = SNoteAttrMode::AccentContinues | SNoteAttrMode::SlurOn;
    previous.m_tuplet_number = 3;
    previous.m_tuplet_index = 2;
    // A value other than zero, so that the check below can show that the tuplet word is not
    // inherited although number and index are.
    previous.m_tuplet_word = 9;
    previous.m_on_words = {&fingering, &accent};
    SNoteAttrMode voice;
    voice.inheritFrom(&previous);
    // SlurOn of the previous voice is not taken over: a voice inherits continues bits, not on
    // bits.
    EXPECT_EQ(voice.m_state_bits, SNoteAttrMode::AccentContinues);
    EXPECT_EQ(voice.m_on_words, (std::vector<const DiWord*>{&accent}));
    EXPECT_EQ(voice.m_tuplet_number, 3);
    EXPECT_EQ(voice.m_tuplet_index, 2);
    EXPECT_EQ(voice.m_tuplet_word, 0);
}

TEST(SNoteAttrMode, BitAddressingAndVoice)
{
    SNoteAttrMode m;
    m.m_state_bits = SNoteAttrMode::SlurContinues;
    // Both queries use the low bit 0x2. The top bit of the argument sends the query to the second
    // word, so a continuing slur does not answer for a continuing string sign.
    EXPECT_TRUE(m.isOn(0x2));
    EXPECT_FALSE(m.isOn(0x80000002));  // the string-continues bit of the second word
    m.m_state_bits2 |= SNoteAttrMode::StringContinues;
    EXPECT_TRUE(m.isOn(0x80000002));

    // The upper half 0x0003 gives key 3. In the lower half 0x0051 the second key is the 5, and the
    // lowest digit 1 is in neither key.
    m.setVoice(0x00030051);
    EXPECT_EQ(m.m_voice_key1, 3);
    EXPECT_EQ(m.m_voice_key2, 5);
    EXPECT_TRUE(m.isOn(SNoteAttrMode::InPartDivision));
    // Setting a voice must also clear the division flag, since the same object goes on to the next
    // voice.
    m.setVoice(0x00010000);
    EXPECT_FALSE(m.isOn(SNoteAttrMode::InPartDivision));
}

TEST(SNoteAttrMode, StateBitsTextListsSetBitsInItsOwnOrder)
{
    SNoteAttrMode m;
    m.m_state_bits = SNoteAttrMode::CrescendoOn | SNoteAttrMode::SlurOn | SNoteAttrMode::TieOn;
    // The text draws on both words, and the bow sign of the second word comes last.
    m.m_state_bits2 |= SNoteAttrMode::BowOn;
    EXPECT_EQ(m.stateBitsText(), "  スラー中\n  タイ中\n  クレッシェンド中\n  弓記号中\n");
    EXPECT_EQ(SNoteAttrMode().stateBitsText(), "");
}

TEST(SNoteAttrMode, CopiesDropEmptySignSlotsAndCompareEveryField)
{
    const DiWord tie = entry(eDTie, 0, 0);
    SNoteAttrMode a;
    a.m_on_words = {nullptr, &tie};
    const SNoteAttrMode b(a);
    EXPECT_EQ(b.m_on_words, (std::vector<const DiWord*>{&tie}));
    // Copied from b, not from a, so the dropped null slot plays no part in the comparison.
    SNoteAttrMode c = b;
    EXPECT_TRUE(c.equals(b));
    c.m_cross_slur_head.m_serial = 4;  // not stored, still compared
    EXPECT_FALSE(c.equals(b));
}

TEST(ScPartMode, FindAttrModeCreatesAResetStateWithTheKeys)
{
    ScPartMode mode;
    // With false as the last argument the call only searches, so an unknown key pair gives null
    // and adds nothing.
    EXPECT_EQ(mode.findAttrMode(1, 0, false), nullptr);
    SNoteAttrMode* state = mode.findAttrMode(1, 0, true);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(mode.getAttrModeCount(), 1);
    EXPECT_EQ(state->m_voice_key1, 1);
    EXPECT_EQ(state->m_voice_key2, 0);
    EXPECT_EQ(state->m_note_type, 6);
    // Asking again with the same keys returns the existing state, even when creation is allowed.
    EXPECT_EQ(mode.findAttrMode(1, 0, true), state);
}

TEST(ScPartMode, GetAttrModePastTheEndAppendsOneAndRefusesNegative)
{
    ScPartMode mode;
    // Index 5 of an empty list adds one state, not six, and returns it; its real index is 0.
    SNoteAttrMode& s = mode.getAttrMode(5);
    EXPECT_EQ(mode.getAttrModeCount(), 1);
    EXPECT_EQ(&mode.getAttrMode(0), &s);
    EXPECT_THROW(mode.getAttrMode(-1), std::out_of_range);
    // Null and a state that is not in this list are both ignored, so the count stays at 1.
    mode.removeAttrMode(nullptr);
    SNoteAttrMode stranger;
    mode.removeAttrMode(&stranger);
    EXPECT_EQ(mode.getAttrModeCount(), 1);
    mode.removeAttrMode(&s);
    EXPECT_EQ(mode.getAttrModeCount(), 0);
}

TEST(ScPartMode, AssignMakesIndependentCopiesAndEqualsSkipsPendingSigns)
{
    ScPartMode a;
    a.m_key_count = 2;
    a.m_di_mode.pendingSigns = 7;
    // The list is still empty, so this call creates the state it changes.
    a.getAttrMode(0).m_dot_count = 1;
    SymbolID id;
    id.m_serial = 3;
    a.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 0, 1), 0, id));

    ScPartMode b(a);
    EXPECT_TRUE(b.equals(a));
    b.m_di_mode.pendingSigns = 0;
    EXPECT_TRUE(b.equals(a));
    b.getAttrMode(0).m_dot_count = 2;
    EXPECT_FALSE(b.equals(a));
    EXPECT_EQ(a.getAttrMode(0).m_dot_count, 1);
    b = a;
    EXPECT_TRUE(b.equals(a));
    // The slur start is found by its column, 1 in the code above, together with its id.
    b.removeSlurStart(1, id);
    EXPECT_EQ(b.getStartSymbolCount(), 0);
    EXPECT_EQ(a.getStartSymbolCount(), 1);
    EXPECT_FALSE(b.equals(a));
}

TEST(ScPartMode, StartSymbolsByKindAndColumn)
{
    ScPartMode mode;
    SymbolID first;
    first.m_serial = 1;
    SymbolID second;
    second.m_serial = 2;
    mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 0, 0), 0, first));
    mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDTie, 0, 0), 0, first));
    mode.addStartSymbol(ScStartSymbolInfo(makeSymbolCode(eDSlur, 0, 2), 1, second));
    EXPECT_EQ(mode.countStartSymbols(eDSlur), 2);
    // The list starts with three null entries to show that collecting replaces the contents: the
    // size becomes 1, not 4.
    std::vector<ScStartSymbolInfo*> list(3, nullptr);
    mode.collectStartSymbols(list, eDSlur, 2);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->m_id, second);
    // Column -1 matches slurs of every column.
    mode.collectStartSymbols(list, eDSlur, -1);
    EXPECT_EQ(list.size(), 2u);
    mode.removeSlurStart(0, second);  // wrong id: nothing
    EXPECT_EQ(mode.countStartSymbols(eDSlur), 2);
    mode.removeTieStart(first);
    EXPECT_EQ(mode.countStartSymbols(eDTie), 0);
    EXPECT_EQ(keyKindName(5), "eKNone");
}
