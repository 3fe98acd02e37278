#include "help/helpwindow.h"

#include "help/helpcontents.h"

#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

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
    connect(Browser, &QTextBrowser::sourceChanged, this, &HelpWindow::fitImages);
    Browser->installEventFilter(this);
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

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Browser && event->type() == QEvent::Resize)
        fitImages();
    return QDialog::eventFilter(watched, event);
}

void HelpWindow::fitImages()
{
    QTextDocument *document = Browser->document();
    // The pane less a vertical scroll bar, shown or not, so that a picture
    // made narrower never takes the bar away and widens itself again.
    const double room = Browser->width() - 2 * Browser->frameWidth() -
                        Browser->verticalScrollBar()->sizeHint().width() -
                        2 * document->documentMargin() - 4;
    if (room <= 0)
        return;
    // Found first, changed after: a changed format may merge fragments.
    struct Picture
    {
        int position;
        int length;
        QTextImageFormat format;
    };
    QList<Picture> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                pictures.append({fragment.position(), fragment.length(),
                                 fragment.charFormat().toImageFormat()});
        }
    }
    QTextCursor cursor(document);
    for (Picture &p : pictures) {
        QTextImageFormat &image = p.format;
        const QVariant data =
            Browser->loadResource(QTextDocument::ImageResource, QUrl(image.name()));
        QImage picture = data.value<QImage>();
        if (picture.isNull())
            picture = data.value<QPixmap>().toImage();
        if (picture.isNull())
            picture = QImage::fromData(data.toByteArray());
        if (picture.isNull() || picture.width() <= 0)
            continue;
        const double width = std::min<double>(picture.width(), room);
        image.setWidth(width);
        image.setHeight(picture.height() * width / picture.width());
        cursor.setPosition(p.position);
        cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(image);
    }
}

void HelpWindow::selectCurrentTopic(const QUrl &url)
{
    if (QTreeWidgetItem *item = m_items.value(pageOf(url)))
        Contents->setCurrentItem(item);
}

} // namespace lamira
