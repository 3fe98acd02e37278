#include "reports/rtfwriter.h"

#include "reports/reportmodel.h"
#include "shell/settingcolour.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace lamira {

namespace {

constexpr double TwipsPerMm = 1440 / 25.4;
constexpr double EmuPerMm = 36000;
constexpr double AutoWidthSpare = 10; // mm

int twips(double mm)
{
    return int(std::lround(mm * TwipsPerMm));
}

class RtfWriter
{
public:
    QByteArray write(const Report &report)
    {
        m_out.reserve(qsizetype(report.pageCount()) * 64 * 1024);
        m_out += "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1"
                 "{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"
                 "{\\colortbl;\\red0\\green0\\blue0;}"
                 "{\\*\\generator Lamira 2.0 SE;}\n"
                 "\\paperw";
        number(twips(report.PageWidth));
        m_out += "\\paperh";
        number(twips(report.PageHeight));
        m_out += "\\margl0\\margr0\\margt0\\margb0\\viewkind1\n";
        const int total = report.pageCount();
        for (int i = 0; i < total; ++i) {
            m_out += "\\pard\\plain\\f0\\fs2 ";
            for (const ReportBox &box : report.Pages[size_t(i)].Boxes)
                shape(box, resolvedText(box.Text, i + 1, total));
            m_out += i + 1 < total ? "\\page\n" : "\\par\n";
        }
        m_out += "}\n";
        return m_out;
    }

private:
    void number(qint64 value) { m_out += QByteArray::number(value); }

    void property(const char *name, qint64 value)
    {
        m_out += "{\\sp{\\sn ";
        m_out += name;
        m_out += "}{\\sv ";
        number(value);
        m_out += "}}";
    }

    void begin(double left, double top, double right, double bottom, int type)
    {
        m_out += "{\\shp{\\*\\shpinst\\shpleft";
        number(twips(left));
        m_out += "\\shptop";
        number(twips(top));
        m_out += "\\shpright";
        number(twips(right));
        m_out += "\\shpbottom";
        number(twips(bottom));
        m_out += "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0"
                 "\\shpfblwtxt0\\shpz";
        number(++m_shapes);
        m_out += "\\shplid";
        number(1024 + m_shapes);
        property("shapeType", type);
    }

    void end() { m_out += "}}\n"; }

    void shape(const ReportBox &box, const QString &text)
    {
        switch (box.kind) {
        case ReportBox::Kind::Line:
            begin(box.Left, box.Top, box.Left + box.Width, box.Top, 20);
            property("lineColor", 0);
            property("lineWidth", qint64(ReportPaper::Unit * EmuPerMm));
            end();
            return;
        case ReportBox::Kind::Picture:
            picture(box);
            return;
        case ReportBox::Kind::Bars:
            bars(box);
            return;
        case ReportBox::Kind::Text:
            break;
        }
        // A word processor sets text a little wider than measured here: a
        // box sized to its text gets room to spare (it has no frame or fill).
        const double width = box.AutoWidth ? box.Width + AutoWidthSpare : box.Width;
        begin(box.Left, box.Top, box.Left + width, box.Top + box.Height, 202);
        property("fFilled", box.Fill.isValid() ? 1 : 0);
        // A word processor's shapes know no hatch here: a hatched border is a
        // darker band.
        if (box.Fill.isValid())
            property("fillColor", settingFromColour(box.Hatch ? box.Fill.darker(130) : box.Fill));
        property("fLine", box.Frame ? 1 : 0);
        if (box.Frame) {
            property("lineColor", 0);
            property("lineWidth", qint64(ReportPaper::Unit * EmuPerMm));
        }
        const qint64 gap = qint64(ReportPaper::TextGap * EmuPerMm);
        property("dxTextLeft", gap);
        property("dxTextRight", gap);
        property("dyTextTop", 0);
        property("dyTextBottom", 0);
        property("anchorText", 1); // middle
        property("fFitShapeToText", 0);
        if (box.AutoWidth)
            property("WrapText", 2); // none: the text keeps its one line
        m_out += "{\\shptxt\\pard\\plain";
        switch (box.Alignment) {
        case ReportBox::Align::Left:
            m_out += "\\ql";
            break;
        case ReportBox::Align::Right:
            m_out += "\\qr";
            break;
        case ReportBox::Align::Center:
            m_out += "\\qc";
            break;
        }
        m_out += "\\f0\\fs";
        number(std::lround(box.fontSize() * 2));
        if (box.Bold)
            m_out += "\\b";
        m_out += ' ';
        escaped(text);
        m_out += "\\par}";
        end();
    }

    void picture(const ReportBox &box)
    {
        if (box.Image.isNull())
            return;
        double left = box.Left;
        double top = box.Top;
        double width = box.Width;
        double height = box.Height;
        if (box.KeepAspect) {
            const QSizeF size =
                QSizeF(box.Image.size()).scaled(QSizeF(width, height), Qt::KeepAspectRatio);
            left += (width - size.width()) / 2;
            top += (height - size.height()) / 2;
            width = size.width();
            height = size.height();
        }
        begin(left, top, left + width, top + height, 75);
        property("fFilled", 0);
        property("fLine", 0);
        m_out += "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw";
        number(box.Image.width());
        m_out += "\\pich";
        number(box.Image.height());
        m_out += "\\picwgoal";
        number(twips(width));
        m_out += "\\pichgoal";
        number(twips(height));
        m_out += '\n';
        m_out += png(box.Image).toHex();
        m_out += "}}}";
        end();
    }

    // A word processor's shapes are too coarse for bars: they go as a
    // picture drawn at 12 dots a millimetre (about 300 dpi).
    void bars(const ReportBox &box)
    {
        if (!box.Bars || box.Bars->empty())
            return;
        constexpr double DotsPerMm = 12;
        auto it = m_barImages.find(box.Bars.get());
        if (it == m_barImages.end()) {
            QImage image(qMax(1, int(std::lround(box.Width * DotsPerMm))),
                         qMax(1, int(std::lround(box.Height * DotsPerMm))),
                         QImage::Format_Grayscale8);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.scale(DotsPerMm, DotsPerMm);
            for (const QRectF &bar : *box.Bars)
                painter.fillRect(bar, Qt::black);
            painter.end();
            it = m_barImages.insert(
                box.Bars.get(), image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
        }
        ReportBox picture = box;
        picture.kind = ReportBox::Kind::Picture;
        picture.Image = *it;
        this->picture(picture);
    }

    // The same picture on every page is encoded once.
    const QByteArray &png(const QImage &image)
    {
        auto it = m_pngs.find(image.cacheKey());
        if (it == m_pngs.end()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            it = m_pngs.insert(image.cacheKey(), bytes);
        }
        return *it;
    }

    void escaped(const QString &text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                m_out += '\\';
                m_out += char(u);
            } else if (u == '\n') {
                m_out += "\\line ";
            } else if (u >= 0x20 && u < 0x80) {
                m_out += char(u);
            } else {
                // A signed 16-bit value, then the one-character fallback.
                m_out += "\\u";
                number(qint16(u));
                m_out += '?';
            }
        }
    }

    QByteArray m_out;
    qint64 m_shapes = 0;
    QHash<qint64, QByteArray> m_pngs;
    QHash<const void *, QImage> m_barImages;
};

} // namespace

QByteArray rtfDocument(const Report &report)
{
    return RtfWriter().write(report);
}

} // namespace lamira
