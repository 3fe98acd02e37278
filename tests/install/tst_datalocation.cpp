/*
 * Tests how DataLocation::choose picks the database location and its read-only flag, and how
 * ProgramFiles finds shipped files and pictures. choose is given an optional path, the program
 * folder, whether the program is installed, the user's data folder and a FileSystem of three
 * callbacks. FakeFiles builds those callbacks from two sets of paths, so the cases can model a
 * user without write rights. One test uses the real file system to check the error for a folder
 * that sits under a file. The ProgramFiles tests lay out build and installed trees in a temporary
 * folder.
 */
#include "install/datalocation.h"
#include "install/programfiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace DataLocation = lamira::DataLocation;
namespace ProgramFiles = lamira::ProgramFiles;

namespace {

// A file system given as the paths that exist and those this user may
// write (root may write everywhere, so the real one cannot show a user
// without rights). A folder is made when its parent may be written.
struct FakeFiles
{
    // Paths that exist. The make-folder callback adds each folder it makes, so later calls in the
    // same choose see it.
    QSet<QString> existing;
    QSet<QString> writable;

    // The lambdas capture this, so the FakeFiles must outlive the returned FileSystem and every
    // choose call that uses it.
    DataLocation::FileSystem fs()
    {
        return {[this](const QString &p) { return existing.contains(p); },
                [this](const QString &p) { return writable.contains(p); },
                [this](const QString &folder) {
                    // A folder that already exists counts as made and returns the empty message,
                    // the same as a success.
                    if (existing.contains(folder))
                        return QString();
                    // For UserFolder the parent is /home/u/.local/share/Lamira. Only that one
                    // level is checked, so each ancestor must already be in writable.
                    const QString parent = QFileInfo(folder).absolutePath();
                    if (!writable.contains(parent))
                        return QStringLiteral("нет права записи в папку %1").arg(parent);
                    // A new folder is both existing and writable, so a database can then be
                    // created inside it.
                    existing << folder;
                    writable << folder;
                    return QString();
                }};
    }
};

const QString Program = QStringLiteral("/opt/lamira/bin");
// Beside is the file in the program folder, and InUserFolder is the same file name in the user's
// data folder.
const QString Beside = QStringLiteral("/opt/lamira/bin/Orders.mdb");
const QString Home = QStringLiteral("/home/u");
const QString UserFolder = QStringLiteral("/home/u/.local/share/Lamira/Lamira 2.0 SE");
const QString InUserFolder = UserFolder + QStringLiteral("/Orders.mdb");

// Makes the parent folders, then an empty file. If the open fails, QVERIFY records the failure and
// returns from touch only, so the calling test carries on.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class DataLocationTest final : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void userFolderThatCannotBeUsed_data();
    void userFolderThatCannotBeUsed();
    void folderUnderAFileIsNamed();
    void shippedFilesOfABuildAndOfAnInstallation();
    void movedLogoIsFoundByItsName_data();
    void movedLogoIsFoundByItsName();
};

