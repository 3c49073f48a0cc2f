// The editing and translation commands of the score view: the clipboard,
// undo and redo, the marks of braille and lines, the pickup switch, clef,
// header, language and part changes, page breaks and the translation.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/common/ApplicationShell.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"
#include "translate/engine/ClipboardBlock.h"
#include "translate/engine/TrPartTexts.h"

#include <QApplication>
#include <QGuiApplication>

#include <array>
#include <string>

namespace {

void message(std::string_view japanese, std::string_view english)
{
    // The Japanese text is used for a Japanese locale and the English one for all others, so
    // callers must pass them in that order.
    platform::MsgBox::show(platform::isJapaneseLocale() ? japanese : english);
}

platform::ClipboardContents engineClipboard()
{
    // Both braille formats are requested in one call, and onPaste hands the result to the engine
    // as it comes.
    return platform::Clipboard::contents({kTenjiFormat, kTenjiAllPartsFormat});
}

} // namespace

// ---- the clipboard, undo and redo ----

void CDotwenView::onUndo(const ScoreCommand&)
{
    // A true answer from inquire ends the command before the score is touched; the same guard
    // opens several commands below.
    if (inquire("アンドゥ、元に戻す", "undo"))
        return;
    speak("元に戻す", "undo");
    m_trans.undo();
}

void CDotwenView::onRedo(const ScoreCommand&)
{
    if (inquire("リドゥ、やり直し", "redo"))
        return;
    speak("やり直し", "redo");
    m_trans.redo();
}

void CDotwenView::onCut(const ScoreCommand&)
{
    if (inquire("カット、きりとり", "cut"))
        return;
    // The engine cuts first and the view's selection is cleared afterwards, so the selection still
    // stands while the cut runs.
    m_trans.cut();
    clearSelection();
}

void CDotwenView::onCopy(const ScoreCommand&)
{
    if (inquire("コピー", "copy"))
        return;
    // Without a selection the clipboard is left alone, so what was copied earlier can still be
    // pasted.
    if (m_trans.hasSelection())
        platform::Clipboard::setData(m_trans.copyToClipboard(false));
}

void CDotwenView::onPaste(const ScoreCommand&)
{
    if (inquire("ペースト、貼りつけ", "paste"))
        return;
    m_trans.paste(engineClipboard());
}

void CDotwenView::onEasyCopy(const ScoreCommand&)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // With no dialog service the outcome is NotAvailable, so handleDialog deals with that case and
    // with the dialog's own answer in one place. The other commands that use ViewDialogs follow
    // the same pattern.
    handleDialog(dialogs ? dialogs->easyCopy() : DialogOutcome::NotAvailable);
}

void CDotwenView::onEasyPaste(const ScoreCommand&)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // The copy dialog has to be closed before the paste dialog opens. A null service skips this
    // test and ends as NotAvailable below.
    if (dialogs && dialogs->isEasyCopyShown()) {
        platform::MsgBox::show(app_strings::load(app_strings::kCloseEasyCopy), "エラー", platform::MbButtons::Ok,
            platform::MbIcon::Warning);
        return;
    }
    handleDialog(dialogs ? dialogs->easyPaste() : DialogOutcome::NotAvailable);
}

// ---- marks and structure ----

void CDotwenView::onMarking(const ScoreCommand& command)
{
    // The spoken name of each mark, Japanese and English.
    static constexpr std::string_view kNames[][2] = {
        {"非翻訳点字指定・解除", "set or unset be translated braille"},
        {"非翻訳行指定・解除", "非翻訳行指定・解除"},
        {"非出力点字指定・解除", "set/unset be outputted braille"},
        {"非出力行指定・解除", "非出力行指定・解除"},
    };
    // The kind must lie between 0 and 3, because it indexes kNames before the switch is reached.
    const int which = command.kind;
    if (which == 0) {
        if (inquire(kNames[0][0], kNames[0][1]))
            return;
    } else {
        // Kinds 1 to 3 speak their name in either case, and a set keyInquiry then ends the command
        // before a mark changes. The flag is reset so that one inquiry covers one command.
        speak(kNames[which][0], kNames[which][1], keyInquiry);
        if (keyInquiry) {
            keyInquiry = 0;
            return;
        }
    }
    switch (which) {
    case 0: m_trans.toggleNoTranslateBraille(); break;
    case 1: m_trans.toggleNoTranslateLine(); break;
    case 2: m_trans.toggleNonOutputBraille(); break;
    default: m_trans.toggleNonOutputLine(); break;
    }
    shiftDown = 0;
}

