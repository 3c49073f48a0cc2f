#pragma once

// The dialogs of the score window, as the score view and its frame open them.
// Each call answers whether the user confirmed, cancelled, or whether the
// dialog is not part of the program yet; the view then says the command is
// not available and does nothing else. The application installs its
// implementation in AppServices::dialogs at start-up; tests install scripted
// ones. With the slot empty every dialog is "not available".

#include "app/common/AppServices.h"
#include "model/dictionary/SymbolCode.h"
#include "platform/gdi/DrawContext.h"

#include <functional>
#include <string>
#include <vector>

class CaretMan;
struct LinePartAssignment;
class Score;
class Trans;

enum class DialogOutcome { Ok, Cancelled, NotAvailable };

// What a dialog that enters or changes braille itself works on.
struct ScoreEditing {
    Trans& trans;
    Score* score;
    CaretMan* caret;
};

// A sign chosen in a palette.
struct SignChoice {
    int kind = 0;
    int row = 0;
    int column = 0;
};

// The tempo dialog's choices: the note's list position, 0 to 3 dots, the first
// tempo text and, when the second value is not 0, the second text.
struct TempoChoice {
    int noteIndex = 0;
    int dots = 0;
    std::string firstText;
    int secondValue = 0;
    std::string secondText;
};

// The typed-text dialog's text and the codes it made for the caret's part-measure.
struct TypedInput {
    std::string text;
    std::vector<SymbolCode> codes;
};

// The clef dialog's contents: the parts that are neither lyric nor chord
// lines, their clefs, the current part and the preset clef choice.
struct ClefRequest {
    std::vector<int> parts;
    std::vector<int> clefs;
    int currentPart = 0;
    int presetClef = 0;
};

// The translation message level dialog, preset with the stored level, the
// document's message switch and its three confirmations; it answers the
// position chosen in its list (0 "no message"), that entry's level and the
// three check boxes.
struct TransLevelChoice {
    int level = 3;
    int position = 2;
    bool messagesOn = true;
    bool repeatNotes = true;
    bool openTies = true;
    bool beatCombination = true;
};

// The braille display dialog's choices.
struct PinChoice {
    int on = 0;
    std::string modelName;
    int portNumber = 0;
    std::string speed;
    int shift = 0;
    int keysOn = 0;
    int realtimeMove = 1;
};

// The ink-print layout of the score.
struct PrintLayoutChoice {
    int printMode = 0;
    int autoMeasures = 0;
    int measuresPerLine = 0;
    int autoSystems = 0;
    int systemsPerPage = 0;
};

// The part tone dialog, preset from the caret's part: the part number, track,
// channel and name it shows, and every sound setting with its switch. On OK
// the settings chosen; the pitch-bend choice is its position in the list (0
// not set, 1 a whole tone, 2 an octave) and the port -1 when none is chosen.
struct PartToneChoice {
    int partNumber = 0;
    int trackNumber = 0;
    int channel = 0;
    std::string partName;
    bool portSet = false;
    int portIndex = 0;
    bool toneSet = false;
    int bankMsb = 0;
    int bankLsb = 0;
    int programIndex = 0;
    bool reverbSet = false;
    int reverb = 40;
    bool chorusSet = false;
    int chorus = 0;
    bool volumeSet = false;
    int volume = 100;
    bool expressionSet = false;
    int expression = 127;
    bool panSet = false;
    int pan = 0;
    int pitchBendRange = 0;
    bool transposeSet = false;
    int transpose = 0;
};

// The quick part settings: the part number and channel shown, the program
// (0 none, 1-128) and volume chosen.
struct PartQuickChoice {
    int partNumber = 0;
    int program = 0;
    int volume = 100;
    int channel = 1;
};

class ViewDialogs {
public:
    virtual ~ViewDialogs() = default;

