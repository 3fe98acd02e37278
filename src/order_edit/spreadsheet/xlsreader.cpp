// The .xls reader: Excel 97–2003 (BIFF8) and Excel 95 (BIFF5) workbooks,
// which are OLE2 compound files holding one stream, "Workbook" (or "Book"),
// of records. The stream's globals name the sheets, the active one and the
// shared strings; the active sheet's records hold the cells. A formula cell
// holds the result the program that saved the file computed, as in .xlsx
// and .ods.
#include "order_edit/spreadsheet/sheetcells.h"
#include "order_file/cp1251.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace lamira {

namespace {

[[noreturn]] void damaged()
{
    throw SpreadsheetError("книга Excel 97–2003 повреждена");
}

quint16 u16(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 2 > b.size())
        damaged();
    return qFromLittleEndian<quint16>(b.data() + at);
}

quint32 u32(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        damaged();
    return qFromLittleEndian<quint32>(b.data() + at);
}

// The bytes of `b` from `at` on.
QByteArrayView from(QByteArrayView b, qsizetype at)
{
    if (at > b.size())
        damaged();
    return b.sliced(at);
}

double f64(QByteArrayView b, qsizetype at)
{
    if (at < 0 || at + 8 > b.size())
        damaged();
    const quint64 bits = qFromLittleEndian<quint64>(b.data() + at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The OLE2 compound file: sectors chained by the allocation table, small
// streams in the mini stream chained by the mini table.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &bytes) : m_bytes(bytes)
    {
        if (bytes.size() < 512)
            damaged();
        const quint16 shift = u16(bytes, 30);
        if (shift != 9 && shift != 12)
            damaged();
        m_sectorSize = qsizetype(1) << shift;
        m_miniSize = qsizetype(1) << std::min<quint16>(u16(bytes, 32), 12);
        m_cutoff = u32(bytes, 56);
        m_sectors = std::max<qsizetype>(0, (bytes.size() - m_sectorSize) / m_sectorSize);

        // The allocation table's sectors: 109 named in the header, the rest in
        // a chain of sectors of further names.
        std::vector<quint32> tableSectors;
        const quint32 tableCount = u32(bytes, 44);
        if (tableCount > quint32(m_sectors))
            damaged();
        for (int i = 0; i < 109 && tableSectors.size() < tableCount; ++i)
            tableSectors.push_back(u32(bytes, 76 + 4 * i));
        quint32 next = u32(bytes, 68);
        const qsizetype perSector = m_sectorSize / 4 - 1;
        for (qsizetype steps = 0; tableSectors.size() < tableCount; ++steps) {
            if (next >= quint32(m_sectors) || steps > m_sectors)
                damaged();
            const QByteArrayView s = sector(next);
            for (qsizetype i = 0; i < perSector && tableSectors.size() < tableCount; ++i)
                tableSectors.push_back(u32(s, 4 * i));
            next = u32(s, 4 * perSector);
        }
        for (const quint32 t : tableSectors) {
            if (t >= quint32(m_sectors))
                damaged();
            const QByteArrayView s = sector(t);
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_table.push_back(u32(s, 4 * i));
        }

        const QByteArray directory = chain(u32(bytes, 48), -1);
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const QByteArrayView entry(directory.constData() + at, 128);
            const quint16 nameBytes = std::min<quint16>(u16(entry, 64), 64);
            Entry e;
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                e.name += QChar(u16(entry, i));
            e.type = quint8(entry[66]);
            e.start = u32(entry, 116);
            e.size = u32(entry, 120); // version 3 files keep only 32 bits
            m_entries.push_back(e);
        }
        if (m_entries.empty() || m_entries.front().type != 5)
            damaged();
        const Entry &root = m_entries.front();
        m_miniStream = chain(root.start, root.size);
        m_miniTable = toTable(chain(u32(bytes, 60), -1));
    }

    // The stream of that name (case as it may be), or a null array.
    QByteArray stream(const QString &name) const
    {
        for (const Entry &e : m_entries) {
            if (e.type != 2 || e.name.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (e.size > quint64(m_bytes.size()))
                damaged();
            if (e.size >= m_cutoff)
                return chain(e.start, qsizetype(e.size));
            return miniChain(e.start, qsizetype(e.size));
        }
        return QByteArray();
    }

private:
    struct Entry
    {
        QString name;
        quint8 type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    static constexpr quint32 EndOfChain = 0xFFFFFFFE;

    QByteArrayView sector(quint32 n) const
    {
        return QByteArrayView(m_bytes.constData() + (qsizetype(n) + 1) * m_sectorSize,
                              m_sectorSize);
    }

    static std::vector<quint32> toTable(const QByteArray &bytes)
    {
        std::vector<quint32> table;
        for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
            table.push_back(u32(bytes, at));
        return table;
    }

    // The sectors chained from `start`, cut to `size` bytes (all of them for
    // a negative size); a chain that loops or leaves the file is damage.
    QByteArray chain(quint32 start, qsizetype size) const
    {
        QByteArray out;
        std::vector<bool> seen(size_t(m_sectors), false);
        for (quint32 s = start; s != EndOfChain && (size < 0 || out.size() < size);) {
            if (s >= quint32(m_sectors) || s >= m_table.size() || seen[s])
                damaged();
            seen[s] = true;
            out += sector(s);
            s = m_table[s];
        }
        if (size >= 0) {
            if (out.size() < size)
                damaged();
            out.truncate(size);
        }
        return out;
    }

    QByteArray miniChain(quint32 start, qsizetype size) const
    {
        QByteArray out;
        const qsizetype count = m_miniStream.size() / m_miniSize;
        std::vector<bool> seen(size_t(count), false);
        for (quint32 s = start; s != EndOfChain && out.size() < size;) {
            if (s >= quint32(count) || s >= m_miniTable.size() || seen[s])
                damaged();
            seen[s] = true;
            out += QByteArrayView(m_miniStream.constData() + qsizetype(s) * m_miniSize, m_miniSize);
            s = m_miniTable[s];
        }
        if (out.size() < size)
            damaged();
        out.truncate(size);
        return out;
    }

    const QByteArray &m_bytes;
    qsizetype m_sectorSize = 512;
    qsizetype m_miniSize = 64;
    quint32 m_cutoff = 4096;
    qsizetype m_sectors = 0;
    std::vector<quint32> m_table;
    std::vector<quint32> m_miniTable;
    std::vector<Entry> m_entries;
    QByteArray m_miniStream;
};

struct Record
{
    quint16 type = 0;
    QByteArrayView data;
};

// The records of the workbook stream from a position on.
class Records
{
public:
    Records(QByteArrayView stream, qsizetype at) : m_stream(stream), m_at(at) {}
    bool next(Record &r)
    {
        if (m_at + 4 > m_stream.size())
            return false;
        r.type = u16(m_stream, m_at);
        const quint16 length = u16(m_stream, m_at + 2);
        if (m_at + 4 + length > m_stream.size())
            damaged();
        r.data = m_stream.sliced(m_at + 4, length);
        m_at += 4 + length;
        return true;
    }
    // The record after the current one, without moving on.
    bool peek(Record &r) const
    {
        Records copy = *this;
        return copy.next(r);
    }

private:
    QByteArrayView m_stream;
    qsizetype m_at;
};

enum : quint16
{
    Formula = 0x0006,
    Eof = 0x000A,
    FilePass = 0x002F,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    RString = 0x00D6,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    ArrayFormula = 0x0221,
    TableFormula = 0x0236,
    SharedFormula = 0x04BC,
    Rk = 0x027E,
    Bof = 0x0809,
};

// Texts of a record and the CONTINUE records after it, read across their
// borders: in BIFF8 a string's characters resume after a border with a new
// flag byte (8 or 16 bits per character).
class TextReader
{
public:
    TextReader(bool biff8, quint16 codePage) : m_biff8(biff8), m_codePage(codePage) {}
    void add(QByteArrayView part) { m_parts.push_back(part); }

    quint8 byte()
    {
        settle();
        if (m_part >= m_parts.size())
            damaged();
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 word() { return quint16(byte() | byte() << 8); }
    quint32 dword() { return quint32(word()) | quint32(word()) << 16; }
    void skip(quint64 n)
    {
        while (n > 0) {
            settle();
            if (m_part >= m_parts.size())
                damaged();
            const qsizetype here =
                qsizetype(std::min<quint64>(n, quint64(m_parts[m_part].size() - m_at)));
            m_at += here;
            n -= quint64(here);
        }
    }

    // A string whose length takes `lengthBytes` bytes (1 or 2).
    QString string(int lengthBytes)
    {
        const quint16 count = lengthBytes == 1 ? byte() : word();
        if (!m_biff8) {
            QByteArray bytes;
            for (quint16 i = 0; i < count; ++i)
                bytes += char(byte());
            return decode(bytes);
        }
        quint8 flags = byte();
        quint16 runs = 0;
        quint32 extra = 0;
        if (flags & 0x08)
            runs = word();
        if (flags & 0x04)
            extra = dword();
        QString text;
        text.reserve(count);
        for (quint16 i = 0; i < count; ++i) {
            if (m_part >= m_parts.size() || m_at >= m_parts[m_part].size()) {
                // Characters go on in the next record, after a flag byte of
                // their own.
                ++m_part;
                m_at = 0;
                flags = byte();
            }
            text += QChar((flags & 0x01) ? word() : byte());
        }
        skip(quint64(runs) * 4 + extra);
        return text;
    }

private:
    void settle()
    {
        while (m_part < m_parts.size() && m_at >= m_parts[m_part].size()) {
            ++m_part;
            m_at = 0;
        }
    }

    QString decode(const QByteArray &bytes) const
    {
        if (m_codePage == 1251)
            return Cp1251::decode(bytes);
        return QString::fromLatin1(bytes);
    }

    bool m_biff8;
    quint16 m_codePage;
    std::vector<QByteArrayView> m_parts;
    size_t m_part = 0;
    qsizetype m_at = 0;
};

// An RK number: a 30-bit integer or the top 30 bits of a double, either
// perhaps divided by 100.
double rkValue(quint32 rk)
{
    double value;
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

struct Sheet
{
    QString name;
    quint32 offset = 0;
    quint8 kind = 0; // 0 a worksheet
};

// A record and the CONTINUE records that follow it.
TextReader continued(Records &records, const Record &first, bool biff8, quint16 codePage)
{
    TextReader text(biff8, codePage);
    text.add(first.data);
    Record r;
    while (records.peek(r) && r.type == Continue) {
        records.next(r);
        text.add(r.data);
    }
    return text;
}

void readCells(QByteArrayView stream, const Sheet &sheet, const QStringList &strings, bool biff8,
               quint16 codePage, SheetCells &cells)
{
    Records records(stream, qsizetype(sheet.offset));
    Record r;
    if (!records.next(r) || r.type != Bof)
        damaged();
    const auto cell = [&](const Record &rec, const QString &text) {
        cells.set(u16(rec.data, 0), u16(rec.data, 2), text);
    };
    while (records.next(r) && r.type != Eof) {
        switch (r.type) {
        case LabelSst: {
            const quint32 index = u32(r.data, 6);
            if (index >= quint32(strings.size()))
                damaged();
            cell(r, strings.at(index));
            break;
        }
        case Label:
        case RString: {
            TextReader text(biff8, codePage);
            text.add(from(r.data, 6));
            cell(r, text.string(2));
            break;
        }
        case Number:
            cell(r, numberText(f64(r.data, 6)));
            break;
        case Rk:
            cell(r, numberText(rkValue(u32(r.data, 6))));
            break;
        case MulRk: {
            const quint16 row = u16(r.data, 0);
            const quint16 first = u16(r.data, 2);
            const qsizetype count = (r.data.size() - 6) / 6;
            for (qsizetype i = 0; i < count; ++i)
                cells.set(row, int(first + i), numberText(rkValue(u32(r.data, 4 + 6 * i + 2))));
            break;
        }
        case BoolErr:
            if (r.data.size() < 8)
                damaged();
            cell(r, r.data[7] ? errorText(quint8(r.data[6])) : boolText(r.data[6] != 0));
            break;
        case Formula: {
            if (r.data.size() < 14)
                damaged();
            if (u16(r.data, 12) != 0xFFFF) {
                cell(r, numberText(f64(r.data, 6)));
                break;
            }
            switch (quint8(r.data[6])) {
            case 0: {
                // The text follows in a STRING record, perhaps after the
                // records of a shared, array or table formula.
                Record s;
                while (records.peek(s) && (s.type == SharedFormula || s.type == ArrayFormula ||
                                           s.type == TableFormula))
                    records.next(s);
                if (!records.peek(s) || s.type != String)
                    damaged();
                records.next(s);
                TextReader text = continued(records, s, biff8, codePage);
                cell(r, text.string(2));
                break;
            }
            case 1:
                cell(r, boolText(r.data[8] != 0));
                break;
            case 2:
                cell(r, errorText(quint8(r.data[8])));
                break;
            default:
                break; // an empty text
            }
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

SheetCells readXls(const QByteArray &bytes)
{
    const CompoundFile file(bytes);
    QByteArray stream = file.stream(QStringLiteral("Workbook"));
    if (stream.isNull())
        stream = file.stream(QStringLiteral("Book"));
    if (stream.isNull())
        throw SpreadsheetError("в файле нет книги Excel");

    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.type != Bof || r.data.size() < 4)
        damaged();
    const quint16 version = u16(r.data, 0);
    if (version != 0x0600 && version != 0x0500)
        throw SpreadsheetError("книга Excel старше версии 95 не читается");
    const bool biff8 = version == 0x0600;

    quint16 codePage = 1252;
    int activeTab = 0;
    std::vector<Sheet> sheets;
    QStringList strings;
    while (records.next(r) && r.type != Eof) {
        switch (r.type) {
        case FilePass:
            throw SpreadsheetError("книга Excel зашифрована");
        case CodePage:
            codePage = u16(r.data, 0);
            break;
        case Window1:
            if (r.data.size() >= 12)
                activeTab = u16(r.data, 10);
            break;
        case BoundSheet: {
            if (r.data.size() < 7)
                damaged();
            Sheet sheet;
            sheet.offset = u32(r.data, 0);
            sheet.kind = quint8(r.data[5]);
            TextReader text(biff8, codePage);
            text.add(from(r.data, 6));
            sheet.name = text.string(1);
            sheets.push_back(sheet);
            break;
        }
        case Sst: {
            TextReader text = continued(records, r, biff8, codePage);
            text.dword(); // all references to the strings
            const quint32 unique = text.dword();
            if (unique > quint32(SheetCells::MaxCells))
                throw SpreadsheetError("слишком много строк текста");
            strings.reserve(qsizetype(std::min<quint32>(unique, 65536)));
            for (quint32 i = 0; i < unique; ++i)
                strings.append(text.string(2));
            break;
        }
        default:
            break;
        }
    }

    // The tab that was active when the book was saved, or else its first
    // worksheet (a chart sheet has no cells).
    const Sheet *sheet = nullptr;
    if (activeTab < int(sheets.size()) && sheets[size_t(activeTab)].kind == 0)
        sheet = &sheets[size_t(activeTab)];
    for (size_t i = 0; !sheet && i < sheets.size(); ++i) {
        if (sheets[i].kind == 0)
            sheet = &sheets[i];
    }
    if (!sheet)
        throw SpreadsheetError("в книге нет листов");

    SheetCells cells;
    cells.setName(sheet->name);
    readCells(stream, *sheet, strings, biff8, codePage, cells);
    return cells;
}

} // namespace lamira
