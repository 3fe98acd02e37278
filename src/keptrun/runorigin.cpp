#include "keptrun/runorigin.h"

#include "jobfile/jobjson.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QStringList>

namespace lamira {

QString RunOrigin::OrderNames() const
{
    QStringList orders;
    QStringList others;
    for (const Entry &e : Entries)
        (e.Type == QStringLiteral("Заказ") ? orders : others) << e.Name;
    return (orders.isEmpty() ? others : orders).join(QStringLiteral(", "));
}

QString JobDigest(const CutJob &job)
{
    // The job file's form names every field of the job, so a field added to
    // the job (and to its file) is part of the digest too.
    const QByteArray text = QJsonDocument(CutJobJson(job)).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

} // namespace lamira
