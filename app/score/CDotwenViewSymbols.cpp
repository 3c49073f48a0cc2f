// The symbol entry commands of the score view: note values, notes and rests by
// name, the signs without choices, the palettes, bar lines, key and time
// signatures, tempo marks, lyrics, chord names and the typed-text input.

#include "app/common/AppSettings.h"
#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "layout/page/GlLayout.h"
#include "layout/page/GlLine.h"
#include "model/dictionary/SymbolCode.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "platform/locale/Locale.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/EngineTexts.h"

namespace {

// The tempo-mark signs of kind eDTempoNote, row 0, by column.
constexpr int kTempoDot = 0;
constexpr int kTempoEquals = 1;
constexpr int kTempoRange = 2;
// Columns 0 to 2 hold the dot, equals and range signs, so the notes start at 3: a noteIndex of 2
// becomes column 5.
constexpr int kTempoFirstNote = 3;

// Bar line commands by the table's kind: single, double, final.
constexpr int kSingleBar = 0;
constexpr int kDoubleBar = 1;

void message(std::string_view japanese, std::string_view english)
{
    platform::MsgBox::show(platform::isJapaneseLocale() ? japanese : english);
}

// Every character gives exactly one code, so "96" becomes the digits 9 and 6. A character that is
// not a digit is entered as 0 and not skipped.
void appendDigits(std::vector<SymbolCode>& codes, const std::string& text)
{
    for (char character : text) {
        const int digit = character >= '0' && character <= '9' ? character - '0' : 0;
        codes.push_back(makeSymbolCode(eDNumber, 0, digit));
    }
}

} // namespace

void CDotwenView::inputSymbol(int kind, int row, int column)
{
    m_trans.inputSymbol(score(), m_caret.get(), kind, row, column);
}

// The result is -1 when there is no score, the caret's part is negative or the part has no type.
// Callers can therefore compare it with a part kind without checking these cases first.
int CDotwenView::caretPartKind() const
{
    const ScPartType* type = score() && m_caret->getPart() >= 0 ? score()->getPartType(m_caret->getPart()) : nullptr;
    return type ? type->m_kind : -1;
}

// Nothing is entered here. The value is kept as the column for later onNoteName calls, and it also
// decides the check mark and the NotAt128th rule.
void CDotwenView::onNoteValue(const ScoreCommand& command)
{
    noteValue = command.kind;
}

void CDotwenView::onNoteName(const ScoreCommand& command)
{
    // The table supplies the kind and row, and the current note value is the column, so one
    // command per note name serves all note values.
    inputSymbol(command.kind, command.row, noteValue);
}

void CDotwenView::onDirect(const ScoreCommand& command)
{
    inputSymbol(command.kind, command.row, command.column);
}

void CDotwenView::onPalette(const ScoreCommand& command)
{
    SignChoice choice;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // The sign is entered only after Ok. A missing dialog service is treated as NotAvailable, so
    // the user is told instead of the command doing nothing.
    if (handleDialog(dialogs ? dialogs->paletteAtCaret(command.kind, context, choice) : DialogOutcome::NotAvailable))
        inputSymbol(choice.kind, choice.row, choice.column);
}

// The palette stays open after this call, so it gets a function that builds a fresh editing
// context on each use. Both functions capture this view and must not be called once it is gone.
// Unlike the modal dialogs, an unavailable palette returns false without a message, leaving that
// to the caller.
bool CDotwenView::openModelessPalette(int command)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!dialogs)
        return false;
    return dialogs->modelessPalette(command, this, [this] { return editing(); },
               [this] {
                   // The window is activated before the focus is set, since keyboard input reaches
                   // a widget only in the active window.
                   activateWindow();
                   setFocus();
               }) != DialogOutcome::NotAvailable;
}

void CDotwenView::onSelfEntry(const ScoreCommand& command)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // The result is used just for the "not available" notice. No choice comes back to be entered
    // here, because the dialog receives the editing context itself.
    handleDialog(dialogs ? dialogs->selfEntry(command.kind, context, 0) : DialogOutcome::NotAvailable);
}

void CDotwenView::onColumnChoice(const ScoreCommand& command)
{
    int column = 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // In these commands the table's row field carries the symbol kind to enter, while kind selects
    // the dialog. The row entered is always 0.
    if (handleDialog(dialogs ? dialogs->columnChoice(command.kind, column) : DialogOutcome::NotAvailable))
        inputSymbol(command.row, 0, column);
}

