#pragma once

// The file dialog that names a score to save: choosing a file type puts that
// type's extension on the name typed, and the full path chosen is kept.

#include <QFileDialog>

#include <string>

class CDotwenFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // The index of the file type chosen last; each dialog starts it at the type of the name it proposes.
    static int lastFileType;

    CDotwenFileDialog(bool open, const std::string& defaultExtension, const std::string& fileName,
        const QString& filter, QWidget* parent = nullptr);

    // The filter of the score's save: .tdm, .tdo, .brl, .bse, .nab, .mid, .txt in that order.
    static QString scoreFilter();
    // The type whose extension the name carries (any case); a name without one is a music file (.tdm).
    static int typeOfName(const std::string& name);
    // The name with its extension replaced by that of file type `type` (none for other types).
    static QString nameForType(const QString& name, int type);

    void OnTypeChange(int filterIndex);
    void accept() override;

    std::string path;
};
