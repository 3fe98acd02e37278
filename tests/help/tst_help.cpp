#include "help/helpcontents.h"
#include "help/helpwindow.h"
#include "help/openhelp.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

using lamira::HelpTopic;

namespace {

QString readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QTreeWidgetItem *itemOf(QTreeWidget *tree, const QString &page)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == page)
            return *it;
    }
    return nullptr;
}

} // namespace

class HelpTest final : public QObject
{
    Q_OBJECT

private slots:
    void contentsAreReadWithTheirNesting();
    void chmListsEveryPage();
    void helpWindowOpensOnTheContents();
    void picturesFitThePane_data();
    void picturesFitThePane();
    void helpGoesToTheDesktopFirst();
};

void HelpTest::contentsAreReadWithTheirNesting()
{
    const QString sitemap = R"(<HTML><BODY>
<OBJECT type="text/site properties"><param name="Window Styles" value="0x800025"></OBJECT>
<UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Начало"><param name="Local" value="index.html"></OBJECT>
  <UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Заказ &amp; изделия"><param name="Local" value="order.html"></OBJECT>
    <UL><LI><object type="text/sitemap"><PARAM NAME="Local" VALUE="row.html"><param name="Name" value="Строка"></object></UL>
    <LI><OBJECT type="text/sitemap"><param name="Name" value="Отчеты"><param name="Local" value="reports.html"></OBJECT>
  </UL>
  <LI><OBJECT type="text/sitemap"><param name="Name" value="Сообщения"><param name="Local" value="messages.html"></OBJECT>
</UL></BODY></HTML>)";
    const QList<HelpTopic> topics = lamira::parseHelpContents(sitemap);
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[0].title, QString("Начало"));
    QCOMPARE(topics[0].children.size(), 2);
    QCOMPARE(topics[0].children[0].title, QString("Заказ & изделия"));
    QCOMPARE(topics[0].children[0].children.size(), 1);
    QCOMPARE(topics[0].children[0].children[0].title, QString("Строка"));
    QCOMPARE(topics[1].page, QString("messages.html"));
    QCOMPARE(lamira::helpPages(topics), (QStringList{"index.html", "order.html", "row.html",
                                                     "reports.html", "messages.html"}));
}

void HelpTest::chmListsEveryPage()
{
    const QDir source(LAMIRA_HELP_SOURCE);
    const QStringList listed =
        lamira::helpPages(lamira::parseHelpContents(readAll(source.filePath("toc.hhc"))));
    QStringList pages = source.entryList({"*.html"}, QDir::Files, QDir::Name);
    QStringList sortedListed = listed;
    sortedListed.sort();
    QCOMPARE(sortedListed, pages);
    QCOMPARE(listed.first(), QString("index.html"));

    // The compiled file beside the program holds every page and picture
    // (its directory names them uncompressed).
    QFile chm(LAMIRA_HELP_CHM);
    QVERIFY2(chm.open(QIODevice::ReadOnly), LAMIRA_HELP_CHM);
    const QByteArray bytes = chm.readAll();
    QVERIFY(bytes.startsWith("ITSF"));
    for (const QString &page : pages)
        QVERIFY2(bytes.contains(("/" + page).toUtf8()), qPrintable(page));
    const QStringList pictures = QDir(source.filePath("images")).entryList({"*.png"}, QDir::Files);
    QVERIFY(!pictures.isEmpty());
    for (const QString &picture : pictures)
        QVERIFY2(bytes.contains(("/images/" + picture).toUtf8()), qPrintable(picture));
    // Every picture a page shows is in the repository.
    for (const QString &page : pages) {
        const QString html = readAll(source.filePath(page));
        static const QRegularExpression img(R"re(<img[^>]*src="([^"]+)")re");
        for (auto it = img.globalMatch(html); it.hasNext();) {
            const QString file = it.next().captured(1);
            QVERIFY2(QFile::exists(source.filePath(file)), qPrintable(page + ": " + file));
        }
    }
}

void HelpTest::helpWindowOpensOnTheContents()
{
    lamira::HelpWindow window;
    window.show();
    QCOMPARE(window.currentPage(), QString("index.html"));
    QVERIFY(window.Browser->toPlainText().contains("руководство пользователя"));
    QCOMPARE(window.Contents->topLevelItemCount(), 1);
    QCOMPARE(window.Contents->currentItem(), window.Contents->topLevelItem(0));
    QVERIFY(!window.BackButton->isEnabled() && !window.ForwardButton->isEnabled());

    QTreeWidgetItem *settings = itemOf(window.Contents, "settings.html");
    QVERIFY(settings);
    QTest::mouseClick(window.Contents->viewport(), Qt::LeftButton, {},
                      window.Contents->visualItemRect(settings).center());
    QCOMPARE(window.currentPage(), QString("settings.html"));
    QVERIFY(window.Browser->toPlainText().contains("Настройки"));
    QVERIFY(window.BackButton->isEnabled());

    window.BackButton->click();
    QCOMPARE(window.currentPage(), QString("index.html"));
    QCOMPARE(window.Contents->currentItem(), window.Contents->topLevelItem(0));
    window.ForwardButton->click();
    QCOMPARE(window.currentPage(), QString("settings.html"));
    QCOMPARE(window.Contents->currentItem(), settings);
    window.HomeButton->click();
    QCOMPARE(window.currentPage(), QString("index.html"));
}

// The width and height each picture of the page is shown at.
QList<QSizeF> pictureSizes(const QTextDocument *document)
{
    QList<QSizeF> sizes;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                sizes << QSizeF(f.toImageFormat().width(), f.toImageFormat().height());
        }
    }
    return sizes;
}

