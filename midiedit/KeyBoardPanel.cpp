/*
 * Builds the keyboard window's controls and turns pointer and key input into played and posted
 * notes. Mouse moves and arrow keys both end in setKey, which keeps m_key as the one current key,
 * while a left press or Space goes on to click. The channel, velocity and key fields are read
 * afresh for each note, so the controls only need to keep those fields current. The panel does not
 * open the insertion tool itself: it posts a command and changes its insert state when
 * toolReported is called. Call setThruNoticeWindow before initialise, because the handle is handed
 * to the sequencer only from toolReported, which initialise calls.
 */
#include "midiedit/KeyBoardPanel.h"

#include "libs/dwmms/tagAEFORM.h"
#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/MidiAccessibility.h"
#include "platform/strings/StringTable.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

#include <cstdio>

namespace {

constexpr int kLines = 32;

// The size chosen last in this run of the program.
int s_sizeId = KeyBoardLayout::kMedium;

QString text(std::string_view japanese, std::string_view english)
{
    // The length is passed along because a string_view need not end in a null character.
    const std::string_view chosen = platform::localeText(japanese, english);
    return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
}

template <typename W>
W* named(W* widget, int id, const QString& name)
{
    widget->setProperty("controlId", id);
    widget->setObjectName(QStringLiteral("id%1").arg(id));
    widget->setAccessibleName(name);
    return widget;
}

// The right and bottom edges of gdi::Rect are exclusive, while QRect's corner points are
// inclusive, hence the minus one: left 0 and right 10 give a QRect from 0 to 9, 10 pixels wide.
QRect toQRect(const gdi::Rect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

} // namespace

// The size lookup is dereferenced unchecked, so s_sizeId must hold only ids that sizeOf knows;
// setKeyboardSize stores an id only after looking it up. buildControls has to run before
// fitToSize, which measures m_controls. Mouse tracking delivers moves with no button held, which
// pointing at keys depends on.
KeyBoardPanel::KeyBoardPanel(Poster post, Player play, int channelOffset, QWidget* parent)
    : QWidget(parent), m_post(std::move(post)), m_play(std::move(play)), m_channelOffset(channelOffset),
      m_size(*KeyBoardLayout::sizeOf(s_sizeId)), m_channel(channelOffset)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text("鍵盤", "Keys"));
    buildControls();
    fitToSize();
    installMidiAccessibility(this);
}

KeyBoardPanel::~KeyBoardPanel()
{
    // Withdraws the thru callback only if this panel had a window registered for it.
    if (m_insertTarget && m_thruWindow)
        sqx_ReqThruCallback(0);
}

