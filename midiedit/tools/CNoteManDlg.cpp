/*
 * Turns typed commands into packed notes with the chosen track, channel and velocity, and also
 * takes notes that arrive already packed; both go to insertNote with the current length. The
 * settings live in members that outlast the window: the controls' handlers write them and
 * showValues puts them back on screen. A command runs only after Enter: onToolKey raises
 * enterPressed, the edit adds its new line, and the resulting text change leads to runCommand.
 * With autoAdvance set, the cursor moves by one length after a successful insertion.
 */
#include "midiedit/tools/CNoteManDlg.h"

#include "midiedit/CMothView.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/insert/InsertIds.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using tool_support::name;
using tool_support::pushButton;
using tool_support::uiText;

namespace {

constexpr int kChannelEdit = 1869;
constexpr int kTrackEdit = 1873;
constexpr int kCommandEdit = 1877;
constexpr int kVelocityEdit = 1883;
constexpr int kGateEdit = 1886;
constexpr int kUndo = 1930;
constexpr int kMeasure = 1942;
constexpr int kBeat = 1944;
constexpr int kTick = 1946;
constexpr int kBack = 1948;
constexpr int kForward = 1950;
constexpr int kAuto = 1952;
constexpr int kLengthEdit = 1954;
constexpr int kVelocitySlider = 1885;
constexpr int kGateSlider = 1888;
// An index means the same length here, in kLengths and in m_lengths, so all three must keep one
// order.
constexpr std::array<int, CNoteManDlg::kLengthCount> kLengthIds{1879, 1881, 1890, 1892, 1893, 1894, 1895};
constexpr std::array<int, 3> kDotIds{2277, 2279, 2281};

struct Length {
    std::int32_t ticks;
    std::int32_t durationId;
    const char* japanese;
    const char* english;
};
constexpr std::array<Length, CNoteManDlg::kLengthCount> kLengths{{
    {1920, 2, "全音符", "Whole"},
    {960, 3, "にぶ音符", "Halves"},
    {480, 4, "しぶ音符", "Quarters"},
    {240, 5, "8ぶ音符", "8ths"},
    {120, 6, "16ぶ音符", "16ths"},
    {60, 7, "32ぶ音符", "32ths"},
    {30, 8, "64ぶ音符", "64ths"},
}};

// Dots multiply a length by 3/2, 7/4 and 15/8.
constexpr std::array<std::pair<int, int>, 4> kDotFactors{{{1, 1}, {3, 2}, {7, 4}, {15, 8}}};

QSpinBox* makeNumber(QWidget& parent, const QString& label, int id, int low, int high)
{
    auto* box = new QSpinBox(&parent);
    box->setRange(low, high);
    name(*box, label, id);
    return box;
}

} // namespace

CNoteManDlg::CNoteManDlg() : InsertionDialog(kTemplate, "Insert Note", "NoteInsert", kTool) {}

std::int32_t CNoteManDlg::lengthTicks(int index, int dotCount)
{
    // An index or dot count outside the tables gives 0 ticks.
    if (index < 0 || index >= kLengthCount || dotCount < 0 || dotCount > 3)
        return 0;
    const auto [times, over] = kDotFactors[static_cast<std::size_t>(dotCount)];
    // Multiplying first keeps the result in whole ticks: a quarter with two dots is 480 * 7 / 4 =
    // 840. Three dots on the shortest length give 30 * 15 / 8 = 56, with the fraction dropped.
    return kLengths[static_cast<std::size_t>(index)].ticks * times / over;
}

void CNoteManDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    int row = 0;
    // Takes row by reference, so the rows added directly below continue the same count.
    auto addRow = [&](const QString& label, QWidget* control, QWidget* extra = nullptr) {
        layout->addWidget(new QLabel(label, &window), row, 0);
        layout->addWidget(control, row, 1);
        if (extra)
            layout->addWidget(extra, row, 2);
        ++row;
    };
    // The box counts from 1 and the member from 0: 1 to 256 stands for tracks 0 to 255, which just
    // fit the eight bits they get in packed.
    m_track = makeNumber(window, QStringLiteral("Track"), kTrackEdit, 1, 256);
    m_channel = makeNumber(window, QStringLiteral("Channel"), kChannelEdit, 1, 32);
    m_velocity = makeNumber(window, QStringLiteral("Velocity"), kVelocityEdit, 1, 127);
    m_velocitySlider = new QSlider(Qt::Horizontal, &window);
    m_velocitySlider->setRange(1, 127);
    m_velocitySlider->setSingleStep(1);
    m_velocitySlider->setPageStep(8);
    name(*m_velocitySlider, QStringLiteral("Velocity"), kVelocitySlider);
    m_gate = makeNumber(window, QStringLiteral("Duration(%)"), kGateEdit, 1, 128);
    m_gateSlider = new QSlider(Qt::Horizontal, &window);
    m_gateSlider->setRange(1, 128);
    m_gateSlider->setSingleStep(1);
    m_gateSlider->setPageStep(5);
    name(*m_gateSlider, QStringLiteral("Duration(%)"), kGateSlider);
    addRow(QStringLiteral("Track"), m_track);
    addRow(QStringLiteral("Channel"), m_channel);
    addRow(QStringLiteral("Velocity"), m_velocity, m_velocitySlider);
    addRow(QStringLiteral("Duration(%)"), m_gate, m_gateSlider);

    auto* lengths = new QHBoxLayout;
    for (int i = 0; i < kLengthCount; ++i) {
        const Length& l = kLengths[static_cast<std::size_t>(i)];
        m_lengths[static_cast<std::size_t>(i)] =
            pushButton(window, uiText(l.japanese, l.english), kLengthIds[static_cast<std::size_t>(i)]);
        m_lengths[static_cast<std::size_t>(i)]->setCheckable(true);
        lengths->addWidget(m_lengths[static_cast<std::size_t>(i)]);
        QObject::connect(m_lengths[static_cast<std::size_t>(i)], &QPushButton::clicked, &window,
            [this, i] { chooseLength(i); });
    }
    layout->addLayout(lengths, row++, 0, 1, 3);
    auto* dotRow = new QHBoxLayout;
    const std::array<QString, 3> dotNames{uiText("付点", "dot"), uiText("２重付点", "2dots"),
        uiText("３重付点", "3dots")};
    for (int i = 0; i < 3; ++i) {
        m_dots[static_cast<std::size_t>(i)] = pushButton(window, dotNames[static_cast<std::size_t>(i)],
            kDotIds[static_cast<std::size_t>(i)]);
        m_dots[static_cast<std::size_t>(i)]->setCheckable(true);
        dotRow->addWidget(m_dots[static_cast<std::size_t>(i)]);
        // Buttons 0 to 2 stand for one to three dots.
        QObject::connect(m_dots[static_cast<std::size_t>(i)], &QPushButton::clicked, &window,
            [this, i] { pressDot(i + 1); });
    }
    m_length = makeNumber(window, uiText("チック", "Ticks"), kLengthEdit, 0, kMaxLength);
    dotRow->addWidget(m_length);
    layout->addLayout(dotRow, row++, 0, 1, 3);

    layout->addLayout(makePositionRow(window, {}, {kMeasure, kBeat, kTick}), row++, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    QPushButton* back = pushButton(window, uiText("前に戻す  <<  ", "<<"), kBack);
    QPushButton* forward = pushButton(window, uiText("先に進める  >>  ", ">>"), kForward);
    m_auto = new QCheckBox(QStringLiteral("Auto"), &window);
    name(*m_auto, QStringLiteral("Auto"), kAuto);
    m_undo = pushButton(window, QStringLiteral("UNDO"), kUndo);
    for (QWidget* w : std::initializer_list<QWidget*>{back, forward, m_auto, m_undo})
        buttons->addWidget(w);
    layout->addLayout(buttons, row++, 0, 1, 3);

    m_command = new QPlainTextEdit(&window);
    m_command->setTabChangesFocus(true);
    name(*m_command, QStringLiteral("Comd"), kCommandEdit);
    addRow(QStringLiteral("Comd"), m_command);

    // Fills the controls before any handler is connected, so the stored settings are not
    // overwritten by values the controls pass through on the way.
    showValues();
    // enableControls may have been called while the window was closed; the member carries its
    // answer over to the new button.
    m_undo->setEnabled(m_undoEnabled);

    // The window is the context object, so these connections end with it although the handlers
    // work on the tool, which lives on.
    auto onNumber = [&window](QSpinBox* box, auto apply) {
        QObject::connect(box, &QSpinBox::valueChanged, &window, apply);
    };
    onNumber(m_track, [this](int v) { track = v - 1; });
    onNumber(m_channel, [this](int v) { line = v - 1; });
    onNumber(m_velocity, [this](int v) {
        velocity = v;
        // The slider's own signal sets this box, and the blocker cuts that loop.
        const QSignalBlocker quiet(m_velocitySlider);
        m_velocitySlider->setValue(v);
    });
    onNumber(m_gate, [this](int v) {
        gate = v;
        const QSignalBlocker quiet(m_gateSlider);
        m_gateSlider->setValue(v);
    });
    onNumber(m_length, [this](int v) { length = v; });
    // The sliders only move their boxes; the members are written in one place, the box handlers.
    QObject::connect(m_velocitySlider, &QSlider::valueChanged, &window, [this](int v) { m_velocity->setValue(v); });
    QObject::connect(m_gateSlider, &QSlider::valueChanged, &window, [this](int v) { m_gate->setValue(v); });
    QObject::connect(m_auto, &QCheckBox::toggled, &window, [this](bool on) { autoAdvance = on ? 1 : 0; });
    QObject::connect(back, &QPushButton::clicked, &window, [this] { onBack(); });
    QObject::connect(forward, &QPushButton::clicked, &window, [this] { onForward(); });
    QObject::connect(m_undo, &QPushButton::clicked, &window, [this] { onUndo(); });
    QObject::connect(m_command, &QPlainTextEdit::textChanged, &window, [this] { onCommandChanged(); });
    m_track->setFocus();
    // Asked for last, when the controls exist, because the views respond by reporting their
    // cursor.
    requestCurrentPosition();
}

