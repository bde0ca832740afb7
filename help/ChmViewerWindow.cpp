#include "ChmViewerWindow.h"

#include "ChmTextBrowser.h"
#include "HhcContents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int kLocalRole = Qt::UserRole;

bool IsPage(const QString& path) {
    return path.endsWith(u".htm", Qt::CaseInsensitive) ||
           path.endsWith(u".html", Qt::CaseInsensitive);
}
} // namespace

ChmViewerWindow::ChmViewerWindow()
    : QWidget(nullptr)
    , contents_(new QTreeWidget)
    , browser_(new ChmTextBrowser)
    , topicTitle_(new QLabel)
    , back_(new QToolButton)
    , forward_(new QToolButton) {
    setObjectName(QStringLiteral("ChmViewerWindow"));
    setWindowTitle(QStringLiteral("Súgó – Mérések szimulációja"));
    // The help window alone must not keep the program running once the main window is gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(820, 600);

    contents_->setObjectName(QStringLiteral("Contents"));
    contents_->setHeaderHidden(true);
    browser_->setObjectName(QStringLiteral("Topic"));
    topicTitle_->setObjectName(QStringLiteral("TopicTitle"));
    back_->setObjectName(QStringLiteral("Back"));
    back_->setText(QStringLiteral("Vissza"));
    back_->setEnabled(false);
    forward_->setObjectName(QStringLiteral("Forward"));
    forward_->setText(QStringLiteral("Előre"));
    forward_->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(topicTitle_, 1);
    auto* splitter = new QSplitter;
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 600});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &ChmViewerWindow::UpdateTitle);
    connect(contents_, &QTreeWidget::itemActivated, this, &ChmViewerWindow::OpenContentsItem);
    connect(contents_, &QTreeWidget::itemClicked, this, &ChmViewerWindow::OpenContentsItem);
}

bool ChmViewerWindow::OpenFile(const QString& path) {
    std::optional<ChmArchive> archive = ChmArchive::Open(path);
    if (!archive)
        return false;
    const QStringList files = archive->Files();
    const auto firstPage = std::find_if(files.begin(), files.end(), IsPage);
    if (firstPage == files.end())
        return false;
    FillContents(*archive);
    if (defaultTopic_.isEmpty())
        defaultTopic_ = *firstPage;
    filePath_ = path;
    browser_->SetArchive(std::move(archive));
    return true;
}

void ChmViewerWindow::FillContents(const ChmArchive& archive) {
    contents_->clear();
    defaultTopic_.clear();
    const QStringList files = archive.Files();
    const auto hhc = std::find_if(files.begin(), files.end(), [](const QString& file) {
        return file.endsWith(u".hhc", Qt::CaseInsensitive);
    });
    std::vector<ContentsEntry> entries;
    if (hhc != files.end())
        entries = ParseHhcContents(archive.Read(*hhc).value_or(QByteArray()));
    std::vector<QTreeWidgetItem*> parents;
    for (const ContentsEntry& entry : entries) {
        parents.resize(std::min<std::size_t>(parents.size(), entry.Depth));
        auto* item =
            parents.empty() ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.back());
        item->setText(0, entry.Name);
        item->setData(0, kLocalRole, entry.Local);
        parents.push_back(item);
        if (defaultTopic_.isEmpty() && !entry.Local.isEmpty())
            defaultTopic_ = entry.Local;
    }
    contents_->expandAll();
    contents_->setVisible(!entries.empty());
}

void ChmViewerWindow::OpenContentsItem(QTreeWidgetItem* item) {
    const QString local = item->data(0, kLocalRole).toString();
    if (!local.isEmpty())
        ShowTopic(local);
}

void ChmViewerWindow::ShowTopic(const QString& topic) {
    const QUrl url = ChmTextBrowser::TopicUrl(topic.isEmpty() ? defaultTopic_ : topic);
    // Asking again for the page already shown must still show it from its top.
    if (url == browser_->source())
        browser_->reload();
    else
        browser_->setSource(url, QTextDocument::HtmlResource);
    UpdateTitle();
}

void ChmViewerWindow::UpdateTitle() {
    topicTitle_->setText(browser_->documentTitle());
}
