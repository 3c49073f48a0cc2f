/*
 * Offers a two-level choice, a kind of event and an entry of that kind, and inserts the chosen
 * entry at the current tick. Choosing a kind refills the event list and resets the entry; choosing
 * a note length also sets the step and the values used for notes. Input, the Enter key and notes
 * from the keyboard all end in an insertion, and the first and last of these can then move the
 * cursor by the step. The choices live in members, not in the widgets, so they outlast the window.
 */
#include "midiedit/tools/CEvInsertDlg.h"

#include "libs/zetseq/ZetSeq32.h"
#include "midiedit/CMothView.h"
#include "midiedit/core/CGraphUpd.h"
#include "midiedit/insert/CInsData.h"
#include "midiedit/insert/InsertIds.h"
#include "midiedit/tools/ToolSupport.h"
#include "midiedit/tools/ToolTexts.h"
#include "platform/speech/Zorod.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

using tool_support::name;
using tool_support::pushButton;
using tool_support::uiText;

namespace {

// Control ids.
constexpr int kKindList = 1857;
constexpr int kEventList = 1858;
constexpr int kStepEdit = 1859;
constexpr int kBack = 1860;
constexpr int kForward = 1861;
constexpr int kInput = 1862;
constexpr int kAdvance = 1863;
constexpr int kMeasure = 1864;
constexpr int kBeat = 1865;
constexpr int kTick = 1866;
constexpr int kMidiIn = 1876;
constexpr int kUndo = 2156;
constexpr int kClose = 1;

// Spoken parts: the name and the suffix are joined, as in "音符入力" for a note or "テンポ入力" for a
// tempo.
constexpr std::string_view kNoteName = "音符";
constexpr std::string_view kInputSuffix = "入力";

using Entry = CEvInsertDlg::Entry;

// Note lengths (length; duration id, dots, division index).
constexpr std::array<Entry, 18> kNotes{{
    {"全音符", 1920, 2, 0, 0},
    {"２分音符", 960, 3, 0, 0},
    {"４分音符", 480, 4, 0, 0},
    {"８分音符", 240, 5, 0, 0},
    {"16分音符", 120, 6, 0, 0},
    {"32分音符", 60, 7, 0, 0},
    {"付点全音符", 2880, 2, 1, 0},
    {"付点２分音符", 1440, 3, 1, 0},
    {"付点４分音符", 720, 4, 1, 0},
    {"付点８分音符", 360, 5, 1, 0},
    {"付点16分音符", 180, 6, 1, 0},
    {"付点32分音符", 90, 7, 1, 0},
    {"３連全音符", 640, 2, 0, 2},
    {"３連２分音符", 320, 3, 0, 2},
    {"３連４分音符", 160, 4, 0, 2},
    {"３連８分音符", 80, 5, 0, 2},
    {"３連16分音符", 40, 6, 0, 2},
    {"３連32分音符", 20, 7, 0, 2},
}};

constexpr std::array<Entry, 26> kControllers{{
    {"バンクセレクト", 2013},
    {"データエントリー", 2018},
    {"モジュレーション", 2036},
    {"ブレスコントローラー", 2014},
    {"フットコントローラー", 2024},
    {"ボリューム", 2059},
    {"バランス", 2012},
    {"パン", 2039},
    {"エクスプレッション", 2023},
    {"ダンパー", 2017},
    {"ソステヌート", 2047},
    {"ソフトペダル", 2046},
    {"フリーズ", 2033},
    {"リバーブ", 2044},
    {"トレモロ", 2058},
    {"コーラス", 2016},
    {"セレステ", 2015},
    {"フェイザー", 2040},
    {"インクリメント", 2034},
    {"デクリメント", 2019},
    {"NRPN", 2037},
    {"RPN", 2045},
    {"ポルタメントスイッチ", 2042},
    {"ポルタメントタイム", 2043},
    {"ポルタメントコントロール", 2041},
    {"レガートフットスイッチ", 2035},
}};

constexpr std::array<Entry, 12> kChannelMessages{{
    {"プログラムチェンジ", 2348},
    {"ポリフォニックアフタータッチ", 2347},
    {"ピッチベンド", 2346},
    {"チャンネルアフタータッチ", 2345},
    {"オールサウンドオフ", 2060},
    {"リセットオールコントローラー", 2061},
    {"ローカルコントロール", 2062},
    {"オールノートオフ", 2063},
    {"オムニオフ", 2064},
    {"オムニオン", 2065},
    {"モノモードオン", 2066},
    {"ポリモードオン", 2067},
}};

constexpr std::array<Entry, 5> kSysEx{{
    {"GMシステムオン", 2435},
    {"GSリセット", 2436},
    {"XGシステムオン", 2437},
    {"マスターボリューム", 2438},
    {"マスターバランス", 2439},
}};

constexpr std::array<Entry, 15> kMeta{{
    {"テンポ", 2260},
    {"S M P T E", 2259},
    {"拍子", 2262},
    {"調号", 2253},
    {"ポート", 2258},
    {"シーケンス番号", 2256},
    {"チャンネルプリフィックス", 2247},
    {"エンドオブトラック", 2250},
    {"テキスト", 2261},
    {"著作権表示", 2248},
    {"トラックシーケンス名", 2263},
    {"楽器名", 2252},
    {"歌詞", 2254},
    {"マーカー", 2255},
    {"キューポイント", 2249},
}};

constexpr std::array<Entry, 20> kExtendedControllers{{
    {"エフェクトコントロール１", 2021},
    {"エフェクトコントロール２", 2022},
    {"汎用コントローラー１", 2025},
    {"汎用コントローラー２", 2026},
    {"汎用コントローラー３", 2027},
    {"汎用コントローラー４", 2028},
    {"汎用コントローラー５", 2029},
    {"汎用コントローラー６", 2030},
    {"汎用コントローラー７", 2031},
    {"汎用コントローラー８", 2032},
    {"サウンドバリエーション", 2048},
    {"ティンバーハーモニックインテンシティ", 2049},
    {"リリースタイム", 2050},
    {"アタックタイム", 2051},
    {"ブライトネス", 2052},
    {"ディケイタイム", 2053},
    {"ビブラートレイト", 2054},
    {"ビブラートデプス", 2055},
    {"ビブラートディレイ", 2056},
    {"サウンドコントローラー１０", 2057},
}};

// The note kind must stay first: onEntryChanged takes kind 0 to mean notes and reads kNotes
// directly. Two kinds share the Controller group, so the group alone does not tell which list is
// shown.
const std::array<CEvInsertDlg::Kind, 6> kKinds{{
    {"ノートイベント", InsertGroup::Note, kNotes},
    {"コントロールチェンジ", InsertGroup::Controller, kControllers},
    {"プログラムチェンジ", InsertGroup::ChannelMessage, kChannelMessages},
    {"システムエクスクルーシブ", InsertGroup::SysEx, kSysEx},
    {"メタイベント", InsertGroup::Meta, kMeta},
    {"拡張コントロール", InsertGroup::Controller, kExtendedControllers},
}};

// A string_view need not end in a null, so the length is passed along; the names are read as
// UTF-8.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::span<const CEvInsertDlg::Kind> CEvInsertDlg::kinds()
{
    return kKinds;
}

CEvInsertDlg::CEvInsertDlg() : InsertionDialog(kTemplate, "Insert Event", "EventInsert", kTool) {}

void CEvInsertDlg::onInitDialog(QDialog& window)
{
    auto* layout = new QGridLayout(&window);
    const QString kindsLabel = uiText("イベントの種類", "Event Type");
    const QString eventsLabel = uiText("イベント", "Event");
    layout->addWidget(new QLabel(kindsLabel, &window), 0, 0);
    layout->addWidget(new QLabel(eventsLabel, &window), 0, 1);
    m_kinds = new QListWidget(&window);
    name(*m_kinds, kindsLabel, kKindList);
    for (const Kind& kind : kKinds)
        m_kinds->addItem(fromView(kind.name));
    m_events = new QListWidget(&window);
    name(*m_events, eventsLabel, kEventList);
    layout->addWidget(m_kinds, 1, 0);
    layout->addWidget(m_events, 1, 1);

    layout->addLayout(makePositionRow(window, uiText("現在の位置", "current"), {kMeasure, kBeat, kTick}), 2, 0, 1, 2);

    auto* stepRow = new QHBoxLayout;
    const QString stepLabel = uiText("入力ステップ", "Input Step");
    stepRow->addWidget(new QLabel(stepLabel, &window));
    m_stepEdit = new QLineEdit(&window);
    name(*m_stepEdit, stepLabel, kStepEdit);
    stepRow->addWidget(m_stepEdit);
    QPushButton* back = pushButton(window, uiText("前へ戻す", "back"), kBack);
    QPushButton* forward = pushButton(window, uiText("先に進める", "forward"), kForward);
    stepRow->addWidget(back);
    stepRow->addWidget(forward);
    layout->addLayout(stepRow, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    QPushButton* input = pushButton(window, uiText("入力", "Input"), kInput);
    m_advance = new QCheckBox(uiText("入力後に進める", "forward after input"), &window);
    name(*m_advance, m_advance->text(), kAdvance);
    QPushButton* undo = pushButton(window, QStringLiteral("UNDO"), kUndo);
    m_midiIn = pushButton(window, QStringLiteral("MIDI IN"), kMidiIn);
    m_midiIn->setCheckable(true);
    QPushButton* close = pushButton(window, uiText("閉じる", "Close"), kClose);
    for (QWidget* w : std::initializer_list<QWidget*>{input, m_advance, undo, m_midiIn, close})
        buttons->addWidget(w);
    layout->addLayout(buttons, 4, 0, 1, 2);

    // The widgets get their starting values before the handlers are connected. Otherwise, showing
    // that MIDI thru is already on would itself call onMidiIn and start it again.
    m_midiIn->setChecked(sqx_IsMidiThru() != 0);
    m_advance->setChecked(advanceAfterInput != 0);
    m_stepEdit->setText(QString::number(step));
    m_kinds->setCurrentRow(m_kind);
    // fillEvents resets m_entry to the kind's default, so the earlier choice is saved first and
    // selected again afterwards. For notes, this also sets the step to the length of the restored
    // entry.
    const int kept = m_entry;
    fillEvents();
    selectEntry(kept);

    QObject::connect(m_kinds, &QListWidget::currentRowChanged, m_kinds, [this](int row) {
        // The row is -1 when the list has no current item; it must not reach m_kind, which is used
        // as an index.
        if (row < 0)
            return;
        m_kind = row;
        fillEvents();
    });
    QObject::connect(m_events, &QListWidget::currentRowChanged, m_events, [this](int row) {
        if (row < 0)
            return;
        m_entry = row;
        onEntryChanged();
    });
    // textEdited fires for typing only, so the text set by onEntryChanged does not come back here.
    // An empty field keeps the last step, so the user can clear it and type a new number. Typing
    // changes the step alone and leaves noteLength as it was.
    QObject::connect(m_stepEdit, &QLineEdit::textEdited, m_stepEdit, [this](const QString& text) {
        if (!text.isEmpty())
            step = text.toInt();
    });
    // The flag is kept in a member so that insertions can read it without the check box.
    QObject::connect(m_advance, &QCheckBox::toggled, m_advance, [this](bool on) { advanceAfterInput = on ? 1 : 0; });
    QObject::connect(back, &QPushButton::clicked, back, [this] { onBack(); });
    QObject::connect(forward, &QPushButton::clicked, forward, [this] { onForward(); });
    QObject::connect(input, &QPushButton::clicked, input, [this] { onInput(); });
    QObject::connect(undo, &QPushButton::clicked, undo, [this] { onUndo(); });
    QObject::connect(m_midiIn, &QPushButton::toggled, m_midiIn, [this](bool down) { onMidiIn(down); });
    QObject::connect(close, &QPushButton::clicked, close, [this] { destroyWindow(); });
    m_kinds->setFocus();
    requestCurrentPosition();
}

// The widgets go with the window, so the pointers to them are cleared; fillEvents, selectKind,
// selectEntry and onEntryChanged test for null. The chosen kind, entry, step and note values are
// kept for the next opening.
void CEvInsertDlg::onDestroy()
{
    m_kinds = m_events = nullptr;
    forgetPosition();
    m_stepEdit = nullptr;
    m_advance = nullptr;
    m_midiIn = nullptr;
}

// Needs m_kind to be set already, since it picks the entries from it.
void CEvInsertDlg::fillEvents()
{
    if (!m_events)
        return;
    const Kind& kind = kKinds[static_cast<std::size_t>(m_kind)];
    // Clearing and refilling would fire row changes for passing states. With the signals blocked,
    // onEntryChanged runs just once, by the call at the end.
    const QSignalBlocker quiet(m_events);
    m_events->clear();
    for (const Entry& entry : kind.entries)
        m_events->addItem(fromView(entry.name));
    // Notes start at the quarter note, other kinds at their first entry.
    m_entry = kind.group == InsertGroup::Note ? kQuarterEntry : 0;
    m_events->setCurrentRow(m_entry);
    onEntryChanged();
}

// Copies the chosen length into the fields that insertNote is given. Entry 8, the dotted quarter,
// sets step and noteLength to 720, durationId to 4, dots to 1 and division to 0. Other kinds leave
// these fields alone, so keyboard notes go on using the last chosen length.
void CEvInsertDlg::onEntryChanged()
{
    if (m_kind != 0)
        return;
    const Entry& entry = kNotes[static_cast<std::size_t>(m_entry)];
    step = entry.value;
    noteLength = entry.value;
    durationId = entry.durationId;
    dots = entry.dots;
    division = entry.division;
    if (m_stepEdit)
        m_stepEdit->setText(QString::number(step));
}

// An index out of range is ignored. The signals are blocked because the list's own handler would
// call fillEvents as well and fill the list twice.
void CEvInsertDlg::selectKind(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(kKinds.size()))
        return;
    m_kind = kind;
    if (m_kinds) {
        const QSignalBlocker quiet(m_kinds);
        m_kinds->setCurrentRow(kind);
    }
    fillEvents();
}

// The range depends on the current kind, so selectKind has to come first when both change: entry
// 17 exists for notes but not for the five system exclusive entries.
void CEvInsertDlg::selectEntry(int entry)
{
    const auto& entries = kKinds[static_cast<std::size_t>(m_kind)].entries;
    if (entry < 0 || entry >= static_cast<int>(entries.size()))
        return;
    m_entry = entry;
    if (m_events) {
        const QSignalBlocker quiet(m_events);
        m_events->setCurrentRow(entry);
    }
    onEntryChanged();
}

bool CEvInsertDlg::insertSelected()
{
    const Kind& kind = kKinds[static_cast<std::size_t>(m_kind)];
    const Entry& entry = kind.entries[static_cast<std::size_t>(m_entry)];
    const bool note = kind.group == InsertGroup::Note;
    // The -1 stands where insertKeyboardNote passes a packed note, since the list gives a length
    // but no pitch. For the other groups the entry's value is the control id.
    if (!(note ? insertNote(-1, noteLength, division, divisionText) : insertEvent(kind.group, entry.value)))
        return false;
    // Notes are announced by one common word, not by their length. A failed insertion returns
    // earlier and says nothing.
    const std::string_view spoken = note ? kNoteName : entry.name;
    platform::Zorod::talk(std::string(spoken) + std::string(kInputSuffix));
    return true;
}

// The cursor moves only after a successful insertion, so a failed one leaves the position as it
// was.
void CEvInsertDlg::onInput()
{
    if (insertSelected() && advanceAfterInput)
        moveCursor(true);
}

// Fills a request with the group, tick and control id and sets the controller number and the
// exclusive size to 0. Only the result Inserted counts as success, so every other outcome keeps
// the caller from speaking or moving on.
bool CEvInsertDlg::insertEvent(std::uint16_t group, std::int32_t controlId)
{
    CGraphUpd request;
    request.eventGroup = group;
    request.insertTick = insertTick;
    request.controlId = static_cast<std::uint16_t>(controlId);
    request.controllerNumber = 0;
    request.sysExSize = 0;
    return tool_support::insert(request, document) == InsertResult::Inserted;
}

// Works whichever kind is selected, because the length and division come from the members, not
// from the list. Unlike insertSelected, it speaks nothing itself.
void CEvInsertDlg::insertKeyboardNote(std::int32_t packedNote)
{
    if (insertNote(packedNote, noteLength, division, divisionText) && advanceAfterInput)
        moveCursor(true);
}

// The step is the typed one if the user has changed it since choosing a note, so the distance
// moved can differ from the note's length.
void CEvInsertDlg::moveCursor(bool forward)
{
    tool_support::stepCursor(document, step, forward);
}

void CEvInsertDlg::onBack()
{
    moveCursor(false);
}

void CEvInsertDlg::onForward()
{
    moveCursor(true);
}

void CEvInsertDlg::onUndo()
{
    tool_support::undo(document, view);
}

// Follows the button's new state; the button is set from the sequencer's state when the window
// opens.
void CEvInsertDlg::onMidiIn(bool down)
{
    if (down)
        sqx_StartThru();
    else
        sqx_StopThru();
}

KeyRoute CEvInsertDlg::onToolKey(QKeyEvent& event)
{
    // Qt reports the main Enter key as Key_Return and the one on the number pad as Key_Enter.
    // Other keys are left to the base handling.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return KeyRoute::Base;
    // Enter inserts the selected event, shows it in the views and closes.
    insertSelected();
    // The insertion comes first, so the views are updated after it. Its result is not used: the
    // window closes either way, and unlike onInput this path does not move the cursor.
    CInsData().showCurrentRecord(document);
    destroyWindow();
    return KeyRoute::Consumed;
}
