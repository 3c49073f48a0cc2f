#include "app/shell/CMainFrame.h"

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/score/CDWSplitter.h"
#include "app/shell/CDotwenApp.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CTenjiFrame.h"
#include "app/common/CommandTexts.h"
#include "app/score/CDotwenView.h"
#include "app/score/ScoreCommands.h"
#include "midiedit/CMidiPortDlg.h"
#include "midiedit/CMothView.h"
#include "midiedit/frames/FrameMessages.h"
#include "platform/keys/VirtualKeys.h"
#include "app/shell/ToolbarIcons.h"
#include "dialogs/settings/DgQuantize.h"
#include "dialogs/tables/HelpAnchors.h"
#include "model/score/SharedUtilities.h"
#include "platform/paths/Paths.h"
#include "platform/speech/Zorod.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <span>
#include <vector>

namespace {

constexpr const char* kTitle = "Dot'wenX";

struct ToolBarLayout {
    const char* caption; // the same Japanese caption in both languages
    const char* englishName; // what a screen reader calls the bar in the English interface
    int smallId;
    int largeId;
    std::span<const int> buttons; // 0 is a separator
};

constexpr int kStandardButtons[] = {57600, 57601, 57603, 0, 42617, 42582, 42583, 0, 42587, 42588, 0, 42477, 0,
    57635, 57634, 57637, 0, 42549, 57607, 0, 57664, 57669};
constexpr int kViewButtons[] = {42412, 42414, 42415};
constexpr int kPlayButtons[] = {42541, 42487};
constexpr int kPrefixButtons[] = {42490, 42491, 42747, 42492, 42493, 42413, 42494, 42720, 42495, 42723, 42726,
    42496, 42497, 42419, 42498, 42499, 42500, 42501, 42728, 42502, 42503};
constexpr int kNoteButtons[] = {42426, 42427, 42428, 42429, 42430, 42431, 42432, 42769, 42484, 0, 42433, 42434,
    42435, 42436, 42437, 42438, 42440, 0, 42488, 0, 42554, 42555, 42556, 0, 42480};
// The large notes bar has no separator between 42440 and 42488.
constexpr int kLargeNoteButtons[] = {42426, 42427, 42428, 42429, 42430, 42431, 42432, 42769, 42484, 0, 42433,
    42434, 42435, 42436, 42437, 42438, 42440, 42488, 0, 42554, 42555, 42556, 0, 42480};
constexpr int kRestButtons[] = {42441, 42442, 42443, 42444, 42445, 42446, 42447, 42770};
constexpr int kSuffixButtons[] = {42504, 42505, 42732, 42507, 42508, 42509, 42510, 42511, 42459, 42749, 42512,
    42513, 42514, 42475};
constexpr int kScoreSymbolButtons[] = {42515, 42516, 42517, 42518, 42535, 42536, 42537, 42557, 42519, 42520, 42466,
    42467, 42639, 0, 42662, 42663};
constexpr int kGeneralButtons[] = {42521, 42522, 42525, 42523, 42526, 42527, 0, 42539, 42528, 42530, 0, 42470,
    42941};

const ToolBarLayout kBars[CMainFrame::kBarCount] = {
    {"標準", "Standard Toolbar", 105, 3134, kStandardButtons},
    {"表示", "Viewing Toolbar", 459, 42908, kViewButtons},
    {"演奏", "Play Toolbar", 460, 3135, kPlayButtons},
    {"前記号", "Prefix Toolbar", 111, 42829, kPrefixButtons},
    {"音符", "Note Toolbar", 112, 42828, kNoteButtons},
    {"休符", "Rest Toolbar", 115, 3124, kRestButtons},
    {"後記号", "Suffix Toolbar", 114, 42826, kSuffixButtons},
    {"楽譜記号", "Score Symbol Toolbar", 121, 42825, kScoreSymbolButtons},
    {"一般記号", "General Symbol Toolbar", 2959, 42827, kGeneralButtons},
};

// The visibility commands of the symbol bars, in bar order from the first symbol bar.
constexpr int kSymbolBarCommands[] = {42570, 42571, 42572, 42573, 42574, 42741};
constexpr int kViewBarCommand = 42575;
constexpr int kPlayBarCommand = 42576;
constexpr int kToolBarSizeCommand = 42824;
constexpr int kSpeechCommand = 42631;
constexpr int kQuantizeCommand = 42632;
constexpr int kPowerUserOn = 42593;
constexpr int kPowerUserOff = 42592;
constexpr int kMidiPort = 42618;
constexpr int kMidiUndo = 42622;
constexpr int kMidiCut = 42623;
constexpr int kMidiCopy = 42624;
constexpr int kMidiPaste = 42625;
constexpr int kHelpContents = 57666;
constexpr int kHelpSearch = 57668;
constexpr int kHelpIndex = 57671;
constexpr int kHelpContext = 57669;

// A key of a window's accelerator table and the command it runs.
struct WindowKey {
    const char* key; // Qt's key name
    int command;
};

// The keys of the MIDI windows that the main frame's menus only show: the
// score window's view owns the same keys (Ctrl+M is its own command there).
constexpr WindowKey kMidiWindowKeys[] = {
    {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+S", 57603}, {"Ctrl+Z", kMidiUndo}, {"Ctrl+X", kMidiCut},
    {"Ctrl+C", kMidiCopy}, {"Ctrl+V", kMidiPaste}, {"Ctrl+M", 42587},
};
// The keys of the main window while no document exists (menu 105).
constexpr WindowKey kNoDocumentKeys[] = {{"Ctrl+N", 57600}, {"Ctrl+O", 57601}};

// A command whose key belongs to a window's own table: the main frame's
// menu entry shows the key, and the window runs it.
bool isWindowKeyCommand(int id)
{
    if (score_commands::find(id))
        return true;
    for (const WindowKey& key : kMidiWindowKeys)
        if (key.command == id)
            return true;
    return false;
}

// A menu entry: a command, a separator (0), or a submenu with its texts.
struct MenuItem {
    MenuItem(int command) : id(command) {} // NOLINT: the tables list commands by id
    MenuItem(const char* jp, const char* en, std::vector<MenuItem> entries)
        : japanese(jp), english(en), items(std::move(entries))
    {
    }
    int id = 0;
    const char* japanese = nullptr;
    const char* english = nullptr;
    std::vector<MenuItem> items;
};

struct MenuLayout {
    const char* japanese;
    const char* english;
    std::vector<MenuItem> commands; // 0 is a separator
};

const std::vector<MenuLayout>& menuOf(int id)
{
    static const std::vector<MenuLayout> kNoDocument = {
        {"ファイル(&F)", "&File", {57600, 57601, 0, 57665}},
        {"ヘルプ(&H)", "&Help", {57664}},
    };
    // The score window: every command of the score view, its frame's palettes
    // and windows, and the application's.
    static const std::vector<MenuLayout> kScore = {
        {"ファイル(&F)", "&File",
         {57600, 57601, 57603, 57604, 0, 42531, 0, 42474, 42549, 0, 42619, 57609, 57607, 0,
          // 42960, the second entry of this submenu, has no text and is never
          // enabled: a nameless entry would only be read out as its number.
          MenuItem("テキスト出力(&T)", "&Text Export", {42949}),
          MenuItem("MusicXML(&M)", "&MusicXML", {42665, 42666}), 0, 57606, 0, 57665}},
        {"編集(&E)", "&Edit",
         {57643, 57644, 0, 57635, 57634, 57637, 57636, 0, 42629, 42630, 0, 42550, 42808, 42473, 42774, 0, 42465,
          42562, 42628,
          MenuItem("初期設定の変更(&H)", "Change &Header and Initial Setting...", {42798, 42806, 42799, 42801}),
          42668, 42705, 42753, 42754, 42483}},
        {"表示(&V)", "Show(&V)",
         {42412, 42414, 42415, 0,
          // Each entry of this menu has a letter of its own (Alt+V then the letter).
          MenuItem("表示色の変更 (&O)", "Change C&olor",
              {42421, 42423, 42422, 42424, 42566, 42567, 42568, 42569, 42635, 42637, 42638, 42565, 0, 42564}),
          MenuItem("拡大/縮小 (&Z)", "&Zoom In/Out", {42457, 42458, 42460, 42461, 42462, 0, 42463, 42464}), 0,
          42570, 42571, 42572, 42573, 42574, 42741, 42575, 42576, 0, 42824, 0, 42578}},
        {"入力(&I)", "Input(&I)", {42579, 42580, 42581, 0, 42468}},
        {"前記号(&B)", "Prefix Symbol(&B)",
         {42490, 42491, 42747, 42492, 42493, 42413, 42494, 42720, 42495, 42723, 42726, 42496, 42497, 42419, 42498,
          42499, 42500, 42501, 42728, 42502, 42503, 42724}},
        {"音符(&N)", "&Note",
         {42426, 42427, 42428, 42429, 42430, 42431, 42432, 42769, 42484, 0, 42433, 42434, 42435, 42436, 42437, 42438,
          42440, 0, 42488, 0, 42554, 42555, 42556, 0, 42480}},
        {"休符(&R)", "&Rest", {42441, 42442, 42443, 42444, 42445, 42446, 42447, 42770}},
        {"後記号(&A)", "Suffix Symbol(&A)",
         {42504, 42505, 42732, 42507, 42508, 42509, 42510, 42511, 42459, 42749, 42512, 42513, 42514, 42475}},
        {"楽譜記号(&K)", "Score Symbol(&K)",
         {42515, 42516, 42517, 42518, 42535, 42536, 42537, 42557, 42519, 42520, 42466, 42467, 42639, 0, 42662,
          42663}},
        {"一般記号(&G)", "&General Symbols",
         {42521, 42522, 42525, 42523, 42526, 42527, 0, 42539, 42528, 42530, 0, 42470, 42941}},
        {"翻訳(&T)", "&Translate", {42477, 42478, 42489, 42703, 0, 42524, 42479, 42481, 42482}},
        {"演奏(&P)", "&Play", {42541, 42538, 42487, 0, 42633, 42952, 42767, 0, 42631, 42587, 42588}},
        {"ウィンドウ(&W)", "&Window", {42617, 42582, 42583, 0, 57650, 57651}},
        {"ヘルプ(&H)", "&Help", {57666, 57671, 57668, 0, 42406, 42559, 0, 57664}},
    };
    static const std::vector<MenuLayout> kMidiExtended = {
        {"ファイル(&F)", "&File", {57600, 57601, 57603, 57604, 0, 57665}},
        {"編集(&E)", "&Edit", {42405, 42608, 42398, 42621, 0, 42622, 42623, 42624, 42625}},
        {"表示(&S)", "&Show", {42400, 42401, 42402}},
        {"演奏(&P)", "&Play", {42404, 42403, 42618, 42631}},
        {"ツール(&T)", "&Tools", {42593, 42620, 42587, 42632}},
        {"ウィンドウ(&W)", "&Window", {42617, 42582, 42583, 0, 57650, 57651}},
        {"ヘルプ(&H)", "&Help", {57666, 57664}},
    };
    static const std::vector<MenuLayout> kMidiSimple = {
        {"ファイル(&F)", "&File", {57600, 57601, 57603, 57604, 0, 57665}},
        {"編集(&E)", "&Edit", {42405, 42608, 42621, 0, 42622, 42623, 42624, 42625}},
        {"表示(&S)", "&Show", {42400, 42401, 42402}},
        {"演奏(&P)", "&Play", {42404, 42403, 42618, 42631}},
        {"ツール(&T)", "&Tools", {42592, 42620, 42587}},
        {"ウィンドウ(&W)", "&Window", {42617, 42582, 42583, 0, 57650, 57651}},
        {"ヘルプ(&H)", "&Help", {57666, 57664}},
    };
    switch (id) {
    case CMainFrame::kMenuScore:
        return kScore;
    case CMainFrame::kMenuMidiExtended:
        return kMidiExtended;
    case CMainFrame::kMenuMidiSimple:
        return kMidiSimple;
    default:
        return kNoDocument;
    }
}

bool japaneseUi()
{
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

QString uiText(const char* japanese, const char* english)
{
    return QString::fromUtf8(japaneseUi() ? japanese : english);
}

// The menu text and the accelerator after the tab.
std::pair<QString, QString> commandText(int id)
{
    std::string_view chosen;
    if (const ScoreCommand* command = score_commands::find(id))
        chosen = japaneseUi() ? command->japanese : command->english;
    else if (const CommandText* text = findCommandText(id))
        chosen = japaneseUi() ? text->japanese : text->english;
    if (chosen.empty())
        return {QStringLiteral("%1").arg(id), {}};
    const QString full = QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
    const qsizetype tab = full.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {full, {}};
    return {full.left(tab), full.mid(tab + 1)};
}

// The text without the mnemonic, for tips and the screen reader.
QString plainText(QString text)
{
    // Made once: compiling it for every command's text took a good part of the start.
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)"));
    text.remove(accessKey);
    text.remove(QLatin1Char('&'));
    return text.trimmed();
}

void fillMenu(CMainFrame& frame, QMenu* menu, const std::vector<MenuItem>& items)
{
    menu->setAccessibleName(plainText(menu->title()));
    for (const MenuItem& item : items) {
        if (item.japanese)
            fillMenu(frame, menu->addMenu(uiText(item.japanese, item.english)), item.items);
        else if (item.id == 0)
            menu->addSeparator();
        else
            menu->addAction(frame.action(item.id));
    }
    QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame] { frame.updateCommandUI(); });
}