void KeyBoardPanel::buildControls()
{
    m_controls = new QWidget(this);
    auto* row = new QHBoxLayout(m_controls);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(4);

    m_sizeButton = named(new QToolButton(m_controls), kSizeButton, QStringLiteral("KeyBoardSize"));
    m_sizeButton->setText(QStringLiteral("KeyBoardSize"));
    m_sizeButton->setPopupMode(QToolButton::InstantPopup);
    m_sizeMenu = new QMenu(m_sizeButton);
    auto* sizes = new QActionGroup(m_sizeMenu);
    const QString sizeNames[] = {text("小", "Small"), text("中", "Medium"), text("大", "Large")};
    for (std::size_t i = 0; i < KeyBoardLayout::kSizes.size(); ++i) {
        QAction* action = m_sizeMenu->addAction(sizeNames[i]);
        const int id = KeyBoardLayout::kSizes[i].id;
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(id == m_size.id);
        sizes->addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { setKeyboardSize(id); });
    }
    m_sizeButton->setMenu(m_sizeMenu);
    row->addWidget(m_sizeButton);

    auto* channelLabel = new QLabel(QStringLiteral("Ch"), m_controls);
    m_channelSpin = named(new QSpinBox(m_controls), kChannelEdit, QStringLiteral("Ch"));
    // The range is set before the signal is connected, so the spin box's own adjustment to its new
    // minimum does not reach m_channel.
    m_channelSpin->setRange(m_channelOffset, m_channelOffset + kLines - 1);
    channelLabel->setBuddy(m_channelSpin);
    connect(m_channelSpin, &QSpinBox::valueChanged, this, [this](int value) { m_channel = value; });
    row->addWidget(channelLabel);
    row->addWidget(m_channelSpin);

    auto* velocityLabel = new QLabel(QStringLiteral("Vel"), m_controls);
    m_velocityEdit = named(new QLineEdit(m_controls), kVelocityEdit, QStringLiteral("Vel"));
    m_velocityEdit->setValidator(new QIntValidator(0, 999, m_velocityEdit));
    m_velocityEdit->setMaxLength(3);
    m_velocityEdit->setFixedWidth(m_velocityEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
    velocityLabel->setBuddy(m_velocityEdit);
    // textEdited fires only for the user's typing, so the setText calls in the handlers here do
    // not come back as new input.
    connect(m_velocityEdit, &QLineEdit::textEdited, this, &KeyBoardPanel::onVelocityTyped);
    // Replaces the typed form with the stored number when editing ends, so "007" becomes "7".
    connect(m_velocityEdit, &QLineEdit::editingFinished, this,
        [this] { m_velocityEdit->setText(QString::number(m_velocity)); });
    m_velocitySlider = named(new QSlider(Qt::Horizontal, m_controls), kVelocitySlider, text("ベロシティ", "Velocity"));
    // Set before the connection below: raising the slider from 0 to its minimum of 1 would
    // otherwise overwrite m_velocity.
    m_velocitySlider->setRange(1, 127);
    m_velocitySlider->setSingleStep(1);
    m_velocitySlider->setPageStep(8);
    m_velocitySlider->setFixedWidth(80);
    connect(m_velocitySlider, &QSlider::valueChanged, this, [this](int value) {
        m_velocity = value;
        if (m_velocityEdit->text() != QString::number(value))
            m_velocityEdit->setText(QString::number(value));
    });
    row->addWidget(velocityLabel);
    row->addWidget(m_velocityEdit);
    row->addWidget(m_velocitySlider);

    auto* noteLabel = new QLabel(QStringLiteral("Note"), m_controls);
    // Named by what it shows, the note pointed at; its label says what it is.
    m_noteText = named(new QLabel(QStringLiteral("---"), m_controls), kNoteText, QString());
    m_noteText->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    // Must follow setTextInteractionFlags, which sets a focus policy of its own.
    m_noteText->setFocusPolicy(Qt::TabFocus);
    noteLabel->setBuddy(m_noteText);
    row->addWidget(noteLabel);
    row->addWidget(m_noteText);

    m_hoverBox = named(new QCheckBox(QStringLiteral("Midi Out"), m_controls), kPlayOnHover, QStringLiteral("Midi Out"));
    connect(m_hoverBox, &QCheckBox::toggled, this, [this](bool on) { m_playOnHover = on; });
    m_insertBox = named(new QCheckBox(QStringLiteral("InsertDialog"), m_controls), kInsertDialog,
        QStringLiteral("InsertDialog"));
    // clicked, unlike toggled, is not emitted by setChecked, so toolReported can update the box
    // without posting another tool command.
    connect(m_insertBox, &QCheckBox::clicked, this, &KeyBoardPanel::onInsertToggled);
    m_thruBox = named(new QCheckBox(QStringLiteral("MIDI Thru"), m_controls), kMidiThru, QStringLiteral("MIDI Thru"));
    connect(m_thruBox, &QCheckBox::clicked, this, &KeyBoardPanel::onThruToggled);
    row->addWidget(m_hoverBox);
    row->addWidget(m_insertBox);
    row->addWidget(m_thruBox);
    row->addStretch(1);
}

void KeyBoardPanel::initialise(bool insertTarget)
{
    m_channel = m_channelOffset;
    m_key = kFirstKey;
    m_velocity = kFirstVelocity;
    m_noteText->setText(QStringLiteral("---"));
    {
        // m_channel is already set, so the spin box only has to show it.
        const QSignalBlocker block(m_channelSpin);
        m_channelSpin->setValue(m_channel);
    }
    m_velocitySlider->setValue(m_velocity);
    // The slider emits nothing if it already stands at this velocity, so the text is written here
    // too.
    m_velocityEdit->setText(QString::number(m_velocity));
    m_hoverBox->setChecked(m_playOnHover);
    toolReported(kInsertSheet, insertTarget ? 1 : 0);
    m_thruBox->setChecked(sqx_IsMidiThru() != 0);
    update();
}

// An unknown id changes nothing. The stored id also becomes the starting size of panels created
// later, but does not resize others already open.
void KeyBoardPanel::setKeyboardSize(int id)
{
    const std::optional<KeyBoardSize> size = KeyBoardLayout::sizeOf(id);
    if (!size)
        return;
    s_sizeId = id;
    m_size = *size;
    for (QAction* action : m_sizeMenu->actions())
        action->setChecked(action->data().toInt() == id);
    fitToSize();
    update();
}

void KeyBoardPanel::fitToSize()
{
    const gdi::Size client = KeyBoardLayout::clientSize(m_size);
    // The control row may be wider than the keys at a small size, so the larger width wins.
    const int width = std::max(client.cx, m_controls->sizeHint().width());
    m_controls->setGeometry(0, 0, width, KeyBoardLayout::kTopMargin);
    setFixedSize(width, client.cy);
    // window() returns the panel itself when it has no enclosing window; otherwise the enclosing
    // window is shrunk or grown to the new fixed size.
    if (QWidget* top = window(); top != this)
        top->adjustSize();
}

std::uint32_t KeyBoardPanel::packedNote() const
{
    // The channel is packed counting from zero: with an offset of 1, channel 3 is packed as 2.
    return KeyBoardLayout::packNote(m_velocity, m_key, m_channel - m_channelOffset);
}

// Returning early on an unchanged key keeps pointer moves within one key from sounding it again.
// m_key is stored before playKey, which reads it.
void KeyBoardPanel::setKey(int key)
{
    if (key == m_key)
        return;
    m_key = key;
    if (key != KeyBoardLayout::kOffKeyboard && m_playOnHover)
        playKey();
    refreshNoteText();
    if (hasFocus())
        announceKey();
}

