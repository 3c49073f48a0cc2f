#include "support/TypedMusicScore.h"

#include "model/ModelState.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/SymbolDictionary.h"
#include "translate/TranslateState.h"

#include <iterator>
#include <sstream>

namespace {

const char* const kMeasures[] = {
    "5 1456 156 1246 12456 |",
    "5 1256 246 2456 46 1456 |",
    "5 1345 3 15 124 |",
    "5 1256 3 24 2345 |",
    "5 13456 346 35 |",
    "5 1456 14 156 1246 12456 |",
    "5 13456 4 14 |",
    "13456 |",
    "5 1234 135 126 345 5 13456 |",
    "5 1456 156 1246 12456 5 2 5 1345 135 |",
};

// The model's state is put back to how the program starts before the score
// is made, so that the shipped dictionary's state carries no test leftovers.
int resetModel()
{
    ModelState::reset();
    registerTranslateStrings();
    return 0;
}

} // namespace

ScoreBuilder::Codes TypedMusicScore::typedCells(const std::string& cells)
{
    ScoreBuilder::Codes codes;
    std::istringstream in(cells);
    std::string token;
    while (in >> token) {
        DotsRecord dots{0, 0, 0, 0, 0, 0};
        const int mode = token == "|" ? 1 : 0;
        for (char c : token)
            if (c >= '1' && c <= '6')
                dots[static_cast<std::size_t>(c - '1')] = 1;
        if (const DiWord* entry = SymbolDictionary::instance().noteEntryForDots(dots, true, mode, false, 0))
            codes.push_back(entry->code);
    }
    return codes;
}

TypedMusicScore::TypedMusicScore(int measures, int parts)
    : prompter((resetModel(), RecordingPrompter::install())),
      builder(std::vector<int>(static_cast<std::size_t>(parts), 0), &scoreView)
{
    builder.header({makeSymbolCode(eDTime, 0, 8), codes::LineChange});
    const auto count = static_cast<int>(std::size(kMeasures));
    for (int m = 0; m < measures; ++m) {
        ScoreBuilder::Codes codes = typedCells(kMeasures[m % count]);
        if (m % 4 == 0 && m > 0)
            codes.insert(codes.begin(), codes::BlockChange);
        builder.measure(std::vector<ScoreBuilder::Codes>(static_cast<std::size_t>(parts), codes));
    }
    // Typing the last bar line moves the part's closing line change into a
    // new, otherwise empty measure; without it the measures after the last
    // block change would end no line and never be laid out.
    builder.measure(std::vector<ScoreBuilder::Codes>(static_cast<std::size_t>(parts), {codes::LineChange}));
    builder.layout();
    trans.setScore(&builder.score());
    trans.getUndo().setContext(&builder.score(), &editor.caret);
    trans.resetAll();
}

void TypedMusicScore::markAllChanged()
{
    Score& s = score();
    for (int m = 0; m < s.getMeasureCount(); ++m)
        for (int p = 0; p < s.getPartCount(); ++p)
            s.getPart(m, p)->markChanged();
}

int TypedMusicScore::untranslatedCount()
{
    int untranslated = 0;
    Score& s = score();
    for (int m = 0; m < s.getMeasureCount(); ++m)
        for (int p = 0; p < s.getPartCount(); ++p)
            untranslated += s.getPart(m, p)->isChanged() ? 1 : 0;
    return untranslated;
}
