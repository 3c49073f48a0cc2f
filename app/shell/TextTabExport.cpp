/*
 * Exports a score as text tablature in two stages. First the options dialog is shown, and on OK it
 * is handed to the translation engine. The engine's request then arrives at the service below,
 * which lends the writer a host built on the score's document. Through that host the writer gets a
 * file name, a save path, the converted song and single note pitches. The host lives only for one
 * export and tolerates a null document.
 */
#include "app/shell/TextTabExport.h"

#include "app/common/AppStrings.h"
#include "app/documents/CDotwenDoc.h"
#include "app/output/Playback.h"
#include "app/score/CDotwenView.h"
#include "dialogs/settings/DgFileExportTextTab.h"
#include "midiedit/convert/Convert.h"
#include "model/lines/CaretMan.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "musicxml/TextTabWriter.h"
#include "platform/msgbox/MsgBox.h"
#include "translate/engine/Trans.h"

#include <QApplication>
#include <QFileDialog>

namespace {

// The writer's window: the score's document, its view's caret and the save dialog.
class DocumentTabHost final : public TextTabHost {
public:
    explicit DocumentTabHost(CDotwenDoc* document) : m_document(document) {}

    std::string documentName() const override
    {
        const std::string untitled = app_strings::load(app_strings::kUntitled);
        // A document without a path counts as untitled even when its title differs.
        if (!m_document || m_document->getTitle() == untitled || m_document->getPathName().empty())
            return untitled;
        return m_document->getPathName();
    }

    std::optional<std::string> askSavePath(const std::string& suggestedName) override
    {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Qt appends this when the typed name has no suffix, so "song" becomes "song.txt".
        dialog.setDefaultSuffix(QStringLiteral("txt"));
        dialog.setNameFilter(QStringLiteral("Text Tab File(*.txt) (*.txt)"));
        dialog.selectFile(QString::fromStdString(suggestedName));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // Reached only once a path is chosen; cancelling leaves the caret and its saved position
        // alone.
        if (CaretMan* caret = this->caret(); caret && caret->hasSavedPosition())
            caret->restorePosition();
        return dialog.selectedFiles().front().toStdString();
    }

    void scoreToMidi() override
    {
        if (!m_document)
            return;
        playback::ScoreSongDocument song(*m_document);
        playback::scoreToMidi(song, -1, caret());
    }

    int notePitch(const Symbol& note) override
    {
        if (!m_document)
            return 0;
        // A converter bound only to read: it writes nothing into the song.
        playback::ScoreSongDocument song(*m_document);
        Convert converter(false);
        converter.setDocument(song);
        int accidental = 0;
        int number = 0;
        converter.notePitch(note, -1, 0, accidental, number);
        // The converter is a local, so the score must not keep a pointer to it after the return.
        if (Score* score = song.getScore())
            score->setConverter(nullptr);
        return number;
    }

    void reportWriteFailure(const std::string& path) override
    {
        platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kSaveFailed), {path}),
            platform::MbButtons::Ok, platform::MbIcon::Warning);
    }

private:
    CaretMan* caret() const
    {
        // Null for a missing document, a missing view or a view of another class, so callers must
        // check the caret.
        auto* view = m_document ? dynamic_cast<CDotwenView*>(m_document->getView()) : nullptr;
        return view ? view->caret() : nullptr;
    }

    CDotwenDoc* m_document;
};

} // namespace

DialogOutcome runTextTabExport(ScoreEditing& editing)
{
    if (!editing.score)
        return DialogOutcome::Cancelled;
    DgFileExportTextTab dialog(*editing.score, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return DialogOutcome::Cancelled;
    editing.trans.exportTextTab(dialog);
    // Ok means the options were accepted; a save dialog cancelled later does not change it.
    return DialogOutcome::Ok;
}

void DocumentTextTab::exportScore(Score& score, const TextTabExportDialog& dialog)
{
    // The cast is unchecked: a non-null document must be a CDotwenDoc.
    DocumentTabHost host(static_cast<CDotwenDoc*>(score.getDocument()));
    TextTabWriter writer(dialog, score, host);
    writer.exportScore();
}