void CNoteManDlg::onDestroy()
{
    m_track = m_channel = m_velocity = m_gate = m_length = nullptr;
    m_velocitySlider = m_gateSlider = nullptr;
    m_lengths.fill(nullptr);
    m_dots.fill(nullptr);
    forgetPosition();
    m_undo = nullptr;
    m_auto = nullptr;
    m_command = nullptr;
}

void CNoteManDlg::showValues()
{
    // m_track stands for all the controls, which are made together in onInitDialog and cleared
    // together in onDestroy.
    if (!m_track)
        return;
    // Once connected, the handlers run on these calls and store the same number again: track 0
    // shows as 1 and comes back as 0. This holds only while each member lies in its control's
    // range, since a spin box clamps what it is given.
    m_track->setValue(track + 1);
    m_channel->setValue(line + 1);
    m_velocity->setValue(velocity);
    m_velocitySlider->setValue(velocity);
    m_gate->setValue(gate);
    m_gateSlider->setValue(gate);
    // The buttons are not exclusive, so a click on the one that is down lifts it; this loop
    // presses it again and releases the others.
    for (int i = 0; i < kLengthCount; ++i)
        m_lengths[static_cast<std::size_t>(i)]->setChecked(i == lengthChoice);
    for (int i = 0; i < 3; ++i)
        m_dots[static_cast<std::size_t>(i)]->setChecked(i + 1 == dots);
    m_length->setValue(length);
    m_auto->setChecked(autoAdvance != 0);
}

