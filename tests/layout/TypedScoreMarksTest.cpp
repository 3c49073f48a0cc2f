// Staff marks of music typed in the braille music code and translated with
// the shipped dictionary, so that the signs carry the kinds and the notes the
// heads that the translation really gives them.

#include "LayoutFixture.h"

#include "layout/marks/GlMark_Note.h"
#include "layout/marks/GlMark_Spanning.h"
#include "layout/page/GlSymbol.h"

#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "model/symbols/Symbol.h"
#include "support/TypedMusicScore.h"

namespace {

GlMark* markOf(const Symbol& symbol)
{
    const auto* placed = static_cast<const GlSymbol*>(symbol.m_layout);
    return placed ? placed->getMark() : nullptr;
}

const Symbol* firstOfKind(const ScPart& part, int kind)
{
    for (const auto& symbol : part.getSymbols())
        if (symbol->kind() == kind)
            return symbol.get();
    return nullptr;
}

TEST(TypedScoreMarks, ATieIsDrawnFromTheNoteBeforeItsSignToTheNoteItTiesTo)
{
    // Measure 7: a whole note C followed by the tie (dots 4, 14); measure 8:
    // the same C, which the translation gives the tie's head. The tie sign
    // is dictionary kind 32; the phrase slur's start sign is kind 8.
    TypedMusicScore typed(20, 1);
    typed.trans.translateAll(0);
    ASSERT_EQ(typed.untranslatedCount(), 0);
    FakeGlView view;
    GlLayout layout(&view);
    layout.relayout();

    const ScPart& tied = *typed.score().getPart(6, 0);
    const ScPart& next = *typed.score().getPart(7, 0);
    const Symbol* sign = firstOfKind(tied, eDTie);
    const Symbol* first = firstOfKind(tied, eDNote);
    const Symbol* second = firstOfKind(next, eDNote);
    ASSERT_TRUE(sign && first && second);
    const SymbolID* head = nullptr;
    second->getTieEnd(head);
    ASSERT_TRUE(head && *head == first->m_id) << "the translation records where the tie began";

    auto* tie = dynamic_cast<GlMark_Slur*>(markOf(*sign));
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->getStartNote(), markOf(*first));
    EXPECT_EQ(tie->getEndNote(), markOf(*second));
}

TEST(TypedScoreMarks, EverySignOfEveryPartIsPlacedOnALine)
{
    // The last measures come after the last block change: they are laid out
    // only because the score ends, as typing leaves it, with a line change.
    TypedMusicScore typed(22, 2);
    typed.trans.translateAll(0);
    FakeGlView view;
    GlLayout layout(&view);
    layout.relayout();

    const Score& score = typed.score();
    for (int m = 0; m < score.getMeasureCount(); ++m)
        for (int p = 0; p < score.getPartCount(); ++p)
            for (const auto& symbol : score.getPart(m, p)->getSymbols())
                EXPECT_NE(symbol->m_layout, nullptr) << "measure " << m << ", part " << p;
}

} // namespace
