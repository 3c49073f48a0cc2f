#include "platform/gdi/MusicGlyphs.h"

#include <array>
#include <utility>

namespace gdi {
namespace {

constexpr char32_t kVoidHead = U'\U0001D157';
constexpr char32_t kBlackHead = U'\U0001D158';
// A combining stem: it stands on the note head before it.
constexpr char32_t kStem = U'\U0001D165';

// Glyph code of the music faces -> Unicode character. Codes not listed draw
// as themselves (digits, letters of text marks).
constexpr std::array<std::pair<unsigned char, char32_t>, 60> kGlyphs{{
    // note heads and the stems and flags that go with them (up / down)
    {'w', U'\U0001D15D'}, {'O', kVoidHead}, {'o', kBlackHead},
    {'h', kStem}, {'H', kStem}, {'q', kStem}, {'Q', kStem},
    {'e', U'\U0001D16E'}, {'E', U'\U0001D16E'}, {'x', U'\U0001D16F'}, {'X', U'\U0001D16F'},
    {'r', U'\U0001D170'}, {'R', U'\U0001D170'}, {'z', U'\U0001D171'}, {'Z', U'\U0001D171'},
    {'y', U'\U0001D172'}, {'Y', U'\U0001D172'},
    // rests, whole to 128th
    {0xB7, U'\U0001D13B'}, {0xEE, U'\U0001D13C'}, {0xCE, U'\U0001D13D'}, {0xE4, U'\U0001D13E'},
    {0xC5, U'\U0001D13F'}, {0xA8, U'\U0001D140'}, {0xF4, U'\U0001D141'}, {0xE5, U'\U0001D142'},
    // dot and accidentals
    {'.', U'\U0001D16D'}, {'#', U'\u266F'}, {'b', U'\u266D'}, {'n', U'\u266E'},
    {0xDC, U'\U0001D12A'}, {0xBA, U'\U0001D12B'},
    // clefs
    {'&', U'\U0001D11E'}, {'?', U'\U0001D122'}, {'B', U'\U0001D121'}, {'/', U'\U0001D125'},
    // time signatures: common and cut time; the filler draws nothing
    {'c', U'\U0001D134'}, {'C', U'\U0001D135'}, {0xC8, 0},
    // articulations and ornaments
    {'U', U'\U0001D110'}, {'>', U'\U0001D17B'}, {'^', U'\U0001D17F'}, {'-', U'\U0001D17D'},
    {0xAE, U'\U0001D17E'}, {'T', U'\U0001D197'}, {'S', U'\U0001D198'}, {'m', U'\U0001D19D'},
    {'M', U'\U0001D19E'}, {0xD9, U'\U0001D196'}, {'g', U'\U0001D183'},
    // pedals, jumps, breath, bowing
    {0xA1, U'\U0001D1AE'}, {'*', U'\U0001D1AF'}, {'%', U'\U0001D10B'}, {0xDE, U'\U0001D10C'},
    {',', U'\U0001D112'}, {0xB3, U'\U0001D1AA'}, {'v', U'\U0001D1AB'},
    // bracket ends (181, 182) and brace halves (183, 184)
    {181, U'\u23A1'}, {182, U'\u23A3'}, {183, U'\u23A7'}, {184, U'\u23A9'},
}};

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

char32_t musicGlyphToUnicode(unsigned char code)
{
    for (const auto& [glyph, character] : kGlyphs)
        if (glyph == code)
            return character;
    return code;
}

std::string musicGlyphsToUtf8(std::string_view codes)
{
    std::string out;
    char32_t previous = 0;
    for (const char code : codes) {
        const char32_t c = musicGlyphToUnicode(static_cast<unsigned char>(code));
        // The flag code of a half or quarter note drawn on its own stands at
        // the end of a stem that the staff has already drawn as a line; with
        // no head to stand on it would paint a second, headless stem.
        const bool loneStem = c == kStem && previous != kVoidHead && previous != kBlackHead;
        if (c && !loneStem)
            appendUtf8(out, c);
        previous = c;
    }
    return out;
}

} // namespace gdi
