#include "help/openhelp.h"

#include "help/helpwindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace lamira {

namespace {

// On the free desktops QDesktopServices hands any file to xdg-open and
// reports success even when no program is registered for it; ask first.
bool desktopHasProgramFor(const QString &file)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString mime = QMimeDatabase().mimeTypeForFile(file).name();
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(3000) || query.exitStatus() != QProcess::NormalExit ||
        query.exitCode() != 0)
        return false;
    return !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(file);
    return true;
#endif
}

bool openOnDesktop(const QString &file)
{
    if (!QFileInfo(file).isFile() || !desktopHasProgramFor(file))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

DesktopOpener &opener()
{
    static DesktopOpener current;
    return current;
}

} // namespace

DesktopOpener setDesktopOpener(DesktopOpener next)
{
    DesktopOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

HelpWindow *openHelp(const QString &chmFile, QWidget *owner)
{
    const bool taken = opener() ? opener()(chmFile) : openOnDesktop(chmFile);
    if (taken)
        return nullptr;
    auto *window =
        owner ? owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new HelpWindow(owner);
        if (!owner)
            window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace lamira