void CDotwenView::onPickup(const ScoreCommand&)
{
    // The switch renumbers every measure: it is one undoable edit that is
    // laid out again and marks the score modified.
    Score& current = *score();
    Undo& undo = m_trans.getUndo();
    // The step is opened and the score recorded before the flag changes; recorded later, undo
    // would bring back the new state instead of the old one.
    undo.beginStep();
    undo.recordScore(current);
    // A flag of 1 becomes 0 and any other value becomes 1.
    current.setPickupFlag(current.getPickupFlag() == 1 ? 0 : 1);
    current.updateLineLayout(Score::PageTopMeasure);
    m_caret->savePosition();
    relayout();
    refresh();
    setModified(true);
}

void CDotwenView::onJump(const ScoreCommand&)
{
    static constexpr std::string_view kInquiry = "ジャンプ先のしょうせつ、パート番号を指定するダイアログを開く";
    if (inquire(kInquiry, kInquiry))
        return;
    m_trans.jump();
}

void CDotwenView::onChangeClef(const ScoreCommand&)
{
    const Score& current = *score();
    ClefRequest request;
    for (int part = 0; part < current.getPartCount(); ++part) {
        const ScPartType* type = current.getPartType(part);
        // Parts without a type and parts of lyrics or chord names are left out, so positions in
        // the request differ from part numbers: if part 1 of three holds lyrics, the parts listed
        // are 0 and 2.
        if (!type || isLyricOrChordNameKind(type->m_kind))
            continue;
        // The two lists grow together, so a position in one belongs to the same position in the
        // other.
        request.parts.push_back(part);
        request.clefs.push_back(type->m_clef);
    }
    // Past this point both lists have at least one entry, which the use of clefs.front() below
    // relies on.
    if (request.parts.empty())
        return;
    request.currentPart = m_caret->getPart();
    // The caret's part must be searched for, as its number is no index into clefs. With parts 0
    // and 2 listed and the caret in part 2, the position found is 1 and clefs[1] is the preset; a
    // caret outside the listed parts takes the first clef.
    const auto listed = std::find(request.parts.begin(), request.parts.end(), request.currentPart);
    const int preset = listed != request.parts.end() ? request.clefs[static_cast<std::size_t>(listed - request.parts.begin())]
                                                     : request.clefs.front();
    // The preset is capped at 2, so a clef of 4 is preset as 2 while 0 and 1 pass unchanged. The
    // values in clefs stay uncapped.
    request.presetClef = std::min(preset, 2);
    m_caret->savePosition();
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    handleDialog(dialogs ? dialogs->changeClef(request, context) : DialogOutcome::NotAvailable);
    m_caret->restorePosition();
}

void CDotwenView::onGeneralSettings(const ScoreCommand&)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    handleDialog(dialogs ? dialogs->generalSettings(context) : DialogOutcome::NotAvailable);
}

void CDotwenView::onLanguage(const ScoreCommand&)
{
    // The dialog gets a local copy; the score's language changes through the engine, and only when
    // handleDialog returns true.
    int language = score()->getLanguage();
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (handleDialog(dialogs ? dialogs->language(language) : DialogOutcome::NotAvailable))
        m_trans.changeLanguage(language);
}

void CDotwenView::onChordType(const ScoreCommand&)
{
    int method = score()->getChordWritingMethod();
    int applyToBraille = 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (handleDialog(dialogs ? dialogs->chordType(method, applyToBraille) : DialogOutcome::NotAvailable))
        m_trans.changeChordMethod(method, applyToBraille);
}

void CDotwenView::onPartFormation(const ScoreCommand&)
{
    if (m_trans.hasUntranslatedParts()) {
        message("翻訳できていない箇所があるので、変更できません。", "There are some Untranslated parts.");
        return;
    }
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    handleDialog(dialogs ? dialogs->partFormation(context) : DialogOutcome::NotAvailable);
}

void CDotwenView::onPartNames(const ScoreCommand&)
{
    // A negative part means that the caret is on no part's line, so there is no part to rename.
    if (m_caret->getPart() < 0) {
        message("名前を変更したいパートの行に移動してからこのメニューを選んでください",
            "Move caret to the line of part which want to change the name");
        return;
    }
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    m_caret->savePosition();
    handleDialog(dialogs ? dialogs->selfEntry(2939, context, m_caret->getPart()) : DialogOutcome::NotAvailable);
    m_caret->restorePosition();
}