// A screen reader's entry of a menu item is made once per action, with the
// menu that first showed it; when that menu goes, the entry of an action that
// lives on in a new menu is read without a name. The entries are dropped with
// their menu and made afresh for the new one.
void forgetMenuEntries(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (QMenu* submenu = action->menu())
            forgetMenuEntries(submenu);
        if (QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(action))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(entry));
    }
}

} // namespace

CMainFrame::CMainFrame(CDotwenApp& app, QWidget* parent) : QMainWindow(parent), m_app(app)
{
    setWindowTitle(QString::fromUtf8(kTitle));
    setAccessibleName(QString::fromUtf8(kTitle));
    m_mdi = new QMdiArea(this);
    m_mdi->setAccessibleName(uiText("文書ウィンドウ", "Document windows"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_mdi);
    setTitleText(QString::fromStdString(app_strings::load(app_strings::kUntitled)));
    createStatusBar();
    createToolBars();
    for (const WindowKey& key : kNoDocumentKeys)
        m_noDocumentKeys.push_back(addWindowKey(*this, QKeySequence(QString::fromLatin1(key.key)), key.command,
            Qt::WindowShortcut));
    setFrameMenu(kMenuNoDocument);
    setAcceptDrops(true);
    resize(1024, 768);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The menu bar follows the window: the score's menus or the MIDI menus.
        if (qobject_cast<CTenjiFrame*>(window))
            setFrameMenu(kMenuScore);
        else if (qobject_cast<CMothView*>(window ? window->widget() : nullptr) && m_menuId == kMenuScore)
            setFrameMenu(kMenuMidiExtended);
        updateCommandUI();
    });
    qApp->installEventFilter(this);
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
}