void DataLocationTest::choice_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("readOnly");

    // Home is writable in the first six rows. In choice() that also makes the user folder's
    // ancestors writable, so the folder can be made.
    const QStringList home{Home};
    QTest::newRow("build folder: a new Orders.mdb beside the program")
        << "" << false << QStringList{} << (home + QStringList{Program}) << Beside << false;
    QTest::newRow("build folder: its Orders.mdb")
        << "" << false << QStringList{Beside} << (home + QStringList{Program, Beside}) << Beside
        << false;
    // Beside exists but nothing is writable there, so it is still chosen, read-only.
    QTest::newRow("read-only Orders.mdb beside the program")
        << "" << false << QStringList{Beside} << home << Beside << true;
    // The file itself is writable but its folder is not, and that alone makes the choice
    // read-only.
    QTest::newRow("Orders.mdb writable in a folder that is not")
        << "" << false << QStringList{Beside} << (home + QStringList{Beside}) << Beside << true;
    // Nothing is beside the program and the program folder cannot be written, so the choice falls
    // back to the user folder, which gets made.
    QTest::newRow("folder not writable, no Orders.mdb: the user's folder")
        << "" << false << QStringList{} << home << InUserFolder << false;
    // Once installed, the user folder is chosen even though the program folder and Beside are
    // writable.
    QTest::newRow("installed, even where root may write")
        << "" << true << QStringList{Beside} << (home + QStringList{Program, Beside})
        << InUserFolder << false;
    // Home is not writable here, so the user folder must already exist. Its file is not writable,
    // so the choice is read-only.
    QTest::newRow("installed, a read-only Orders.mdb in the user's folder")
        << "" << true << QStringList{UserFolder, InUserFolder} << QStringList{UserFolder}
        << InUserFolder << true;
    QTest::newRow("--database wins")
        << "/srv/shop/Orders.mdb" << true << QStringList{"/srv/shop/Orders.mdb"}
        << QStringList{"/srv/shop", "/srv/shop/Orders.mdb"} << "/srv/shop/Orders.mdb" << false;
    QTest::newRow("--database naming a read-only file")
        << "/srv/shop/Orders.mdb" << false << QStringList{"/srv/shop/Orders.mdb"}
        << QStringList{"/srv/shop"} << "/srv/shop/Orders.mdb" << true;
    // A server address is returned unchanged with readOnly false, while no path exists or is
    // writable.
    QTest::newRow("--database naming a server")
        << "postgresql://u@host/lamira" << true << QStringList{} << QStringList{}
        << "postgresql://u@host/lamira" << false;
}

void DataLocationTest::choice()
{
    QFETCH(QString, given);
    QFETCH(bool, installed);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, writable);
    QFETCH(QString, location);
    QFETCH(bool, readOnly);
    FakeFiles files{QSet<QString>(existing.begin(), existing.end()),
                    QSet<QString>(writable.begin(), writable.end())};
    // The folders above the user's data folder, as in any home.
    for (const char *part :
         {"/home/u/.local", "/home/u/.local/share", "/home/u/.local/share/Lamira"}) {
        // Adds the parent chain only where Home is writable. Without it, the make-folder callback
        // would refuse UserFolder.
        if (files.writable.contains(Home))
            files.writable << QString::fromUtf8(part);
    }
    const DataLocation::Choice choice =
        DataLocation::choose(given, Program, installed, UserFolder, files.fs());
    QCOMPARE(choice.location, location);
    QCOMPARE(choice.readOnly, readOnly);
    // Whenever the user folder is chosen, choose must also have made it through the callback.
    if (location == InUserFolder)
        QVERIFY(files.existing.contains(UserFolder)); // made for the new database
}

void DataLocationTest::userFolderThatCannotBeUsed_data()
{
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<QStringList>("writable");
    QTest::addColumn<QString>("message");
    // Each row is a different failure: no user folder at all, a folder whose parent /home/u cannot
    // be written, and an existing folder that cannot be written. The second message ends with the
    // callback's own reason.
    QTest::newRow("no home") << "" << QStringList{}
                             << "Не найдена папка для данных пользователя: не задана домашняя "
                                "папка (HOME)";
    QTest::newRow("cannot be made")
        << "/home/u/data" << QStringList{}
        << "Не удалось создать папку для данных /home/u/data: нет права записи в папку /home/u";
    QTest::newRow("made, but not writable")
        << "/home/u" << QStringList{}
        << "В папку для данных /home/u нельзя записывать: база данных не может быть создана";
}

void DataLocationTest::userFolderThatCannotBeUsed()
{
    QFETCH(QString, userFolder);
    QFETCH(QStringList, writable);
    QFETCH(QString, message);
    // Home always exists, and installed is true, so choose has to use the user folder and must
    // throw.
    FakeFiles files{{Home}, QSet<QString>(writable.begin(), writable.end())};
    try {
        DataLocation::choose(QString(), Program, true, userFolder, files.fs());
        QFAIL("no error");
    } catch (const DataLocation::FolderError &e) {
        QCOMPARE(e.message(), message);
    }
}

