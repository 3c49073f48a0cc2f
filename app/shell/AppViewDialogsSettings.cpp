// The settings, heading and part sound dialogs of the score window.

#include "app/shell/AppViewDialogs.h"

#include "app/common/AppSettings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/score/CDotwenView.h"
#include "app/shell/TextTabExport.h"
#include "dialogs/editing/DgChannel.h"
#include "dialogs/settings/DgBPrint.h"
#include "dialogs/settings/DgBackup.h"
#include "dialogs/editing/DgEditChordType.h"
#include "dialogs/editing/DgEditClef.h"
#include "dialogs/editing/DgEditHeaderCheck.h"
#include "dialogs/editing/DgEditLanguage.h"
#include "dialogs/editing/DgEditPartName.h"
#include "dialogs/editing/DgHeadKey.h"
#include "dialogs/editing/DgHeadTempo.h"
#include "dialogs/editing/DgHeadTime.h"
#include "dialogs/settings/DgPartProp.h"
#include "dialogs/settings/DgPartPropSimple.h"
#include "dialogs/settings/DgPin.h"
#include "dialogs/editing/DgTempo.h"
#include "dialogs/settings/DgTrackSelect.h"
#include "dialogs/tables/SignatureLists.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/CurrentScore.h"
#include "model/score/PartKind.h"
#include "model/score/ScPartType.h"
#include "model/score/Score.h"
#include "model/undo/Undo.h"
#include "translate/TranslateServices.h"
#include "translate/edit/EditScore.h"
#include "translate/engine/Trans.h"

#include <QApplication>

#include <cstdio>

