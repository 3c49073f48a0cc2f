#pragma once

// The dialogs of the score view's commands as the view asks for them: values
// in, values out, no Qt. The dialogs room installs them (DialogServices);
// with none installed the commands have no dialog to show and do nothing.

#include "model/dictionary/SymbolCode.h"
#include "platform/seams/ServiceSlot.h"

#include <functional>
#include <string>
#include <vector>

struct EditStartValues;
struct FileNewValues;
class FileProgress;
class ScPart;
class Score;

// Applying the part assignment of the lines.
struct ReflectPartChoice {
    int autoAssign = 1;
    int language = 0;
    int chordMethod = 0;
};

// The staff-notation print layout of the score.
struct PrintLayoutValues {
    int printKind = 0;          // 0 hard copy of the screen, 1 staff notation
    int autoMeasuresPerLine = 0;
    int autoBlocksPerPage = 0;
    int measuresPerLine = 1;    // 1-16
    int blocksPerPage = 1;      // 1-20
};

// The translation message level and the document's confirmation switches.
struct TranslationLevelChoice {
    int level = 3;              // in: the settings' level; out: the chosen level value (0, 1, 3, 9)
    int position = 2;           // out: the position chosen in the list (0 "no message")
    int messagesOn = 1;         // in: the document's message switch
    int showRepeatNotes = 0;
    int confirmBrokenTie = 0;
    int confirmNoBeatFit = 0;
};

// The window shown while a job goes to the embosser: the pages sent of the
// pages to send, and Cancel.
class EmbossProgress {
public:
    virtual ~EmbossProgress() = default;
    // Shows that many pages sent and lets the window paint and hear the user;
    // false once the user asked to stop.
    virtual bool pagesSent(int sent) = 0;
};

class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;

    // The six-key input method: in the current code and user keys, out the chosen ones.
    virtual bool chooseInputMethod(int& code, std::string& userKeys) = 0;
    // Typed text (mode 1 music symbols, 2 letters, 3 kana) converted for the
    // part-measure at the caret.
    virtual bool inputText(int mode, const Score* score, const ScPart* part, std::vector<SymbolCode>& codes) = 0;
    virtual bool reflectPartChange(ReflectPartChoice& choice) = 0;
    // The general settings of the open score: the header page filled from the
    // score, then the parts page when the user asks to change the parts.
    virtual bool generalSettings(EditStartValues& start, FileNewValues& parts) = 0;
    // The parts page alone, filled from the score.
    virtual bool partFormation(FileNewValues& parts) = 0;
    // `selectParts` and `printSetup` run for the dialog's two buttons.
    virtual bool printLayout(PrintLayoutValues& choice, std::function<void()> selectParts,
        std::function<void()> printSetup) = 0;
    virtual bool translationLevel(TranslationLevelChoice& choice) = 0;
    virtual void showKeyBinding() = 0;
    // The margin bell: out 1 on, 0 off.
    virtual bool soundAlarm(int& alarmOn) = 0;

    // The progress window of long file work: shown by `beginProgress` (which
    // answers the progress to hand to the readers), closed by `endProgress`.
    virtual FileProgress& beginProgress() = 0;
    virtual void endProgress() = 0;
    // The window of an embossing job over that many pages, shown by
    // `beginEmbossing` and closed by `endEmbossing`.
    virtual EmbossProgress& beginEmbossing(int pages) = 0;
    virtual void endEmbossing() = 0;

    // The global-check result window: shows (or refreshes) the lines. `check`
    // runs the check again from the window; `closed` tells the view it closed.
    virtual void showCheckResults(const std::vector<std::string>& lines, std::function<void()> check,
        std::function<void()> closed) = 0;
    virtual void closeCheckResults() = 0;

    // The translation window.
    virtual void toggleTranslationWindow() = 0;
    virtual bool isTranslationWindowVisible() const = 0;

    static inline seams::ServiceSlot<CommandDialogs> slot;
};
