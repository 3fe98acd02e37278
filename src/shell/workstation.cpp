#include "shell/workstation.h"

#include <QSettings>

namespace lamira {

namespace {

// Named here, not by the application object: the program, its tools and
// the tests all read the same file. Opened for each use (a few times per
// dialog), so a changed location takes effect at once.
class Settings final : public QSettings
{
public:
    Settings()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lamira"),
                    QStringLiteral("Lamira 2.0 SE"))
    {
    }
};

} // namespace

QVariant workstationValue(const QString &key, const QVariant &defaultValue)
{
    return Settings().value(key, defaultValue);
}

void setWorkstationValue(const QString &key, const QVariant &value)
{
    Settings().setValue(key, value);
}

} // namespace lamira
