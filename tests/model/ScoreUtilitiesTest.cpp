/*
 * Tests the free helpers that work on symbols, part-measures and part names: neighbour searches,
 * signature block marks, output lines, checks before staff printing, and default names. The
 * fixture sets the interface language to English and installs a recording prompter before each
 * body runs, because several results are compared as literal text. The staff print checks take no
 * score argument, so they work on the score that the builder made last.
 */
#include "model/dictionary/DiWord.h"
#include "model/score/ScPart.h"
#include "model/score/ScPartInfo.h"
#include "model/score/ScPartType.h"
#include "model/lines/ScSPrinterLayout.h"
#include "model/score/SharedUtilities.h"
#include "model/score/Score.h"
#include "model/score/ScoreUtilities.h"
#include "model/symbols/Symbol.h"

#include "support/FakeLayoutServices.h"
#include "support/FixtureDictionary.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include "platform/strings/StringTable.h"

#include <gtest/gtest.h>

namespace {

class ScoreUtilitiesTest : public ::testing::Test {
protected:
    // The language is shared by the whole program, so it is set for each test and not left to
    // whatever ran before.
    ScoreUtilitiesTest() { platform::StringTable::setLanguage(platform::UiLanguage::English); }

    // Reduces words to their codes, so sequences can be compared by value and not by address.
    static std::vector<SymbolCode> codesOf(const std::vector<const DiWord*>& words)
    {
        std::vector<SymbolCode> result;
        for (const DiWord* w : words)
            result.push_back(w->code);
        return result;
    }

    FixtureDictionary dictionary;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
};

constexpr SymbolCode kContinue = makeSymbolCode(eDContinue, 0, 0);

}  // namespace

TEST_F(ScoreUtilitiesTest, NeighbourSearchesSkipUntranslatedSymbols)
{
    ScoreBuilder builder;
    builder.measure({{codes::note(0, 2), codes::Space, kContinue, codes::Dot, codes::note(1, 2)}});
    ScPart& part = *builder.score().getPart(0, 0);
    // The dot now counts as absent for the searches, although it is still stored at index 3.
    part.getSymbol(3)->m_translate = 0;
    const Symbol& last = *part.getSymbol(4);
    // The dot is skipped, so the previous translated symbol is the continuation sign at 2; the
    // search for a note or rest goes on past the blank to index 0.
    EXPECT_EQ(prevTranslatedSymbolOf(last), part.getSymbol(2));
    EXPECT_EQ(prevNoteOrRestOf(last), part.getSymbol(0));
    // The first symbol has nothing before it, so both searches give null.
    EXPECT_EQ(prevTranslatedSymbolOf(*part.getSymbol(0)), nullptr);
    EXPECT_EQ(prevNoteOrRestOf(*part.getSymbol(0)), nullptr);

    EXPECT_TRUE(checkFifthContext(last));  // the untranslated dot is passed over
    // Once translated, the dot stands between the continuation sign and the note, and the same
    // question is answered the other way.
    part.getSymbol(3)->m_translate = 1;
    EXPECT_FALSE(checkFifthContext(last));
    EXPECT_TRUE(checkFifthContext(*part.getSymbol(3)));   // the dot follows the continuation sign
    EXPECT_FALSE(checkFifthContext(*part.getSymbol(1)));  // a blank never
    EXPECT_FALSE(followsEntry61(*part.getSymbol(3)));
}

TEST_F(ScoreUtilitiesTest, MarksAndCollectsTheSignatureBlock)
{
    using namespace codes;
    ScoreBuilder builder;
    builder.measure({{note(0, 3), LineChange}});
    // The block lies between the line changes at 1 and 8: four blanks, a number sign and a digit.
    // It runs from index 2 to 8 with its closing line change, which makes 7 symbols.
    builder.measure({{Space, LineChange, Space, Space, Space, Space, NumberSign, digit(3), LineChange, note(0, 2),
                      LineChange}});
    ScPart& part = *builder.score().getPart(1, 0);
    // A mark left from earlier on a symbol outside the block; marking must reset it to 0 and not
    // collect it.
    part.getSymbol(9)->m_mark = 5;
    markSignatureBlock(part);
    std::vector<Symbol*> marked;
    collectMarkedSymbols(part, marked);
    ASSERT_EQ(marked.size(), 7u);
    EXPECT_EQ(marked.front(), part.getSymbol(2));
    EXPECT_EQ(marked.back(), part.getSymbol(8));
    EXPECT_EQ(part.getSymbol(9)->m_mark, 0);

    // three blanks before the signature: nothing is marked
    builder.measure({{LineChange, Space, Space, Space, NumberSign, digit(3), LineChange}});
    ScPart& shortMeasure = *builder.score().getPart(2, 0);
    markSignatureBlock(shortMeasure);
    marked.clear();
    collectMarkedSymbols(shortMeasure, marked);
    EXPECT_TRUE(marked.empty());
}

TEST_F(ScoreUtilitiesTest, OutputLineFollowsTheLastSymbolOfItsLine)
{
    FakeLayoutServices layout;
    ScoreBuilder builder;
    builder.measure({{codes::note(0, 2), codes::LineChange}});
    Score& score = builder.score();
    ScPart& part = *score.getPart(0, 0);
    EXPECT_TRUE(isOutputLine(score, part, 0));  // laid out nowhere: its own switch
    part.getSymbol(1)->m_output_mask = 0xfffe;
    // Symbol 0 still has its own output bit, but its line now ends with symbol 1, whose bit is
    // cleared, and the line's end decides.
    layout.lineEnds[part.getSymbol(0)] = part.getSymbol(1);
    EXPECT_FALSE(isOutputLine(score, part, 0));
    EXPECT_FALSE(isOutputLineAt(score, 0, 0, 0));
    // An index past the last symbol and a measure outside the score both answer false and raise no
    // error.
    EXPECT_FALSE(isOutputLineAt(score, 0, 0, 7));
    EXPECT_FALSE(isOutputLineAt(score, 5, 0, 0));
}