void CNoteManDlg::chooseLength(int index)
{
    if (index < 0 || index >= kLengthCount)
        return;
    lengthChoice = index;
    updateLength();
}

void CNoteManDlg::pressDot(int count)
{
    if (count < 1 || count > 3)
        return;
    // A dot button that is down releases all; one that is up is the only one down.
    dots = dots == count ? 0 : count;
    updateLength();
}

void CNoteManDlg::updateLength()
{
    // Replaces ticks typed into the length box. Typing there changes only length and leaves the
    // chosen button, the dots and durationId alone.
    length = lengthTicks(lengthChoice, dots);
    // The table is read without a check, so lengthChoice must already be 0 to 6 when a dot is
    // pressed.
    durationId = kLengths[static_cast<std::size_t>(lengthChoice)].durationId;
    showValues();
}

void CNoteManDlg::enableControls(bool enable)
{
    m_undoEnabled = enable;
    if (m_undo)
        m_undo->setEnabled(enable);
}

std::int32_t CNoteManDlg::packed(int noteNumber) const
{
    const auto value = static_cast<std::uint32_t>(velocity & 0xFF) | (static_cast<std::uint32_t>(noteNumber & 0xFF) << 8) |
                       (static_cast<std::uint32_t>(line & 0xFF) << 16) | (static_cast<std::uint32_t>(track & 0xFF) << 24);
    return static_cast<std::int32_t>(value);
}

bool CNoteManDlg::sendNote(std::int32_t packedNote)
{
    return insertNote(packedNote, length, 0, "1");
}

void CNoteManDlg::insertKeyboardNote(std::int32_t packedNote)
{
    // The note brings its own velocity, line and track; only the length comes from this window. If
    // the insertion fails, the cursor stays.
    if (sendNote(packedNote) && autoAdvance)
        tool_support::stepCursor(document, length, true);
}

bool CNoteManDlg::runCommand(const std::string& text)
{
    bool sent = false;
    // The cursor is not stepped between the notes of one command, only once after the loop, by a
    // single length.
    for (const int note : typed.read(text)) {
        // The first note refused ends the command. Those sent before it are not taken back and
        // still count for the advance.
        if (!sendNote(packed(note)))
            break;
        sent = true;
    }
    if (sent && autoAdvance)
        tool_support::stepCursor(document, length, true);
    return sent;
}

void CNoteManDlg::onCommandChanged()
{
    // Ordinary typing also changes the text and ends here, until Enter has raised the flag.
    if (!enterPressed || !m_command)
        return;
    // Lowered before the command runs, so one Enter runs it once.
    enterPressed = false;
    const std::string text = m_command->toPlainText().toStdString();
    runCommand(text);
    // Clearing is a text change as well, so the edit is kept quiet while it is emptied.
    const QSignalBlocker quiet(m_command);
    m_command->clear();
}

void CNoteManDlg::onBack()
{
    platform::Zorod::talk(platform::StringTable::load(tool_texts::kBackDone));
    // The step is the current length, dots included, and does not depend on autoAdvance.
    tool_support::stepCursor(document, length, false);
}

void CNoteManDlg::onForward()
{
    platform::Zorod::talk(platform::StringTable::load(tool_texts::kNextDone));
    tool_support::stepCursor(document, length, true);
}

void CNoteManDlg::onUndo()
{
    platform::Zorod::talk(platform::StringTable::load(tool_texts::kUndoDone));
    tool_support::undo(document, view);
}

KeyRoute CNoteManDlg::onToolKey(QKeyEvent& event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        // Enter makes a new line in the command edit, which then runs the
        // command; it never closes this window.
        enterPressed = true;
        return KeyRoute::Control;
    }
    // Enter pressed in another control raises the flag too; lowering it on the next key keeps a
    // letter typed later from running a command. Esc still goes on to the base and closes the
    // window.
    enterPressed = false;
    return KeyRoute::Base;
}