void DataLocationTest::folderUnderAFileIsNamed()
{
    // The temporary "share" is a file, so share/Lamira cannot be a folder. The message must end
    // with the file's native path.
    QTemporaryDir dir;
    const QString file = dir.filePath("share");
    touch(file);
    try {
        DataLocation::choose(QString(), dir.filePath("bin"), true, file + "/Lamira",
                             DataLocation::FileSystem::real());
        QFAIL("no error");
    } catch (const DataLocation::FolderError &e) {
        QVERIFY2(e.message().endsWith(QDir::toNativeSeparators(file) + " — файл, а не папка"),
                 qPrintable(e.message()));
    }
}

void DataLocationTest::shippedFilesOfABuildAndOfAnInstallation()
{
    QTemporaryDir dir;
    const QString build = dir.filePath("build/bin");
    const QString bin = dir.filePath("usr/bin");
    const QString share = dir.filePath("usr/share/lamira");
    touch(build + "/Ic.ico");
    touch(bin + "/lamira");
    touch(share + "/Ic.ico");
    touch(share + "/HELP Lamira 2.0 SE.chm");
    touch(share + "/fonts/LiberationSans-Regular.ttf");

    // The build folder has no installed layout, so find looks only beside the program, and the
    // help file shipped only to share is not found.
    QVERIFY(!ProgramFiles::isInstalled(build));
    QCOMPARE(ProgramFiles::find("Ic.ico", build), build + "/Ic.ico");
    QCOMPARE(ProgramFiles::find("HELP Lamira 2.0 SE.chm", build), QString());

    // For usr/bin the share folder is usr/share/lamira. find returns folders as well as files, as
    // with fonts.
    QVERIFY(ProgramFiles::isInstalled(bin));
    QCOMPARE(ProgramFiles::shareFolder(bin), share);
    QCOMPARE(ProgramFiles::find("Ic.ico", bin), share + "/Ic.ico");
    QCOMPARE(ProgramFiles::find("fonts", bin), share + "/fonts");
    // Beside the program first.
    touch(bin + "/Ic.ico");
    QCOMPARE(ProgramFiles::find("Ic.ico", bin), bin + "/Ic.ico");
}

void DataLocationTest::movedLogoIsFoundByItsName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("found"); // relative to the temporary folder; "=" the stored path
    // An existing stored path is returned as it is, even though a bin/logo.png also exists.
    QTest::newRow("the file at its path") << "@/pictures/logo.png"
                                          << "=";
    // Neither this path nor the gone folder's exists, so the picture is found by its file name
    // beside the program.
    QTest::newRow("a Windows path") << "C:\\Lamira\\logo.png"
                                    << "bin/logo.png";
    QTest::newRow("a folder that is gone") << "/old/place/logo.png"
                                           << "bin/logo.png";
    // No file of that name is anywhere, so the stored path comes back unchanged, as does an empty
    // one.
    QTest::newRow("nowhere") << "C:\\Lamira\\other.png"
                             << "=";
    QTest::newRow("none chosen") << ""
                                 << "=";
}

void DataLocationTest::movedLogoIsFoundByItsName()
{
    QFETCH(QString, stored);
    QFETCH(QString, found);
    QTemporaryDir dir;
    touch(dir.filePath("bin/logo.png"));
    touch(dir.filePath("pictures/logo.png"));
    // "@" becomes the temporary folder, so the first row names a real file.
    stored.replace("@", dir.path());
    const QString expected = found == "=" ? stored : dir.filePath(found);
    QCOMPARE(ProgramFiles::locatePicture(stored, dir.filePath("bin")), expected);
}

QTEST_APPLESS_MAIN(DataLocationTest)
#include "tst_datalocation.moc"
