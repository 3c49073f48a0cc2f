#pragma once

// The font of the MIDI views, one for the whole process, kept in section
// "FontSelect" of the MIDI windows' settings file as a logical font
// description and a face name. The line height of the views is the font's
// height plus 2 pixels.

#include <cstdint>
#include <string>
#include <string_view>

// A logical font description as the settings file stores it.
struct UsrLogFont {
    long height = -15;
    long width = 0;
    long escapement = 0;
    long orientation = 0;
    long weight = 400;
    std::int8_t italic = 0;
    std::int8_t underline = 0;
    std::int8_t strikeOut = 0;
    std::int8_t charSet = static_cast<std::int8_t>(128);   // Shift-JIS
    std::int8_t outPrecision = 3;
    std::int8_t clipPrecision = 2;
    std::int8_t quality = 1;
    std::int8_t pitchAndFamily = 49;  // fixed pitch, modern family
    std::string faceName = "ＭＳ ゴシック";

    bool fixedPitch() const { return (pitchAndFamily & 0x03) == 1; }
    friend bool operator==(const UsrLogFont&, const UsrLogFont&) = default;
};

// The system font dialog, passed in by the window that runs it.
class UsrFontChooser {
public:
    virtual ~UsrFontChooser() = default;
    // Offers the font; true with the chosen one on OK, false on Cancel.
    virtual bool choose(UsrLogFont& font) = 0;
};

class CUsrFont {
public:
    static constexpr int kFaceNameChars = 31;
    // The bounds of a font's height and width, its angles (tenths of a
    // degree) and its weight that a settings file may give.
    static constexpr long kMaxSize = 1000;
    static constexpr long kMaxAngle = 3600;
    static constexpr long kMaxWeight = 1000;

    CUsrFont() = default;
    virtual ~CUsrFont() = default;

    static const UsrLogFont& font();
    static int lineHeight();
    // The font changes with each successful choice; views re-measure on hint 1.
    static std::uint32_t generation();

    // Once per process: the font from "Prop" and "Name" when both hold a
    // value, the default font otherwise.
    static void load(std::string_view fileName);
    // Once per process.
    static void save(std::string_view fileName);
    // True, with the chosen font in place, when the user chose one.
    static bool chooseFont(UsrFontChooser& chooser);

    static std::string propText(const UsrLogFont& font);
    // False when the text does not hold all thirteen numbers; the fields
    // read so far are taken, the others stay as they were. A size, angle or
    // weight out of bounds takes nothing (false).
    static bool parseProp(std::string_view text, UsrLogFont& font);

    static void reset();

private:
    static void use(const UsrLogFont& font);
};
