/*
 * Builds the Japanese description text that symbols share, from the dictionary entry, the ids and
 * switches, then the layout and the part's modes. The last two are added only when they can be
 * found, so a symbol not yet laid out still gets a description. Numbers go through a printf-style
 * formatter that sizes its own buffer.
 */
#include "model/symbols/SymbolDescription.h"

#include "model/score/PartKind.h"
#include "model/dictionary/DiWord.h"
#include "model/ModelServices.h"
#include "model/state/ScPartMode.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolScoreLookup.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures, and it uses up the argument list it is given, hence the copy.
    // The size leaves out the closing null: 480 under %d measures 3 and needs a buffer of 4. An
    // error or an empty result gives empty text.
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(size));
    }
    va_end(args);
    return text;
}

namespace {

// The format must take %d, %s and %d in that order, as the arguments are passed unchecked. The
// temporary key name lives until formatText has returned.
std::string modeLine(const char* format, const ScPartMode& mode)
{
    return formatText(format, static_cast<int>(mode.m_measure_steps), std::string(keyKindName(mode.m_key_kind)).c_str(),
                      static_cast<int>(mode.m_key_count));
}

}  // namespace

std::string describeSymbolBase(const Symbol& symbol)
{
    const DiWord* word = symbol.m_word;
    const SymbolID& id = symbol.m_id;
    std::string text = "点字：" + symbol.braille() + "　種類： " + (word ? word->getKindName() : std::string()) +
                       "　名称：" + (word ? word->displayName : std::string());
    text += formatText("\n\n辞書INDEX(%d,%d) 登録ID(%d,%d,%d) ", symbol.row(), symbol.column(), id.getMeasureNo(),
                       id.getPartIndex(), id.m_serial);
    text += "点字出力：";
    const std::size_t cells = symbol.braille().size();
    for (std::size_t i = 0; i < cells; ++i) {
        const unsigned bit = static_cast<unsigned>(i % 32);
        // The mask has 16 bits, so the cells at 16 to 31 show OFF. A mask of 0xfffe on a two-cell
        // sign gives OFF ON.
        const bool on = bit < 16 && (symbol.m_output_mask & (1u << bit)) != 0;
        text += on ? "ON " : "OFF ";
    }
    text += "点字翻訳：";
    text += symbol.m_translate != 0 ? "ON " : "OFF ";

    const LayoutServices* layout = ModelServices::layout.get();
    if (symbol.m_layout != nullptr && layout != nullptr) {
        if (const auto mark = layout->beatGroupMarkOf(*symbol.m_layout)) {
            if (partKindOf(id) == kLyricPart && mark->linkedNote.isSet())
                text += formatText("\n対応する音符のID(%d,%d,%d)", mark->linkedNote.getMeasureNo(),
                                   mark->linkedNote.getPartIndex(), mark->linkedNote.m_serial);
            text += formatText("\n小節最初からのステップ数:%d(1拍を%dとする)\nステップ数:%d(1拍を%dとする)",
                               mark->startStep, 480, mark->lengthSteps, 480);
        }
    }
    const ScPartMode* start = partStartModeOf(id);
    const ScPartMode* end = partEndModeOf(id);
    if (start != nullptr && end != nullptr) {
        text += modeLine("\n\n小節最初のステップ数：%d、調号:%s、%d個", *start);
        text += modeLine("\n最後のステップ数：%d、調号:%s、%d個", *end);
    }
    text += "\n\n";
    return text;
}
