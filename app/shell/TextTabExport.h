#pragma once

// The text tablature export of the score window: the options dialog, then
// (through the engine) the save dialog and the writer over the score's
// document, which converts the score into its song for the notes' pitches.

#include "app/common/ViewDialogs.h"
#include "translate/TranslateServices.h"

// The options dialog; on OK the engine runs the export with it.
DialogOutcome runTextTabExport(ScoreEditing& editing);

// The export the engine asks for (TranslateServices::textTab).
class DocumentTextTab final : public TextTabServices {
public:
    void exportScore(Score& score, const TextTabExportDialog& dialog) override;
};