void KeyBoardPanel::announceKey()
{
    // Items are counted from the lowest key, which is item 0.
    if (m_key != KeyBoardLayout::kOffKeyboard)
        midi_accessibility::announceItem(*this, m_key - KeyBoardLayout::kLowestKey, true);
}

void KeyBoardPanel::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    announceKey();
}

void KeyBoardPanel::refreshNoteText()
{
    if (m_key == KeyBoardLayout::kOffKeyboard) {
        m_noteText->setText(QStringLiteral("---"));
        return;
    }
    char number[8];
    std::snprintf(number, sizeof number, "%3d", m_key);
    m_noteText->setText(QString::fromLatin1(number));
}

void KeyBoardPanel::pointAt(int x, int y)
{
    setKey(KeyBoardLayout::keyAt(m_size, x, y));
}

// Acts on the current key, so callers must set it first. The note is played whether or not an
// insert target exists; only the post depends on it.
void KeyBoardPanel::click()
{
    if (m_key == KeyBoardLayout::kOffKeyboard)
        return;
    playKey();
    if (m_insertTarget && m_post)
        m_post(kKeyboardNote, 0, static_cast<std::intptr_t>(packedNote()));
}

void KeyBoardPanel::playKey()
{
    // The note lives only for this call, so a player that needs it later must copy it.
    tagAEFORM note{};
    note.setKind(AeKind::Note);
    note.setLine(static_cast<std::uint8_t>(m_channel - m_channelOffset));
    note.setNoteNumber(static_cast<std::uint8_t>(m_key));
    note.setVelocity(static_cast<std::uint8_t>(m_velocity));
    note.setGate(kPlayedLength);
    note.setTick(0);
    if (m_play)
        m_play(note);
}

void KeyBoardPanel::onVelocityTyped(const QString& typed)
{
    bool ok = false;
    const int value = typed.toInt(&ok);
    // An emptied field does not parse, so the last velocity stays in force while the user types.
    if (!ok)
        return;
    const int limited = KeyBoardLayout::clampVelocity(value);
    if (limited != value)
        m_velocityEdit->setText(QString::number(limited));
    m_velocity = limited;
    // Blocked because m_velocity and the text are already up to date.
    const QSignalBlocker block(m_velocitySlider);
    m_velocitySlider->setValue(limited);
}

void KeyBoardPanel::onInsertToggled(bool checked)
{
    if (m_post)
        m_post(kToolCommand, kInsertSheet, checked ? kOpenTool : kCloseTool);
}

void KeyBoardPanel::onThruToggled(bool checked)
{
    if (checked)
        sqx_StartThru();
    else
        sqx_StopThru();
    // Shows the state the sequencer reports, so the box clears again if thru did not start.
    m_thruBox->setChecked(sqx_IsMidiThru() != 0);
}

// Any non-zero result makes the panel an insert source and registers the thru window; zero
// withdraws it. Reports about other tools are ignored.
void KeyBoardPanel::toolReported(int tool, int result)
{
    if (tool != kInsertSheet && tool != kInsertDialogTool)
        return;
    m_insertTarget = result != 0;
    m_insertBox->setChecked(m_insertTarget);
    sqx_ReqThruCallback(m_insertTarget ? m_thruWindow : 0);
}

void KeyBoardPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor outline(Qt::black);
    const QColor pointed = palette().color(QPalette::Highlight);
    for (const KeyBoardLayout::Key& key : KeyBoardLayout::keys(m_size)) {
        const bool isPointed = key.note == m_key && hasFocus();
        painter.setPen(outline);
        painter.setBrush(isPointed ? pointed : key.black ? QColor(Qt::black) : QColor(Qt::white));
        const QRect r = toQRect(key.rect);
        // A one-pixel outline extends drawRect by a pixel to the right and below, so the rectangle
        // is reduced to stay inside the key: 10 pixels wide is drawn as 9 plus the pen.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void KeyBoardPanel::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    pointAt(p.x(), p.y());
    QWidget::mouseMoveEvent(e);
}

void KeyBoardPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        // Sets the key from the press position itself, so click does not depend on an earlier move
        // event.
        pointAt(p.x(), p.y());
        click();
    }
    QWidget::mousePressEvent(e);
}

void KeyBoardPanel::leaveEvent(QEvent* e)
{
    setKey(KeyBoardLayout::kOffKeyboard);
    QWidget::leaveEvent(e);
}

void KeyBoardPanel::keyPressEvent(QKeyEvent* e)
{
    // With no key pointed at, movement starts from key 60: Left gives 59, Right 61, and Space
    // plays 60. At either end of the keyboard the clamp leaves the key unchanged, so setKey does
    // nothing.
    const int from = m_key == KeyBoardLayout::kOffKeyboard ? kFirstKey : m_key;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = e->key() == Qt::Key_Left ? -1 : 1;
        setKey(std::clamp(from + step, KeyBoardLayout::kLowestKey, KeyBoardLayout::kHighestKey));
        update();
        return;
    }
    case Qt::Key_Space:
        if (m_key == KeyBoardLayout::kOffKeyboard)
            setKey(from);
        click();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}
