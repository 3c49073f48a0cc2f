/*
 * Draws a sign from its dictionary entry, as staff text above braille cells or as cells alone.
 * icon() wraps a function that looks the entry up by code at each painting and passes it to
 * draw(), which divides the box and leaves the cells to drawCells(). hasPicture() uses the same
 * lookup, so it agrees with what the icon can show at that moment.
 */
#include "dialogs/kit/SignPicture.h"

#include "dialogs/kit/SignIconEngine.h"
#include "model/dictionary/BrailleCell.h"
#include "model/dictionary/DiWord.h"
#include "model/dictionary/SymbolDictionary.h"

#include <algorithm>
#include <string>

namespace sign_picture {
namespace {

constexpr std::size_t kMaxCells = 4;
constexpr gdi::Color kBlankDots = gdi::rgb(200, 200, 200);
constexpr std::uint8_t kAllDots = 0x3F;

// Answers null while the dictionary is not loaded, and also for an entry that carries no sign code
// or no braille.
const DiWord* entryOf(SymbolCode code)
{
    const SymbolDictionary& dictionary = SymbolDictionary::instance();
    if (!dictionary.isLoaded())
        return nullptr;
    const DiWord* entry = dictionary.getEntryByCode(code);
    return entry && entry->code != kNoSymbolCode && !entry->braille.empty() ? entry : nullptr;
}

// The six dots of a cell index (dots 1-3 in bits 3-5, dots 4-6 in bits 0-2)
// as bit 0 = dot 1 ... bit 5 = dot 6.
std::uint8_t dotsOfCell(int cell)
{
    // The two halves change places: cell 10 is binary 001 010, whose upper half gives dot 1 and
    // whose lower half gives dot 5, so the result is 17.
    return static_cast<std::uint8_t>(((cell >> 3) & 7) | ((cell & 7) << 3));
}

// What staff notation shows of the sign: glyphs of the music face or a text.
std::string staffText(const DiWord& entry, bool& music)
{
    music = entry.textType == 1;
    // Type 9 yields no text even when the entry has one, which makes draw() show the cells alone.
    if (entry.textType == 9 || entry.text.empty())
        return {};
    return music ? entry.text.substr(0, 3) : entry.text;
}

void draw(gdi::DrawContext& dc, const gdi::Rect& box, const DiWord& sign, bool disabled)
{
    const int height = box.bottom - box.top;
    dc.setBkMode(gdi::BkMode::Transparent);
    dc.setTextColor(disabled ? kGreyedInk : kInk);
    bool music = false;
    const std::string text = staffText(sign, music);
    if (text.empty()) {
        drawCells(dc, {box.left, box.top + height / 8, box.right, box.bottom - height / 8}, sign.braille);
        return;
    }
    // The text gets the upper three fifths. In a box 320 units high the split is at 192, the font
    // is 128 high and the cells get the remaining 128.
    const int split = box.top + height * 3 / 5;
    dc.selectFont(gdi::Font{music ? gdi::FontFace::DotwenMusic : gdi::FontFace::Gothic, height * 2 / 5});
    dc.drawTextInRect({box.left, box.top, box.right, split}, text);
    drawCells(dc, {box.left, split, box.right, box.bottom}, sign.braille);
}

} // namespace

void drawCells(gdi::DrawContext& dc, const gdi::Rect& area, std::string_view braille)
{
    const std::size_t count = std::min(braille.size(), kMaxCells);
    const int areaWidth = area.right - area.left;
    const int areaHeight = area.bottom - area.top;
    // A cell is two thirds as wide as it is high, with a gap of a quarter of the height, so the
    // width may limit the height. In an area of 320 by 128, four cells are held to a height of 87
    // and a pitch of 58 + 21 = 79; two cells can use the full 128.
    const int height = std::min(areaHeight, static_cast<int>(areaWidth / (count * (2.0 / 3.0 + 0.25))));
    const int pitch = height * 2 / 3 + height / 4;
    // The last cell has no gap after it, so one gap is taken off before centring: four cells at
    // pitch 79 take 316 - 21 = 295 units.
    const int used = static_cast<int>(count) * pitch - height / 4;
    int x = area.left + (areaWidth - used) / 2;
    const int top = area.top + (areaHeight - height) / 2;
    dc.selectFont(gdi::Font{gdi::FontFace::Braille, height});
    dc.setTextAlign(gdi::align::kLeftTop);
    for (std::size_t i = 0; i < count; ++i, x += pitch) {
        const int cell = brailleCharToCell(braille[i]);
        if (cell == kBlankCell) {
            // A blank cell shows where its six dots would stand.
            const gdi::Color ink = dc.setTextColor(kBlankDots);
            dc.drawBrailleCell({x, top}, kAllDots);
            dc.setTextColor(ink);
        } else if (cell > 0 && cell < kLineChangeCell) {
            // Other values draw nothing, but x still advances, so their place stays empty.
            dc.drawBrailleCell({x, top}, dotsOfCell(cell));
        }
    }
}

bool hasPicture(SymbolCode code)
{
    return entryOf(code) != nullptr;
}

QIcon icon(SymbolCode code)
{
    // The code is captured and not the entry, so an icon made before the dictionary is loaded gets
    // its picture at a later painting.
    return SignIconEngine::icon([code](gdi::DrawContext& dc, const gdi::Rect& box, bool disabled) {
        if (const DiWord* sign = entryOf(code))
            draw(dc, box, *sign, disabled);
    });
}

} // namespace sign_picture