namespace {

// Null while no window of the program is active; the dialog then opens without a parent.
QWidget* activeParent()
{
    return QApplication::activeWindow();
}

// Blocks until the dialog closes. Whatever is not Accepted, closing the window included, counts as
// Cancelled, and callers copy values back only on Ok.
DialogOutcome outcomeOf(QDialog& dialog)
{
    return dialog.exec() == QDialog::Accepted ? DialogOutcome::Ok : DialogOutcome::Cancelled;
}

// The template numbers settingsEntry() answers; a number missing here and in its switch comes back
// as NotAvailable.
constexpr int kKeySignatureTemplate = 136;
constexpr int kBraillePrinterTemplate = 407;
constexpr int kPartNameTemplate = 2939;
constexpr int kTextTabTemplate = 3296;

int setFlag(bool on)
{
    return on ? 1 : 0;
}

// Keeps one port's line values in the running settings and in the stored ones. The running record
// changes first, so a failed write is reported but the new values still hold for this run. A port
// outside 0 to kSerialPortCount - 1 is ignored.
void storeSerialLine(int port, const SerialLineChoice& line)
{
    AppSettings& record = AppSettings::instance();
    if (port < 0 || port >= AppSettings::kSerialPortCount)
        return;
    record.serialPorts[static_cast<std::size_t>(port)] =
        SerialPortSetting{line.baud, line.dataBits, line.parity, line.stopBits, line.flowControl};
    // Five ints of at most 11 characters, four colons and the closing zero need 60 bytes, so 64
    // always hold the text.
    char text[64];
    // The text has flow control before parity and stop bits, unlike the record above, which has it
    // last. Baud 9600, 8 data bits, parity 0, 1 stop bit and flow control 2 give "9600:8:2:0:1".
    std::snprintf(text, sizeof text, "%d:%d:%d:%d:%d", line.baud, line.dataBits, line.flowControl, line.parity,
        line.stopBits);
    // Ports count from 0 in the program and from 1 in the key: port 0 is stored under "COM1".
    if (!settings::writeString("COM" + std::to_string(port + 1), text))
        settings::reportWriteFailure();
}

// Reads the running record, not the stored text, so it also gives values whose write failed. A
// port out of range gives a default SerialLineChoice.
SerialLineChoice loadSerialLine(int port)
{
    if (port < 0 || port >= AppSettings::kSerialPortCount)
        return {};
    const SerialPortSetting& s = AppSettings::instance().serialPorts[static_cast<std::size_t>(port)];
    return SerialLineChoice{s.baud, s.dataBits, s.parity, s.stopBits, s.flowControl};
}

// Fills the dialog from the settings and lends it four actions for reading and storing while it is
// open. Nothing here takes back what the actions stored, so a Cancelled outcome does not mean that
// the settings or the layout are unchanged.
DialogOutcome braillePrinter(ScoreEditing& editing)
{
    AppSettings& record = AppSettings::instance();
    DgBPrint dialog(activeParent());
    dialog.model = record.embosserModel();
    dialog.paperKind = record.embosserPaper();
    // A negative count must become 0 before the cast: -1 would turn into the largest unsigned
    // value.
    dialog.cells = static_cast<unsigned>(std::max(record.embosserCells(), 0));
    dialog.lines = static_cast<unsigned>(std::max(record.embosserLines(), 0));
    dialog.port = record.embosserPort;
    dialog.actions.loadLine = loadSerialLine;
    dialog.actions.storeLine = storeSerialLine;
    // The record is captured by reference, which holds because it is the settings' single instance
    // and the dialog ends within this function.
    dialog.actions.storePort = [&record](int port) {
        record.embosserPort = port;
        if (!settings::writeInt("BPrinterPortNo", port))
            settings::reportWriteFailure();
    };
    // Paper comes before cells and lines in both lists, but the four ints have nothing to tell a
    // swap by, so keep the order when changing either side.
    dialog.actions.applyLayout = [&editing](int model, int paper, int cells, int lines) {
        editing.trans.applyBPrinterLayout(editing.score, model, paper, cells, lines);
    };
    return outcomeOf(dialog);
}

DialogOutcome keySignature(ScoreEditing& editing, int position)
{
    DgHeadKey dialog(position, activeParent());
    // The chosen codes go into the score at the caret while the dialog is still open; the outcome
    // afterwards only tells how it was closed.
    dialog.input = [&editing](const std::vector<SymbolCode>& codes) {
        editing.trans.inputSymbols(editing.score, editing.caret, static_cast<int>(codes.size()), codes.data());
    };
    return outcomeOf(dialog);
}

// The part-name header lines again, from the names of the parts shown, so
// that the braille header follows a renamed part.
void rebuildPartNameHeaders(Score& score, const std::vector<int>& shownParts)
{
    EditScore& edit = EditScore::instance();
    auto& headers = score.getHeader().getHeaderParts();
    for (int index = static_cast<int>(headers.size()) - 1; index >= 0; --index) {
        const auto& type = headers[static_cast<std::size_t>(index)]->getHeaderType();
        if (type && (*type == EditScore::kPartNameLine || *type == EditScore::kPartSecondLine))
            edit.removeHeaderPart(index);
    }
    // The new lines follow the order of shownParts, and parts left out of it get none.
    for (int part : shownParts)
        edit.addPartNameHeader(part);
}

// Set of the part-name dialog: one undo step over the part's names and the
// header lines built from them; the document is modified.
void storePartNames(Trans& trans, Score& score, const std::vector<int>& shownParts, const PartNameChange& change)
{
    // An unknown part ends here, before an undo step is begun, so no empty step is left behind.
    ScPartType* type = score.getPartType(change.part);
    if (!type)
        return;
    Undo& undo = trans.getUndo();
    // The step must be open before anything is recorded, and both records must be taken before the
    // names and header lines change, or undo would bring back the new state.
    undo.beginStep();
    undo.recordPartType(score.getPartTypes(), change.part);
    undo.recordAllHeader(score.getHeader());
    // The braille text is turned into dictionary words first; the same two lists then serve either
    // branch below.
    std::vector<const DiWord*> name;
    std::vector<const DiWord*> abbreviation;
    EditScore::instance().appendTextSymbols(name, change.brailleName);
    EditScore::instance().appendTextSymbols(abbreviation, change.brailleAbbreviation);
    ScPartInfo& info = type->m_info;
    // For a piano hand the names go into the sub-part fields, and m_part_name and
    // m_part_abbreviation keep their values. Other kinds change those two and leave the sub-part
    // fields alone.
    if (isPianoHandKind(type->m_kind)) {
        info.m_sub_part_name = change.name;
        info.m_sub_part_abbreviation = change.abbreviation;
        info.setSubNameBraille(name);
        info.setSubAbbreviationBraille(abbreviation);
    } else {
        info.m_part_name = change.name;
        info.m_part_abbreviation = change.abbreviation;
        info.setNameBraille(name);
        info.setAbbreviationBraille(abbreviation);
    }
    // Comes after the names are stored, since the header lines are built from them.
    rebuildPartNameHeaders(score, shownParts);
    // The view service may be absent; the names are changed even then, but no modified mark is
    // set.
    if (EditorView* view = TranslateServices::view.get())
        view->setModified(true);
    EditScore::instance().refresh();
}

// Each Set in the dialog stores at once through storePartNames() as an undo step of its own.
// Closing the dialog therefore has nothing left to accept or drop, and the answer is Ok however it
// was closed.
DialogOutcome partNames(ScoreEditing& editing, int caretPart)
{
    if (!editing.score)
        return DialogOutcome::NotAvailable;
    DgEditPartName dialog(activeParent());
    dialog.loadParts(*editing.score, caretPart);
    // Capturing by reference is sound because exec() returns before dialog and editing go.
    // shownParts is read at the moment of Set, so it is the list as the dialog then has it.
    dialog.set = [&editing, &dialog](const PartNameChange& change) {
        storePartNames(editing.trans, *editing.score, dialog.shownParts, change);
    };
    dialog.exec();
    return DialogOutcome::Ok;
}

} // namespace

