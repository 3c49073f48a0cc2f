/*
 * Keeps the one font of the process with its line height and a change counter. Loading and
 * choosing both end in use, which sets these three together, while save writes the current font
 * out once as a number list and a face name.
 */
#include "midiedit/core/CUsrFont.h"

#include "platform/profile/Profile.h"
#include "text/Utf8.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::string_view kSection = "FontSelect";

UsrLogFont g_font;
int g_lineHeight = 17;
std::uint32_t g_generation = 0;
bool g_loaded = false;
bool g_saved = false;

} // namespace

const UsrLogFont& CUsrFont::font()
{
    return g_font;
}

int CUsrFont::lineHeight()
{
    return g_lineHeight;
}

std::uint32_t CUsrFont::generation()
{
    return g_generation;
}

void CUsrFont::use(const UsrLogFont& font)
{
    g_font = font;
    g_font.faceName = std::string(utf8::firstChars(font.faceName, kFaceNameChars));
    // The height may be negative, as the default -15 is, so its size counts: 15 + 2 = 17.
    g_lineHeight = static_cast<int>(std::labs(font.height)) + 2;
    ++g_generation;
}

std::string CUsrFont::propText(const UsrLogFont& f)
{
    char text[256];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%ld,%d,%d,%d,%d,%d,%d,%d,%d", f.height, f.width, f.escapement,
        f.orientation, f.weight, f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision,
        f.quality, f.pitchAndFamily);
    return text;
}

bool CUsrFont::parseProp(std::string_view text, UsrLogFont& font)
{
    const std::string bounded(text.substr(0, 255));
    // The numbers go into a copy, so a refused text leaves the caller's font untouched.
    UsrLogFont f = font;
    // %hhd stores into signed chars, so the small fields pass through this array. It starts with
    // their present values, which stay where the text ends early.
    signed char bytes[8] = {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision,
        f.quality, f.pitchAndFamily};
    const int read = std::sscanf(bounded.c_str(), "%ld,%ld,%ld,%ld,%ld,%hhd,%hhd,%hhd,%hhd,%hhd,%hhd,%hhd,%hhd",
        &f.height, &f.width, &f.escapement, &f.orientation, &f.weight, &bytes[0], &bytes[1], &bytes[2], &bytes[3],
        &bytes[4], &bytes[5], &bytes[6], &bytes[7]);
    // A size, angle or weight no font has leaves the font as it was: the
    // line height is made from the height.
    const auto within = [](long value, long limit) { return value >= -limit && value <= limit; };
    if (!within(f.height, kMaxSize) || !within(f.width, kMaxSize) || !within(f.escapement, kMaxAngle)
        || !within(f.orientation, kMaxAngle) || f.weight < 0 || f.weight > kMaxWeight)
        return false;
    f.italic = bytes[0];
    f.underline = bytes[1];
    f.strikeOut = bytes[2];
    f.charSet = bytes[3];
    f.outPrecision = bytes[4];
    f.clipPrecision = bytes[5];
    f.quality = bytes[6];
    f.pitchAndFamily = bytes[7];
    // A short text still takes effect although the result is false: "-20,0" sets height and width
    // and keeps the rest. load ignores the result and uses such a font.
    font = f;
    return read == 13;
}

void CUsrFont::load(std::string_view fileName)
{
    if (g_loaded)
        return;
    g_loaded = true;
    UsrLogFont read;
    const std::string prop = platform::Profile::GetPrivateProfileString(kSection, "Prop", "", fileName);
    if (!prop.empty())
        parseProp(prop, read);
    const std::string name = platform::Profile::GetPrivateProfileString(kSection, "Name", "", fileName);
    read.faceName = std::string(utf8::firstChars(name, kFaceNameChars));
    // Both entries are needed, otherwise the whole default font is used and not a mix of the two.
    use(!prop.empty() && !name.empty() ? read : UsrLogFont{});
}

void CUsrFont::save(std::string_view fileName)
{
    if (g_saved)
        return;
    g_saved = true;
    platform::Profile::WritePrivateProfileString(kSection, "Prop", propText(g_font), fileName);
    platform::Profile::WritePrivateProfileString(kSection, "Name", g_font.faceName, fileName);
}

bool CUsrFont::chooseFont(UsrFontChooser& chooser)
{
    // The chooser works on a copy, so a Cancel changes neither the font nor the generation.
    UsrLogFont chosen = g_font;
    if (!chooser.choose(chosen))
        return false;
    use(chosen);
    return true;
}

void CUsrFont::reset()
{
    g_font = UsrLogFont{};
    // Set by hand because reset doesn't go through use; it must stay the default height's 15 plus
    // 2.
    g_lineHeight = 17;
    g_generation = 0;
    g_loaded = false;
    g_saved = false;
}
