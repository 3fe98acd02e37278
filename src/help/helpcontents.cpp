#include "help/helpcontents.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextDocumentFragment>

namespace lamira {

namespace {

QString unescaped(const QString &text)
{
    return QTextDocumentFragment::fromHtml(text).toPlainText();
}

} // namespace

QList<HelpTopic> parseHelpContents(const QString &sitemap)
{
    // In document order: list openings (1 empty), closings (1 "/") and the
    // objects with their parameters (2).
    static const QRegularExpression token(
        QStringLiteral(R"re(<\s*(/?)\s*ul\b[^>]*>|<\s*object\b[^>]*>(.*?)<\s*/\s*object\s*>)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression param(
        QStringLiteral(R"re(<\s*param\s+name\s*=\s*"([^"]*)"\s+value\s*=\s*"([^"]*)"\s*/?>)re"),
        QRegularExpression::CaseInsensitiveOption);

    QList<HelpTopic> root;
    // The lists of the open <UL>s; a nested list belongs to the entry before it.
    QList<QList<HelpTopic> *> open;
    for (auto it = token.globalMatch(sitemap); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart(2) >= 0) {
            if (open.isEmpty())
                continue; // the object before the first list holds the file's properties
            HelpTopic topic;
            for (auto p = param.globalMatch(m.captured(2)); p.hasNext();) {
                const QRegularExpressionMatch pm = p.next();
                const QString name = pm.captured(1).toLower();
                if (name == QLatin1String("name"))
                    topic.title = unescaped(pm.captured(2));
                else if (name == QLatin1String("local"))
                    topic.page = pm.captured(2);
            }
            open.last()->append(topic);
        } else if (m.captured(1).isEmpty()) {
            QList<HelpTopic> *list = &root;
            if (!open.isEmpty())
                list = open.last()->isEmpty() ? open.last() : &open.last()->last().children;
            open.append(list);
        } else if (!open.isEmpty()) {
            open.removeLast();
        }
    }
    return root;
}

QStringList helpPages(const QList<HelpTopic> &topics)
{
    QStringList pages;
    for (const HelpTopic &topic : topics) {
        if (!topic.page.isEmpty())
            pages << topic.page;
        pages << helpPages(topic.children);
    }
    return pages;
}

} // namespace lamira
