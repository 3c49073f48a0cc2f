// The score view's command route: enabling and check rules, the keys of the
// window, the context menus and the conventions every command shares.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "layout/page/GlSymbol.h"
#include "translate/engine/ClipboardBlock.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/Score.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/speech/Zorod.h"
#include "platform/strings/StringTable.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <array>

namespace {

// The four menu ids link contextMenuOf, which picks one for the caret's line, to
// contextMenuEntries, which turns it into a list of commands. Zero means "no menu" between them,
// so a new menu needs another number and its own case in contextMenuEntries, where an unknown id
// yields an empty list.
constexpr int kPageTopMenu = 400;
constexpr int kHeaderMenu = 113;
constexpr int kLineChangeMenu = 384;
constexpr int kSymbolMenu = 388;

// The entries of the context menus, by menu and language. The header menu's
// character submenu (42417, 42418) comes first.
constexpr int kPageTopJapanese[] = {42550, 42808, 42473, 42481};
// The English lists are not plain copies of the Japanese ones: 42808 is in none of them, and 42774
// is here but not in the Japanese list of this menu. The entries appear in the order written, so a
// new command has to be placed in both languages.
constexpr int kPageTopEnglish[] = {42550, 42473, 42774, 42481};
constexpr int kHeaderJapanese[] = {42417, 42418, 42409, 42410, 42411, 42550, 42808, 42473, 42774, 42483, 42481};
constexpr int kHeaderEnglish[] = {42417, 42418, 42409, 42410, 42411, 42550, 42473, 42483, 42481};
constexpr int kLineChangeJapanese[] = {42483, 42808, 42774, 42481};
constexpr int kLineChangeEnglish[] = {42483, 42481};
constexpr int kSymbolJapanese[] = {42550, 42808, 42473, 42774, 42481};
constexpr int kSymbolEnglish[] = {42550, 42473, 42774, 42481};

// Menus and shortcut keys follow the string table's language, whereas speak and inquire follow the
// platform's locale. The two are asked separately and should not be exchanged.
bool japaneseUi()
{
    return platform::StringTable::language() == platform::UiLanguage::Japanese;
}

QString menuText(const ScoreCommand& command)
{
    const std::string_view text = japaneseUi() ? command.japanese : command.english;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// One judgement serves the command state, the context menus and runCommand, so a command shown as
// disabled is also refused when its key is pressed.
bool CDotwenView::enabledByRule(const ScoreCommand& command) const
{
    // A command without a handler is disabled whatever its rule says. This also keeps runCommand
    // from calling through a null member pointer.
    if (!command.handler)
        return false;
    switch (command.enable) {
    case EnableRule::Always:
        return true;
    case EnableRule::CanUndo:
        return m_trans.getUndo().canUndo();
    case EnableRule::CanRedo:
        return m_trans.getUndo().canRedo();
    case EnableRule::Selection:
        return m_trans.hasSelection();
    case EnableRule::ClipboardFormat:
        return m_trans.isClipboardAvailable(platform::Clipboard::contents({kTenjiFormat, kTenjiAllPartsFormat}));
    case EnableRule::NotAt128th:
        return noteValue != 7;
    case EnableRule::ModeNot2:
        // Without a score this rule answers yes while Mode1 and Mode2 answer no. Only the
        // displayed state is affected, because runCommand refuses to run anything without a score.
        return !score() || score()->getChordWritingMethod() != 2;
    case EnableRule::Mode1:
        return score() && score()->getChordWritingMethod() == 1;
    case EnableRule::Mode2:
        return score() && score()->getChordWritingMethod() == 2;
    case EnableRule::Never:
        return false;
    case EnableRule::Application: {
        bool enabled = true;
        const ApplicationShell* application = app();
        // The command is disabled only when the shell's commandState returns true and leaves
        // enabled false. With no shell, or when the call returns false, it counts as enabled.
        return !application || !application->commandState(command.id, enabled) || enabled;
    }
    }
    return false;
}

bool CDotwenView::checkedByRule(const ScoreCommand& command) const
{
    switch (command.check) {
    case CheckRule::None:
        return false;
    case CheckRule::NoteValue:
        // The note value commands share this rule and differ in kind, so the mark moves to the one
        // whose kind equals the noteValue set by onNoteValue.
        return noteValue == command.kind;
    case CheckRule::Pickup:
        return score() && score()->getPickupFlag() == 1;
    case CheckRule::AutoTranslate:
        return AppSettings::instance().transHeaderAuto != 0;
    case CheckRule::StaffShown:
        return staffShown != 0;
    case CheckRule::Abbreviations:
        return showAbbreviationsFlag != 0;
    case CheckRule::Rules:
        return showRulesFlag != 0;
    case CheckRule::LargeToolBars:
        // The setting stores the opposite of what is checked: a toolBarSmall of 0 gives the check
        // mark.
        return AppSettings::instance().toolBarSmall == 0;
    }
    return false;
}

// A false result means that the id is not in the score command table, and the three output values
// are then left as the caller set them.
bool CDotwenView::commandState(int id, bool& enabled, bool& checkable, bool& checked) const
{
    const ScoreCommand* command = score_commands::find(id);
    if (!command)
        return false;
    enabled = enabledByRule(*command);
    checkable = command->check != CheckRule::None;
    checked = checkable && checkedByRule(*command);
    return true;
}

// The result tells whether the id belongs to this view, not whether the command ran: a known
// command that is disabled, or that finds no score, still returns true. Only an unknown id returns
// false.
bool CDotwenView::runCommand(int id)
{
    const ScoreCommand* command = score_commands::find(id);
    if (!command)
        return false;
    if (!score() || !enabledByRule(*command))
        return true;
    // The flag is raised after the enable check and before the handler, so a refused command
    // leaves it alone and the handler already finds it set.
    if (command->flags & command_flags::kCommandFlag)
        setCommandFlag();
    (this->*(command->handler))(*command);
    return true;
}

// Each call adds a new set of actions, so it must run once per view: Qt does not trigger a
// shortcut that two actions claim. The language is read here, and a later change does not alter
// the keys.
void CDotwenView::createShortcuts()
{
    const bool japanese = japaneseUi();
    for (const ScoreCommand& command : score_commands::all()) {
        QList<QKeySequence> keys;
        // A key list is separated by semicolons, so "F2;Ctrl+B" becomes two alternative shortcuts
        // of one action. Empty pieces are dropped, and a semicolon cannot itself be listed as a
        // key.
        auto add = [&keys](std::string_view list) {
            const QString text = QString::fromUtf8(list.data(), static_cast<qsizetype>(list.size()));
            for (const QString& key : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                keys.push_back(QKeySequence(key));
        };
        add(command.keys);
        if (japanese)
            add(command.japaneseOnlyKeys);
        if (keys.isEmpty())
            continue;
        auto* action = new QAction(this);
        action->setData(command.id);
        action->setShortcuts(keys);
        // The keys work while the focus is in the view or one of its children, such as the
        // viewport, and stay free for use in other windows.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action keeps just the id, and runCommand looks it up and checks its rule at each
        // press. The actions therefore need no enabling or disabling of their own.
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] {
            runCommand(id);
            if (ApplicationShell* application = app(); application)
                application->updateCommandUI();
        });
        addAction(action);
    }
}

// ---- context menus ----

int CDotwenView::contextMenuOf(const GlLine* line) const
{
    if (!line)
        return 0;
    switch (line->getKind()) {
    case GlLine::kTopLine:
        return kPageTopMenu;
    case GlLine::kHeaderLine:
        return kHeaderMenu;
    case GlLine::kMusicLine: {
        // The symbol comes from the caret's column, even when the menu was opened by mouse at
        // another column of the line. A column without a symbol has no menu.
        const GlSymbol* symbol = line->symbolAtColumn(caretColumn());
        if (!symbol)
            return 0;
        const int kind = symbol->getKind();
        return kind == eDChangeLine || kind == eDChangeBlock ? kLineChangeMenu : kSymbolMenu;
    }
    default:
        return 0;
    }
}

// The spans point into constant arrays of static lifetime, so the caller may keep them without
// copying.
std::span<const int> CDotwenView::contextMenuEntries(int menu, bool japanese)
{
    switch (menu) {
    case kPageTopMenu:
        return japanese ? std::span<const int>(kPageTopJapanese) : std::span<const int>(kPageTopEnglish);
    case kHeaderMenu:
        return japanese ? std::span<const int>(kHeaderJapanese) : std::span<const int>(kHeaderEnglish);
    case kLineChangeMenu:
        return japanese ? std::span<const int>(kLineChangeJapanese) : std::span<const int>(kLineChangeEnglish);
    case kSymbolMenu:
        return japanese ? std::span<const int>(kSymbolJapanese) : std::span<const int>(kSymbolEnglish);
    default:
        return {};
    }
}

void CDotwenView::contextMenuEvent(QContextMenuEvent* event)
{
    const GlLine* line = nullptr;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Mouse) {
        const gdi::Point doc = deviceToDoc({event->pos().x(), event->pos().y()});
        if (doc.y < 0)
            return;
        const gdi::Point point{doc.x, doc.y};
        line = m_layout->lineAtPoint(&point);
        // A right click opens the menu only on the line that holds the caret, because
        // contextMenuOf and the commands work from the caret and not from the clicked point.
        if (!line || line->getNumber() != caretLine())
            return;
        at = event->globalPos();
    } else {
        // The menu key has no useful mouse position, so the menu opens below the caret.
        line = caretGlLine();
        at = viewport()->mapToGlobal(caretRect().bottomLeft());
    }
    const int menuId = contextMenuOf(line);
    if (menuId == 0)
        return;
    const bool japanese = japaneseUi();
    QMenu menu(this);
    menu.setAccessibleName(QString::fromUtf8(japanese ? "行のメニュー" : "Line menu"));
    QMenu* characters = nullptr;
    for (int id : contextMenuEntries(menuId, japanese)) {
        const ScoreCommand* command = score_commands::find(id);
        if (!command)
            continue;
        QMenu* target = &menu;
        if (id == 42417 || id == 42418) {
            // The submenu is made when the first of its two commands is found, which fixes its
            // place in the menu and avoids an empty submenu when neither is in the table.
            if (!characters) {
                characters = menu.addMenu(QString::fromUtf8(japanese ? "文字" : "Character"));
                characters->setAccessibleName(characters->title());
            }
            target = characters;
        }
        QAction* action = target->addAction(menuText(*command));
        // The menu is built anew for each event, so this state is current when it opens, and
        // runCommand checks the rule again when the entry is chosen.
        action->setEnabled(enabledByRule(*command));
        connect(action, &QAction::triggered, this, [this, id] { runCommand(id); });
    }
    // exec waits until the menu closes, so the menu can live on the stack and a chosen command
    // runs before this method returns.
    menu.exec(at);
}

