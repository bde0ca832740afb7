#pragma once
// The Linux help viewer: a top-level window with the file's table of contents, the topic
// page and back/forward buttons. It has no parent, so it lives apart from the main window.
// The contents pane follows the page shown, however it was reached.

#include "ChmArchive.h"

#include <QWidget>

class ChmTextBrowser;
class QLabel;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class ChmViewerWindow : public QWidget {
    Q_OBJECT
public:
    ChmViewerWindow();

    // Opens a .chm; false (and nothing changed) when it is damaged or not a help file.
    bool OpenFile(const QString& path);
    QString FilePath() const { return filePath_; }
    // Shows a topic of the open file; an empty topic shows the file's first page.
    void ShowTopic(const QString& topic);

protected:
    void changeEvent(QEvent* event) override;

private:
    void FillContents(const ChmArchive& archive);
    void FitContentsWidth();
    void OpenContentsItem(QTreeWidgetItem* item);
    void PageChanged(const QUrl& url);

    QString filePath_;
    QString defaultTopic_;
    QTreeWidget* contents_;
    ChmTextBrowser* browser_;
    QLabel* topicTitle_;
    QToolButton* back_;
    QToolButton* forward_;
    QSplitter* splitter_;
};