void CDotwenView::onAutoLayout(const ScoreCommand&)
{
    m_trans.talk("自動レイアウト", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    // Both services are tested before autoLayout starts. The test comes after the inquiry, so the
    // command's name can be heard even when a service has not started.
    if (!TranslateServices::musicXml.get() || !TranslateServices::dialogs.get()) {
        tellServiceNotStarted();
        return;
    }
    m_trans.autoLayout();
}

void CDotwenView::onLineParts(const ScoreCommand&)
{
    // The caret may have no line at all; the command then goes on, and just a top line is refused.
    if (const GlLine* line = caretGlLine(); line && line->getKind() == GlLine::kTopLine) {
        platform::MsgBox::show(app_strings::load(app_strings::kCannotChangeTopLine));
        return;
    }
    m_caret->savePosition();
    LinePartAssignment assignment;
    bool apply = false;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // There are three results: a dialog that is not accepted changes no assignment, an accepted
    // one with apply set stores the assignment, and an accepted one without it clears the
    // assignment.
    if (!handleDialog(dialogs ? dialogs->lineParts(context, assignment, apply) : DialogOutcome::NotAvailable))
        return;
    if (apply)
        m_trans.setLinePartAssignment(assignment);
    else
        m_trans.clearLinePartAssignment();
    OnUpdate();
}

void CDotwenView::onReflectLineParts(const ScoreCommand&)
{
    m_caret->savePosition();
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    if (handleDialog(dialogs ? dialogs->selfEntry(2983, context, 0) : DialogOutcome::NotAvailable))
        OnUpdate();
}

void CDotwenView::onPageBreak(const ScoreCommand&)
{
    m_trans.togglePageBreak();
}

// ---- translation ----

void CDotwenView::onTranslate(const ScoreCommand&)
{
    if (inquire("翻訳実行", "do translation"))
        return;
    speak("翻訳開始", "translation start");
    ApplicationShell* shell = app();
    if (shell)
        shell->setMessageText(std::string(platform::localeText("翻訳開始", "translation start")));
    // Qt keeps override cursors on a stack, so this call needs its matching restore or the wait
    // cursor would stay.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_trans.translateAll(1);
    QGuiApplication::restoreOverrideCursor();
    // The result stays readable in the status bar after it was spoken; a
    // failure has been told by its own messages.
    if (shell)
        shell->setMessageText(
            m_trans.getTranslationError() == 0 ? std::string(tr_texts::kTranslationOkey.text()) : std::string());
    m_caret->savePosition();
    relayout();
    refresh();
}

void CDotwenView::onTransLevel(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    TransLevelChoice choice;
    // The level comes from the program's settings and the four switches from the document; after
    // the dialog they go back to the same two places.
    choice.level = record.messageLevel;
    choice.messagesOn = m_document.translationMessagesOn != 0;
    choice.repeatNotes = m_document.showRepeatNotes != 0;
    choice.openTies = m_document.confirmOpenTies != 0;
    choice.beatCombination = m_document.confirmBeatCombination != 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->transLevel(choice) : DialogOutcome::NotAvailable))
        return;
    // Position 0 turns the messages off and leaves the stored level as it was. From 1 on the level
    // is saved together with option 1, so level 3 is written as "3:1".
    if (choice.position >= 1) {
        record.messageLevel = static_cast<std::uint16_t>(choice.level);
        record.messageLevelOption = 1;
        if (!settings::writeString("TransMessageLevel", std::to_string(record.messageLevel) + ":1"))
            settings::reportWriteFailure();
    }
    m_document.translationMessagesOn = choice.position == 0 ? 0 : 1;
    m_document.showRepeatNotes = choice.repeatNotes ? 1 : 0;
    m_document.confirmOpenTies = choice.openTies ? 1 : 0;
    m_document.confirmBeatCombination = choice.beatCombination ? 1 : 0;
}

void CDotwenView::onTranslationInfo(const ScoreCommand&)
{
    m_trans.showTranslationInfo();
}

void CDotwenView::onGlobalCheck(const ScoreCommand&)
{
    if (inquire("グローバルチェック", "grobal check"))
        return;
    runGlobalCheck();
}

void CDotwenView::runGlobalCheck()
{
    // Score and layout are set again before each check, since opening a document can replace the
    // layout the checker was given last time.
    TestGlobal& checker = m_trans.getTestGlobal();
    checker.setScore(score());
    checker.setLayout(CurrentScore::layout());
    checker.check(0);
}

void CDotwenView::onDivideToBraille(const ScoreCommand&)
{
    speak("点字に分割", "divide to braille", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    m_trans.divideToBraille();
}

void CDotwenView::onAutoTranslate(const ScoreCommand&)
{
    AppSettings& record = AppSettings::instance();
    // The record changes before the write, so after a failed write the user is told but the new
    // value still holds in the running program.
    record.transHeaderAuto = record.transHeaderAuto ? 0 : 1;
    if (!settings::writeString("TransHeaderAuto", std::to_string(record.transHeaderAuto)))
        settings::reportWriteFailure();
}

void CDotwenView::onUntranslate(const ScoreCommand&)
{
    m_trans.talk("全て仮翻訳にする", keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    m_trans.setAllProvisional();
}
