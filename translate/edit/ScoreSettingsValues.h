#pragma once

// The values the new-score wizard, the general-settings dialog and the parts
// dialog hand to the structural editor, and the values it reads back from
// the header lines. The dialogs map their list positions to codes (key code:
// -1 none, sharps 0-6, flats 7-13; time column of the time-signature kind)
// before handing them over.

#include "model/score/Score.h"

#include <string>
#include <vector>

struct EditStartValues {
    int language = 0;       // 1 Japanese, 0 English
    int keyCode = -1;
    int timeColumn = -1;
    // Staff and MIDI texts, not turned into braille; lines end with CR LF.
    std::string title;
    std::string lyricist;
    std::string composer;
    std::string arranger;
    std::string rights;
    std::string brailleTitle;  // the title block, one header line per line
    std::string expression;    // the expression term, one header line per line
    int tempoNoteValue = -1;   // -1: no tempo mark
    int tempoDots = 0;
    int tempoBpm = 0;
    int tempoSecondBpm = 0;    // 0: none
    int chordMethod = 0;       // 0 interval method, 1 note method 1, 2 note method 2
};

struct FileNewValues {
    std::vector<PartDefinition> parts;
    int layoutFormat = 1;    // 0 bar-over-bar, 1 line-over-line
    int autoBlankLines = 1;
    int blankLines = 0;
    int channel10 = 0;
    // The parts dialog asks that a changed part structure removes every
    // block change (after telling the user).
    bool removeBlockChangesOnChange = false;
};

// What the header lines say, read back for the settings dialog and the text
// tablature export.
struct HeaderValues {
    int language = 0;
    std::string brailleTitle;  // lines joined with CR LF
    std::string expression;    // lines joined with CR LF
    int tempoNoteValue = -1;
    int tempoDots = 0;
    int tempoBpm = 0;
    int tempoSecondBpm = 0;
    int keyCode = -1;
    int timeColumn = -1;
};