void CDotwenView::onBarLine(const ScoreCommand& command)
{
    static constexpr std::string_view kInquiry[][2] = {
        {"小節線入力", "input barline"}, {"ふくじゅうせん入力", "input double bar"}, {"終止線入力", "終止線入力"}};
    static constexpr std::string_view kSpoken[][2] = {
        {"小節線", "barline"}, {"ふくじゅうせん", "double bar"}, {"終止線", "終止線"}};
    // The kind indexes both text tables, so a bar line command must have a kind from 0 to 2.
    const int which = command.kind;
    if (inquire(kInquiry[which][0], kInquiry[which][1]))
        return;
    // A negative measure means that the caret is in the header, where a single bar line is
    // refused. The check follows the inquiry, so the command's name can still be asked for there.
    if (which == kSingleBar && m_caret->getMeasure() < 0) {
        platform::MsgBox::show(engine_texts::load(engine_texts::kBarLineInHeader));
        return;
    }
    speak(kSpoken[which][0], kSpoken[which][1]);
    if (which == kSingleBar)
        inputSymbol(eDBarLine, 0, caretPartKind() == kLyricPart ? 1 : 0);
    else
        inputSymbol(eDEndLine, 0, which == kDoubleBar ? 0 : 1);
    // The translation comes after the entry so that it includes the new bar line. onEndLinePalette
    // keeps the same order.
    if (AppSettings::instance().transHeaderAuto)
        m_trans.translateAll(1);
}

void CDotwenView::onEndLinePalette(const ScoreCommand& command)
{
    SignChoice choice;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    if (!handleDialog(dialogs ? dialogs->paletteAtCaret(command.kind, context, choice) : DialogOutcome::NotAvailable))
        return;
    inputSymbol(choice.kind, choice.row, choice.column);
    if (AppSettings::instance().transHeaderAuto)
        m_trans.translateAll(1);
}

void CDotwenView::onKeySignature(const ScoreCommand&)
{
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    const int headerLine = m_caret->getLine() - m_layout->getHeaderLineCount();
    handleDialog(dialogs ? dialogs->selfEntry(136, context, headerLine) : DialogOutcome::NotAvailable);
}

void CDotwenView::onTimeSignature(const ScoreCommand&)
{
    const GlLine* line = caretGlLine();
    // An existing time signature blocks another one only while the caret is on a header line. On a
    // music line the command goes on, so the time can change within the piece.
    if (line && line->getKind() == GlLine::kHeaderLine && score()->findTimeSignature()) {
        platform::MsgBox::show(app_strings::load(app_strings::kTimeSignatureExists));
        return;
    }
    if (line && !line->isOutput()) {
        message("非出力行には入力できません", "非出力行には入力できません");
        return;
    }
    int column = 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // Row 1 is used inside a measure and row 0 in the header, where the measure is negative. The
    // dialog supplies only the column.
    if (handleDialog(dialogs ? dialogs->timeSignature(column) : DialogOutcome::NotAvailable))
        inputSymbol(eDTime, m_caret->getMeasure() >= 0 ? 1 : 0, column);
}

// The codes run note, dots, equals sign, number mode, digits. A noteIndex of 2 with one dot and
// "96" gives tempo columns 5, 0 and 1, the number mode, then 9 and 6: six codes in all.
std::vector<SymbolCode> CDotwenView::tempoCodes(const TempoChoice& choice)
{
    std::vector<SymbolCode> codes;
    codes.push_back(makeSymbolCode(eDTempoNote, 0, choice.noteIndex + kTempoFirstNote));
    for (int i = 0; i < std::clamp(choice.dots, 0, 3); ++i)
        codes.push_back(makeSymbolCode(eDTempoNote, 0, kTempoDot));
    codes.push_back(makeSymbolCode(eDTempoNote, 0, kTempoEquals));
    codes.push_back(makeSymbolCode(eDNumberMode, 0, 0));
    appendDigits(codes, choice.firstText);
    // The value decides whether there is a range, but the digits come from the text. The second
    // number needs its own number mode because the range sign stands between the two.
    if (choice.secondValue != 0) {
        codes.push_back(makeSymbolCode(eDTempoNote, 0, kTempoRange));
        codes.push_back(makeSymbolCode(eDNumberMode, 0, 0));
        appendDigits(codes, choice.secondText);
    }
    // A longer list is cut at its end, so the last digits go first and the note and equals sign
    // stay in front.
    if (codes.size() > static_cast<std::size_t>(kMaxTempoCodes))
        codes.resize(kMaxTempoCodes);
    return codes;
}

