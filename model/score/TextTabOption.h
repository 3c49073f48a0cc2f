#pragma once

// Settings of the text tablature export: the part, the instrument and its
// tuning, and what is written and how. Kept in the score and, from one run to
// the next, in the settings store.

#include "model/undo/UndoObj.h"

#include <array>
#include <cstdint>
#include <string_view>

class TextTabExportDialog;

class TextTabOption : public UndoObj {
public:
    static constexpr int kStringCount = 6;
    static constexpr int kNoString = 12;

    TextTabOption();
    std::unique_ptr<UndoObj> clone() const override;

    void setDefaults();
    void applyPreset();
    // Every field but the target part.
    void assign(const TextTabOption& other);
    void readFromDialog(const TextTabExportDialog& dialog);
    // The default the dialog and this record use for a control; -1 for a control without one.
    static int getDefault(int control);

    std::int32_t packTuning() const;
    void unpackTuning(std::int32_t packed);

    // The settings keys of the stored fields; the tuning is stored packed
    // under kTuningKey.
    struct SettingsKey {
        std::string_view key;
        std::int32_t TextTabOption::*field;
    };
    static const std::array<SettingsKey, 17> kSettingsKeys;
    static constexpr std::string_view kTuningKey = "TextTabOption-tuning";

    std::int32_t targetPart = 0;
    std::int32_t instrument = 0;
    std::int32_t tuningOn = 1;
    std::array<std::int32_t, kStringCount> tuning{};
    std::int32_t chordLineOn = 0;
    std::int32_t chordLine = 0;
    std::int32_t notePitchOn = 0;
    std::int32_t notePitch = 0;
    std::int32_t lyricOn = 0;
    std::int32_t fingerOn = 0;
    std::int32_t finger = 0;
    std::int32_t lineChange = 0;
    std::int32_t delimiter = 0;
    std::int32_t measure = 0;
    std::int32_t noteValue = 0;
    std::int32_t chordFormat = 0;
    std::int32_t tie = 0;
    std::int32_t slur = 0;
    std::int32_t stringFret = 0;
};
