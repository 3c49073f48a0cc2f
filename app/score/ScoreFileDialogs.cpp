#include "app/score/ScoreFileDialogs.h"

#include "app/documents/CDotwenDoc.h"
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
    dialog.setDefaultSuffix(importOnly ? QStringLiteral("xml") : QStringLiteral("tdm"));
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    if (importOnly)
        dialog.setWindowTitle(japanese ? QStringLiteral("MusicXMLのインポート") : QStringLiteral("Import MusicXML"));
    else
        dialog.setWindowTitle(japanese ? QStringLiteral("ファイルを開く") : QStringLiteral("Open"));
    dialog.setAccessibleName(dialog.windowTitle());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

int QtScoreFileDialogs::importOptions(CDotwenDoc&)
{
    return kImportOk;
}
