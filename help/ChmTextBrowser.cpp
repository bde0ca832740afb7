#include "ChmTextBrowser.h"

#include <QImage>
#include <QStringDecoder>
#include <QTextDocument>

namespace {
const QString kScheme = QStringLiteral("chm");

QString PageText(const QByteArray& bytes) {
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
}

QString MissingPage(const QString& path) {
    return QStringLiteral("<html><head><title>Az oldal nem található</title></head><body>"
                          "<p>A kért oldal nem található a súgófájlban: %1</p></body></html>")
        .arg(path.toHtmlEscaped());
}
} // namespace

ChmTextBrowser::ChmTextBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenExternalLinks(false);
    setOpenLinks(true);
}

void ChmTextBrowser::SetArchive(std::optional<ChmArchive> archive) {
    archive_ = std::move(archive);
    clearHistory();
}

QUrl ChmTextBrowser::TopicUrl(const QString& topic) {
    QString path = topic;
    // Topics may be written relative to the file's root, with either slash.
    path.replace(u'\\', u'/');
    if (!path.startsWith(u'/'))
        path.prepend(u'/');
    QUrl url;
    url.setScheme(kScheme);
    const qsizetype hash = path.indexOf(u'#');
    url.setPath(hash < 0 ? path : path.left(hash));
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    return url;
}

QVariant ChmTextBrowser::loadResource(int type, const QUrl& name) {
    if (name.scheme() != kScheme || !archive_)
        return QTextBrowser::loadResource(type, name);
    const QString path = name.path();
    const std::optional<QByteArray> bytes = archive_->Read(path);
    switch (type) {
    case QTextDocument::HtmlResource:
        return bytes ? PageText(*bytes) : MissingPage(path);
    case QTextDocument::StyleSheetResource:
        return bytes ? PageText(*bytes) : QString();
    case QTextDocument::ImageResource: {
        if (!bytes)
            return QVariant();
        QImage image;
        if (!image.loadFromData(*bytes))
            return QVariant();
        return image;
    }
    default:
        return bytes ? QVariant(*bytes) : QVariant();
    }
}
