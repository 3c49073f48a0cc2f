/*
 * Checks symbols that need a score around them. ScoreBuilder fills the measures, and the symbols
 * then find their part, their neighbours and their layout marks through the score and the fake
 * layout. Links between symbols are kept as IDs, so several tests change the score or a linked
 * note and look again at what the symbol answers.
 */
#include "model/dictionary/DiWord.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/SyBeatGroup.h"
#include "model/symbols/SyNote.h"
#include "model/dictionary/SymbolDictionary.h"

#include "support/FakeLayoutServices.h"
#include "support/FakeScoreView.h"
#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"

#include <gtest/gtest.h>

namespace {

class SymbolInScoreTest : public ::testing::Test {
protected:
    // Goes through the singleton, so the fixture dictionary must already exist when it is called.
    static const DiWord* entry(SymbolCode code) { return SymbolDictionary::instance().entryForCode(code); }

    FixtureDictionary dictionary;
    FakeLayoutServices layout;
};

}  // namespace

TEST_F(SymbolInScoreTest, DescriptionEndsWithThePartMeasureModes)
{
    ScoreBuilder builder;
    builder.measure({{codes::note(0, 2), codes::LineChange}});
    ScPart& part = *builder.score().getPart(0, 0);
    // Only the start steps and the end key are set. The other two keep their defaults, which is
    // why the text shows a natural key of 0 and a last step count of 0.
    part.getStartMode().m_measure_steps = 1920;
    part.getEndMode().m_key_kind = 0;
    part.getEndMode().m_key_count = 3;
    const std::string text = part.getSymbol(1)->describe();
    EXPECT_TRUE(text.ends_with("\n\n小節最初のステップ数：1920、調号:eNatural、0個\n最後のステップ数：0、調号:eSharp、3個\n\n"))
        << text;
    // The ID shows measure, part and serial. Serials start at 1, so the second symbol of the part
    // has 2.
    EXPECT_NE(text.find("登録ID(0,0,2) "), std::string::npos);
}

TEST_F(SymbolInScoreTest, DescriptionShowsTheBeatGroupMarkOfALyricPart)
{
    ScoreBuilder builder({kStaffPart, kLyricPart});
    builder.measure({{codes::note(0, 2)}, {codes::letter(0)}});
    Symbol& lyric = *builder.score().getPart(0, 1)->getSymbol(0);
    // The fake layout finds a mark by the address in m_layout, so any distinct object will do as
    // the key.
    FakeScoreView::PlacedSymbol placed;
    lyric.m_layout = &placed;
    BeatGroupMarkInfo mark;
    mark.linkedNote = builder.score().getPart(0, 0)->getSymbol(0)->m_id;
    mark.startStep = 240;
    mark.lengthSteps = 480;
    layout.marks[lyric.m_layout] = mark;
    EXPECT_NE(lyric.describe().find("\n対応する音符のID(0,0,1)\n小節最初からのステップ数:240(1拍を480とする)\n"
                                    "ステップ数:480(1拍を480とする)"),
              std::string::npos);
    // The map holds its own copy of the mark, so the changed mark must be stored again. A mark
    // without a linked note leaves the whole block out of the text.
    mark.linkedNote = SymbolID{};
    layout.marks[lyric.m_layout] = mark;
    EXPECT_EQ(lyric.describe().find("対応する音符"), std::string::npos);
    // The placed object is destroyed before the score that owns the lyric, so the pointer is
    // cleared first to keep it from dangling.
    lyric.m_layout = nullptr;
}

TEST_F(SymbolInScoreTest, BeatGroupTextsFromTheSymbolsStillThere)
{
    ScoreBuilder builder;
    builder.measure({{codes::digit(1), codes::digit(2), codes::note(0, 2)}});
    ScPart& part = *builder.score().getPart(0, 0);
    auto* group = dynamic_cast<SyBeatGroup*>(part.createSymbol(entry(codes::NumberSign), -1, 0, 3));
    ASSERT_NE(group, nullptr);
    // The group keeps IDs, not pointers. Its texts are put together by looking each one up at the
    // time of the call.
    group->m_symbols = {part.getSymbol(0)->m_id, part.getSymbol(1)->m_id};
    const std::string braille =
        entry(codes::NumberSign)->braille + entry(codes::digit(1))->braille + entry(codes::digit(2))->braille;
    EXPECT_EQ(group->getBrailleText(), braille);
    EXPECT_EQ(group->getNameText(), "12");
    EXPECT_TRUE(group->hasNumber());
    EXPECT_TRUE(group->contains(part.getSymbol(1)->m_id));

    // The ID of the removed digit stays in the group but no longer finds a symbol, so it drops out
    // of the text. The later symbols move down one index, which puts the note at 1.
    part.removeSymbolAt(0);
    EXPECT_EQ(group->getNameText(), "2");
    group->m_symbols = {part.getSymbol(1)->m_id};  // the note
    EXPECT_FALSE(group->hasNumber());

    // The member is a digit here, yet the answer is false, because the group's own entry is a
    // note.
    auto* noteGroup = dynamic_cast<SyBeatGroup*>(part.createSymbol(entry(codes::note(0, 2)), -1, 0, 3));
    noteGroup->m_symbols = {part.getSymbol(0)->m_id};
    EXPECT_FALSE(noteGroup->hasNumber());  // a note group never counts as a number
}

TEST_F(SymbolInScoreTest, ALinkedChordNoteIsALinkTarget)
{
    ScoreBuilder builder;
    builder.measure({{codes::note(0, 2), codes::note(2, 2)}});
    ScPart& part = *builder.score().getPart(0, 0);
    auto& base = dynamic_cast<SyNote&>(*part.getSymbol(0));
    auto& linked = dynamic_cast<SyNote&>(*part.getSymbol(1));
    linked.setLinkedNoteId(base.m_id);
    EXPECT_FALSE(base.isLinkTarget());  // no chord members
    base.addChordPitch(SyNotePitchOctave::fromStep(3));
    EXPECT_TRUE(base.isLinkTarget());
    // The link itself is unchanged, but a note that is switched off for translation no longer
    // counts as linking to the base.
    linked.m_translate = 0;
    EXPECT_FALSE(base.isLinkTarget());
}
