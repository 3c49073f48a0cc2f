#pragma once

// The three steps of the new-score wizard as the score document asks them of
// the dialogs: the first step (new, open or cancel), the general settings and
// the parts. The dialogs install the real pages (DialogServices); until then a
// new score has one staff in the user's language, without asking.

#include "model/score/Score.h"
#include "translate/edit/ScoreSettingsValues.h"
#include "platform/seams/ServiceSlot.h"

#include <optional>
#include <vector>

class NewScoreDialogs {
public:
    static constexpr int kChoiceNew = 0;
    static constexpr int kChoiceOpen = 1;
    static constexpr int kChoiceCancel = 2;

    struct EditStart {
        enum class Outcome { Ok, Cancel, Back };
        Outcome outcome = Outcome::Ok;
        bool otherParts = false; // false: one staff
        int language = 0;
        int mode = 0;            // the chord writing method
        // The general settings the page asked for (key, time, texts, tempo
        // ...), applied to the new score; none from the silent default.
        std::optional<EditStartValues> values;
    };
    struct FileNew {
        enum class Outcome { Done, Cancel, Back };
        Outcome outcome = Outcome::Done;
        int mode = 0;            // the chord writing method
        std::vector<PartDefinition> parts;
        int lineOverLine = 1;    // 0 bar over bar
        int blankLineBetweenBlocks = 0;
        int blankLineAuto = 1;
        int channel10ForPart10 = 0;
    };

    virtual ~NewScoreDialogs() = default;
    virtual int fileStart() = 0;
    // `wizard`: the dialog's second button reads Back.
    virtual EditStart editStart(bool wizard) = 0;
    virtual FileNew fileNew() = 0;

    // The installed dialogs, or the silent default.
    static NewScoreDialogs& get();
    static seams::ServiceSlot<NewScoreDialogs> slot;
};
