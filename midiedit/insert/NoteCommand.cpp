/*
 * Turns a typed line of note names into MIDI note numbers in one pass over its characters.
 * Letters, digits and signs only change the state, and a blank or the end of the line adds up the
 * state into one note. The pitch class and octave live in the object, so the result depends on the
 * commands read before.
 */
#include "midiedit/insert/NoteCommand.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// The pitch classes of the letters a to g.
constexpr std::array<int, 7> kLetterPitch{9, 11, 0, 2, 4, 5, 7};

bool isBlank(char c)
{
    return c == ' ';
}

// Takes off tabs and line ends as well as blanks, because read would treat them as foreign
// characters and drop the last note.
std::string_view trimEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::vector<int> NoteCommand::read(std::string_view command)
{
    std::vector<int> notes;
    const std::string_view text = trimEnd(command);
    int accidental = 0;
    bool named = false;  // the token named something: a blank after nothing adds no note
    auto endToken = [&]() {
        if (named) {
            // The parts are summed only here, so their order within a token is free: "c4" and "4c"
            // both give 0 + 60 = 60. From a fresh object "c4 e g" gives 60, 64, 67.
            int note = pitchClass + octaveBase + accidental;
            if (note < 0)
                note += 12;
            // Moves a note above the MIDI range down an octave: "b9" is 11 + 120 = 131 and becomes
            // 119.
            if (note > 127)
                note -= 12;
            notes.push_back(note);
        }
        accidental = 0;
        named = false;
    };
    for (const char raw : text) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes above 127 have where char is signed.
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw)));
        if (isBlank(c)) {
            endToken();
        } else if (c >= 'a' && c <= 'g') {
            pitchClass = kLetterPitch[static_cast<std::size_t>(c - 'a')];
            named = true;
        } else if (c >= '0' && c <= '9') {
            // A digit alone also names a note: after "c4", the token "5" repeats the letter an
            // octave up, as 72.
            octaveBase = (c - '0' + 1) * 12;
            named = true;
        } else if (c == '+') {
            ++accidental;
            named = true;
        } else if (c == '-') {
            --accidental;
            named = true;
        } else {
            // Any other character ends the token without a note.
            accidental = 0;
            // A letter or octave already read in this token still carries over to the next one.
            named = false;
        }
    }
    if (!text.empty())
        endToken();
    return notes;
}
