#pragma once

// The track and channel for the tone at the first measure. Neither button
// does anything with them yet; the score view's command that opens it
// ignores how it ends.

#include "dialogs/kit/DgDialog.h"

class QPushButton;
class QSpinBox;

class DgChannel : public DgDialog {
    Q_OBJECT
public:
    static constexpr int kTrackField = 1021;
    static constexpr int kChannelField = 1042;
    static constexpr int kSetting = 1708;
    static constexpr int kClose = 1709;

    explicit DgChannel(QWidget* parent = nullptr);

    QSpinBox* trackBox() const { return m_track; }
    QSpinBox* channelBox() const { return m_channel; }

private:
    QSpinBox* m_track;
    QSpinBox* m_channel;
};
