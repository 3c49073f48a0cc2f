/*
 * Puts the Qt dialogs behind the interfaces that other code calls through service slots. Each
 * adapter copies the caller's values into a dialog, runs it, and copies the result back. Impl owns
 * the long-lived windows, the adapters and the guards that fill the slots, so everything is in
 * place while a DialogServices exists. As it builds widgets, the QApplication has to exist first.
 */
#include "dialogs/DialogServices.h"

#include "dialogs/keyboards/Dg6Dots.h"
#include "dialogs/translation/DgAutoLayout.h"
#include "dialogs/settings/DgTrackSelect.h"
#include "model/score/CurrentScore.h"
#include "dialogs/editing/DgEditReflectPartChange.h"
#include "dialogs/newscore/DgEditStart.h"
#include "dialogs/newscore/DgFileNew.h"
#include "dialogs/settings/DgFilePrintLayout.h"
#include "dialogs/kit/DgEmbossProgress.h"
#include "dialogs/kit/DgFileProgress.h"
#include "dialogs/newscore/DgFileStart.h"
#include "dialogs/keyboards/DgInput.h"
#include "dialogs/editing/DgJump.h"
#include "dialogs/keyboards/DgKeyBinding.h"
#include "dialogs/kit/DgMessageBoxWithCheckYesNo.h"
#include "dialogs/translation/DgShowTransInfo.h"
#include "dialogs/translation/DgShowTransLevel.h"
#include "dialogs/settings/DgSoundAlarm.h"
#include "dialogs/kit/DgToolProgress.h"
#include "dialogs/translation/DgTransResult.h"
#include "dialogs/translation/DgXMLResult.h"
#include "dialogs/kit/DialogKit.h"
#include "dialogs/newscore/NewScoreDialogs.h"
#include "dialogs/palettes/QtPaletteDialogs.h"
#include "dialogs/translation/TransInfoDlg.h"
#include "dialogs/kit/CommandDialogs.h"
#include "platform/msgbox/DialogResult.h"
#include "musicxml/MusicXmlServices.h"
#include "translate/TranslateServices.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

// Looked up at the time of each call, so a dialog opens over the window in use at that moment. It
// is null when no window of the program is active, and the dialog then has no parent.
QWidget* activeParent()
{
    return QApplication::activeWindow();
}


class EngineDialogs final : public EditorDialogs {
public:
    // Any end other than Yes counts as IDNO, Escape included. checked is written whichever way the
    // box ends.
    int askYesNoWithCheck(std::string_view message, std::string_view checkText, bool& checked) override
    {
        DgMessageBoxWithCheckYesNo box(activeParent());
        box.setMessage(message, checkText);
        const bool yes = box.exec() == QDialog::Accepted;
        checked = box.isChecked() != 0;
        return yes ? platform::IDYES : platform::IDNO;
    }
    // part and measure give the dialog its starting values and receive the result; on cancel they
    // keep what the caller passed.
    bool runJump(int& part, int& measure) override
    {
        DgJump jump(activeParent());
        jump.partNumber = part;
        jump.measureNumber = measure;
        if (jump.exec() != QDialog::Accepted)
            return false;
        part = jump.partNumber;
        measure = jump.measureNumber;
        return true;
    }
    // Needs a current score and returns false without showing anything when there is none. options
    // changes only after the dialog is accepted.
    bool runAutoLayout(const std::vector<PartNameEntry>& parts, ConverterOptions& options) override
    {
        const Score* score = CurrentScore::score();
        if (!score)
            return false;
        std::vector<DgAutoLayout::PartName> names;
        for (const PartNameEntry& part : parts)
            names.push_back({ part.name, part.index });
        DgAutoLayout dialog(std::move(names), *score, activeParent());
        // The lambda refers to the local dialog, which is fine because the dialog itself holds the
        // lambda and runs inside this call. The part selection opens over this dialog, and
        // cancelling it leaves flags as they were.
        dialog.actions.selectParts = [&dialog, score](std::vector<int>& flags) {
            DgTrackSelect select(*score, &dialog);
            select.titleMode = 1;
            if (select.exec() != QDialog::Accepted)
                return false;
            flags.assign(select.partSelected.begin(), select.partSelected.end());
            return true;
        };
        dialog.actions.printerSettings = [] {
            // The slot is read at each press, so a host installed or withdrawn after the dialog
            // was built is taken into account.
            if (DialogHost* host = DialogHost::slot.get())
                host->braillePrinterSettings();
        };
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Cleared first so that the list ends with exactly kFlagCount entries, where entry i is
        // the flag whose enum value is i. Without this, flags from an earlier run would stay in
        // front and shift the positions.
        options.flags.clear();
        for (int i = 0; i < KyOption::kFlagCount; ++i)
            options.flags.push_back(dialog.option.flag(static_cast<KyOption::Flag>(i)));
        options.partFlags = dialog.option.getPartFlags();
        options.layoutText = dialog.option.getLayoutText();
        return true;
    }
};

