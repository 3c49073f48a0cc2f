#pragma once

// The score window's dialogs as the program has them now: the system colour
// dialog, the export file dialog, the dialogs room's command dialogs (input
// method, typed text, ink-print layout, message level, key list, the general
// settings, the part formation, the line parts' assignment and reflection
// and the translation window) and its symbol palettes, keyboards and the windows
// beside the score, with their values passed across, and the settings,
// heading and part sound dialogs (AppViewDialogsSettings.cpp); every other
// dialog answers "not available", and so do the command dialogs while the
// dialogs room has installed none.

#include "app/common/ViewDialogs.h"
#include "dialogs/editing/DgEasyCopy.h"

#include <QPointer>

class CDotwenApp;
class CDotwenView;
class DgEasyPaste;
class Score;

class AppViewDialogs final : public ViewDialogs, private EasyCopyHost {
public:

    DialogOutcome palette(int, SignChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome paletteAtCaret(int templateId, ScoreEditing& editing, SignChoice& choice) override;
    DialogOutcome selfEntry(int templateId, ScoreEditing& editing, int argument) override;
    DialogOutcome columnChoice(int templateId, int& column) override;
    DialogOutcome pitchChange(int& amount) override;
    DialogOutcome timeSignature(int& column) override;
    DialogOutcome tempo(TempoChoice& choice) override;
    DialogOutcome firstTempo(unsigned& tempo) override;
    DialogOutcome firstTone() override;
    DialogOutcome typedText(int mode, ScoreEditing& editing, TypedInput& input) override;
    DialogOutcome changeClef(const ClefRequest& request, ScoreEditing& editing) override;
    DialogOutcome generalSettings(ScoreEditing& editing) override;
    DialogOutcome language(int& language) override;
    DialogOutcome chordType(int& method, int& applyToBraille) override;
    DialogOutcome partFormation(ScoreEditing& editing) override;
    DialogOutcome lineParts(ScoreEditing& editing, LinePartAssignment& assignment, bool& apply) override;
    DialogOutcome transLevel(TransLevelChoice& choice) override;
    DialogOutcome easyCopy() override;
    DialogOutcome easyPaste() override;
    bool isEasyCopyShown() const override;
    void markEasyCopy(EasyCopyMark mark) override;
    bool isEasyPasteShown() const override;
    DialogOutcome backup(int& interval) override;
    DialogOutcome printLayout(PrintLayoutChoice& layout) override;
    DialogOutcome pinDisplay(PinChoice& choice) override;
    DialogOutcome sixDots(int& mode, std::string& freeKeys) override;
    DialogOutcome color(gdi::Color& color) override;
    DialogOutcome exportPath(std::string& path) override;
    DialogOutcome modeless(int command) override;
    bool isModelessShown(int command) const override;
    DialogOutcome partTone(PartToneChoice& choice) override;
    DialogOutcome partQuick(PartQuickChoice& choice) override;
    DialogOutcome modelessPalette(int command, const void* owner, std::function<ScoreEditing()> editing,
        std::function<void()> focusOwner) override;
    void closeModelessPalettes(const void* owner) override;

    // The braille printer settings over the current score view's score (the
    // automatic layout dialog's button opens them).
    void braillePrinterSettings();

    // The application whose commands the dialogs' buttons send (the print
    // layout's "Print Setting" sends the printer setup); none while it does not exist.
    void useApplication(CDotwenApp* app) { m_app = app; }

private:
    // The score window the easy copy and paste windows work on.
    static CDotwenView* currentView();
    Trans* engine() override;
    const CaretMan* caret() override;
    void activateMainWindow() override;

    // Made on first use as windows of the main frame, and gone with it.
    QPointer<DgEasyCopy> m_easyCopy;
    QPointer<DgEasyPaste> m_easyPaste;
    CDotwenApp* m_app = nullptr;

    // The settings dialogs opened through their templates (key signature, braille printer ...).
    DialogOutcome settingsEntry(int templateId, ScoreEditing& editing, int argument);
    // The warning before the general settings replace a header holding lines that would be lost.
    static bool confirmHeaderChange(const Score* score);
    // The parts printed as staff notation.
    static void selectPrintParts();
};