void CDotwenView::onTempo(const ScoreCommand&)
{
    TempoChoice choice;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (!handleDialog(dialogs ? dialogs->tempo(choice) : DialogOutcome::NotAvailable))
        return;
    const std::vector<SymbolCode> codes = tempoCodes(choice);
    // The whole mark is passed in one call, so the codes are entered together in their order from
    // the caret.
    m_trans.inputSymbols(score(), m_caret.get(), static_cast<int>(codes.size()), codes.data());
}

void CDotwenView::onLyrics(const ScoreCommand&)
{
    if (caretPartKind() != kLyricPart) {
        message("歌詞行に移動してから、入力してください", "歌詞行に移動してから、入力してください");
        return;
    }
    // The lyric mode is the score's language: kana lyrics in a Japanese score.
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    // A language of 1 selects template 2901 and every other value 2959. The score can be used
    // unchecked here because runCommand does not call a handler without one.
    const int templateId = score()->getLanguage() == 1 ? 2901 : 2959;
    handleDialog(dialogs ? dialogs->selfEntry(templateId, context, 0) : DialogOutcome::NotAvailable);
}

void CDotwenView::onChordName(const ScoreCommand&)
{
    // The part is checked before the dialog opens, so the user is not asked for a chord name that
    // has no place to go.
    if (caretPartKind() != kChordNamePart) {
        message("コード行に移動してから、入力してください", "コード行に移動してから、入力してください");
        return;
    }
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    handleDialog(dialogs ? dialogs->selfEntry(2900, context, 0) : DialogOutcome::NotAvailable);
}

void CDotwenView::onChangeAllPitch(const ScoreCommand&)
{
    int amount = 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    // The change is given the document and not the caret, so it does not depend on where the caret
    // stands.
    if (handleDialog(dialogs ? dialogs->pitchChange(amount) : DialogOutcome::NotAvailable))
        m_trans.changeAllPitch(&m_document, amount);
}

void CDotwenView::onFirstTempo(const ScoreCommand&)
{
    // The tempo is asked for, but the score does not take it yet.
    unsigned tempo = 0;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    if (handleDialog(dialogs ? dialogs->firstTempo(tempo) : DialogOutcome::NotAvailable))
        platform::MsgBox::show("Sorry, Not Support Yet!!");
}

void CDotwenView::onFirstTone(const ScoreCommand&)
{
    // The dialog's choice is not taken yet, however it ends.
    if (ViewDialogs* dialogs = AppServices::dialogs.get())
        dialogs->firstTone();
}

void CDotwenView::onTextInput(const ScoreCommand& command)
{
    static constexpr std::string_view kSpoken[] = {
        "", "音楽記号キー入力モード", "アルファベット キー入力モード", "カタカナ キー入力モード"};
    // While the staff print layout is active the command does nothing and says nothing, so typed
    // input cannot change the score during a print.
    if (staffPrintMode)
        return;
    const int mode = command.kind;
    // The mode's name is spoken in both cases, with keyInquiry as the tone. An inquiry then ends
    // here, before the caret is saved or a dialog opens.
    m_trans.talk(kSpoken[mode], keyInquiry);
    if (keyInquiry) {
        keyInquiry = 0;
        return;
    }
    // The position is saved before the dialog opens, because the dialog receives the caret in its
    // context. It is saved even if the user then cancels.
    if (mode == 1)
        m_caret->savePosition();
    TypedInput input;
    ViewDialogs* dialogs = AppServices::dialogs.get();
    ScoreEditing context = editing();
    if (!handleDialog(dialogs ? dialogs->typedText(mode, context, input) : DialogOutcome::NotAvailable))
        return;
    if (mode == 2) {
        // Mode 2 brings finished symbol codes, which go straight to the engine. Ok with nothing
        // typed leaves the score unchanged.
        if (!input.codes.empty())
            m_trans.inputSymbols(score(), m_caret.get(), static_cast<int>(input.codes.size()), input.codes.data());
        return;
    }
    m_trans.inputTypedText(TypedTextResult{score(), m_caret.get(), mode, input.text, input.codes});
    // Mode 1 follows the entry with command 42477. Going through runCommand applies that command's
    // own enable rule and command flag.
    if (mode == 1)
        runCommand(42477);
}
