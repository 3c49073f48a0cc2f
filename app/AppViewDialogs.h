/*
 * Answers the score window's dialog requests through the ViewDialogs interface. Two requests open
 * real dialogs; the others return NotAvailable at once and leave their reference arguments as they
 * were. A caller must therefore test the outcome before it uses the values it passed in.
 */
#pragma once

// The score window's dialogs as the program has them now: the system colour
// dialog and the export file dialog; every other dialog answers "not
// available" until the dialogs room provides it.

#include "app/ViewDialogs.h"

class AppViewDialogs final : public ViewDialogs {
public:

    DialogOutcome palette(int, SignChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome selfEntry(int, ScoreEditing&, int) override { return DialogOutcome::NotAvailable; }
    DialogOutcome columnChoice(int, int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome timeSignature(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome tempo(TempoChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome typedText(int, ScoreEditing&, TypedInput&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome changeClef(const ClefRequest&, ScoreEditing&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome generalSettings(ScoreEditing&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome language(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome chordType(int&, int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome partFormation(ScoreEditing&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome lineParts(ScoreEditing&, std::vector<int>&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome transLevel(TransLevelChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome easyCopy() override { return DialogOutcome::NotAvailable; }
    DialogOutcome easyPaste() override { return DialogOutcome::NotAvailable; }
    // Stays false because easyCopy opens nothing. The file-new command refuses to run while this
    // is true, so it has to change together with easyCopy.
    bool isEasyCopyShown() const override { return false; }
    bool isEasyPasteShown() const override { return false; }
    DialogOutcome backup(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome printLayout(PrintLayoutChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome pinDisplay(PinChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome sixDots(int&, std::string&) override { return DialogOutcome::NotAvailable; }
    // Takes the starting colour in `color` and replaces it on Ok; after Cancelled it still holds
    // the old one.
    DialogOutcome color(gdi::Color& color) override;
    // Takes the suggested name in `path` and returns the chosen file there on Ok.
    DialogOutcome exportPath(std::string& path) override;
    DialogOutcome modeless(int) override { return DialogOutcome::NotAvailable; }
    // Matches modeless, which shows no window for any number.
    bool isModelessShown(int) const override { return false; }
};
