#pragma once

#include <QDialog>

class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace lamira {

// The program's own help window: the user manual compiled into the program,
// its table of contents on the left and the page on the right, with
// "Назад", "Вперёд" and "Содержание". Used where the desktop has no program
// for the .chm file.
class HelpWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HelpWindow)

public:
    // Where the pages are: the resource folder compiled into the program.
    static QString pagesRoot();

    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows a page of the manual, e.g. "settings.html".
    void showPage(const QString &page);
    // The page shown, relative to the manual's folder.
    QString currentPage() const;

    QTreeWidget *Contents;
    QTextBrowser *Browser;
    QToolButton *BackButton;
    QToolButton *ForwardButton;
    QToolButton *HomeButton;

    // Pictures wider than the page pane are shown at the pane's width, their
    // proportions kept; narrower ones at their own size.
    void fitImages();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCurrentTopic(const QUrl &url);

    QHash<QString, QTreeWidgetItem *> m_items; // page -> its entry
};

} // namespace lamira
