// Any bytes as braille typed into a score and translated: each byte is a
// cell (its low six bits the dots) read as one of the dictionary's entries
// for that cell (the high bits choose which); the byte 0xC0 ends a header
// line or a part-measure. The first byte gives the parts. Translation
// translates or refuses each line and part-measure, never a crash, a hang
// or memory without bound, whatever the music and however long a line.

#include "FuzzSupport.h"

#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "model/score/ScPart.h"
#include "model/score/Score.h"
#include "translate/TranslateState.h"
#include "translate/engine/Trans.h"

#include "support/FakeEditorView.h"
#include "support/FakeScoreView.h"
#include "support/RecordingPrompter.h"
#include "support/ScoreBuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint8_t kEndOfLine = 0xC0;
constexpr std::size_t kMaxMeasures = 64;

SymbolCode codeOf(std::uint8_t byte)
{
    DotsRecord dots {};
    for (std::size_t dot = 0; dot < dots.size(); ++dot)
        dots[dot] = (byte >> dot) & 1;
    const auto entries = SymbolDictionary::instance().entriesForCell(dots);
    if (entries.empty() || !entries[(byte >> 6) % entries.size()])
        return codes::Space;
    return entries[(byte >> 6) % entries.size()]->code;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        registerTranslateStrings();
        return true;
    }();
    (void)registered;
    fuzz::loadShippedDictionary();
    if (size == 0)
        return 0;
    TranslateState::reset();
    const std::size_t parts = 1 + data[0] % 2;

    std::vector<ScoreBuilder::Codes> lines(1);
    for (std::size_t i = 1; i < size && lines.size() <= kMaxMeasures * parts; ++i) {
        if (data[i] == kEndOfLine)
            lines.emplace_back();
        else
            lines.back().push_back(codeOf(data[i]));
    }
    {
        auto prompter = RecordingPrompter::install();
        FakeScoreView scoreView;
        FakeEditorView editor { scoreView };
        ScoreBuilder builder(std::vector<int>(parts, kStaffPart), &scoreView);
        ScoreBuilder::Codes header = lines.front();
        header.push_back(codes::LineChange);
        builder.header(header);
        for (std::size_t first = 1; first < lines.size(); first += parts) {
            std::vector<ScoreBuilder::Codes> measure;
            for (std::size_t p = 0; p < parts; ++p)
                measure.push_back(first + p < lines.size() ? lines[first + p] : ScoreBuilder::Codes {});
            builder.measure(measure);
        }
        builder.measure(std::vector<ScoreBuilder::Codes>(parts, { codes::LineChange }));
        builder.layout();
        Trans trans;
        trans.setScore(&builder.score());
        trans.getUndo().setContext(&builder.score(), &editor.caret);
        trans.resetAll();
        trans.translateScore(&builder.score());
    }
    TranslateState::reset();
    return 0;
}