// The argument means something different for each template: the position for the key signature,
// the caret's part for the part names. The other two ignore it.
DialogOutcome AppViewDialogs::settingsEntry(int templateId, ScoreEditing& editing, int argument)
{
    switch (templateId) {
    case kKeySignatureTemplate: return keySignature(editing, argument);
    case kBraillePrinterTemplate: return braillePrinter(editing);
    case kPartNameTemplate: return partNames(editing, argument);
    case kTextTabTemplate: return runTextTabExport(editing);
    default: return DialogOutcome::NotAvailable;
    }
}

void AppViewDialogs::braillePrinterSettings()
{
    // Without a view, a document score or both, the command quietly does nothing.
    CDotwenView* view = currentView();
    Score* score = view ? view->document().score.get() : nullptr;
    if (!score)
        return;
    // This local bundle is what the layout action refers to; it outlives the dialog because
    // braillePrinter() returns only after the dialog has closed.
    ScoreEditing editing{view->trans(), score, view->caret()};
    braillePrinter(editing);
}

// True means the header may be replaced. The question is asked only when there are untranslated
// lines to lose; with no score or no such lines the answer is true at once.
bool AppViewDialogs::confirmHeaderChange(const Score* score)
{
    if (!score || !score->getHeader().hasUntranslatedLines())
        return true;
    DgEditHeaderCheck dialog(activeParent());
    return dialog.exec() == QDialog::Accepted;
}

// The pattern of the small value dialogs: the caller's value goes in, and comes back changed only
// on Ok, so after Cancelled the caller may go on using its variable.
DialogOutcome AppViewDialogs::backup(int& interval)
{
    DgBackup dialog(activeParent());
    dialog.count = interval;
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok)
        interval = dialog.count;
    return outcome;
}

DialogOutcome AppViewDialogs::firstTempo(unsigned& tempo)
{
    DgTempo dialog(activeParent());
    dialog.tempo = tempo;
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok)
        tempo = dialog.tempo;
    return outcome;
}

DialogOutcome AppViewDialogs::firstTone()
{
    DgChannel dialog(activeParent());
    return outcomeOf(dialog);
}

DialogOutcome AppViewDialogs::language(int& language)
{
    DgEditLanguage dialog(activeParent());
    dialog.language = language;
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok)
        language = dialog.language;
    return outcome;
}

// The method goes in and out, but applyToBraille only comes out: the dialog starts with its own
// default, and the caller's value stays as it was unless the answer is Ok.
DialogOutcome AppViewDialogs::chordType(int& method, int& applyToBraille)
{
    DgEditChordType dialog(activeParent());
    dialog.method = method;
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok) {
        method = dialog.method;
        applyToBraille = dialog.autoChange;
    }
    return outcome;
}

// Clefs are changed part by part through setClef while the dialog is open, so the result is Ok
// whichever way it is closed.
DialogOutcome AppViewDialogs::changeClef(const ClefRequest& request, ScoreEditing& editing)
{
    DgEditClef dialog(activeParent());
    dialog.parts = request.parts;
    dialog.clefs = request.clefs;
    // names runs parallel to parts: names[i] belongs to parts[i]. A part the score does not know
    // still gets an empty name, because leaving it out would shift the names after it onto the
    // wrong parts.
    for (int part : request.parts) {
        const ScPartType* type = editing.score ? editing.score->getPartType(part) : nullptr;
        dialog.names.push_back(type ? type->m_label : std::string());
    }
    dialog.currentPart = request.currentPart;
    dialog.clefChoice = request.presetClef;
    dialog.setClef = [&editing](int part, int clef) { editing.trans.changeClef(part, clef); };
    dialog.exec();
    return DialogOutcome::Ok;
}

// The caller's column is not shown in the dialog; on Ok the chosen list index is translated into a
// column, since the two numberings are not the same thing.
DialogOutcome AppViewDialogs::timeSignature(int& column)
{
    DgHeadTime dialog(activeParent());
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok)
        column = timeSignatureFromIndex(dialog.timeIndex);
    return outcome;
}

DialogOutcome AppViewDialogs::tempo(TempoChoice& choice)
{
    DgHeadTempo dialog(activeParent());
    const DialogOutcome outcome = outcomeOf(dialog);
    // Filled by position: note, dots, first speed text, speed, second speed text. The old content
    // of choice is neither shown nor kept.
    if (outcome == DialogOutcome::Ok)
        choice = TempoChoice{dialog.noteIndex, dialog.dotsIndex, dialog.speedTextA, dialog.speedB, dialog.speedTextB};
    return outcome;
}

