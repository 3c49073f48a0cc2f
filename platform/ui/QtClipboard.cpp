/*
 * Copies blocks of bytes to and from the desktop clipboard, with the format's name as the MIME
 * type. Without a clipboard, setData() does nothing and contents() returns no items.
 */
#include "platform/ui/QtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

namespace platform {

void QtClipboard::setData(const ClipboardData& data)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    auto mime = std::make_unique<QMimeData>();
    // QByteArray copies by pointer and length, so zero bytes survive and the clipboard does not
    // depend on `data` afterwards.
    mime->setData(QString::fromStdString(data.format),
        QByteArray(reinterpret_cast<const char*>(data.bytes.data()), static_cast<qsizetype>(data.bytes.size())));
    // The clipboard takes the MIME data over.
    clipboard->setMimeData(mime.release());
}

ClipboardContents QtClipboard::contents(const std::vector<std::string>& formats) const
{
    ClipboardContents result;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    if (!mime)
        return result;
    // Items follow the order of the request, and absent formats are left out: asking for two when
    // one is there gives one item.
    for (const std::string& format : formats) {
        const QString name = QString::fromStdString(format);
        if (!mime->hasFormat(name))
            continue;
        const QByteArray bytes = mime->data(name);
        result.items.push_back({format, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
    }
    return result;
}

} // namespace platform
