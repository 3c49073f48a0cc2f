#pragma once

// The level of the translation messages and three confirmation switches of
// the translation. The caller presets the current level, the document's
// message switch and its three confirmation flags, and after OK stores what
// was chosen.

#include "dialogs/kit/DgDialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QCheckBox;
class QComboBox;

class DgShowTransLevel : public DgDialog {
    Q_OBJECT
public:
    struct Level {
        std::string_view japanese;
        std::string_view english;
        int value;
    };
    static const std::array<Level, 4> kLevels;
    // The position of a level text of the user's language; -1 when none.
    static int positionOfText(std::string_view text);

    explicit DgShowTransLevel(QWidget* parent = nullptr);

    std::string levelText;
    std::uint8_t showRepeatNotes = 0;
    std::uint8_t confirmBrokenTie = 0;
    std::uint8_t confirmNoBeatFit = 0;
    // Preset by the caller: the settings' message level and the document's message switch.
    int m_currentLevel = 3;
    int m_messagesOn = 1;

    QComboBox* levelBox() const { return m_level; }
    QCheckBox* checkBox(int id) const;

protected:
    void onInitDialog() override;

private:
    void onLevelChanged(int position);
    void onOk();

    QComboBox* m_level;
    std::array<QCheckBox*, 3> m_checks{};
};