// ---- conventions of the commands ----

void CDotwenView::setCommandFlag()
{
    if (ApplicationShell* application = app())
        application->setCommandFlag(1);
}

// While keyInquiry is set, the next command is only announced and not carried out. This speaks the
// name, ends the inquiry and returns true, upon which the caller must return without changing the
// score.
bool CDotwenView::inquire(std::string_view japanese, std::string_view english)
{
    if (!keyInquiry)
        return false;
    m_trans.talk(platform::isJapaneseLocale() ? japanese : english, 1);
    keyInquiry = 0;
    return true;
}

// Unlike inquire, this leaves keyInquiry as it is, so a caller that passes it as the tone, as
// onPrint does, must clear it itself.
void CDotwenView::speak(std::string_view japanese, std::string_view english, int differentTone)
{
    m_trans.talk(platform::isJapaneseLocale() ? japanese : english, differentTone);
}

// The context is put together from the score and caret of the moment, so it is made afresh for
// each dialog rather than stored.
ScoreEditing CDotwenView::editing()
{
    return ScoreEditing{m_trans, score(), m_caret.get()};
}

void CDotwenView::tellServiceNotStarted()
{
    const std::string text = app_strings::load(app_strings::kServiceNotStarted);
    platform::Zorod::talk(text);
    platform::MsgBox::show(text, platform::MbButtons::Ok, platform::MbIcon::Information);
}

// Only Ok gives true. NotAvailable, which callers also pass when no dialogs are installed, is
// announced to the user here, while any other outcome ends silently, so callers need no message of
// their own.
bool CDotwenView::handleDialog(DialogOutcome outcome)
{
    if (outcome == DialogOutcome::NotAvailable)
        tellServiceNotStarted();
    return outcome == DialogOutcome::Ok;
}

