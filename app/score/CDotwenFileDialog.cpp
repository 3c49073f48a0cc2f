/*
 * Runs a Qt file dialog whose file name follows the file type picked. The constructor works out
 * the type from the proposed name and selects the matching filter; a later filter change goes
 * through OnTypeChange, which gives the name field the new extension, and accept stores the
 * selected path. The current type lives in one static index, so each new dialog overwrites what
 * the last one left.
 */
#include "app/score/CDotwenFileDialog.h"

#include "platform/strings/StringTable.h"

#include <QLineEdit>

int CDotwenFileDialog::lastFileType = 0;

namespace {

// The position in this table is the file type number, so its order must match that of the filters
// in scoreFilter.
constexpr const char* kTypeExtensions[] = {".tdm", ".tdo", ".brl", ".bse", ".nab", ".mid", ".txt"};

} // namespace

CDotwenFileDialog::CDotwenFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
    const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    // Our own dialog, not the desktop's: the type change must reach us.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    setNameFilter(filter);
    setDefaultSuffix(QString::fromStdString(defaultExtension));
    setAccessibleName(windowTitle().isEmpty() ? QStringLiteral("File") : windowTitle());
    // The kind offered is that of the name proposed, the document's own, never
    // one chosen for another document earlier in the run: a hurried Save As
    // must not turn a braille score into a MIDI file.
    const QStringList filters = nameFilters();
    lastFileType = typeOfName(fileName);
    if (lastFileType < filters.size())
        selectNameFilter(filters[lastFileType]);
    if (!fileName.empty())
        selectFile(QString::fromStdString(fileName));
    // indexOf counts from 0 and OnTypeChange from 1: the MIDI filter, index 5, is passed as 6 and
    // becomes 5 again there.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& chosen) {
        OnTypeChange(static_cast<int>(nameFilters().indexOf(chosen)) + 1);
    });
}

QString CDotwenFileDialog::scoreFilter()
{
    const bool japanese = platform::StringTable::language() == platform::UiLanguage::Japanese;
    return japanese ? QStringLiteral("ドットウェン楽譜ファイル (*.tdm);;ドットウェンデータファイル (*.tdo);;"
                                     "NABCC点字ファイル (*.brl);;BASE点字ファイル (*.bse);;NAB点字ファイル (*.nab);;"
                                     "MIDIファイル (*.mid);;テキストファイル (*.txt)")
                    : QStringLiteral("Dotwen music file (*.tdm);;Dotwen data file (*.tdo);;NABCC braille (*.brl);;"
                                     "BASE braille (*.bse);;NAB braille (*.nab);;MIDI file (*.mid);;Text file (*.txt)");
}

int CDotwenFileDialog::typeOfName(const std::string& name)
{
    const QString text = QString::fromStdString(name);
    for (int type = 0; type < static_cast<int>(std::size(kTypeExtensions)); ++type)
        if (text.endsWith(QLatin1String(kTypeExtensions[type]), Qt::CaseInsensitive))
            return type;
    return 0;
}

QString CDotwenFileDialog::nameForType(const QString& name, int type)
{
    QString result = name;
    const qsizetype dot = result.lastIndexOf(QLatin1Char('.'));
    // Only the part from the last dot on is replaced: song.v2.tdm with type 5 becomes song.v2.mid,
    // and plain song becomes song.mid.
    if (dot >= 0)
        result.truncate(dot);
    if (type >= 0 && type < static_cast<int>(std::size(kTypeExtensions)))
        result += QLatin1String(kTypeExtensions[type]);
    return result;
}

void CDotwenFileDialog::OnTypeChange(int filterIndex)
{
    const int type = filterIndex - 1;
    // Picking the same type again leaves the typed name alone.
    if (type == lastFileType)
        return;
    lastFileType = type;
    if (auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        edit->setText(nameForType(edit->text(), type));
}

void CDotwenFileDialog::accept()
{
    const QStringList files = selectedFiles();
    // The base class may keep the dialog open, as when an overwrite is declined, so path is final
    // only once the dialog has closed accepted.
    path = files.isEmpty() ? std::string() : files.front().toStdString();
    QFileDialog::accept();
}