    // ---- symbol entry ----
    // A palette that answers one sign (template id of the palette).
    virtual DialogOutcome palette(int templateId, SignChoice& choice) = 0;
    // The same palette offered for the score at the caret (its chord writing
    // method, the caret's part); the sign is still the caller's to enter.
    virtual DialogOutcome paletteAtCaret(int templateId, ScoreEditing&, SignChoice& choice)
    {
        return palette(templateId, choice);
    }
    // A dialog that enters its signs itself through the engine; `argument`
    // is what the dialog is opened with (the caret's header line for the key
    // signature, the caret's part for part names; 0 otherwise).
    virtual DialogOutcome selfEntry(int templateId, ScoreEditing& editing, int argument) = 0;
    // A dialog that answers one column of a fixed kind (fermata, special line).
    virtual DialogOutcome columnChoice(int templateId, int& column) = 0;
    // The change all pitches dialog: the semitones every note moves.
    virtual DialogOutcome pitchChange(int&) { return DialogOutcome::NotAvailable; }
    // The time signature dialog: the column of the chosen signature.
    virtual DialogOutcome timeSignature(int& column) = 0;
    virtual DialogOutcome tempo(TempoChoice& choice) = 0;
    // The tempo at the first measure: in the tempo shown, out the one chosen.
    virtual DialogOutcome firstTempo(unsigned&) { return DialogOutcome::NotAvailable; }
    // The track and channel of the tone at the first measure; nothing takes them yet.
    virtual DialogOutcome firstTone() { return DialogOutcome::NotAvailable; }
    // The typed-text dialog in mode 1 (music symbols), 2 (alphabet) or 3 (kana).
    virtual DialogOutcome typedText(int mode, ScoreEditing& editing, TypedInput& input) = 0;

    // ---- editing and translation ----
    // The clef dialog applies the change itself.
    virtual DialogOutcome changeClef(const ClefRequest& request, ScoreEditing& editing) = 0;
    // The general settings flow (header page, parts page, back and forth); it
    // applies the settings through the engine itself.
    virtual DialogOutcome generalSettings(ScoreEditing& editing) = 0;
    virtual DialogOutcome language(int& language) = 0;
    virtual DialogOutcome chordType(int& method, int& applyToBraille) = 0;
    // The parts dialog in structure mode; applies the new structure itself.
    virtual DialogOutcome partFormation(ScoreEditing& editing) = 0;
    // The line-part dialog: on OK with `apply` set, the working copy of the
    // line template to set; with `apply` clear the template is to be cleared.
    virtual DialogOutcome lineParts(ScoreEditing& editing, LinePartAssignment& assignment, bool& apply) = 0;
    virtual DialogOutcome transLevel(TransLevelChoice& choice) = 0;
    // The main frame's modeless easy copy and easy paste windows.
    virtual DialogOutcome easyCopy() = 0;
    virtual DialogOutcome easyPaste() = 0;
    virtual bool isEasyCopyShown() const = 0;
    // The score view's C, E and S keys while the easy copy window is shown:
    // the caret becomes the start or the end of its range; with C the copy runs.
    enum class EasyCopyMark { Start, End, EndAndCopy };
    virtual void markEasyCopy(EasyCopyMark) {}
    virtual bool isEasyPasteShown() const = 0;

    // ---- files, display and settings ----
    // The automatic backup interval (0 off); in: the current one.
    virtual DialogOutcome backup(int& interval) = 0;
    virtual DialogOutcome printLayout(PrintLayoutChoice& layout) = 0;
    virtual DialogOutcome pinDisplay(PinChoice& choice) = 0;
    virtual DialogOutcome sixDots(int& mode, std::string& freeKeys) = 0;
    // The system colour dialog preset with a colour (0x00BBGGRR).
    virtual DialogOutcome color(gdi::Color& color) = 0;
    // The save dialog of the MusicXML export; in: the suggested name.
    virtual DialogOutcome exportPath(std::string& path) = 0;

    // ---- part sounds ----
    // The two part sound dialogs (scripted dialogs of tests need not have them).
    virtual DialogOutcome partTone(PartToneChoice&) { return DialogOutcome::NotAvailable; }
    virtual DialogOutcome partQuick(PartQuickChoice&) { return DialogOutcome::NotAvailable; }

    // ---- the modeless windows of the score frame ----
    // The translation window's command.
    static constexpr int kTranslationWindow = 42482;
    virtual DialogOutcome modeless(int command) = 0;
    virtual bool isModelessShown(int command) const = 0;
    // The windows that stay beside a score view (the octave, chord and slur
    // palettes, the dictionary browser): each
    // input goes to the caret `editing` gives at that moment, then
    // `focusOwner` gives the view the focus back. `owner` is the view, which
    // closes its palettes when it goes.
    virtual DialogOutcome modelessPalette(int, const void*, std::function<ScoreEditing()>, std::function<void()>)
    {
        return DialogOutcome::NotAvailable;
    }
    virtual void closeModelessPalettes(const void*) {}
};

