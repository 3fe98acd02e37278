#include "order_edit/spreadsheet/zippackage.h"

#include "order_edit/spreadsheet/sheetcells.h"

#include <zip.h>

namespace lamira {

namespace {
// The largest part of a workbook inflated: far beyond any detail list, far
// below a ZIP bomb.
constexpr qsizetype MaxEntrySize = 128 * 1024 * 1024;
} // namespace

ZipPackage::ZipPackage(const QByteArray &bytes) : m_bytes(bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source =
        zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &error);
    if (source)
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!m_zip) {
        if (source)
            zip_source_free(source);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw SpreadsheetError("архив повреждён: " + reason);
    }
    zip_error_fini(&error);
}

ZipPackage::~ZipPackage()
{
    zip_discard(m_zip);
}

bool ZipPackage::contains(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipPackage::entry(const QString &name) const
{
    const QByteArray utf8 = name.toUtf8();
    zip_file_t *file = zip_fopen(m_zip, utf8.constData(), 0);
    if (!file)
        throw SpreadsheetError("в архиве нет части " + utf8.toStdString());
    QByteArray content;
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(file);
            throw SpreadsheetError("часть " + utf8.toStdString() + " повреждена");
        }
        if (n == 0)
            break;
        if (content.size() + n > MaxEntrySize) {
            zip_fclose(file);
            throw SpreadsheetError("часть " + utf8.toStdString() + " слишком велика");
        }
        content.append(buffer, qsizetype(n));
    }
    zip_fclose(file);
    return content;
}

} // namespace lamira