void CMainFrame::setTitleText(const QString& text)
{
    setWindowTitle(QString::fromUtf8(kTitle) + QStringLiteral(" - ") + text);
}

QAction* CMainFrame::action(int id)
{
    if (auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    const auto [text, accelerator] = commandText(id);
    auto* a = new QAction(text, this);
    a->setData(id);
    a->setToolTip(plainText(text));
    a->setStatusTip(plainText(text));
    if (!accelerator.isEmpty()) {
        a->setShortcut(QKeySequence(accelerator));
        // The keys of the score window belong to its view and those of the
        // MIDI windows to their frames: here they are shown (and read to the
        // screen reader) and work only inside an open menu.
        if (isWindowKeyCommand(id))
            a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    m_actions.emplace(id, a);
    return a;
}

QAction* CMainFrame::addWindowKey(QWidget& window, const QKeySequence& key, int id, Qt::ShortcutContext context)
{
    auto* a = new QAction(&window);
    a->setData(id);
    a->setShortcut(key);
    a->setShortcutContext(context);
    // The command decides whether it may run when the key is pressed.
    connect(a, &QAction::triggered, this, [this, id] { runCommand(id); });
    window.addAction(a);
    return a;
}

void CMainFrame::bindMidiWindowKeys(QWidget& midiFrame)
{
    for (const WindowKey& key : kMidiWindowKeys)
        addWindowKey(midiFrame, QKeySequence(QString::fromLatin1(key.key)), key.command,
            Qt::WidgetWithChildrenShortcut);
}

void CMainFrame::setFrameMenu(int menuId)
{
    m_menuId = menuId;
    QMenuBar* bar = menuBar();
    // The menus go later: the command that changes the menu may run from one of them.
    for (QAction* entry : bar->actions())
        if (QMenu* menu = entry->menu()) {
            forgetMenuEntries(menu);
            menu->deleteLater();
        }
    bar->clear();
    for (QAction* key : m_noDocumentKeys)
        key->setEnabled(menuId == kMenuNoDocument);
    for (const MenuLayout& menuLayout : menuOf(menuId)) {
        QMenu* menu = bar->addMenu(uiText(menuLayout.japanese, menuLayout.english));
        fillMenu(*this, menu, menuLayout.commands);
    }
    updateCommandUI();
}

void CMainFrame::createStatusBar()
{
    // A pane's name is the text it shows (so a screen reader reads the
    // position itself); what the pane is goes in its description.
    m_messagePane = new QLabel(this);
    m_messagePane->setAccessibleDescription(uiText("メッセージ", "Message"));
    m_caretPane = new QLabel(this);
    m_caretPane->setAccessibleDescription(uiText("カーソル位置", "Caret position"));
    m_caretPane->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("0000Line0000Col 0000Page0000Part  0000Measure00000000000000000000000")) / 2);
    m_chordPane = new QLabel(this);
    m_chordPane->setAccessibleDescription(uiText("和音の書き方", "Chord method"));
    statusBar()->addWidget(m_messagePane, 1);
    statusBar()->addPermanentWidget(m_caretPane);
    statusBar()->addPermanentWidget(m_chordPane);
    statusBar()->setAccessibleName(uiText("ステータスバー", "Status bar"));
}

