/*
 * Opens the dialogs that the score view's commands ask for and turns their results into
 * DialogOutcome. Most methods fetch a dialog provider from a slot, answer NotAvailable when it is
 * empty, run the dialog, and apply or hand back the values only after it was accepted. Edits go
 * through editing.trans or out through reference parameters. The file, colour and line-part
 * dialogs are built here directly and need no slot.
 */
#include "app/shell/AppViewDialogs.h"

#include "app/shell/CDotwenApp.h"

#include "dialogs/kit/CommandDialogs.h"
#include "dialogs/editing/DgEditChangePart.h"
#include "dialogs/palettes/PaletteDialogs.h"
#include "dialogs/kit/TransSignEntry.h"
#include "model/lines/CaretMan.h"
#include "model/lines/ScTempLineName.h"
#include "model/score/Score.h"
#include "translate/edit/ScoreSettingsValues.h"
#include "translate/engine/Trans.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

DialogOutcome AppViewDialogs::color(gdi::Color& color)
{
    const QColor initial(gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color));
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // A cancelled colour dialog returns an invalid colour; the caller's colour then stays
    // unchanged.
    if (!chosen.isValid())
        return DialogOutcome::Cancelled;
    color = gdi::rgb(chosen.red(), chosen.green(), chosen.blue());
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::exportPath(std::string& path)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilter(QStringLiteral("MusicXML Files(*.xml) (*.xml)"));
    // The incoming path is the suggested name. It is overwritten only when a file is accepted.
    dialog.selectFile(QString::fromStdString(path));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DialogOutcome::Cancelled;
    path = dialog.selectedFiles().front().toStdString();
    return DialogOutcome::Ok;
}

namespace {

// The key-list dialog and the dialog that reflects the lines' part
// assignment, as the view opens them through their templates.
constexpr int kKeyBindingTemplate = 470;
constexpr int kReflectPartTemplate = 2983;
constexpr int kPrintSetupCommand = 57606;

DialogOutcome outcome(bool accepted)
{
    return accepted ? DialogOutcome::Ok : DialogOutcome::Cancelled;
}

DialogOutcome outcome(PaletteDialogs::Result result)
{
    switch (result) {
    case PaletteDialogs::Result::Done:
        return DialogOutcome::Ok;
    case PaletteDialogs::Result::Cancelled:
        return DialogOutcome::Cancelled;
    // Unknown means the palettes have no such template, which callers see as NotAvailable rather
    // than as a cancelled dialog.
    case PaletteDialogs::Result::Unknown:
        break;
    }
    return DialogOutcome::NotAvailable;
}

TransSignEntry caretOf(ScoreEditing& editing)
{
    return TransSignEntry(editing.trans, editing.score, editing.caret);
}

// The part-measure at the caret; null on the lines before the music.
const ScPart* partAtCaret(const ScoreEditing& editing)
{
    // Measure numbers below 0 stand for the lines before the music, which have no part to look up.
    if (!editing.score || !editing.caret || editing.caret->getMeasure() < 0)
        return nullptr;
    return editing.score->getPart(editing.caret->getMeasure(), editing.caret->getPart());
}

// The index of the caret's line in the line template; -1 when it has none.
int templateLineOf(const ScTempLineName& names, const CaretMan* caret)
{
    if (!caret)
        return -1;
    for (std::size_t i = 0; i < names.m_lines.size(); ++i)
        if (names.m_lines[i].m_lineIndex == caret->getLine())
            return static_cast<int>(i);
    return -1;
}

} // namespace

