#include "help/helpwindow.h"

#include "help/helpcontents.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lamira {

namespace {

const QString ContentsFile = QStringLiteral("toc.hhc");
const QString StartPage = QStringLiteral("index.html");

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

void addTopics(const QList<HelpTopic> &topics, QTreeWidgetItem *parent, QTreeWidget *tree,
               QHash<QString, QTreeWidgetItem *> &items)
{
    for (const HelpTopic &topic : topics) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, topic.title);
        item->setData(0, Qt::UserRole, topic.page);
        if (!topic.page.isEmpty() && !items.contains(topic.page))
            items.insert(topic.page, item);
        addTopics(topic.children, item, tree, items);
    }
}

// "qrc:/help/x.html" -> "x.html"
QString pageOf(const QUrl &url)
{
    const QString path = url.path();
    const QString prefix = HelpWindow::pagesRoot().mid(1);
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

} // namespace

QString HelpWindow::pagesRoot()
{
    return QStringLiteral(":/help/");
}

HelpWindow::HelpWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Справка — Lamira 2.0 SE"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1000, 700);

    BackButton = toolButton(this, "BackButton", QStringLiteral("◀ Назад"));
    ForwardButton = toolButton(this, "ForwardButton", QStringLiteral("Вперёд ▶"));
    HomeButton = toolButton(this, "HomeButton", QStringLiteral("Содержание"));
    auto *bar = new QHBoxLayout;
    bar->addWidget(BackButton);
    bar->addWidget(ForwardButton);
    bar->addWidget(HomeButton);
    bar->addStretch(1);

    auto *splitter = new QSplitter(this);
    Contents = new QTreeWidget(splitter);
    Contents->setObjectName(QStringLiteral("Contents"));
    Contents->setHeaderHidden(true);
    Browser = new QTextBrowser(splitter);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenExternalLinks(true);
    Browser->setSearchPaths({pagesRoot()});
    splitter->addWidget(Contents);
    splitter->addWidget(Browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);

    QFile toc(pagesRoot() + ContentsFile);
    if (toc.open(QIODevice::ReadOnly))
        addTopics(parseHelpContents(QString::fromUtf8(toc.readAll())), nullptr, Contents, m_items);
    Contents->expandAll();

    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);
    connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
    connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
    connect(HomeButton, &QToolButton::clicked, this, [this] { showPage(StartPage); });
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    connect(Browser, &QTextBrowser::sourceChanged, this, &HelpWindow::selectCurrentTopic);
    connect(Contents, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString page = item->data(0, Qt::UserRole).toString();
        if (!page.isEmpty() && page != currentPage())
            showPage(page);
    });

    showPage(StartPage);
}

void HelpWindow::showPage(const QString &page)
{
    Browser->setSource(QUrl(QStringLiteral("qrc") + pagesRoot() + page));
}

QString HelpWindow::currentPage() const
{
    return pageOf(Browser->source());
}

void HelpWindow::selectCurrentTopic(const QUrl &url)
{
    if (QTreeWidgetItem *item = m_items.value(pageOf(url)))
        Contents->setCurrentItem(item);
}

} // namespace lamira