DialogOutcome AppViewDialogs::pinDisplay(PinChoice& choice)
{
    DgPin dialog(activeParent());
    dialog.displayOn = choice.on;
    dialog.modelName = choice.modelName;
    dialog.portNumber = choice.portNumber;
    dialog.speedText = choice.speed;
    dialog.shiftCells = choice.shift;
    dialog.displayKeysOn = choice.keysOn;
    dialog.followCaret = choice.realtimeMove;
    const DialogOutcome outcome = outcomeOf(dialog);
    // Filled by position too, so a field added to PinChoice has to be added here and in the
    // loading lines above.
    if (outcome == DialogOutcome::Ok)
        choice = PinChoice{dialog.displayOn, dialog.modelName, dialog.portNumber, dialog.speedText, dialog.shiftCells,
            dialog.displayKeysOn, dialog.followCaret};
    return outcome;
}

// Loads all values, runs the dialog and takes the editable ones back on Ok. The part number,
// track, channel and name are handed in but never read back.
DialogOutcome AppViewDialogs::partTone(PartToneChoice& choice)
{
    DgPartProp dialog(activeParent());
    dialog.partNumber = choice.partNumber;
    dialog.trackNumber = choice.trackNumber;
    dialog.channel = choice.channel;
    dialog.partName = choice.partName;
    // The dialog keeps its set marks as ints: true goes in as 1, and on the way back only 1 counts
    // as true.
    dialog.portSet = setFlag(choice.portSet);
    dialog.portIndex = choice.portIndex;
    dialog.toneSet = setFlag(choice.toneSet);
    dialog.bankMsb = choice.bankMsb;
    dialog.bankLsb = choice.bankLsb;
    dialog.programIndex = choice.programIndex;
    dialog.reverbSet = setFlag(choice.reverbSet);
    dialog.reverb = choice.reverb;
    dialog.chorusSet = setFlag(choice.chorusSet);
    dialog.chorus = choice.chorus;
    dialog.volumeSet = setFlag(choice.volumeSet);
    dialog.volume = choice.volume;
    dialog.expressionSet = setFlag(choice.expressionSet);
    dialog.expression = choice.expression;
    dialog.panSet = setFlag(choice.panSet);
    dialog.pan = choice.pan;
    dialog.pitchBendRange = choice.pitchBendRange;
    dialog.transposeSet = setFlag(choice.transposeSet);
    dialog.transpose = choice.transpose;
    const DialogOutcome outcome = outcomeOf(dialog);
    // Leaving here keeps choice whole: no field is touched before the dialog was accepted.
    if (outcome != DialogOutcome::Ok)
        return outcome;
    choice.portSet = dialog.portSet == 1;
    choice.portIndex = dialog.portIndex;
    choice.toneSet = dialog.toneSet == 1;
    choice.bankMsb = dialog.bankMsb;
    choice.bankLsb = dialog.bankLsb;
    choice.programIndex = dialog.programIndex;
    choice.reverbSet = dialog.reverbSet == 1;
    choice.reverb = dialog.reverb;
    choice.chorusSet = dialog.chorusSet == 1;
    choice.chorus = dialog.chorus;
    choice.volumeSet = dialog.volumeSet == 1;
    choice.volume = dialog.volume;
    choice.expressionSet = dialog.expressionSet == 1;
    choice.expression = dialog.expression;
    choice.panSet = dialog.panSet == 1;
    choice.pan = dialog.pan;
    choice.pitchBendRange = dialog.pitchBendRange;
    choice.transposeSet = dialog.transposeSet == 1;
    choice.transpose = dialog.transpose;
    return outcome;
}

// Only program and volume come back; the part number and channel merely tell the dialog which part
// it is about.
DialogOutcome AppViewDialogs::partQuick(PartQuickChoice& choice)
{
    DgPartPropSimple dialog(activeParent());
    dialog.partNumber = choice.partNumber;
    dialog.program = choice.program;
    dialog.volume = choice.volume;
    dialog.channel = choice.channel;
    const DialogOutcome outcome = outcomeOf(dialog);
    if (outcome == DialogOutcome::Ok) {
        choice.program = dialog.program;
        choice.volume = dialog.volume;
    }
    return outcome;
}

void AppViewDialogs::selectPrintParts()
{
    Score* score = CurrentScore::score();
    if (!score)
        return;
    DgTrackSelect dialog(*score, activeParent());
    // Set before exec(), since the dialog has to know its title mode when it opens.
    dialog.titleMode = 0;
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The bound is the smaller of the score's part count and the dialog's kMaxParts, so
    // partSelected is not read past its limit. Parts beyond kMaxParts keep the staff print mark
    // they had. A mark other than 1 is stored as 0.
    for (int part = 0; part < std::min(score->getPartCount(), DgTrackSelect::kMaxParts); ++part)
        if (ScPartType* type = score->getPartType(part))
            type->m_staffPrint = dialog.partSelected[static_cast<std::size_t>(part)] == 1 ? 1 : 0;
}
