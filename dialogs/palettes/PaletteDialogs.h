#pragma once

// The symbol palettes and keyboards as the score window asks for them, by
// the template number of the palette (the command table's) or, for the
// palettes that stay beside the score, by their command. Values in and out,
// no Qt: the dialogs room installs them (DialogServices); with none installed
// the score window has no palettes.

#include "dialogs/kit/SignEntry.h"
#include "platform/seams/ServiceSlot.h"

#include <functional>
#include <memory>

class PaletteDialogs {
public:
    enum class Result { Done, Cancelled, Unknown };

    virtual ~PaletteDialogs() = default;

    // A palette that answers one sign, which the caller enters. `caret` is
    // read only (what the score at the caret offers).
    virtual Result chooseSign(int templateId, SignEntry& caret, SymbolCode& code) = 0;
    // A palette that answers a column of a kind the caller knows (fermata,
    // special line).
    virtual Result chooseColumn(int templateId, int& column) = 0;
    // A palette or keyboard that enters its signs at the caret itself.
    virtual Result enterSigns(int templateId, SignEntry& caret) = 0;
    // The change all pitches dialog: the semitones, -120 to 120.
    virtual Result changePitch(int& amount) = 0;

    // The windows that stay open beside a score view (octave palette 42503,
    // chord palette 42480, slur palette 42510, dictionary browser 42406): shown, or given the focus when shown already. Each
    // input goes to the caret `caret` gives at that moment; then `focusOwner`
    // gives the focus back to the view. `owner` names the view, which closes
    // its palettes when it goes.
    virtual Result showModeless(int command, const void* owner, std::function<std::unique_ptr<SignEntry>()> caret,
        std::function<void()> focusOwner) = 0;
    virtual bool isModelessShown(int command, const void* owner) const = 0;
    virtual void closeModeless(const void* owner) = 0;

    static inline seams::ServiceSlot<PaletteDialogs> slot;
};
