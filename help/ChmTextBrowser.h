#pragma once
// A text browser whose pages, pictures and stylesheets come from inside one .chm file and from
// nowhere else: no local files, no network, no other program for a link. Pages are addressed
// as "chm:/path"; relative links resolve against the current page. Pictures are refused above
// a size that no manual needs.

#include "ChmArchive.h"

#include <QImage>
#include <QTextBrowser>

#include <optional>

class ChmTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    // Largest picture that is decoded, in stored bytes and in pixels.
    static constexpr qsizetype MaxImageBytes = 8 * 1024 * 1024;
    static constexpr qint64 MaxImagePixels = 4096LL * 4096LL;

    explicit ChmTextBrowser(QWidget* parent = nullptr);

    void SetArchive(std::optional<ChmArchive> archive);
    static QUrl TopicUrl(const QString& topic);
    static bool IsInsideFile(const QUrl& url);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void FollowLink(const QUrl& link);
    // What a picture that is refused or missing shows instead.
    QImage RefusedImage() const;
    // The page at `url`, or a page that says why it is not shown (HelpPageBounds.h).
    QString BoundedPage(const QUrl& url, const QString& html);

    std::optional<ChmArchive> archive_;
};
