#include "order_file/cp1251.h"

#include <QHash>

namespace lamira::Cp1251 {

namespace {

// 0x80 … 0xBF; 0xC0 … 0xFF are А … я (U+0410 … U+044F) in order.
constexpr char16_t Upper[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

const QHash<char32_t, char> &encodingTable()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> t;
        for (int i = 0; i < 64; ++i)
            t.insert(Upper[i], char(0x80 + i));
        for (int i = 0; i < 64; ++i)
            t.insert(char32_t(0x0410 + i), char(0xC0 + i));
        return t;
    }();
    return table;
}

} // namespace

QByteArray encode(QStringView text, bool *replaced)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    const auto &table = encodingTable();
    for (const char32_t c : text.toUcs4()) {
        if (c >= 1 && c < 0x80) {
            bytes.append(char(c));
        } else if (const auto it = table.constFind(c); it != table.cend()) {
            bytes.append(*it);
        } else {
            bytes.append('?');
            if (replaced)
                *replaced = true;
        }
    }
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u < 0x80)
            text.append(QChar(u));
        else if (u < 0xC0)
            text.append(QChar(Upper[u - 0x80]));
        else
            text.append(QChar(char16_t(0x0410 + (u - 0xC0))));
    }
    return text;
}

} // namespace lamira::Cp1251