// Passes the translation's entries on to a window it does not own; the window has to outlive it.
class TranslationInfo final : public TransInfoSink {
public:
    explicit TranslationInfo(TransInfoDlg& window) : m_window(window) {}

    void clear() override { m_window.clear(); }
    void addItem(Leaf* parent, Leaf* object, std::string text, int level) override
    {
        m_window.addItem(parent, object, text, level);
    }

private:
    TransInfoDlg& m_window;
};

// The pages of the new-score wizard. The pages are built afresh for each call; the only thing kept
// between calls is the chord method, which editStart stores and fileNew reports.
class Wizard final : public NewScoreDialogs {
public:
    int fileStart() override
    {
        DgFileStart page(activeParent());
        page.exec();
        // The page's choice decides, not the result of exec: a negative choice, such as -1, means
        // that nothing was picked and becomes kChoiceCancel.
        return page.choice < 0 ? kChoiceCancel : page.choice;
    }

    EditStart editStart(bool wizard) override
    {
        DgEditStart page(activeParent());
        page.setWizardMode(wizard ? 1 : 0);
        EditStart answer;
        // Both conditions are needed: the page can be accepted with a result other than 1, which
        // is also treated as a refusal. A refusal means one step back in the wizard but Cancel
        // when the page stands alone.
        if (page.exec() != QDialog::Accepted || page.result != 1) {
            answer.outcome = wizard ? EditStart::Outcome::Back : EditStart::Outcome::Cancel;
            return answer;
        }
        answer.otherParts = page.partChoice == 1;
        answer.language = page.language;
        answer.mode = page.chordMethod;
        answer.values = page.values();
        // Remembered for fileNew. A refused page returns before this line, so the last confirmed
        // method stays in force.
        m_chordMethod = page.chordMethod;
        return answer;
    }

    FileNew fileNew() override
    {
        DgFileNew page(activeParent());
        page.mode = 0;
        FileNew answer;
        // Set before the page runs, so Cancel and Back answers carry the mode too. It is 0 until
        // editStart has been confirmed once.
        answer.mode = m_chordMethod;
        if (page.exec() != QDialog::Accepted) {
            answer.outcome = FileNew::Outcome::Cancel;
            return answer;
        }
        // An accepted page with result 0 is the Back button, which is kept apart from Cancel
        // above.
        if (page.result == 0) {
            answer.outcome = FileNew::Outcome::Back;
            return answer;
        }
        answer.parts = page.partDefinitions();
        answer.lineOverLine = page.lineOverLine;
        answer.blankLineBetweenBlocks = page.blankLineBetweenBlocks;
        answer.blankLineAuto = page.blankLineAuto;
        answer.channel10ForPart10 = page.channel10ForPart10;
        return answer;
    }

private:
    int m_chordMethod = 0;
};

// The dialogs behind the score view's commands. Most are local to one call; the two progress
// windows are made on first use and kept for later runs, and the translation and result windows
// belong to Impl.
class QtCommandDialogs final : public CommandDialogs {
public:
    QtCommandDialogs(DgShowTransInfo& translationWindow, DgTransResult& checkResults)
        : m_translationWindow(translationWindow), m_checkResults(checkResults)
    {
    }
    // A progress window made while no window was active has no parent to delete it. If a parent
    // has already deleted it, the QPointer is null and the delete does nothing.
    ~QtCommandDialogs() override
    {
        delete m_progress.data();
        delete m_embossing.data();
    }
    QtCommandDialogs(const QtCommandDialogs&) = delete;
    QtCommandDialogs& operator=(const QtCommandDialogs&) = delete;

    // code and userKeys are both input and output, and neither changes on cancel.
    bool chooseInputMethod(int& code, std::string& userKeys) override
    {
        Dg6Dots dialog(activeParent());
        dialog.setInputMethod(code, userKeys);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        code = dialog.getInputMethod();
        userKeys = dialog.userKeys();
        return true;
    }