TEST_F(ScoreUtilitiesTest, StaffPrintNeedsASelectedPart)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.lines(3);
    // No part is chosen for printing, so the check answers 0 and asks for a choice.
    for (int p = 0; p < 2; ++p)
        builder.score().getPartType(p)->m_staffPrint = 0;
    EXPECT_EQ(checkRepeatsForStaffPrint(), 0);
    EXPECT_EQ(prompter->lastText(), "Choose the parts to print.");
    // Print mode 0 also needs a chosen part.
    builder.score().getSPrinterLayout().m_print_mode = 0;
    EXPECT_EQ(checkRepeatsForStaffPrint(), 0);
}

TEST_F(ScoreUtilitiesTest, StaffPrintNeedsTheSameRepeatsInEveryPrintedPart)
{
    ScoreBuilder builder({kStaffPart, kStaffPart});
    builder.lines(3);
    Score& score = builder.score();
    EXPECT_EQ(checkRepeatsForStaffPrint(), 1);
    // Only part 0 has the flag in measure index 1. The message names the place counted from one:
    // measure 2, and part 2 as the one that differs.
    score.getPart(1, 0)->setFlags(4);
    EXPECT_EQ(checkRepeatsForStaffPrint(), 0);
    EXPECT_EQ(prompter->lastText(), "Cannot print the parts at once when repeat measures or long rest measures are not "
                                    "same.\nChoose same parts to print at once.\n\nmeasure no=2 part no=2");
    // Equal flags in both parts remove the conflict.
    score.getPart(1, 1)->setFlags(4);
    EXPECT_EQ(checkRepeatsForStaffPrint(), 1);
    // The flags differ again, but a part that is not printed is left out of the comparison.
    score.getPartType(1)->m_staffPrint = 0;
    score.getPart(1, 1)->setFlags(0);
    EXPECT_EQ(checkRepeatsForStaffPrint(), 1);
    score.getPartType(1)->m_staffPrint = 1;
    // With print mode 0 the same difference is accepted, even though both parts are chosen.
    score.getSPrinterLayout().m_print_mode = 0;
    EXPECT_EQ(checkRepeatsForStaffPrint(), 1);
}

TEST_F(ScoreUtilitiesTest, NumberSignsAndDefaultPartNames)
{
    std::vector<const DiWord*> words;
    // One number sign comes first, then the digits from the highest place down.
    appendNumberSymbols(words, 120);
    EXPECT_EQ(codesOf(words), (std::vector<SymbolCode>{codes::NumberSign, codes::digit(1), codes::digit(2),
                                                        codes::digit(0)}));
    words.clear();
    // Zero gives the sign alone, with no digit after it.
    appendNumberSymbols(words, 0);
    EXPECT_EQ(codesOf(words), (std::vector<SymbolCode>{codes::NumberSign}));

    ScPartInfo info;
    // Set beforehand to show that the default names leave the sub-part fields alone.
    info.m_sub_part_name = "kept";
    info.setDefaultNames(kStaffPart, 3);
    EXPECT_EQ(info.m_part_name, "part3");
    EXPECT_EQ(info.m_part_abbreviation, "p3.");
    EXPECT_EQ(codesOf(info.m_part_name_braille),
              (std::vector<SymbolCode>{codes::letter(15), codes::letter(0), codes::letter(17), codes::letter(19),
                                       codes::NumberSign, codes::digit(3)}));
    EXPECT_EQ(info.m_part_abbreviation_braille.size(), 5u);
    EXPECT_EQ(info.m_group_count, 1);
    EXPECT_EQ(info.m_sub_part_name, "kept");
    // The left hand is named without its number, and it is the second member of a group of two.
    info.setDefaultNames(kPianoLeftHand, 1);
    EXPECT_EQ(info.m_part_name, "left-hand");
    EXPECT_EQ(info.m_group_count, 2);
    EXPECT_EQ(info.m_group_index, 2);
    EXPECT_EQ(info.m_part_name_braille.size(), 5u);

    // Built in one step, while the other object went through the staff names first; equality shows
    // that nothing of those remains.
    ScPartInfo same;
    same.setDefaultNames(kPianoLeftHand, 1);
    same.m_sub_part_name = "kept";
    EXPECT_TRUE(info.equals(same));
    // A single differing field is enough to make the two unequal.
    same.m_sub_part_abbreviation = "x";
    EXPECT_FALSE(info.equals(same));
}

TEST_F(ScoreUtilitiesTest, ResetPartTypeGetsTheDefaultLabelAndNames)
{
    ScPartType type;
    type.reset();
    EXPECT_EQ(type.m_kind, kStaffPart);
    EXPECT_EQ(type.m_clef, 0);
    // The label is in English because the fixture's constructor chose that language before the
    // reset.
    EXPECT_EQ(type.m_label, "Part-1 G-clef Chord from Lower Finger string symbol");
    EXPECT_EQ(type.m_info.m_part_name, "part1");
    EXPECT_EQ(type.m_strings, 1);
}