void HelpTest::picturesFitThePane_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<QString>("page");
    // maps.html: a 1200 x 720 screenshot and the 255 x 140 layout chooser.
    QTest::newRow("narrow window") << 800 << "maps.html";
    QTest::newRow("wide window") << 1900 << "maps.html";
    QTest::newRow("resized narrow") << -700 << "maps.html";
}

void HelpTest::picturesFitThePane()
{
    QFETCH(int, windowWidth);
    QFETCH(QString, page);
    lamira::HelpWindow window;
    window.resize(windowWidth < 0 ? 1900 : windowWidth, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.showPage(page);
    if (windowWidth < 0)
        window.resize(-windowWidth, 700);
    QCoreApplication::processEvents();
    const QList<QSizeF> sizes = pictureSizes(window.Browser->document());
    QVERIFY(sizes.size() >= 2);
    const double room = window.Browser->viewport()->width();
    for (const QSizeF &size : sizes) {
        QVERIFY2(size.width() > 0 && size.width() <= room,
                 qPrintable(QString::number(size.width()) + " in " + QString::number(room)));
    }
    // The first keeps its proportions; the small one is never blown up.
    QCOMPARE(qRound(sizes[0].height() * 1200 / sizes[0].width()), 720);
    QCOMPARE(sizes[0].width() < 1200, room < 1200);
    QVERIFY(sizes.contains(QSizeF(255, 140)));
}

void HelpTest::helpGoesToTheDesktopFirst()
{
    QWidget owner;
    QStringList asked;
    bool desktopTakesIt = true;
    const auto previous = lamira::setDesktopOpener([&](const QString &file) {
        asked << file;
        return desktopTakesIt;
    });
    QVERIFY(!lamira::openHelp("/x/HELP Lamira 2.0 SE.chm", &owner));
    QVERIFY(!owner.findChild<lamira::HelpWindow *>());

    desktopTakesIt = false;
    lamira::HelpWindow *window = lamira::openHelp("/x/HELP Lamira 2.0 SE.chm", &owner);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->parent(), &owner);
    window->close();
    QCOMPARE(lamira::openHelp("/x/HELP Lamira 2.0 SE.chm", &owner), window); // the same window
    QCOMPARE(asked.size(), 3);
    lamira::setDesktopOpener(previous);
}

QTEST_MAIN(HelpTest)

#include "tst_help.moc"