    bool inputText(int mode, const Score* score, const ScPart* part, std::vector<SymbolCode>& codes) override
    {
        DgInput dialog(mode, score, part, activeParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        codes = dialog.codes;
        return true;
    }

    // Runs the start page and, if wanted, the parts page, in a loop that ends with a confirmed
    // answer or a cancel. start is filled before the parts page appears, so both outputs count
    // only when this returns true.
    bool generalSettings(EditStartValues& start, FileNewValues& parts) override
    {
        DgEditStart page(activeParent());
        page.settingsMode = 1;
        for (;;) {
            if (page.exec() != QDialog::Accepted || page.result != 1)
                return false;
            // Going back from the parts page shows this page again, as it was left.
            page.setWizardMode(1);
            start = page.values();
            DgFileNew partsPage(activeParent());
            // Any choice but 1 needs no parts page: the page object is filled with the default
            // part and only its values are used, without being shown.
            if (page.partChoice != 1) {
                partsPage.setDefaultPart();
                parts = partsPage.values();
                return true;
            }
            partsPage.mode = 1;
            if (partsPage.exec() != QDialog::Accepted)
                return false;
            // Result 0 means Back: the loop shows the start page again. The parts page is a new
            // object on each pass, while the start page lives outside the loop and keeps its
            // entries.
            if (partsPage.result != 0) {
                parts = partsPage.values();
                return true;
            }
        }
    }

    bool partFormation(FileNewValues& parts) override
    {
        DgFileNew page(activeParent());
        page.mode = 2;
        // There is no earlier page to return to here, so result 0 is treated like a cancel.
        if (page.exec() != QDialog::Accepted || page.result == 0)
            return false;
        parts = page.values();
        return true;
    }

    bool reflectPartChange(ReflectPartChoice& choice) override
    {
        DgEditReflectPartChange dialog(activeParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Filled by position, so the order has to follow the fields of ReflectPartChoice.
        choice = {dialog.autoAssign, dialog.language, dialog.chordMethod};
        return true;
    }

    // The two callbacks are moved into the dialog, where they last until this call returns. choice
    // supplies the starting values and is replaced only on acceptance.
    bool printLayout(PrintLayoutValues& choice, std::function<void()> selectParts,
        std::function<void()> printSetup) override
    {
        DgFilePrintLayout dialog(activeParent());
        dialog.printKind = choice.printKind;
        dialog.autoMeasuresPerLine = choice.autoMeasuresPerLine;
        dialog.autoBlocksPerPage = choice.autoBlocksPerPage;
        dialog.measuresPerLine = choice.measuresPerLine;
        dialog.blocksPerPage = choice.blocksPerPage;
        dialog.selectParts = std::move(selectParts);
        dialog.printSetup = std::move(printSetup);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Assigned by position: a change to the field order of PrintLayoutValues has to be
        // repeated here.
        choice = {dialog.printKind, dialog.autoMeasuresPerLine, dialog.autoBlocksPerPage, dialog.measuresPerLine,
            dialog.blocksPerPage};
        return true;
    }

    bool translationLevel(TranslationLevelChoice& choice) override
    {
        DgShowTransLevel dialog(activeParent());
        dialog.m_currentLevel = choice.level;
        dialog.m_messagesOn = choice.messagesOn;
        // The comparison brings any set value to 1 before it is narrowed to eight bits; a plain
        // cast of 256, for example, would give 0.
        dialog.showRepeatNotes = static_cast<std::uint8_t>(choice.showRepeatNotes != 0);
        dialog.confirmBrokenTie = static_cast<std::uint8_t>(choice.confirmBrokenTie != 0);
        dialog.confirmNoBeatFit = static_cast<std::uint8_t>(choice.confirmNoBeatFit != 0);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A negative position, for a text that matches no level, becomes 0, so the first level is
        // taken and kLevels is never indexed below its start.
        const int position = std::max(DgShowTransLevel::positionOfText(dialog.levelText), 0);
        choice.position = position;
        choice.level = DgShowTransLevel::kLevels[static_cast<std::size_t>(position)].value;
        choice.showRepeatNotes = dialog.showRepeatNotes;
        choice.confirmBrokenTie = dialog.confirmBrokenTie;
        choice.confirmNoBeatFit = dialog.confirmNoBeatFit;
        return true;
    }

    void showKeyBinding() override
    {
        DgKeyBinding dialog(activeParent());
        dialog.exec();
    }

    bool soundAlarm(int& alarmOn) override
    {
        DgSoundAlarm dialog(activeParent());
        if (dialog.exec() != QDialog::Accepted)
            return false;
        alarmOn = dialog.alarmOn;
        return true;
    }

    // Later runs reuse the same window, so reset comes before show to keep the last run's state
    // off the screen. The reference is good only until the window's parent is destroyed.
    FileProgress& beginProgress() override
    {
        // The window it was first shown over owns it; when that window goes
        // first, so does the progress (the same for the embossing's).
        if (!m_progress)
            m_progress = new DgFileProgress(activeParent());
        m_progress->reset();
        m_progress->show();
        return *m_progress;
    }

    // Hides the window without deleting it, ready for the next beginProgress. Does nothing when no
    // window was made or its parent has taken it along.
    void endProgress() override
    {
        if (m_progress)
            m_progress->hide();
    }

    // Made once and restarted with the new page count on each run. The reference is subject to the
    // same lifetime as the one from beginProgress.
    EmbossProgress& beginEmbossing(int pages) override
    {
        if (!m_embossing)
            m_embossing = new DgEmbossProgress(activeParent());
        m_embossing->begin(pages);
        return *m_embossing;
    }

    void endEmbossing() override
    {
        if (m_embossing)
            m_embossing->end();
    }

    // Fills the window before opening it, since it is modeless and this call does not wait for the
    // user. The callbacks stay in the window afterwards, so whatever they refer to has to live as
    // long as the window can call them.
    void showCheckResults(const std::vector<std::string>& lines, std::function<void()> check,
        std::function<void()> closed) override
    {
        m_checkResults.resultLines = lines;
        m_checkResults.globalCheck = std::move(check);
        m_checkResults.closed = std::move(closed);
        m_checkResults.openModeless();
    }

    // hide sends no close event, so the closing step is called by hand first.
    void closeCheckResults() override
    {
        m_checkResults.onModelessClosed();
        m_checkResults.hide();
    }

    void toggleTranslationWindow() override { m_translationWindow.toggle(); }
    bool isTranslationWindowVisible() const override { return m_translationWindow.isVisible(); }

private:
    DgShowTransInfo& m_translationWindow;
    DgTransResult& m_checkResults;
    // QPointers turn null when a parent window deletes the progress, which the begin and end
    // methods test before use.
    QPointer<DgFileProgress> m_progress;
    QPointer<DgEmbossProgress> m_embossing;
};

} // namespace

// The result dialog of a conversion tool's run.
class ToolResultsDialog final : public ToolResults {
public:
    void showToolLog(const ToolLog& log) override
    {
        // Made without a parent and run modally, so the call returns only when the user has closed
        // the log.
        DgXMLResult dialog;
        dialog.setLogFileName(log.logFile);
        dialog.setLogLines(log.lines);
        dialog.setTitle(log.title);
        dialog.setResult(log.outcome);
        dialog.exec();
    }
};

// The order of the members matters: they are built from top to bottom and destroyed from bottom to
// top. Each guard stands below the service it installs, so a slot is filled only with a finished
// object and is released before that object goes.
struct DialogServices::Impl {
    // The windows first: the services below point at them.
    DgShowTransInfo translationWindow;
    TransInfoDlg transInfo;
    DgTransResult checkResults;
    EngineDialogs engineDialogs;
    TranslationInfo translationInfo{transInfo};
    Wizard wizard;
    QtCommandDialogs commandDialogs{translationWindow, checkResults};
    QtPaletteDialogs paletteDialogs;

