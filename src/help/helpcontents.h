#pragma once

#include <QList>
#include <QString>

namespace lamira {

// One entry of the help's table of contents.
struct HelpTopic
{
    QString title;
    QString page; // file name relative to the help folder, e.g. "orders.html"
    QList<HelpTopic> children;
};

// Reads a table of contents in the sitemap form of HTML Help (.hhc): nested
// <UL> lists whose <LI> items hold an <OBJECT type="text/sitemap"> with the
// parameters "Name" and "Local". The same file is compiled into the .chm,
// so the program's own help window and the .chm list the same pages.
QList<HelpTopic> parseHelpContents(const QString &sitemap);

// Every page the contents name, depth first.
QStringList helpPages(const QList<HelpTopic> &topics);

} // namespace lamira
