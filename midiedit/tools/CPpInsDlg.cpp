/*
 * Builds a tabbed sheet of six pages and turns their button presses into requests to insert MIDI
 * events. The button pages fill a request with their group, the pressed control's id and the
 * insert tick, while the note page builds its own from the chosen length, gate and division; both
 * go through one send step, which moves the cursor on after a successful insertion when Auto is
 * on. Step, auto-advance and note length live in the sheet, and the note page overwrites the step
 * whenever its length is recomputed. The page objects outlive the window's widgets, so their
 * control pointers are cleared when the window goes.
 */
#include "midiedit/tools/CPpInsDlg.h"

#include "midiedit/CMothView.h"
#include "midiedit/MidiAccessibility.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/frames/FrameMessages.h"
#include "midiedit/insert/InsertIds.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using tool_support::name;
using tool_support::pushButton;
using tool_support::uiText;

namespace {

// Controls of every page.
constexpr int kAuto = 2152;
constexpr int kStepEdit = 2153;
constexpr int kUndo = 2156;
// This id and kLengthEdit do more than name an edit: completeRequest uses them to decide which
// request field the typed number fills.
constexpr int kControllerEdit = 2020;
constexpr int kLengthEdit = 2441;

// The id travels in the request as controlId, while the label is only shown. Buttons are laid out
// in table order, four to a row.
constexpr std::array<SheetButton, 26> kContButtons{{
    {2013, "BankSel"}, {2018, "DataEntry"}, {2036, "Moduration"}, {2014, "BreathCont"}, {2024, "FootCont"},
    {2059, "Volume"}, {2012, "Balance"}, {2039, "PanPot"}, {2023, "Expression"}, {2017, "Damper"},
    {2047, "Sostenuto"}, {2046, "SoftPedal"}, {2033, "Freeze"}, {2044, "Reverb"}, {2058, "Tremolo"},
    {2016, "Chorus"}, {2015, "Celeste"}, {2040, "Phaser"}, {2034, "Inc"}, {2019, "Dec"}, {2037, "NRPN"},
    {2045, "RPN"}, {2042, "Portament SW"}, {2043, "PortamentTime"}, {2041, "PortamentCont"},
    {2035, "LegatoFootSW"},
}};

constexpr std::array<SheetButton, 21> kContExButtons{{
    {2021, "EffectCont1"}, {2022, "EffectCont2"}, {2025, "GeneralCont1"}, {2026, "GeneralCont2"},
    {2027, "GeneralCont3"}, {2028, "GeneralCont4"}, {2029, "GeneralCont5"}, {2030, "GeneralCont6"},
    {2031, "GeneralCont7"}, {2032, "GeneralCont8"}, {2048, "SoundVariation"}, {2049, "Intensity"},
    {2050, "ReleaseTime"}, {2051, "AttackTime"}, {2052, "Brightness"}, {2053, "DecayTime"},
    {2054, "VibratoRate"}, {2055, "VibratoDepth"}, {2056, "VibratoDelay"}, {2057, "SoundCont10"},
    {2038, "OtherCC"},
}};

constexpr std::array<SheetButton, 12> kProgButtons{{
    {2348, "ProgramChange"}, {2346, "PitchBend"}, {2347, "PolyKeyPress"}, {2345, "ChannelPress"},
    {2060, "AllSoundOff"}, {2061, "ResAllControl"}, {2062, "LocalControl"}, {2063, "AllNoteOff"},
    {2064, "OMNI OFF"}, {2065, "OMNI ON"}, {2066, "MonoMode"}, {2067, "PolyMode"},
}};

constexpr std::array<SheetButton, 6> kSysExButtons{{
    {2435, "GM SystemOn"}, {2436, "GS Reset"}, {2437, "XG SystemOn"}, {2438, "MasterVolume"},
    {2439, "MasterBalance"}, {2440, "Manual"},
}};

constexpr std::array<SheetButton, 15> kMetaButtons{{
    {2260, "Tempo"}, {2259, "SMPTE"}, {2262, "TimeSig"}, {2253, "KeySig"}, {2258, "PortSelect"},
    {2256, "SeqNumber"}, {2247, "ChPrefix"}, {2250, "EndOfTrack"}, {2261, "Text"}, {2248, "Copyright"},
    {2263, "Seq/TrackName"}, {2252, "InstName"}, {2254, "Lyric"}, {2255, "Marker"}, {2249, "CuePoint"},
}};

// The note page.
constexpr int kInsertNote = 2314;
constexpr int kKeyboard = 2315;
constexpr int kGateEdit = 2316;
constexpr int kGateSlider = 2317;
constexpr int kUserLengthEdit = 2308;
constexpr int kUserLength = 2309;
constexpr int kDivisionEdit = 2290;
constexpr int kUserDivision = 2291;
constexpr std::array<int, 3> kDotIds{2298, 2299, 2300};
// Indexed by the number of dots. Each dot adds half of what the one before added: 1 + 0.5 + 0.25 =
// 1.75 for two.
constexpr std::array<double, 4> kDotFactors{1.0, 1.5, 1.75, 1.875};
constexpr std::array<int, 2> kTupletIds{2322, 2323};
// Runs parallel to kTupletIds. The length is divided by this number, so a quarter of 480 becomes
// 160 with 3 and 96 with 5.
constexpr std::array<int, 2> kTupletDivisors{3, 5};

// A length is known by its ticks and by durationId together; showControls needs both to match
// before it shows the button as pressed.
struct SheetLength {
    int id;
    std::int32_t ticks;
    int durationId;
    const char* japanese;
    const char* english;
};
constexpr std::array<SheetLength, CPpInsNote::kLengthCount> kLengths{{
    {2301, 1920, 2, "全音符", "Whole"},
    {2302, 960, 3, "にぶ音符", "Halves"},
    {2303, 480, 4, "しぶ音符", "Quarters"},
    {2304, 240, 5, "８ぶ音符", "8ths"},
    {2305, 120, 6, "１６ぶ音符", "16ths"},
    {2306, 60, 7, "３２ぶ音符", "32ths"},
    {2307, 30, 8, "６４ぶ音符", "64ths"},
}};
constexpr int kQuarter = 2;

struct SheetDivision {
    int id;
    const char* label;
    const char* text;
    int index;
};
// The index is not unique: "2:1" and "3" share 2, "3:1" and "4" share 3. The text is what tells
// the rows apart, so the pressed button is found by text.
constexpr std::array<SheetDivision, CPpInsNote::kDivisionCount> kDivisions{{
    {2282, "1", "1", 0},
    {2283, "2", "2", 1},
    {2284, "2 : 1", "2:1", 2},
    {2285, "3", "3", 2},
    {2286, "3 : 1", "3:1", 3},
    {2287, "4", "4", 3},
    {2288, "5", "5", 4},
    {2289, "6", "6", 5},
}};

// Spaces around the number are ignored and a minus sign is accepted, so callers that need a range
// must limit it themselves. A number too large for an int also reads as 0.
int readDecimal(const QString& text)
{
    // Text that is not a number reads as 0.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// A string_view need not end in a null character, so the length is passed along.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- every page ----

CPpInsPage::CPpInsPage(CPpInsDlg& sheet, std::string caption, std::uint16_t group)
    : m_sheet(sheet), m_caption(std::move(caption)), m_group(group)
{
}

CPpInsPage::~CPpInsPage() = default;

// The common row is made first but added to the layout after buildOwn, which puts it below the
// page's own controls. Handlers are connected once the controls have their starting state.
QWidget* CPpInsPage::build(QWidget& parent)
{
    m_widget = new QWidget(&parent);
    auto* layout = new QVBoxLayout(m_widget);
    auto* common = new QHBoxLayout;
    m_auto = new QCheckBox(QStringLiteral("Auto"), m_widget);
    name(*m_auto, QStringLiteral("Auto"), kAuto);
    QPushButton* back = pushButton(*m_widget, QStringLiteral("<<"), InsertId::StepBack);
    QPushButton* forward = pushButton(*m_widget, QStringLiteral(">>"), InsertId::StepForward);
    back->setAccessibleName(uiText("前に戻す", "Back"));
    forward->setAccessibleName(uiText("先に進める", "Forward"));
    m_step = new QLineEdit(m_widget);
    name(*m_step, uiText("ステップ", "Step"), kStepEdit);
    QPushButton* undo = pushButton(*m_widget, QStringLiteral("UNDO"), kUndo);
    for (QWidget* w : std::initializer_list<QWidget*>{m_auto, back, forward, m_step, undo})
        common->addWidget(w);
    buildOwn(*m_widget, *layout);
    layout->addLayout(common);
    m_auto->setChecked(m_sheet.autoAdvance != 0);
    QObject::connect(m_auto, &QCheckBox::clicked, m_widget, [this](bool on) { setAuto(on); });
    QObject::connect(back, &QPushButton::clicked, m_widget, [this] { pressStep(false); });
    QObject::connect(forward, &QPushButton::clicked, m_widget, [this] { pressStep(true); });
    QObject::connect(undo, &QPushButton::clicked, m_widget, [this] { pressUndo(); });
    // textEdited fires for typing only, so the setText in onSetActive does not come back here as a
    // new step.
    QObject::connect(m_step, &QLineEdit::textEdited, m_widget,
        [this](const QString& text) { m_sheet.step = readDecimal(text); });
    return m_widget;
}

// Deletes nothing: the widgets belong to their Qt parent. Afterwards the page still works on the
// sheet's values, as its methods test these pointers.
void CPpInsPage::forgetControls()
{
    m_widget = nullptr;
    m_auto = nullptr;
    m_step = nullptr;
    forgetOwnControls();
}

// Brings the page up to date with values another page may have changed. The first call leaves the
// Auto box alone, since build has already set it.
void CPpInsPage::onSetActive()
{
    if (m_step)
        m_step->setText(QString::number(m_sheet.step));
    if (m_shownBefore && m_auto)
        m_auto->setChecked(m_sheet.autoAdvance != 0);
    m_shownBefore = true;
}

// May be called by the box itself or from code, so the box is touched only when it differs.
// setChecked does not emit clicked, so this does not call itself again.
void CPpInsPage::setAuto(bool on)
{
    m_sheet.autoAdvance = on ? 1 : 0;
    if (m_auto && m_auto->isChecked() != on)
        m_auto->setChecked(on);
}

void CPpInsPage::pressStep(bool forward)
{
    tool_support::stepCursor(m_sheet.document, m_sheet.step, forward);
}

void CPpInsPage::pressUndo()
{
    tool_support::undo(m_sheet.document, m_sheet.view);
}

// The cursor moves only after a confirmed insertion; with any other result it stays where it was.
// The visible Auto box decides, and the sheet's flag stands in when no window is open.
void CPpInsPage::send(CGraphUpd& request)
{
    if (tool_support::insert(request, m_sheet.document) != InsertResult::Inserted)
        return;
    const bool advance = m_auto ? m_auto->isChecked() : m_sheet.autoAdvance != 0;
    if (advance)
        pressStep(true);
}

// completeRequest runs after the common fields are set and before sending, so a page type can add
// its own values to a request that is otherwise ready.
void CPpInsPage::pressButton(std::uint16_t id)
{
    CGraphUpd request;
    request.eventGroup = m_group;
    request.controlId = id;
    request.insertTick = m_sheet.insertTick;
    completeRequest(request);
    send(request);
}

// ---- the pages of buttons ----

CPpInsButtons::CPpInsButtons(CPpInsDlg& sheet, std::string caption, std::uint16_t group,
    std::span<const SheetButton> buttons, int numberEdit, std::string_view numberLabel)
    : CPpInsPage(sheet, std::move(caption), group), m_buttons(buttons), m_numberId(numberEdit),
      m_numberLabel(numberLabel)
{
}

// The running count gives the cell: button 5 lands in row 1, column 1. A number id of 0 means the
// page has no number edit.
void CPpInsButtons::buildOwn(QWidget& page, QBoxLayout& layout)
{
    auto* grid = new QGridLayout;
    constexpr int kColumns = 4;
    int at = 0;
    for (const SheetButton& button : m_buttons) {
        QPushButton* made = pushButton(page, fromView(button.label), button.id);
        grid->addWidget(made, at / kColumns, at % kColumns);
        ++at;
        const std::uint16_t id = button.id;
        QObject::connect(made, &QPushButton::clicked, &page, [this, id] { pressButton(id); });
    }
    layout.addLayout(grid);
    if (m_numberId != 0) {
        auto* row = new QHBoxLayout;
        const QString label = fromView(m_numberLabel);
        row->addWidget(new QLabel(label, &page));
        m_numberEdit = new QLineEdit(&page);
        name(*m_numberEdit, label, m_numberId);
        m_numberEdit->setText(QString::number(m_number));
        row->addWidget(m_numberEdit);
        layout.addLayout(row);
        QObject::connect(m_numberEdit, &QLineEdit::textEdited, &page,
            [this](const QString& text) { m_number = readDecimal(text); });
    }
}

// The member is set directly because setText does not emit textEdited, the signal that otherwise
// updates it.
void CPpInsButtons::setNumber(int number)
{
    m_number = number;
    if (m_numberEdit)
        m_numberEdit->setText(QString::number(number));
}

// Applies to every button of the page. Controller numbers keep their low seven bits, so 200
// becomes 72; a negative length becomes 0. Pages without a number edit add nothing.
void CPpInsButtons::completeRequest(CGraphUpd& request)
{
    if (m_numberId == kControllerEdit)
        request.controllerNumber = static_cast<std::uint8_t>(m_number & 0x7F);
    else if (m_numberId == kLengthEdit)
        request.sysExSize = static_cast<std::uint32_t>(std::max(m_number, 0));
}

CPpInsCont::CPpInsCont(CPpInsDlg& sheet) : CPpInsButtons(sheet, "Cont", InsertGroup::Controller, kContButtons) {}

CPpInsContEx::CPpInsContEx(CPpInsDlg& sheet)
    : CPpInsButtons(sheet, "ContEx", InsertGroup::Controller, kContExButtons, kControllerEdit, "OtherCC No.")
{
}

CPpInsProg::CPpInsProg(CPpInsDlg& sheet) : CPpInsButtons(sheet, "Prog", InsertGroup::ChannelMessage, kProgButtons) {}

CPpInsSysEx::CPpInsSysEx(CPpInsDlg& sheet)
    : CPpInsButtons(sheet, "SysEx", InsertGroup::SysEx, kSysExButtons, kLengthEdit, "Length")
{
}

CPpInsMeta::CPpInsMeta(CPpInsDlg& sheet) : CPpInsButtons(sheet, "Meta", InsertGroup::Meta, kMetaButtons) {}

// ---- the note page ----

CPpInsNote::CPpInsNote(CPpInsDlg& sheet) : CPpInsPage(sheet, "Note", InsertGroup::Note) {}

// All controls are made before the starting choices at the end, because those choices run
// showControls, which touches each of them. Length and division start afresh with every window,
// whereas dots, tuplet and gate keep the values held in the page.
void CPpInsNote::buildOwn(QWidget& page, QBoxLayout& layout)
{
    auto* lengths = new QHBoxLayout;
    for (std::size_t i = 0; i < kLengths.size(); ++i) {
        m_lengths[i] = pushButton(page, uiText(kLengths[i].japanese, kLengths[i].english), kLengths[i].id);
        m_lengths[i]->setCheckable(true);
        lengths->addWidget(m_lengths[i]);
        QObject::connect(m_lengths[i], &QPushButton::clicked, &page, [this, i] { chooseLength(static_cast<int>(i)); });
    }
    m_userLength = pushButton(page, QStringLiteral("Usr"), kUserLength);
    m_userLength->setAccessibleName(uiText("長さを入力", "User length"));
    m_userLength->setCheckable(true);
    m_userLengthEdit = new QLineEdit(&page);
    name(*m_userLengthEdit, uiText("長さ", "Length"), kUserLengthEdit);
    lengths->addWidget(m_userLength);
    lengths->addWidget(m_userLengthEdit);
    layout.addLayout(lengths);

    auto* marks = new QHBoxLayout;
    const std::array<QString, 3> dotNames{uiText("付点", "dot"), uiText("２重付点", "2dots"),
        uiText("３重付点", "3dots")};
    for (std::size_t i = 0; i < m_dots.size(); ++i) {
        m_dots[i] = pushButton(page, dotNames[i], kDotIds[i]);
        m_dots[i]->setCheckable(true);
        marks->addWidget(m_dots[i]);
        QObject::connect(m_dots[i], &QPushButton::clicked, &page, [this, i] { pressDot(static_cast<int>(i) + 1); });
    }
    const std::array<QString, 2> tupletNames{uiText("３れんぷ", "triplet"), uiText("５れんぷ", "group 5")};
    for (std::size_t i = 0; i < m_tuplets.size(); ++i) {
        m_tuplets[i] = pushButton(page, tupletNames[i], kTupletIds[i]);
        m_tuplets[i]->setCheckable(true);
        marks->addWidget(m_tuplets[i]);
        QObject::connect(m_tuplets[i], &QPushButton::clicked, &page, [this, i] { pressTuplet(kTupletDivisors[i]); });
    }
    layout.addLayout(marks);

    auto* divisions = new QHBoxLayout;
    const QString divide = uiText("分割数", "divide");
    divisions->addWidget(new QLabel(divide, &page));
    for (std::size_t i = 0; i < kDivisions.size(); ++i) {
        m_divisions[i] = pushButton(page, QString::fromLatin1(kDivisions[i].label), kDivisions[i].id);
        m_divisions[i]->setAccessibleName(divide + QLatin1Char(' ') + QString::fromLatin1(kDivisions[i].label));
        m_divisions[i]->setCheckable(true);
        divisions->addWidget(m_divisions[i]);
        QObject::connect(m_divisions[i], &QPushButton::clicked, &page,
            [this, i] { chooseDivision(static_cast<int>(i)); });
    }
    m_userDivision = pushButton(page, QStringLiteral("Usr"), kUserDivision);
    m_userDivision->setAccessibleName(divide + QStringLiteral(" Usr"));
    m_userDivision->setCheckable(true);
    m_divisionEdit = new QLineEdit(&page);
    name(*m_divisionEdit, divide, kDivisionEdit);
    divisions->addWidget(m_userDivision);
    divisions->addWidget(m_divisionEdit);
    layout.addLayout(divisions);

    auto* gateRow = new QHBoxLayout;
    gateRow->addWidget(new QLabel(QStringLiteral("Duration"), &page));
    m_gateSlider = new QSlider(Qt::Horizontal, &page);
    // A new slider stands at 0, so this moves it to 1. valueChanged is connected later, which
    // keeps that 1 from replacing the gate.
    m_gateSlider->setRange(1, 128);
    m_gateSlider->setSingleStep(1);
    m_gateSlider->setPageStep(5);
    name(*m_gateSlider, QStringLiteral("Duration"), kGateSlider);
    m_gateEdit = new QLineEdit(&page);
    name(*m_gateEdit, QStringLiteral("Duration %"), kGateEdit);
    gateRow->addWidget(m_gateSlider);
    gateRow->addWidget(m_gateEdit);
    gateRow->addWidget(new QLabel(QStringLiteral("%"), &page));
    layout.addLayout(gateRow);

    auto* actions = new QHBoxLayout;
    QPushButton* insert = pushButton(page, QStringLiteral("Insert Note"), kInsertNote);
    m_keyboard = pushButton(page, QStringLiteral("KeyBoard"), kKeyboard);
    m_keyboard->setCheckable(true);
    actions->addWidget(insert);
    actions->addWidget(m_keyboard);
    layout.addLayout(actions);

    QObject::connect(m_userLength, &QPushButton::clicked, &page, [this](bool on) { setUserLength(on); });
    QObject::connect(m_userLengthEdit, &QLineEdit::textEdited, &page,
        [this](const QString& text) { setUserLengthText(text.toStdString()); });
    QObject::connect(m_userDivision, &QPushButton::clicked, &page, [this](bool on) { setUserDivision(on); });
    QObject::connect(m_divisionEdit, &QLineEdit::textEdited, &page,
        [this](const QString& text) { setUserDivisionText(text.toStdString()); });
    QObject::connect(m_gateSlider, &QSlider::valueChanged, &page, [this](int value) { setGate(value); });
    QObject::connect(m_gateEdit, &QLineEdit::textEdited, &page,
        [this](const QString& text) { setGate(readDecimal(text)); });
    QObject::connect(insert, &QPushButton::clicked, &page, [this] { insertNote(); });
    QObject::connect(m_keyboard, &QPushButton::clicked, &page, [this](bool down) { pressKeyboard(down); });

    // Quarter and division "1" pressed, the gate at 75.
    chooseLength(kQuarter);
    chooseDivision(0);
    setGate(gate);
}

// The controls are cleared as one group, which lets showControls test the gate slider alone for
// all of them.
void CPpInsNote::forgetOwnControls()
{
    m_lengths.fill(nullptr);
    m_dots.fill(nullptr);
    m_tuplets.fill(nullptr);
    m_divisions.fill(nullptr);
    m_userLength = m_userDivision = m_keyboard = nullptr;
    m_userLengthEdit = m_divisionEdit = m_gateEdit = nullptr;
    m_gateSlider = nullptr;
}

// Paints the controls from the members and changes none of them, so it can follow any change of
// state. Without a window it does nothing.
void CPpInsNote::showControls()
{
    if (!m_gateSlider)
        return;
    // A typed length leaves all length buttons up, even if it equals one of them, because
    // userLength is set.
    for (std::size_t i = 0; i < m_lengths.size(); ++i)
        m_lengths[i]->setChecked(!userLength && kLengths[i].ticks == baseLength &&
                                 kLengths[i].durationId == durationId);
    m_userLength->setChecked(userLength != 0);
    // The edit's text is replaced only outside user mode, so what is being typed there is not
    // overwritten.
    m_userLengthEdit->setEnabled(userLength != 0);
    if (!userLength)
        m_userLengthEdit->setText(QString::number(baseLength));
    for (std::size_t i = 0; i < m_dots.size(); ++i)
        m_dots[i]->setChecked(dots == static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < m_tuplets.size(); ++i)
        m_tuplets[i]->setChecked(divisor == kTupletDivisors[i]);
    m_userDivision->setChecked(userDivision != 0);
    m_divisionEdit->setEnabled(userDivision != 0);
    for (std::size_t i = 0; i < m_divisions.size(); ++i)
        m_divisions[i]->setChecked(!userDivision && divisionText == kDivisions[i].text);
    if (!userDivision)
        m_divisionEdit->setText(QString::fromStdString(divisionText));
    {
        // The slider limits its value to 1 to 128. Unblocked, a typed gate of 150 would move it to
        // 128, and its signal would then call setGate and turn the 150 into 128.
        const QSignalBlocker quiet(m_gateSlider);
        m_gateSlider->setValue(gate);
    }
    // Text that already reads as the gate is left alone, so typing "07" is not rewritten to "7".
    // The empty test is needed because an empty edit also reads as 0 and would otherwise stay
    // blank at gate 0.
    if (readDecimal(m_gateEdit->text()) != gate || m_gateEdit->text().isEmpty())
        m_gateEdit->setText(QString::number(gate));
    m_keyboard->setChecked(keyboardOpen);
}

// Computes base length times dot factor over tuplet divisor and drops the fraction: 480 with one
// dot and a triplet gives 480 * 1.5 / 3 = 240, and 30 with three dots gives 56.25, so 56. The step
// takes the same value, so that auto-advance lands at the end of the note just entered.
void CPpInsNote::updateLength()
{
    const auto ticks = static_cast<std::int32_t>(std::trunc(baseLength * dotFactor / divisor));
    m_sheet.noteLength = ticks;
    m_sheet.step = ticks;
    m_sheet.showStep();
    showControls();
}

// Picking a listed length leaves user mode. Dots and tuplet stay as they are and apply to the new
// length.
void CPpInsNote::chooseLength(int index)
{
    if (index < 0 || index >= kLengthCount)
        return;
    baseLength = kLengths[static_cast<std::size_t>(index)].ticks;
    durationId = kLengths[static_cast<std::size_t>(index)].durationId;
    userLength = 0;
    updateLength();
}

// Switching on takes over the number in the edit, if there is one. Switching off keeps that base
// length until a length button is pressed; durationId stays at the last listed length in both
// cases.
void CPpInsNote::setUserLength(bool on)
{
    userLength = on ? 1 : 0;
    if (on && m_userLengthEdit && !m_userLengthEdit->text().isEmpty())
        baseLength = readDecimal(m_userLengthEdit->text());
    updateLength();
}

// Empty text is skipped, so clearing the edit before typing a new number keeps the previous length
// in force.
void CPpInsNote::setUserLengthText(const std::string& text)
{
    if (!userLength || text.empty())
        return;
    baseLength = readDecimal(QString::fromStdString(text));
    updateLength();
}

// The dot buttons exclude each other, and pressing the active one releases it: 2 pressed twice
// gives 0 dots and a factor of 1.0.
void CPpInsNote::pressDot(int count)
{
    if (count < 1 || count > 3)
        return;
    dots = dots == count ? 0 : count;
    dotFactor = kDotFactors[static_cast<std::size_t>(dots)];
    updateLength();
}

// Works like the dots: pressing the active tuplet returns to a divisor of 1, and the other one
// replaces it.
void CPpInsNote::pressTuplet(int tupletDivisor)
{
    divisor = divisor == tupletDivisor ? 1 : tupletDivisor;
    updateLength();
}

// The division goes into the request but has no part in the note length, so the controls are
// repainted without updateLength.
void CPpInsNote::chooseDivision(int index)
{
    if (index < 0 || index >= kDivisionCount)
        return;
    divisionText = kDivisions[static_cast<std::size_t>(index)].text;
    divisionIndex = kDivisions[static_cast<std::size_t>(index)].index;
    userDivision = 0;
    showControls();
}

// Takes the edit's text as it stands, even when empty. divisionIndex keeps the value of the last
// listed division.
void CPpInsNote::setUserDivision(bool on)
{
    userDivision = on ? 1 : 0;
    if (on && m_divisionEdit)
        divisionText = m_divisionEdit->text().toStdString();
    showControls();
}

// No repaint is needed, as the text comes from the edit itself. Unlike a typed length, an empty
// text is stored too.
void CPpInsNote::setUserDivisionText(const std::string& text)
{
    if (!userDivision)
        return;
    divisionText = text;
}

// Slider and edit both end here, and each is then updated from the other. The value is stored
// without a limit; only the slider's display is bound to its range.
void CPpInsNote::setGate(int percent)
{
    gate = percent;
    showControls();
}

// The braces are filled by position, so the order must follow the fields of the type noteRequest
// takes. The sheet supplies tick and length, the page the rest.
void CPpInsNote::sendNote(std::int32_t packedNote)
{
    CGraphUpd request = tool_support::noteRequest(
        {m_sheet.insertTick, m_sheet.noteLength, gate, durationId, dots, divisionIndex, divisionText, packedNote});
    send(request);
}

// -1 is passed where insertKeyboardNote passes the packed note of a key.
void CPpInsNote::insertNote()
{
    sendNote(-1);
}

void CPpInsNote::insertKeyboardNote(std::int32_t packedNote)
{
    sendNote(packedNote);
}

// Only shows the state and posts nothing. setChecked does not emit clicked, so a report about the
// keyboard is not answered with another command.
void CPpInsNote::showKeyboardState(bool open)
{
    keyboardOpen = open;
    if (m_keyboard)
        m_keyboard->setChecked(open);
}

// The button's state is kept even if there is no main frame to tell.
void CPpInsNote::pressKeyboard(bool down)
{
    keyboardOpen = down;
    if (QObject* frame = CMothDialog::mainFrame()) {
        // The event is queued, not handled at once, and Qt deletes it after delivery, so it must
        // come from new.
        QCoreApplication::postEvent(frame, new FrameMessageEvent(kMidiToolCommand, CPpInsDlg::kKeyboardTool,
            down ? ToolNotice::Open : ToolNotice::Close));
    }
}

// ---- the sheet ----

CPpInsDlg::CPpInsDlg()
    : CMothDialog(0, "Insert Event EX", "EventInsPro", kTool), m_note(*this), m_cont(*this), m_prog(*this),
      m_sysEx(*this), m_meta(*this), m_contEx(*this), m_pages{&m_note, &m_cont, &m_prog, &m_sysEx, &m_meta, &m_contEx}
{
}

// Clearing the pointers again after onDestroy changes nothing.
CPpInsDlg::~CPpInsDlg()
{
    for (CPpInsPage* p : m_pages)
        p->forgetControls();
}

void CPpInsDlg::setView(CMothView* toolView)
{
    view = toolView;
}

int CPpInsDlg::titleTextId() const
{
    return tool_texts::kInsertSheet;
}

CPpInsPage& CPpInsDlg::page(int index)
{
    return *m_pages[static_cast<std::size_t>(index)];
}

// Without a window this is 0; with a tab widget that has no tabs yet Qt gives -1, which showStep
// checks for.
int CPpInsDlg::currentPage() const
{
    return m_tabs ? m_tabs->currentIndex() : 0;
}

void CPpInsDlg::setCurrentPage(int index)
{
    if (m_tabs && index >= 0 && index < kPageCount)
        m_tabs->setCurrentIndex(index);
}

// Uses onSetActive of the visible page as its refresh. Hidden pages pick up the new step when they
// are next shown.
void CPpInsDlg::showStep()
{
    // While the pages are being made there is no active one yet.
    if (const int index = currentPage(); m_tabs && index >= 0)
        page(index).onSetActive();
}

// Building the note page already calls back into showStep, so m_tabs is set before any page is
// built.
void CPpInsDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QVBoxLayout(&window);
    m_tabs = new QTabWidget(&window);
    m_tabs->setUsesScrollButtons(true);
    installMidiAccessibility(m_tabs);
    name(*m_tabs, QString::fromStdString(caption()), 0);
    layout->addWidget(m_tabs);
    for (CPpInsPage* p : m_pages)
        m_tabs->addTab(p->build(*m_tabs), QString::fromStdString(p->caption()));
    // Every page once, so that each exists and shows the step; then the first.
    for (int i = kPageCount - 1; i >= 0; --i)
        page(i).onSetActive();
    m_tabs->setCurrentIndex(0);
    // Connected after the first page is selected, so the start-up selection does not refresh it
    // twice. Qt reports -1 when no tab is left, hence the test.
    QObject::connect(m_tabs, &QTabWidget::currentChanged, m_tabs, [this](int index) {
        if (index >= 0)
            page(index).onSetActive();
    });
    requestCurrentPosition();
}

// With m_tabs null, showStep and setCurrentPage do nothing, so the page methods can still be
// called.
void CPpInsDlg::onDestroy()
{
    for (CPpInsPage* p : m_pages)
        p->forgetControls();
    m_tabs = nullptr;
}

// Keeps the note page's KeyBoard button right when the keyboard tool opens or closes by another
// way; any state but 0 counts as open.
void CPpInsDlg::notifyTool(int tool, int state)
{
    if (tool == kKeyboardTool)
        m_note.showKeyboardState(state != 0);
}

// Enter closes the sheet just as Escape does and inserts nothing. Keys not handled here go on to
// the base handling.
KeyRoute CPpInsDlg::onToolKey(QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        onCloseBox();
        return KeyRoute::Consumed;
    }
    if ((event.modifiers() & Qt::ControlModifier) && (key == Qt::Key_Left || key == Qt::Key_Right)) {
        // Going left adds one less than the page count, which keeps the sum from turning negative:
        // from page 0 of six, (0 + 5) % 6 = 5, the last page.
        const int step = key == Qt::Key_Left ? kPageCount - 1 : 1;
        setCurrentPage((currentPage() + step) % kPageCount);
        return KeyRoute::Consumed;
    }
    return KeyRoute::Base;
}
