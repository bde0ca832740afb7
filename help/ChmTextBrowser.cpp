#include "ChmTextBrowser.h"

#include "HelpPageBounds.h"
#include "PaletteStyleSheet.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QStringDecoder>
#include <QStyle>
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

QImage DecodeImage(const QByteArray& bytes) {
    if (bytes.size() > ChmTextBrowser::MaxImageBytes)
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() ||
        static_cast<qint64>(size.width()) * size.height() > ChmTextBrowser::MaxImagePixels)
        return QImage();
    return reader.read();
}
} // namespace

ChmTextBrowser::ChmTextBrowser(QWidget* parent)
    : QTextBrowser(parent) {
    setOpenExternalLinks(false);
    // Links are followed here, so that none reaches a file, the network or another program.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ChmTextBrowser::FollowLink);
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

bool ChmTextBrowser::IsInsideFile(const QUrl& url) {
    return url.scheme() == kScheme && url.host().isEmpty();
}

void ChmTextBrowser::FollowLink(const QUrl& link) {
    const QUrl url = source().resolved(link);
    if (IsInsideFile(url))
        setSource(url, QTextDocument::HtmlResource);
}

QString ChmTextBrowser::BoundedPage(const QUrl& url, const QString& html) {
    if (const QString refusal = HelpPageNestingRefusal(html); !refusal.isEmpty()) {
        return HelpPageRefusedPage(refusal);
    }
    // Pictures are weighed by their stored size and the size their header states, before
    // any of them is decoded; those outside the file show a placeholder and weigh nothing.
    qint64 bytes = 0;
    qint64 pixels = 0;
    for (const QString& source : HelpPageImageSources(html)) {
        const QUrl picture = url.resolved(QUrl(source));
        const std::optional<QByteArray> stored =
            IsInsideFile(picture) && archive_ ? archive_->Read(picture.path()) : std::nullopt;
        if (!stored || stored->size() > MaxImageBytes) {
            continue;
        }
        QBuffer buffer;
        buffer.setData(*stored);
        const QSize size = QImageReader(&buffer).size();
        const qint64 area = size.isValid() ? static_cast<qint64>(size.width()) * size.height() : 0;
        if (area > MaxImagePixels) {
            continue; // refused on its own: a placeholder
        }
        bytes += stored->size();
        pixels += area;
        if (bytes > HelpPageBounds::MaxPageImageBytes || pixels > HelpPageBounds::MaxPagePixels) {
            return HelpPageRefusedPage(
                QStringLiteral("A képei együtt túl nagyok: egy oldal képei együtt legfeljebb "
                               "32 millió képpontból és %1 MB adatból állhatnak.")
                    .arg(HelpPageBounds::MaxPageImageBytes >> 20));
        }
    }
    return html;
}

QImage ChmTextBrowser::RefusedImage() const {
    QImage image =
        style()->standardIcon(QStyle::SP_FileIcon, nullptr, this).pixmap(16, 16).toImage();
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    return image;
}

// Every answer is a value, never an empty variant: on an empty one the text document would
// read the name as a local file itself.
QVariant ChmTextBrowser::loadResource(int type, const QUrl& name) {
    const std::optional<QByteArray> bytes =
        IsInsideFile(name) && archive_ ? archive_->Read(name.path()) : std::nullopt;
    switch (type) {
    case QTextDocument::HtmlResource:
        return bytes ? BoundedPage(name, PageText(*bytes)) : MissingPage(name.toDisplayString());
    case QTextDocument::StyleSheetResource:
        return bytes ? PageText(*bytes) + PaletteStyleSheet(palette()) : QString();
    case QTextDocument::ImageResource: {
        // Without a picture the document would load the name from a file itself.
        const QImage image = bytes ? DecodeImage(*bytes) : QImage();
        return image.isNull() ? RefusedImage() : image;
    }
    default:
        return bytes.value_or(QByteArray());
    }
}