DialogOutcome AppViewDialogs::selfEntry(int templateId, ScoreEditing& editing, int argument)
{
    // The settings dialogs get the first try. Any answer but NotAvailable is final, so a cancelled
    // settings dialog does not open a palette as well.
    if (const DialogOutcome own = settingsEntry(templateId, editing, argument); own != DialogOutcome::NotAvailable)
        return own;
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    switch (templateId) {
    case kKeyBindingTemplate:
        dialogs->showKeyBinding();
        return DialogOutcome::Ok;
    case kReflectPartTemplate: {
        ReflectPartChoice choice;
        if (!dialogs->reflectPartChange(choice))
            return DialogOutcome::Cancelled;
        // The change reaches the score through the translator, and only after the dialog was
        // accepted.
        editing.trans.applyLinePartChange(LinePartChange{choice.autoAssign != 0, choice.language, choice.chordMethod});
        return DialogOutcome::Ok;
    }
    // Templates not named above are tried as sign palettes, which enter their signs at the caret
    // themselves.
    default: {
        PaletteDialogs* palettes = PaletteDialogs::slot.get();
        if (!palettes)
            return DialogOutcome::NotAvailable;
        TransSignEntry caret = caretOf(editing);
        return outcome(palettes->enterSigns(templateId, caret));
    }
    }
}

DialogOutcome AppViewDialogs::paletteAtCaret(int templateId, ScoreEditing& editing, SignChoice& choice)
{
    PaletteDialogs* palettes = PaletteDialogs::slot.get();
    if (!palettes)
        return DialogOutcome::NotAvailable;
    TransSignEntry caret = caretOf(editing);
    // Starts as "no symbol", so a palette that sets nothing yields the parts of that code. The
    // choice is written whatever the outcome, so callers must check the result before using it.
    SymbolCode code = kNoSymbolCode;
    const DialogOutcome result = outcome(palettes->chooseSign(templateId, caret, code));
    choice = SignChoice{symbolCodeKind(code), symbolCodeRow(code), symbolCodeColumn(code)};
    return result;
}

DialogOutcome AppViewDialogs::columnChoice(int templateId, int& column)
{
    PaletteDialogs* palettes = PaletteDialogs::slot.get();
    return palettes ? outcome(palettes->chooseColumn(templateId, column)) : DialogOutcome::NotAvailable;
}

DialogOutcome AppViewDialogs::pitchChange(int& amount)
{
    PaletteDialogs* palettes = PaletteDialogs::slot.get();
    return palettes ? outcome(palettes->changePitch(amount)) : DialogOutcome::NotAvailable;
}

DialogOutcome AppViewDialogs::modelessPalette(int command, const void* owner, std::function<ScoreEditing()> editing,
    std::function<void()> focusOwner)
{
    PaletteDialogs* palettes = PaletteDialogs::slot.get();
    if (!palettes)
        return DialogOutcome::NotAvailable;
    // A modeless palette outlives this call, so it gets a function instead of a fixed caret. Each
    // use asks the view for its current score and caret; values captured now could be out of date
    // by the time a sign is picked.
    auto caret = [editing = std::move(editing)]() -> std::unique_ptr<SignEntry> {
        ScoreEditing now = editing();
        return std::make_unique<TransSignEntry>(now.trans, now.score, now.caret);
    };
    return outcome(palettes->showModeless(command, owner, std::move(caret), std::move(focusOwner)));
}

// The owner must be the same pointer that was given to modelessPalette, as it tells which palettes
// to close.
void AppViewDialogs::closeModelessPalettes(const void* owner)
{
    if (PaletteDialogs* palettes = PaletteDialogs::slot.get())
        palettes->closeModeless(owner);
}

