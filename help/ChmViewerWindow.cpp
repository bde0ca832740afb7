#include "ChmViewerWindow.h"

#include "ChmTextBrowser.h"
#include "HhcContents.h"
#include "PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {
constexpr int kLocalRole = Qt::UserRole;
constexpr int kInitialWidth = 820;
constexpr int kInitialHeight = 600;
// The contents pane grows to show whole titles, up to this share of the window.
constexpr double kMaxContentsShare = 0.45;

bool IsPage(const QString& path) {
    return path.endsWith(u".htm", Qt::CaseInsensitive) ||
           path.endsWith(u".html", Qt::CaseInsensitive);
}

// The page's path inside the file, as the contents and the browser both can name it.
QString PagePath(const QUrl& url) {
    return url.path().toLower();
}
} // namespace

ChmViewerWindow::ChmViewerWindow()
    : QWidget(nullptr)
    , contents_(new QTreeWidget)
    , browser_(new ChmTextBrowser)
    , topicTitle_(new QLabel)
    , back_(new QToolButton)
    , forward_(new QToolButton)
    , splitter_(new QSplitter) {
    setObjectName(QStringLiteral("ChmViewerWindow"));
    setWindowTitle(QStringLiteral("Súgó – Mérések szimulációja"));
    // The help window alone must not keep the program running once the main window is gone.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(kInitialWidth, kInitialHeight);

    contents_->setObjectName(QStringLiteral("Contents"));
    contents_->setHeaderHidden(true);
    contents_->setTextElideMode(Qt::ElideMiddle);
    browser_->setObjectName(QStringLiteral("Topic"));
    topicTitle_->setObjectName(QStringLiteral("TopicTitle"));
    // The title comes from the help file: never read as markup.
    topicTitle_->setTextFormat(Qt::PlainText);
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
    splitter_->addWidget(contents_);
    splitter_->addWidget(browser_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, 600});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter_, 1);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &ChmViewerWindow::PageChanged);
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
    // The tree is built apart and handed over at once: one insertion, however long the list.
    QList<QTreeWidgetItem*> roots;
    std::vector<QTreeWidgetItem*> parents;
    for (const ContentsEntry& entry : entries) {
        parents.resize(std::min<std::size_t>(parents.size(), entry.Depth));
        auto* item = new QTreeWidgetItem;
        if (parents.empty())
            roots.append(item);
        else
            parents.back()->addChild(item);
        item->setText(0, entry.Name);
        // A title too long for the pane is read whole in its tooltip.
        item->setToolTip(0, PlainTextToolTip(entry.Name));
        item->setData(0, kLocalRole, entry.Local);
        parents.push_back(item);
        if (defaultTopic_.isEmpty() && !entry.Local.isEmpty())
            defaultTopic_ = entry.Local;
    }
    contents_->addTopLevelItems(roots);
    contents_->expandAll();
    contents_->setVisible(!entries.empty());
    FitContentsWidth();
}

void ChmViewerWindow::FitContentsWidth() {
    // The titles' width, measured with the column fitted to them for a moment, in the style
    // the pane is drawn with.
    ensurePolished();
    contents_->ensurePolished();
    QHeaderView& header = *contents_->header();
    header.setStretchLastSection(false);
    contents_->resizeColumnToContents(0);
    const int titles = header.sectionSize(0);
    header.setStretchLastSection(true);
    const int frame =
        2 * contents_->frameWidth() + contents_->verticalScrollBar()->sizeHint().width();
    const int wanted = titles + frame;
    layout()->activate(); // the splitter's width as the window lays it out
    const int total = splitter_->width();
    const int pane = std::min(wanted, static_cast<int>(total * kMaxContentsShare));
    splitter_->setSizes({pane, total - pane});
}

void ChmViewerWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A font or style that arrives after the contents were filled (a desktop theme, a larger
    // font) measures the titles anew, so that none is cut off.
    const QEvent::Type type = event->type();
    if ((type == QEvent::FontChange || type == QEvent::StyleChange) &&
        contents_->topLevelItemCount() > 0) {
        FitContentsWidth();
    }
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
    PageChanged(browser_->source());
}

// `url` is the page now shown: while the browser announces it, its source() is still the old one.
void ChmViewerWindow::PageChanged(const QUrl& url) {
    topicTitle_->setText(browser_->documentTitle());
    const QString page = PagePath(url);
    for (QTreeWidgetItemIterator it(contents_); *it != nullptr; ++it) {
        const QString local = (*it)->data(0, kLocalRole).toString();
        if (!local.isEmpty() && PagePath(ChmTextBrowser::TopicUrl(local)) == page) {
            contents_->setCurrentItem(*it);
            contents_->scrollToItem(*it);
            return;
        }
    }
    contents_->clearSelection();
}
