// Any bytes as the intermediate document of an import: reading it into a new
// score either refuses it or gives a score, never a crash, a hang or an
// allocation without bound, whatever counts, numbers and nesting it holds.

#include "FuzzSupport.h"

#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "musicxml/KyConverter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietBoxes();
    fuzz::loadShippedDictionary();
    const auto file = fuzz::writeInput("zuvo.xml", data, size);
    Score score;
    score.makeCurrent();
    {
        KyConverter reader(0);
        if (reader.readZuvo(file.string()) == 1 && score.getMeasureCount() > zuvo::kMaxMeasures + 2)
            std::abort();
    }
    CurrentScore::reset();
    return 0;
}