DialogOutcome AppViewDialogs::generalSettings(ScoreEditing& editing)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    // Asked before the dialog opens, so that a refusal costs the user no typed settings. It counts
    // as Cancelled.
    if (!confirmHeaderChange(editing.score))
        return DialogOutcome::Cancelled;
    EditStartValues start;
    FileNewValues parts;
    if (!dialogs->generalSettings(start, parts))
        return DialogOutcome::Cancelled;
    editing.trans.applyGeneralSettings(start, parts);
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::partFormation(ScoreEditing& editing)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    FileNewValues parts;
    if (!dialogs->partFormation(parts))
        return DialogOutcome::Cancelled;
    editing.trans.changeScoreStructure(parts);
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::lineParts(ScoreEditing& editing, LinePartAssignment& assignment, bool& apply)
{
    if (!editing.score)
        return DialogOutcome::Cancelled;
    // The dialog edits a working copy, so the score's own template stays unchanged here. The
    // caller receives the new assignment and decides what to do with it.
    const ScTempLineName& current = editing.score->getTempLineNames();
    // The caret's line is passed as its place in the template, or -1 when the template does not
    // contain it.
    DgEditChangePart dialog(current, templateLineOf(current, editing.caret), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return DialogOutcome::Cancelled;
    const ScTempLineName& chosen = dialog.workingCopy();
    apply = dialog.applied();
    assignment.blankLineFlag = chosen.m_blankLineWord;
    // The caller's object may hold an earlier assignment, so it is emptied first. The part types
    // are held through pointers and the values themselves are copied, because the working copy
    // ends with the dialog.
    assignment.partTypes.clear();
    for (const auto& type : chosen.m_partTypes)
        assignment.partTypes.push_back(*type);
    assignment.lines = chosen.m_lines;
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::typedText(int mode, ScoreEditing& editing, TypedInput& input)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    // The part is null when the caret is before the music or there is no score or caret, so the
    // text dialog must accept that.
    return outcome(dialogs->inputText(mode, editing.score, partAtCaret(editing), input.codes));
}

DialogOutcome AppViewDialogs::transLevel(TransLevelChoice& choice)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    // The dialog works on its own struct with integer switches. Booleans go in as 1 or 0 and any
    // non-zero value comes back as true. When cancelled, the caller's choice is untouched.
    TranslationLevelChoice values;
    values.level = choice.level;
    values.messagesOn = choice.messagesOn ? 1 : 0;
    values.showRepeatNotes = choice.repeatNotes ? 1 : 0;
    values.confirmBrokenTie = choice.openTies ? 1 : 0;
    values.confirmNoBeatFit = choice.beatCombination ? 1 : 0;
    if (!dialogs->translationLevel(values))
        return DialogOutcome::Cancelled;
    choice.level = values.level;
    choice.position = values.position;
    choice.repeatNotes = values.showRepeatNotes != 0;
    choice.openTies = values.confirmBrokenTie != 0;
    choice.beatCombination = values.confirmNoBeatFit != 0;
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::printLayout(PrintLayoutChoice& layout)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    PrintLayoutValues values{layout.printMode, layout.autoMeasures, layout.autoSystems, layout.measuresPerLine,
        layout.systemsPerPage};
    // "Print Setting" sends the application's printer setup command.
    const auto printSetup = [this] {
        // The setup command needs the application object; without one the button does nothing.
        if (m_app)
            m_app->onCommand(kPrintSetupCommand);
    };
    // The printer setup can be opened from inside this dialog, so it may run even if the layout is
    // cancelled afterwards. The layout itself is written back only on acceptance.
    if (!dialogs->printLayout(values, selectPrintParts, printSetup))
        return DialogOutcome::Cancelled;
    layout = PrintLayoutChoice{values.printKind, values.autoMeasuresPerLine, values.measuresPerLine,
        values.autoBlocksPerPage, values.blocksPerPage};
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::sixDots(int& mode, std::string& freeKeys)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    if (!dialogs)
        return DialogOutcome::NotAvailable;
    return outcome(dialogs->chooseInputMethod(mode, freeKeys));
}

DialogOutcome AppViewDialogs::modeless(int command)
{
    CommandDialogs* dialogs = CommandDialogs::slot.get();
    // The translation window is the one modeless window handled here. The call toggles it, so a
    // second call hides it again, and Ok does not mean that it is now shown.
    if (!dialogs || command != kTranslationWindow)
        return DialogOutcome::NotAvailable;
    dialogs->toggleTranslationWindow();
    return DialogOutcome::Ok;
}

bool AppViewDialogs::isModelessShown(int command) const
{
    const CommandDialogs* dialogs = CommandDialogs::slot.get();
    // With no provider installed, or for any other command, the window counts as not shown.
    return dialogs && command == kTranslationWindow && dialogs->isTranslationWindowVisible();
}
