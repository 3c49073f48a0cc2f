/*
 * Asks for a colour or an export path with modal Qt dialogs over the active window. The caller's
 * argument supplies the starting value and is overwritten only on Ok.
 */
#include "app/AppViewDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>

DialogOutcome AppViewDialogs::color(gdi::Color& color)
{
    const QColor initial(gdi::redOf(color), gdi::greenOf(color), gdi::blueOf(color));
    const QColor chosen = QColorDialog::getColor(initial, QApplication::activeWindow());
    // Qt returns an invalid colour when the user cancels.
    if (!chosen.isValid())
        return DialogOutcome::Cancelled;
    color = gdi::rgb(chosen.red(), chosen.green(), chosen.blue());
    return DialogOutcome::Ok;
}

DialogOutcome AppViewDialogs::exportPath(std::string& path)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added to a typed name that has no suffix: "song" comes back as "song.xml".
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setNameFilter(QStringLiteral("MusicXML Files(*.xml) (*.xml)"));
    dialog.selectFile(QString::fromStdString(path));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return DialogOutcome::Cancelled;
    path = dialog.selectedFiles().front().toStdString();
    return DialogOutcome::Ok;
}
