#include "app/shell/ToolbarIcons.h"

#include "app/score/CDotwenView.h"
#include "app/score/ScoreCommands.h"
#include "dialogs/kit/SignIconEngine.h"
#include "dialogs/kit/SignPicture.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <string>

namespace ToolbarIcons {
namespace {

struct ButtonSign {
    int command;
    int kind;
    int row;
    int column;
};

// The sign pictured by the buttons whose command chooses its sign in a
// palette or a dialog (the commands that enter one sign name it in the
// command table). A kind whose entry here is empty shows its first entry.
constexpr auto kButtonSigns = std::to_array<ButtonSign>({
    {42412, eDClef, 0, 0},            // staff notation shown
    {42413, eDCresAbbrev, 0, 0},
    {42419, eDOrnament, 0, 0},
    {42466, eDJumpMark, 0, 0},
    {42467, eDMeasureRepeat, 0, 0},
    {42470, eDBracket, 0, 0},
    {42475, eDBreath, 0, 0},
    {42480, eDNote, 0, 9},            // the chord palette: a chord note
    {42490, eDExpress, 0, 0},
    {42491, eDPedalStart, 0, 0},
    {42492, eDAbbrev, 0, 0},
    {42493, eDDynamics, 0, 0},
    {42494, eDCresStart, 0, 0},
    {42495, eDPhraseSlurStart, 0, 0},
    {42496, eDTriplet, 0, 0},
    {42497, eDAppoNote, 0, 0},
    {42498, eDLongShortNote, 0, 0},
    {42499, eDStaccato, 0, 0},
    {42500, eDAccent, 0, 0},
    {42501, eDTenuto, 0, 0},
    {42502, eDKeysign, 0, 0},
    {42503, eDOctave, 0, 0},
    {42505, eDFinger, 0, 0},
    {42507, eDRepeat, 0, 0},
    {42508, eDTremolo, 0, 0},
    {42510, eDSlur, 0, 0},
    {42511, eDTie, 0, 0},
    {42513, eDCresEnd, 0, 0},
    {42515, eDBarLine, 0, 0},
    {42516, eDKey, 0, 1},             // two sharps: one would be the sharp's own picture
    {42517, eDTime, 0, 0},
    {42518, eDTempoNote, 0, 3},       // the first note of a tempo mark
    {42519, eDPartName, 0, 0},
    {42520, eDPartChord, 0, 0},
    {42521, eDContinue, 0, 0},
    {42523, eDPrefix, 0, 0},
    {42526, eDLetter, 0, 0},
    {42527, eDKana, 0, 0},
    {42528, eDNumber, 0, 1},
    {42530, eDDownNumber, 0, 1},
    {42535, eDClef, 0, 0},
    {42536, eDEndLine, 0, 0},
    {42537, eDJumpStart, 0, 0},
    {42639, eDPracticeNumber, 0, 0},
    {42662, eDLyric, 0, 0},
    {42663, eDHarmony, 0, 0},
    {42720, eDStringNumber, 0, 0},
    {42723, eDPosition, 0, 0},
    {42726, eDBow, 0, 0},
    {42747, eDHand, 0, 0},
});

// A quarter note stands for the note-name commands, which enter the current value.
constexpr int kQuarterColumn = 2;
using sign_picture::drawCells;
using sign_picture::kGreyedInk;
using sign_picture::kInk;

bool signCode(int commandId, int& kind, int& row, int& column)
{
    if (const ScoreCommand* command = score_commands::find(commandId)) {
        if (command->handler == &CDotwenView::onDirect) {
            kind = command->kind, row = command->row, column = command->column;
            return true;
        }
        if (command->handler == &CDotwenView::onNoteName) {
            kind = command->kind, row = command->row, column = kQuarterColumn;
            return true;
        }
        if (command->handler == &CDotwenView::onNoteValue) {
            kind = eDNote, row = 0, column = command->kind;
            return true;
        }
        if (command->handler == &CDotwenView::onColumnChoice) {
            kind = command->row, row = 0, column = 0;
            return true;
        }
    }
    for (const ButtonSign& sign : kButtonSigns)
        if (sign.command == commandId) {
            kind = sign.kind, row = sign.row, column = sign.column;
            return true;
        }
    return false;
}

bool hasBraille(const DiWord* entry)
{
    return entry && entry->code != kNoSymbolCode && !entry->braille.empty();
}

// What staff notation shows of the sign: glyphs of the music face (`music`
// true) or a text. A note shows its head with the up-stem flag, a rest its
// one glyph.
std::string staffText(const DiWord& entry, bool& music)
{
    music = entry.textType == 1;
    if (entry.textType == 9 || entry.text.empty())
        return {};
    if (!music)
        return entry.text;
    if (entry.kind() == eDRest)
        return entry.text.substr(0, 1);
    if (entry.kind() == eDNote) {
        const int column = entry.column();
        return entry.text.substr(0, column >= 1 && column <= 7 ? 2 : 1);
    }
    return entry.text.substr(0, 3);
}

int characterCount(std::string_view text)
{
    int count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        utf8::next(text, at);
    return count;
}

} // namespace

const DiWord* signOf(int commandId)
{
    int kind = 0;
    int row = 0;
    int column = 0;
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (!dictionary.isLoaded() || !signCode(commandId, kind, row, column))
        return nullptr;
    if (const DiWord* entry = dictionary.getEntry(kind, row, column); hasBraille(entry))
        return entry;
    const DiKind& table = dictionary.getKind(kind);
    for (int r = 0; r < table.rows; ++r)
        for (int c = 0; c < table.columns; ++c)
            if (const DiWord* entry = dictionary.getEntry(kind, r, c); hasBraille(entry))
                return entry;
    return nullptr;
}

void draw(gdi::DrawContext& dc, const gdi::Rect& box, int commandId, std::string_view commandName, bool disabled)
{
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    dc.setBkMode(gdi::BkMode::Transparent);
    dc.setTextColor(disabled ? kGreyedInk : kInk);
    const DiWord* sign = signOf(commandId);
    if (!sign) {
        dc.selectFont(gdi::Font{gdi::FontFace::Gothic, height * 7 / 10, 700});
        dc.drawTextInRect(box, utf8::firstChars(commandName, 1));
        return;
    }
    bool music = false;
    const std::string text = staffText(*sign, music);
    if (text.empty()) {
        drawCells(dc, {box.left, box.top + height / 8, box.right, box.bottom - height / 8}, sign->braille);
        return;
    }
    // The staff text takes the upper three fifths, the cells the rest; a
    // longer text gets a smaller face so that it fits the width.
    const int split = box.top + height * 3 / 5;
    const int fit = music ? height : width * 3 / (2 * std::max(1, characterCount(text)));
    dc.selectFont(gdi::Font{music ? gdi::FontFace::DotwenMusic : gdi::FontFace::Gothic, std::min(height * 3 / 5, fit)});
    dc.drawTextInRect({box.left, box.top, box.right, split}, text);
    drawCells(dc, {box.left + width / 16, split, box.right - width / 16, box.bottom}, sign->braille);
}

QIcon icon(int commandId, const QString& commandName)
{
    const QByteArray name = commandName.toUtf8();
    return SignIconEngine::icon([commandId, name](gdi::DrawContext& dc, const gdi::Rect& box, bool disabled) {
        draw(dc, box, commandId, std::string_view(name.constData(), static_cast<std::size_t>(name.size())), disabled);
    });
}

} // namespace ToolbarIcons
