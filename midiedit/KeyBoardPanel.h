#pragma once

// The contents of the on-screen keyboard window: a row of controls (size,
// channel, velocity, the note pointed at, play on hover, the insertion sheet,
// MIDI thru) over a picture of the 88 keys. Pointing at a key shows its
// number; a click plays it on the channel at the velocity and, while an
// insertion tool is open, hands it to the tool through the main frame. With
// the focus on the picture, Left and Right move from key to key and Space
// plays the key as a click does.

#include "midiedit/core/KeyBoardLayout.h"
#include "platform/notify/Notify.h"

#include <QWidget>

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QSpinBox;
class QToolButton;
struct tagAEFORM;

class KeyBoardPanel : public QWidget {
    Q_OBJECT
public:
    // Control ids.
    static constexpr int kSizeButton = 1880;
    static constexpr int kChannelEdit = 1868;
    static constexpr int kChannelSpin = 1870;
    static constexpr int kVelocityEdit = 1882;
    static constexpr int kVelocitySlider = 1884;
    static constexpr int kNoteText = 1878;
    static constexpr int kPlayOnHover = 1874;
    static constexpr int kInsertDialog = 1872;
    static constexpr int kMidiThru = 1876;
    // Messages to the main frame.
    static constexpr std::uint32_t kKeyboardNote = 0x0830;
    static constexpr std::uint32_t kToolCommand = 0x082F;
    static constexpr std::intptr_t kOpenTool = 10;
    static constexpr std::intptr_t kCloseTool = 11;
    static constexpr int kInsertSheet = 0;
    static constexpr int kInsertDialogTool = 4;
    static constexpr std::int32_t kPlayedLength = 480;
    static constexpr int kFirstKey = 60;
    static constexpr int kFirstVelocity = 80;

    using Poster = std::function<void(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)>;
    using Player = std::function<void(const tagAEFORM& note)>;

    // channelOffset: the number of the first channel (the views' beat number offset).
    KeyBoardPanel(Poster post, Player play, int channelOffset = 1, QWidget* parent = nullptr);
    ~KeyBoardPanel() override;

    // Values as the window opens: first channel, key 60, velocity 80, the
    // insert target and MIDI thru as they stand.
    void initialise(bool insertTarget);

    // The size chosen (620, 621, 622); the window keeps it for the program's run.
    int keyboardSize() const { return m_size.id; }
    void setKeyboardSize(int id);
    const KeyBoardSize& size() const { return m_size; }

    // The tool holder reports an open, close or toggle of a tool and its result.
    void toolReported(int tool, int result);
    // The window that hears the sequencer's thru notices while an insert target is set.
    void setThruNoticeWindow(platform::WindowHandle window) { m_thruWindow = window; }

    int key() const { return m_key; }
    int channel() const { return m_channel; }
    int velocity() const { return m_velocity; }
    bool insertTarget() const { return m_insertTarget; }
    bool playOnHover() const { return m_playOnHover; }
    std::uint32_t packedNote() const;

    // The pointer moved to a point of this widget; a left click there.
    void pointAt(int x, int y);
    void click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildControls();
    void fitToSize();
    void setKey(int key);
    void playKey();
    void onVelocityTyped(const QString& text);
    void onInsertToggled(bool checked);
    void onThruToggled(bool checked);
    void refreshNoteText();
    // Tells the screen reader that the focus is on the pointed key.
    void announceKey();

    Poster m_post;
    Player m_play;
    int m_channelOffset;
    KeyBoardSize m_size;
    int m_channel;
    int m_key = kFirstKey;
    int m_velocity = kFirstVelocity;
    bool m_playOnHover = false;
    bool m_insertTarget = false;
    platform::WindowHandle m_thruWindow = 0;

    QWidget* m_controls = nullptr;
    QToolButton* m_sizeButton = nullptr;
    QMenu* m_sizeMenu = nullptr;
    QSpinBox* m_channelSpin = nullptr;
    QLineEdit* m_velocityEdit = nullptr;
    QSlider* m_velocitySlider = nullptr;
    QLabel* m_noteText = nullptr;
    QCheckBox* m_hoverBox = nullptr;
    QCheckBox* m_insertBox = nullptr;
    QCheckBox* m_thruBox = nullptr;
};