    seams::ServiceSlot<EditorDialogs>::Scoped engineGuard{TranslateServices::dialogs, &engineDialogs};
    seams::ServiceSlot<TransInfoSink>::Scoped infoGuard{TranslateServices::translationInfo, &translationInfo};
    seams::ServiceSlot<NewScoreDialogs>::Scoped wizardGuard{NewScoreDialogs::slot, &wizard};
    seams::ServiceSlot<CommandDialogs>::Scoped viewGuard{CommandDialogs::slot, &commandDialogs};
    seams::ServiceSlot<PaletteDialogs>::Scoped paletteGuard{PaletteDialogs::slot, &paletteDialogs};
    DgToolProgress toolProgress;
    ToolResultsDialog toolResults;
    seams::ServiceSlot<ToolProgress>::Scoped progressGuard{musicxml_services::progress(), &toolProgress};
    seams::ServiceSlot<ToolResults>::Scoped resultsGuard{musicxml_services::results(), &toolResults};

    Impl()
    {
        // By now the member guards have already filled the slots. The translation window starts
        // hidden and appears through toggleTranslationWindow.
        translationWindow.setContent(&transInfo);
        translationWindow.hide();
    }
};

DialogServices::DialogServices() : m_impl(std::make_unique<Impl>()) {}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
DialogServices::~DialogServices() = default;

TransInfoDlg& DialogServices::transInfo()
{
    return m_impl->transInfo;
}

DgShowTransInfo& DialogServices::translationWindow()
{
    return m_impl->translationWindow;
}

DgTransResult& DialogServices::checkResults()
{
    return m_impl->checkResults;
}

// The caller has to keep the returned object: dropping it destroys the windows and ends the
// services at once.
std::unique_ptr<DialogServices> installDialogServices()
{
    return std::make_unique<DialogServices>();
}
