/*
 * Keeps the choices for a text tablature export and fills them from defaults, from the dialog or
 * from another option object. Defaults are looked up by dialog control id, and the tuning follows
 * the instrument unless the dialog gives it string by string. The instrument therefore has to be
 * set before applyPreset runs. The tuning can also be packed into one integer and unpacked again.
 */
#include "model/score/TextTabOption.h"

#include "model/ModelServices.h"
#include "model/score/TextTabControls.h"

namespace {

using namespace text_tab_controls;

struct ControlDefault {
    int control;
    int value;
};

// Defaults by dialog control (the string 1 tuning has no field here).
constexpr std::array<ControlDefault, 13> kDefaults = {{
    {kString1Combo, 4},
    {kChordLineCombo, 1},
    {kNotePitchCombo, 0},
    {kFingerCombo, 0},
    {kLineChangeCombo, 0},
    {kDelimiterCombo, 0},
    {kMeasureCombo, 0},
    {kNoteValueCombo, 0},
    {kChordFormatCombo, 1},
    {kTieCombo, -1},
    {kSlurCombo, -1},
    {kStringFretCombo, 0},
    {kInstrumentCombo, 0},
}};

// Pitch classes of strings 1 to 6 (12 = no string): guitar, ukulele with low G,
// bass, five-string bass with low B.
constexpr std::array<std::array<std::int32_t, 6>, 4> kTuningPresets = {{
    {4, 11, 7, 2, 9, 4},
    {9, 4, 0, 7, 12, 12},
    {7, 2, 9, 4, 12, 12},
    {7, 2, 9, 4, 11, 12},
}};

}  // namespace

// Reaches each listed field through a pointer to member, so a loop can handle them alike. The
// tuning array and targetPart are not in the list.
const std::array<TextTabOption::SettingsKey, 17> TextTabOption::kSettingsKeys = {{
    {"TextTabOption-instrument", &TextTabOption::instrument},
    {"TextTabOption-tuning-on", &TextTabOption::tuningOn},
    {"TextTabOption-chord-line-on", &TextTabOption::chordLineOn},
    {"TextTabOption-chord-line", &TextTabOption::chordLine},
    {"TextTabOption-note-pitch-on", &TextTabOption::notePitchOn},
    {"TextTabOption-note-pitch", &TextTabOption::notePitch},
    {"TextTabOption-lyric-on", &TextTabOption::lyricOn},
    {"TextTabOption-finger-on", &TextTabOption::fingerOn},
    {"TextTabOption-finger", &TextTabOption::finger},
    {"TextTabOption-line-change", &TextTabOption::lineChange},
    {"TextTabOption-delimiter", &TextTabOption::delimiter},
    {"TextTabOption-measure", &TextTabOption::measure},
    {"TextTabOption-note-value", &TextTabOption::noteValue},
    {"TextTabOption-chord-format", &TextTabOption::chordFormat},
    {"TextTabOption-tie", &TextTabOption::tie},
    {"TextTabOption-slur", &TextTabOption::slur},
    {"TextTabOption-string-fret", &TextTabOption::stringFret},
}};

TextTabOption::TextTabOption()
{
    setDefaults();
}

// Copies targetPart too, unlike assign; the caller owns the copy.
std::unique_ptr<UndoObj> TextTabOption::clone() const
{
    return std::make_unique<TextTabOption>(*this);
}

// Searches the table in order. An unknown control gives -1, which is also the real default of the
// tie and slur controls, so the result alone does not tell the two apart.
int TextTabOption::getDefault(int control)
{
    for (const ControlDefault& d : kDefaults)
        if (d.control == control)
            return d.value;
    return -1;
}

void TextTabOption::setDefaults()
{
    instrument = getDefault(kInstrumentCombo);
    tuningOn = 1;
    // Uses the instrument set just above; instrument 0 gives the tuning 4, 11, 7, 2, 9, 4.
    applyPreset();
    chordLineOn = 0;
    notePitchOn = 0;
    lyricOn = 0;
    fingerOn = 0;
    chordLine = getDefault(kChordLineCombo);
    notePitch = getDefault(kNotePitchCombo);
    finger = getDefault(kFingerCombo);
    lineChange = getDefault(kLineChangeCombo);
    delimiter = getDefault(kDelimiterCombo);
    measure = getDefault(kMeasureCombo);
    noteValue = getDefault(kNoteValueCombo);
    chordFormat = getDefault(kChordFormatCombo);
    tie = getDefault(kTieCombo);
    slur = getDefault(kSlurCombo);
    stringFret = getDefault(kStringFretCombo);
}

void TextTabOption::applyPreset()
{
    // Only instruments 0-3 have a preset; any other leaves the tuning as it is.
    if (instrument < 0 || instrument >= static_cast<int>(kTuningPresets.size()))
        return;
    tuning = kTuningPresets[static_cast<std::size_t>(instrument)];
}

void TextTabOption::assign(const TextTabOption& other)
{
    // The assignment below overwrites targetPart as well, so it is saved first and put back after.
    const std::int32_t keep = targetPart;
    *this = other;
    targetPart = keep;
}

void TextTabOption::readFromDialog(const TextTabExportDialog& dialog)
{
    targetPart = dialog.getTargetPart();
    instrument = dialog.getInstrument();
    tuningOn = dialog.isTuningOn() ? 1 : 0;
    // A set tuningOn means the preset is used; otherwise the strings are read from the dialog.
    // With an instrument outside 0 to 3, the preset call leaves the earlier tuning in place.
    if (tuningOn != 0) {
        applyPreset();
    } else {
        for (int i = 0; i < kStringCount; ++i)
            tuning[static_cast<std::size_t>(i)] = dialog.getTuning(i);
    }
    chordLineOn = dialog.isChordLineOn() ? 1 : 0;
    chordLine = dialog.getChordLine();
    notePitchOn = dialog.isNotePitchOn() ? 1 : 0;
    notePitch = dialog.getNotePitch();
    lyricOn = dialog.isLyricOn() ? 1 : 0;
    fingerOn = dialog.isFingerOn() ? 1 : 0;
    finger = dialog.getFinger();
    lineChange = dialog.getLineChange();
    delimiter = dialog.getDelimiter();
    measure = dialog.getMeasure();
    noteValue = dialog.getNoteValue();
    chordFormat = dialog.getChordFormat();
    tie = dialog.getTie();
    slur = dialog.getSlur();
    stringFret = dialog.getStringFret();
}

// Gives each string four bits, string 1 lowest: the guitar tuning 4, 11, 7, 2, 9, 4 packs to
// 0x4927B4. Values must lie in 0 to 15, as the mask drops higher bits; 12, for no string, fits.
std::int32_t TextTabOption::packTuning() const
{
    std::uint32_t packed = 0;
    for (int i = 0; i < kStringCount; ++i)
        packed |= (static_cast<std::uint32_t>(tuning[static_cast<std::size_t>(i)]) & 0xF) << (4 * i);
    return static_cast<std::int32_t>(packed);
}

// Reverses packTuning for values 0 to 15. The range is not checked: a packed 0 gives zeros for the
// strings, not the 12 that means no string.
void TextTabOption::unpackTuning(std::int32_t packed)
{
    const auto bits = static_cast<std::uint32_t>(packed);
    for (int i = 0; i < kStringCount; ++i)
        tuning[static_cast<std::size_t>(i)] = static_cast<std::int32_t>((bits >> (4 * i)) & 0xF);
}
