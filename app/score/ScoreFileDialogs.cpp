/*
 * Runs the two dialogs of the open command with Qt. openPath returns the chosen file as UTF-8
 * text, or nothing when cancelled. importOptions copies the choices into the document only after
 * OK, so Back or closing leaves it as it was.
 */
#include "app/score/ScoreFileDialogs.h"

#include "app/documents/CDotwenDoc.h"
#include "dialogs/settings/DgFileImport.h"
#include "platform/strings/StringTable.h"

#include <QFileDialog>

const char* QtScoreFileDialogs::openFilter(bool importOnly)
{
    if (importOnly)
        return "MusicXML File(*.xml)";
    return "Dotwen with MIDI File(*.tdm);;Dotwen File(*.tdo);;MIDI File(*.mid);;MusicXML File(*.xml);;BASE File(*.bse)";
}

std::optional<std::string> QtScoreFileDialogs::openPath(bool importOnly)
{
    QFileDialog dialog(m_owner);
    // Our own dialog, the same on every desktop and read by screen readers alike.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(openFilter(importOnly)));
    // A name typed without a suffix gets this one: "song" becomes "song.tdm", or "song.xml" on
    // import.
    dialog.setDefaultSuffix(importOnly ? QStringLiteral("xml") : QStringLiteral("tdm"));
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    if (importOnly)
        dialog.setWindowTitle(japanese ? QStringLiteral("MusicXMLのインポート") : QStringLiteral("Import MusicXML"));
    else
        dialog.setWindowTitle(japanese ? QStringLiteral("ファイルを開く") : QStringLiteral("Open"));
    // Set after the title, since it copies the title.
    dialog.setAccessibleName(dialog.windowTitle());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

int QtScoreFileDialogs::importOptions(CDotwenDoc& document)
{
    DgFileImport dialog(m_owner);
    dialog.exec();
    // The dialog's own result decides, not exec's return value, because it also tells Back from
    // closing.
    if (dialog.result != DgFileImport::kOk)
        return dialog.result == DgFileImport::kBack ? kImportBack : kImportClosed;
    document.importLanguage = dialog.language;
    document.importMode = dialog.chordMethod;
    ImportSignGroups groups{};
    // The group index is used directly as the flag number, so group 2 reads flag 2. The order of
    // the groups must stay that of KyOption::Flag.
    for (std::size_t group = 0; group < groups.size(); ++group)
        groups[group] = dialog.option.flag(static_cast<KyOption::Flag>(group));
    document.importGroups = groups;
    return kImportOk;
}
