#pragma once

// The dialog that says a command is not supported in this version.

#include <QDialog>

class CNotSupportDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTemplate = 685;
    static constexpr const char* kCaption = "RodoVIV";
    static constexpr const char* kFirstLine = "この機能はβﾊﾞｰｼﾞｮﾝではｻﾎﾟｰﾄされていません";
    static constexpr const char* kSecondLine = "ﾘﾘｰｽﾊﾞｰｼﾞｮﾝには実装の予定です";

    explicit CNotSupportDlg(QWidget* parent = nullptr);
};