void CMainFrame::createToolBars()
{
    const bool small = AppSettings::instance().readToolBarSmall() != 0;
    for (int size = 0; size < 2; ++size) {
        const bool isSmall = size == 0;
        for (int i = 0; i < kBarCount; ++i) {
            const ToolBarLayout& layout = kBars[i];
            auto* bar = new QToolBar(QString::fromUtf8(layout.caption), this);
            bar->setObjectName(QStringLiteral("bar%1").arg(isSmall ? layout.smallId : layout.largeId));
            bar->setAccessibleName(uiText(layout.caption, layout.englishName) + (isSmall ? QString() : QStringLiteral(" (L)")));
            const QSize iconSize = isSmall ? (i == kFirstSymbolBar ? QSize(16, 16) : QSize(16, 15)) : QSize(32, 30);
            bar->setIconSize(iconSize);
            const std::span<const int> buttons = (!isSmall && i == kFirstSymbolBar + 1)
                ? std::span<const int>(kLargeNoteButtons) : layout.buttons;
            for (int id : buttons) {
                if (id == 0) {
                    bar->addSeparator();
                    continue;
                }
                QAction* a = action(id);
                if (a->icon().isNull())
                    a->setIcon(ToolbarIcons::icon(id, plainText(a->text())));
                bar->addAction(a);
            }
            for (QAction* a : bar->actions())
                if (QWidget* button = bar->widgetForAction(a))
                    button->setAccessibleName(plainText(a->text()));
            // The button that shows the buttons a narrow bar cannot hold.
            if (auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
                more->setAccessibleName(uiText("その他のボタン", "More buttons"));
            const Qt::ToolBarArea area = Qt::TopToolBarArea;
            if (i == kFirstSymbolBar)
                addToolBarBreak(area);
            addToolBar(area, bar);
            (isSmall ? m_smallBars : m_largeBars)[static_cast<std::size_t>(i)] = bar;
            bar->setVisible(isSmall == small);
        }
    }
}

QToolBar* CMainFrame::bar(bool small, int index) const
{
    return (small ? m_smallBars : m_largeBars)[static_cast<std::size_t>(index)];
}

void CMainFrame::showBarsOfStoredSize()
{
    const bool small = AppSettings::instance().readToolBarSmall() != 0;
    for (int i = 0; i < kBarCount; ++i) {
        bar(small, i)->setVisible(true);
        bar(!small, i)->setVisible(false);
    }
}

void CMainFrame::toggleToolBarSize()
{
    AppSettings& settings = AppSettings::instance();
    const bool wasSmall = settings.readToolBarSmall() != 0;
    settings.writeToolBarSmall(wasSmall ? 0 : 1);
    for (int i = 0; i < kBarCount; ++i) {
        if (!bar(true, i)->isVisible() && !bar(false, i)->isVisible())
            continue; // a hidden pair stays hidden
        bar(!wasSmall, i)->setVisible(true);
        bar(wasSmall, i)->setVisible(false);
    }
    updateCommandUI();
}

CTenjiFrame* CMainFrame::activeScoreFrame() const
{
    // By the window's own class: a score frame being taken down, which
    // activates the next window, is one no longer.
    return qobject_cast<CTenjiFrame*>(m_mdi->activeSubWindow());
}

CMothView* CMainFrame::currentMidiView() const
{
    const QMdiSubWindow* current = m_mdi->currentSubWindow();
    return current ? qobject_cast<CMothView*>(current->widget()) : nullptr;
}

CMothView* CMainFrame::activeMidiView() const
{
    // The current window, not the active one: a tool window may have the focus.
    const auto viewOf = [](const QMdiSubWindow* frame) {
        return frame ? qobject_cast<CMothView*>(frame->widget()) : nullptr;
    };
    if (CMothView* view = viewOf(m_mdi->currentSubWindow()))
        return view;
    if (CMothView* view = viewOf(m_app.listFrame.data()))
        return view;
    return viewOf(m_app.pianoRollFrame.data());
}

bool CMainFrame::isToolBuilt(int tool)
{
    return tool == CPpInsDlg::kTool || m_tools.tool(tool) != nullptr;
}

bool CMainFrame::runToolCommand(int id)
{
    const int tool = CToolDialog::toolOfCommand(id);
    if (tool < 0)
        return false;
    if (!m_app.scoreDocument || !isToolBuilt(tool))
        return true;
    // A tool left open behind another window comes forward with the focus
    // (the keyboard's way back to it); the command closes the tool the user is in.
    if (QWidget* window = toolWindow(tool); window && window->isVisible() && !window->isActiveWindow()) {
        CRotateWnd::activate(*window);
        return true;
    }
    m_tools.toolCommand(tool, ToolNotice::Toggle, activeMidiView(), m_app.scoreDocument.get());
    // A tool opened from a menu by its keys would be left behind the main
    // window, which takes the focus back as the menu closes: it is brought
    // forward once the menu is gone.
    if (QWidget* window = toolWindow(tool); window && window->isVisible())
        QTimer::singleShot(0, window, [opened = QPointer<QWidget>(window)] {
            if (opened && opened->isVisible() && !opened->isActiveWindow())
                CRotateWnd::activate(*opened);
        });
    return true;
}

QWidget* CMainFrame::toolWindow(int tool)
{
    if (tool == CPpInsDlg::kTool)
        return m_tools.getInsertSheet();
    const CMothDialog* dialog = m_tools.tool(tool);
    return dialog && dialog->isOpen ? dialog->window() : nullptr;
}

// A window of the rotation says it was made, goes, or passes Ctrl+Tab on.
// The notice is posted, so the window may be gone by now: it is only used
// once it is found among the live widgets.
void CMainFrame::windowListNotice(std::uintptr_t window, std::intptr_t what)
{
    const auto address = reinterpret_cast<const void*>(window);
    QWidget* live = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
        if (static_cast<const void*>(widget) == address) {
            live = widget;
            break;
        }
    if (!live)
        return; // a window that went is no longer listed either
    switch (what) {
    case ToolNotice::Created:
        m_rotation.remove(live); // never listed twice
        m_rotation.add(live);
        break;
    case ToolNotice::Destroyed:
        m_rotation.remove(live);
        break;
    case ToolNotice::Rotate:
        m_rotation.rotate(live);
        break;
    default:
        break;
    }
}

void CMainFrame::runCommand(int id)
{
    if (CTenjiFrame* frame = activeScoreFrame()) {
        if (frame->scoreView()->runCommand(id) || frame->runCommand(id)) {
            updateCommandUI();
            return;
        }
    }
    // The view of a MIDI window on top runs its own commands first (its
    // region's Cut, Copy and Paste on the standard toolbar).
    if (CMothView* view = currentMidiView(); view && MidiViewCore::isViewCommand(id)) {
        bool enabled = false;
        bool checked = false;
        if (view->commandState(id, enabled, checked) && enabled)
            view->runCommand(id);
        updateCommandUI();
        return;
    }
    if (!m_app.onCommand(id) && !runToolCommand(id)) {
        // The application gives the rule of some of the frame's commands.
        bool enabled = true;
        if (!m_app.commandState(id, enabled) || enabled)
            handleFrameCommand(id);
    }
    updateCommandUI();
}

void CMainFrame::updateStatusPanes()
{
    const CTenjiFrame* frame = m_app.scoreFrame.data();
    if (!frame)
        return;
    if (const std::string caret = frame->caretPositionText(); !caret.empty())
        m_caretPane->setText(QString::fromStdString(caret));
    m_chordPane->setText(QString::fromStdString(frame->chordMethodText()));
}

// The shortest note value of the MIDI to braille conversion, stored as MinStep.
void CMainFrame::runQuantize()
{
    AppSettings& record = AppSettings::instance();
    DgQuantize dialog(this);
    dialog.step = settings::readInt("MinStep", 0);
    record.minStep = static_cast<std::uint16_t>(std::max(dialog.step, 0));
    if (dialog.exec() == QDialog::Accepted)
        record.writeMinStep(dialog.step);
}

void CMainFrame::runMidiPorts()
{
    CMidiPortDlg dialog(this);
    dialog.exec();
}

bool CMainFrame::midiEditState(int id, bool& enabled) const
{
    CMothView* view = activeMidiView();
    switch (id) {
    case kMidiUndo:
        enabled = view && view->updateUndoCommand();
        return true;
    case kMidiCut:
    case kMidiCopy:
        enabled = view && view->updateRegionCommand();
        return true;
    case kMidiPaste:
        enabled = view && view->updatePasteCommand();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::runMidiEdit(int id)
{
    bool enabled = false;
    if (!midiEditState(id, enabled))
        return false;
    if (!enabled)
        return true;
    CMothView* view = activeMidiView();
    switch (id) {
    case kMidiUndo:
        view->editUndo();
        break;
    case kMidiCut:
        view->editCut();
        break;
    case kMidiCopy:
        view->editCopy();
        break;
    case kMidiPaste:
        view->editPaste();
        break;
    default:
        break;
    }
    return true;
}

bool CMainFrame::isFrameCommandEnabled(int id) const
{
    bool enabled = false;
    if (midiEditState(id, enabled))
        return enabled;
    bool checkable = false;
    isFrameCommandChecked(id, checkable);
    // The toolbar commands and those without an update rule are always enabled.
    return checkable || id == kPowerUserOff || id == kQuantizeCommand || id == kHelpContents || id == kHelpSearch
        || id == kHelpIndex || id == kHelpContext;
}

bool CMainFrame::handleFrameCommand(int id)
{
    if (runMidiEdit(id))
        return true;
    const bool small = AppSettings::instance().toolBarSmall != 0;
    for (int i = 0; i < 6; ++i)
        if (kSymbolBarCommands[i] == id) {
            QToolBar* b = bar(small, kFirstSymbolBar + i);
            b->setVisible(!b->isVisible());
            return true;
        }
    switch (id) {
    case kViewBarCommand:
        bar(true, 1)->setVisible(!bar(true, 1)->isVisible());
        return true;
    case kPlayBarCommand:
        bar(true, 2)->setVisible(!bar(true, 2)->isVisible());
        return true;
    case kToolBarSizeCommand:
        toggleToolBarSize();
        return true;
    case kSpeechCommand:
        // Under key inquiry the score view explains F9 instead of running it.
        if (m_app.scoreFrame && m_app.scoreFrame->scoreView()
            && m_app.scoreFrame->scoreView()->inquireSpeechToggle(vk::F9))
            return true;
        platform::Zorod::toggleTalkState();
        return true;
    case kQuantizeCommand:
        runQuantize();
        return true;
    case kMidiPort:
        runMidiPorts();
        return true;
    case kPowerUserOn:
        setFrameMenu(activeScoreFrame() ? kMenuScore : kMenuMidiSimple);
        return true;
    case kPowerUserOff:
        setFrameMenu(activeScoreFrame() ? kMenuScore : kMenuMidiExtended);
        return true;
    case kHelpContents:
        WinHelp(0, 3);
        return true;
    case kHelpSearch:
        WinHelp(0, 4);
        return true;
    case kHelpIndex:
        WinHelp(0, 11);
        return true;
    case kHelpContext:
        WinHelp(0, 1);
        return true;
    default:
        return false;
    }
}

bool CMainFrame::isFrameCommandChecked(int id, bool& checkable) const
{
    checkable = true;
    const bool small = AppSettings::instance().toolBarSmall != 0;
    for (int i = 0; i < 6; ++i)
        if (kSymbolBarCommands[i] == id)
            return bar(small, kFirstSymbolBar + i)->isVisible();
    if (const int tool = CToolDialog::toolOfCommand(id); tool >= 0)
        return m_tools.isToolOpen(tool);
    switch (id) {
    case kViewBarCommand:
        return bar(true, 1)->isVisible();
    case kPlayBarCommand:
        return bar(true, 2)->isVisible();
    case kToolBarSizeCommand:
        return !small;
    case kPowerUserOn:
        return true;
    default:
        checkable = false;
        return false;
    }
}

void CMainFrame::updateCommandUI()
{
    CTenjiFrame* scoreFrame = activeScoreFrame();
    CMothView* midiView = currentMidiView();
    for (auto& [id, a] : m_actions) {
        bool enabled = false;
        bool viewCheckable = false;
        bool viewChecked = false;
        if (midiView && MidiViewCore::isViewCommand(id)) {
            midiView->commandState(id, enabled, viewChecked);
            a->setCheckable(false);
            a->setEnabled(enabled);
            continue;
        }
        if (scoreFrame
            && (scoreFrame->scoreView()->commandState(id, enabled, viewCheckable, viewChecked)
                || scoreFrame->commandState(id, enabled, viewCheckable, viewChecked))) {
            a->setCheckable(viewCheckable);
            if (viewCheckable)
                a->setChecked(viewChecked);
            a->setEnabled(enabled);
            continue;
        }
        if (const int tool = CToolDialog::toolOfCommand(id); tool >= 0) {
            enabled = m_app.scoreDocument && isToolBuilt(tool);
        } else if (!m_app.commandState(id, enabled)) {
            enabled = isFrameCommandEnabled(id);
        }
        bool checkable = false;
        const bool checked = isFrameCommandChecked(id, checkable);
        a->setCheckable(checkable);
        if (checkable)
            a->setChecked(checked);
        a->setEnabled(enabled);
    }
}

void CMainFrame::postMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    QApplication::postEvent(this, new FrameMessageEvent(message, wParam, lParam));
}

std::intptr_t CMainFrame::handleMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kMidiToolCommand: {
        const auto result = m_tools.toolCommand(static_cast<int>(wParam), static_cast<int>(lParam), activeMidiView(),
            m_app.scoreDocument.get());
        updateCommandUI();
        return static_cast<std::intptr_t>(result);
    }
    case kKeyboardNote:
        m_tools.insertKeyboardNote(static_cast<std::int32_t>(lParam));
        return 0;
    case kWindowList:
        windowListNotice(wParam, lParam);
        updateCommandUI(); // a tool closed by its own keys loses its check mark
        return 0;
    case kPlayPosition:
    case kRegionStartPosition:
    case kRegionEndPosition:
        m_tools.positionNotice(message, static_cast<std::int32_t>(wParam), activeMidiView(), m_app.scoreDocument.get());
        return 0;
    case kMidiFrameClosed:
    case kMidiFrameClosedToo:
        if (wParam == CDotwenApp::kPianoRollKind)
            m_app.forgetPianoRollFrame();
        else if (wParam == CDotwenApp::kListWindowKind)
            m_app.forgetListFrame();
        return 0;
    case kScoreFrameDestroyed:
        m_app.forgetScoreDocument();
        return 0;
    case kLowerPane:
        if (m_app.scoreFrame && wParam <= 1) {
            if (wParam == 0)
                m_app.scoreFrame->splitter()->collapseLowerPane();
            else
                m_app.scoreFrame->splitter()->showLowerPane();
        }
        return 0;
    case kScoreViewFocused:
        showBarsOfStoredSize();
        return 0;
    case kScoreViewUnfocused:
        if (!activeScoreFrame()) {
            const bool small = AppSettings::instance().toolBarSmall != 0;
            for (int i = kFirstSymbolBar; i < kBarCount; ++i)
                bar(small, i)->setVisible(false);
        }
        return 0;
    default:
        return 0;
    }
}

