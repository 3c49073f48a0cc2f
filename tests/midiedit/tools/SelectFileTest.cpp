// The file-open dialog of the MIDI side: its types, the default extension
// of the score files, and Cancel.

#include "midiedit/tools/CSelectFile.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>

#include <fstream>

namespace {

// Checks how the file dialog is set up for each kind of file and what selectFile does with the
// caller's path. The path goes in as the suggested name and comes back as the choice. A callback
// takes the place of running the dialog, so a test can accept, reject or notice that it was not
// asked at all.
TEST(SelectFileTest, KindsTypesAndCancel)
{
    QFileDialog dialog;
    ASSERT_TRUE(CSelectFile::configure(dialog, CSelectFile::kScoreFiles));
    EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Dot's Wen Files (*.tdo)"),
                                        QStringLiteral("Standard MIDI Files (*.mid)"), QStringLiteral("All Files (*.*)")}));
    EXPECT_EQ(dialog.defaultSuffix(), "tdo");
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    ASSERT_TRUE(CSelectFile::configure(dialog, CSelectFile::kMidiFiles));
    EXPECT_EQ(dialog.defaultSuffix(), "mid");
    EXPECT_EQ(dialog.nameFilters().size(), 2);

    CSelectFile select;
    std::string path = "/tmp/some.tdo";
    bool ran = false;
    EXPECT_FALSE(select.selectFile(2, nullptr, path, [&](QFileDialog&) {
        ran = true;
        return int(QDialog::Accepted);
    }));
    EXPECT_FALSE(ran);  // another kind shows nothing
    EXPECT_EQ(path, "/tmp/some.tdo");
    EXPECT_FALSE(select.selectFile(1, nullptr, path, [](QFileDialog&) { return int(QDialog::Rejected); }));
    EXPECT_TRUE(path.empty());  // Cancel empties the path
}

TEST(SelectFileTest, ANameWithoutExtensionGetsTheScoreExtension)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string existing = folder.filePath(QStringLiteral("song.tdo")).toStdString();
    // The temporary stream closes at the end of this statement, so the file exists before the
    // dialog, which takes existing files only, looks for it.
    std::ofstream(existing) << "x";
    CSelectFile select;
    std::string path = folder.filePath(QStringLiteral("song")).toStdString();
    const bool chosen = select.selectFile(CSelectFile::kScoreFiles, nullptr, path, [](QFileDialog& dialog) {
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        // accept is protected in QFileDialog but public in QDialog; the virtual call still runs
        // QFileDialog's own checks and adds the default suffix.
        static_cast<QDialog&>(dialog).accept();  // as OK would
        return dialog.result();
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(path, existing);
}

} // namespace
