/*
 * Checks the kind before a dialog exists, sets the dialog up through configure, runs it, and reads
 * the chosen name back into the caller's path.
 */
#include "midiedit/tools/CSelectFile.h"

#include <QFileDialog>
#include <QFileInfo>

bool CSelectFile::configure(QFileDialog& dialog, int kind)
{
    if (kind == kMidiFiles) {
        dialog.setNameFilters({QStringLiteral("Standard MIDI Files (*.mid)"), QStringLiteral("All Files (*.*)")});
        dialog.setDefaultSuffix(QStringLiteral("mid"));
    } else if (kind == kScoreFiles) {
        dialog.setNameFilters({QStringLiteral("Dot's Wen Files (*.tdo)"), QStringLiteral("Standard MIDI Files (*.mid)"),
            QStringLiteral("All Files (*.*)")});
        dialog.setDefaultSuffix(QStringLiteral("tdo"));
    } else {
        return false;
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);  // the file must exist
    return true;
}

bool CSelectFile::selectFile(int kind, QWidget* owner, std::string& path, const Runner& run)
{
    if (kind != kMidiFiles && kind != kScoreFiles)
        return false;
    QFileDialog dialog(owner);
    configure(dialog, kind);
    dialog.setAccessibleName(dialog.windowTitle());
    // A path of "songs/a.mid" opens the dialog in the absolute form of songs with a.mid selected;
    // an empty path leaves the dialog's own starting place.
    if (!path.empty()) {
        const QFileInfo first(QString::fromStdString(path));
        dialog.setDirectory(first.absolutePath());
        dialog.selectFile(first.fileName());
    }
    const int result = run ? run(dialog) : dialog.exec();
    // The names are read after the run but count only together with an accepted result, since a
    // runner may accept without choosing anything.
    const QStringList chosen = dialog.selectedFiles();
    if (result != QDialog::Accepted || chosen.isEmpty()) {
        path.clear();
        return false;
    }
    path = chosen.front().toStdString();
    return true;
}