bool CMainFrame::event(QEvent* e)
{
    if (e->type() == FrameMessageEvent::eventType()) {
        const auto* message = static_cast<FrameMessageEvent*>(e);
        handleMessage(message->message, message->wParam, message->lParam);
        return true;
    }
    return QMainWindow::event(e);
}

// In the list window S marks the region's start and E its end at the
// cursor (F9 is the speech key there); the key then goes on as usual.
void CMainFrame::markListRegion(const QKeyEvent& key)
{
    if (!m_app.listFrame || m_mdi->activeSubWindow() != m_app.listFrame
        || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return;
    auto* view = qobject_cast<CMothView*>(m_app.listFrame->widget());
    if (!view)
        return;
    if (key.key() == Qt::Key_S)
        view->markRegionStart();
    else if (key.key() == Qt::Key_E)
        view->markRegionEnd();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* e)
{
    // The painting goes on to its end before what waited for it runs.
    if (m_afterFirstPaint && e->type() == QEvent::Paint && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this)
        QTimer::singleShot(0, this, std::exchange(m_afterFirstPaint, {}));
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const bool ctrl = (key->modifiers() & Qt::ControlModifier) != 0;
        // Ctrl+F4 never closes a child window.
        if (key->key() == Qt::Key_F4 && ctrl) {
            e->accept();
            return true;
        }
        // Ctrl+Tab in a window of the rotation goes to the next one, with
        // Shift to the one before; the child windows' own cycle, which knows
        // only the score and MIDI windows, never sees it.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && ctrl) {
            if (QWidget* from = m_rotation.listedWindowOf(QApplication::focusWidget())) {
                e->accept();
                if (e->type() == QEvent::KeyPress)
                    m_rotation.rotate(from, (key->modifiers() & Qt::ShiftModifier) || key->key() == Qt::Key_Backtab);
                return true;
            }
        }
        // With a menu open its letters choose its entries: the score
        // window's single keys, which the menu shows, do not run there.
        if (e->type() == QEvent::ShortcutOverride && qobject_cast<QMenu*>(watched)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && !key->text().isEmpty() && key->text().front().isPrint()) {
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && watched == QApplication::focusWidget())
        markListRegion(*static_cast<QKeyEvent*>(e));
    return QMainWindow::eventFilter(watched, e);
}

void CMainFrame::closeEvent(QCloseEvent* e)
{
    if (m_app.queryExit())
        e->accept();
    else
        e->ignore();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    const std::string path = urls.front().toLocalFile().toStdString();
    e->acceptProposedAction();
    m_app.OpenDocumentFile(path);
}

void CMainFrame::WinHelp(std::uintptr_t, int command)
{
    const std::filesystem::path help = platform::programFolder() / "help" / "index.html";
    std::error_code error;
    if (!std::filesystem::exists(help, error)) {
        platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kHelpNotFound), {help.string()}),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
        return;
    }
    HelpPlace place = HelpPlace::Contents;
    if (command == 4)
        place = HelpPlace::Search;
    else if (command == 11)
        place = HelpPlace::Index;
    else if (command != 1 && command != 3)
        return;
    // The page opens at the section of the interface's language.
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(help.string()));
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    url.setFragment(QString::fromStdString(helpAnchor(japanese, place)));
    if (!QDesktopServices::openUrl(url))
        platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kHelpNotShown), {help.string()}),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
}
