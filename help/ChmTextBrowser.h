#pragma once
// A text browser whose pages, pictures and stylesheets come from inside one .chm file.
// Pages are addressed as "chm:/path"; relative links resolve against the current page.

#include "ChmArchive.h"

#include <QTextBrowser>

#include <optional>

class ChmTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit ChmTextBrowser(QWidget* parent = nullptr);

    void SetArchive(std::optional<ChmArchive> archive);
    static QUrl TopicUrl(const QString& topic);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::optional<ChmArchive> archive_;
};
