// Part-measures and header lines far larger than music needs, as an import
// or a paste may bring them: thousands of notes in one measure translate
// note by note; a line longer than the translator takes is refused with a
// message and left as it was. (Their cost is timed in
// bench/TranslateLargeMeasure.cpp.)

#include "TranslationFixture.h"

#include "model/score/ScAllHeader.h"
#include "translate/engine/TrPart.h"
#include "translate/engine/TrPartTexts.h"

#include <string>
#include <vector>

namespace {

TEST_F(TranslationTest, FourThousandNotesInOneMeasureTranslateNoteByNote)
{
    // No time signature: the measure is as long as its notes.
    begin({kStaffPart});
    std::string cells = "5";
    for (int i = 0; i < 1024; ++i)
        cells += " 1456 156 1246 12456";
    typeMeasure({cells + " |"});
    start();
    translate();

    EXPECT_FALSE(partMeasure(0).isChanged()) << prompter->lastText();
    std::vector<NoteResult> expected;
    for (int i = 0; i < 4096; ++i)
        expected.push_back(N(i % 4, 4, 480.0 * i, 480));
    EXPECT_EQ(notes(0), expected);
}

TEST_F(TranslationTest, ALineLongerThanTheTranslatorTakesIsRefusedWithAMessage)
{
    // An indented text line: letters with blanks between words and the line
    // change the header adds after them, of the braille cells given.
    auto textLine = [](std::size_t cells) {
        const SymbolDictionary& dictionary = SymbolDictionary::instance();
        ScoreBuilder::Codes line;
        std::size_t used = dictionary.entryForCode(codes::LineChange)->braille.size();
        while (used < cells) {
            const std::size_t at = line.size();
            const SymbolCode code =
                at < 4 || at % 6 == 5 ? codes::Space : codes::letter(static_cast<int>(at % 5));
            line.push_back(code);
            used += dictionary.entryForCode(code)->braille.size();
        }
        EXPECT_EQ(used, cells);
        return line;
    };
    for (const std::size_t cells : {std::size_t{2000}, TrPart::kMaxCells + 1}) {
        begin({kStaffPart}, textLine(cells));
        typeMeasure({"5 1456 156 1246 12456 |"});
        ScPart& line = *score().getHeader().getHeaderParts().front();
        std::vector<SymbolCode> before;
        for (const auto& symbol : line.getSymbols())
            before.push_back(symbol->code());
        start();
        line.markChanged();
        prompter->boxes.clear();
        info.window.items.clear();
        translate();

        if (cells <= TrPart::kMaxCells) {
            EXPECT_FALSE(line.isChanged()) << "a line within the limit translates: " << (prompter->boxes.empty() ? "" : prompter->boxes.front().request.text);
            continue;
        }
        EXPECT_TRUE(line.isChanged());
        std::vector<SymbolCode> after;
        for (const auto& symbol : line.getSymbols())
            after.push_back(symbol->code());
        EXPECT_EQ(after, before) << "the line is left as it was";
        const std::string refusal = tr_texts::format(
            tr_texts::kTooLongToTranslate, {std::to_string(cells), std::to_string(TrPart::kMaxCells)});
        ASSERT_FALSE(prompter->boxes.empty());
        EXPECT_NE(prompter->boxes.front().request.text.find(refusal), std::string::npos)
            << prompter->boxes.front().request.text;
        bool listed = false;
        for (const auto& item : info.window.items)
            listed = listed || item.text == refusal;
        EXPECT_TRUE(listed) << "the information window names the refusal";
    }
}

} // namespace
