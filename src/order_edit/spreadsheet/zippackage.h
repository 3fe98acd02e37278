#pragma once

#include <QByteArray>
#include <QString>

typedef struct zip zip_t;

namespace lamira {

// The named parts of a workbook package; the .xlsx and .ods readers read
// through this.
class PackageParts
{
public:
    virtual ~PackageParts() = default;
    virtual bool contains(const QString &name) const = 0;
    // The part's bytes; throws SpreadsheetError when it cannot be had.
    virtual QByteArray entry(const QString &name) const = 0;
};

// A ZIP package in memory (.xlsx, .ods), read entry by entry. Throws
// SpreadsheetError when the bytes are no ZIP archive or an entry is
// damaged or inflates beyond a sane size.
class ZipPackage final : public PackageParts
{
public:
    explicit ZipPackage(const QByteArray &bytes);
    ~ZipPackage() override;
    ZipPackage(const ZipPackage &) = delete;
    ZipPackage &operator=(const ZipPackage &) = delete;

    bool contains(const QString &name) const override;
    // The entry's bytes; throws when it is missing or cannot be inflated.
    QByteArray entry(const QString &name) const override;

private:
    QByteArray m_bytes; // the archive reads from these
    zip_t *m_zip = nullptr;
};

} // namespace lamira
