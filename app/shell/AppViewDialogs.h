#pragma once

// The score window's dialogs as the program has them now: the system colour
// dialog, the export file dialog, and the dialogs room's command dialogs
// (input method, typed text, ink-print layout, message level, key list, the
// general settings, the part formation, the line parts' reflection and the
// translation window) with their values
// passed across; every other dialog answers "not available", and so do
// those while the dialogs room has installed none.

#include "app/common/ViewDialogs.h"

class AppViewDialogs final : public ViewDialogs {
public:

    DialogOutcome palette(int, SignChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome selfEntry(int templateId, ScoreEditing& editing, int argument) override;
    DialogOutcome columnChoice(int, int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome timeSignature(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome tempo(TempoChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome typedText(int mode, ScoreEditing& editing, TypedInput& input) override;
    DialogOutcome changeClef(const ClefRequest&, ScoreEditing&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome generalSettings(ScoreEditing& editing) override;
    DialogOutcome language(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome chordType(int&, int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome partFormation(ScoreEditing& editing) override;
    DialogOutcome lineParts(ScoreEditing&, LinePartAssignment&, bool&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome transLevel(TransLevelChoice& choice) override;
    DialogOutcome easyCopy() override { return DialogOutcome::NotAvailable; }
    DialogOutcome easyPaste() override { return DialogOutcome::NotAvailable; }
    bool isEasyCopyShown() const override { return false; }
    bool isEasyPasteShown() const override { return false; }
    DialogOutcome backup(int&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome printLayout(PrintLayoutChoice& layout) override;
    DialogOutcome pinDisplay(PinChoice&) override { return DialogOutcome::NotAvailable; }
    DialogOutcome sixDots(int& mode, std::string& freeKeys) override;
    DialogOutcome color(gdi::Color& color) override;
    DialogOutcome exportPath(std::string& path) override;
    DialogOutcome modeless(int command) override;
    bool isModelessShown(int command) const override;
};
