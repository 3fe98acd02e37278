#include "banks_ui/materialsheetboxes.h"

#include "cutting/sheetformat.h"
#include "shell/cellmark.h"
#include "shell/guarded.h"
#include "store/materialbank.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace MaterialBank = lamira::MaterialBank;

const QString MaterialSheetBoxes::ByLength = QStringLiteral("по длине");
const QString MaterialSheetBoxes::Standard = QStringLiteral("стандартный");

namespace {

QLineEdit *edit(QWidget *parent, const char *name, const QString &tip)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    // As wide as its caption above it.
    e->setMinimumWidth(70);
    e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    e->setToolTip(tip);
    e->setProperty("tip", tip);
    return e;
}

// The tooltip of a box that is not red.
void markProblem(QLineEdit *e, const QString &problem)
{
    lamira::markCell(e, problem);
    if (problem.isEmpty())
        e->setToolTip(e->property("tip").toString());
}

QString thicknessText(double mm)
{
    return mm > 0 ? QString::fromStdString(lamira::ThicknessText(mm)) : QString();
}

} // namespace

MaterialSheetBoxes::MaterialSheetBoxes(lamira::Database &database,
                                       std::function<QString()> material, QWidget *parent)
    : QWidget(parent), m_database(database), m_material(std::move(material))
{
    setObjectName(QStringLiteral("MaterialSheetBoxes"));
    SheetFormat = new QComboBox(this);
    SheetFormat->setObjectName(QStringLiteral("SheetFormat"));
    SheetFormat->addItems({ByLength, Standard});
    SheetFormat->setToolTip(QStringLiteral("«по длине»: длина листа подбирается при раскрое в "
                                           "разрешенных высотах; «стандартный»: каждый лист — "
                                           "целый лист заданного формата"));
    SheetLength = edit(this, "SheetLength", QStringLiteral("Длина стандартного листа, мм"));
    SheetWidth = edit(this, "SheetWidth", QStringLiteral("Ширина стандартного листа, мм"));
    MaxLength = edit(this, "MaxLength",
                     QStringLiteral("Самый длинный лист при раскрое по длине, мм; пусто — "
                                    "как всегда (до 5950 мм)"));
    MaxLength->setPlaceholderText(QStringLiteral("5950"));
    Trim = edit(this, "Trim",
                QStringLiteral("Обпил кромки с каждой стороны листа, мм; пусто — 0 для листов "
                               "по длине, 10 для стандартного формата"));
    Thickness = edit(this, "Thickness",
                     QStringLiteral("Толщина плиты, мм (например 16 или 3,2); пусто — не "
                                    "показывается"));

    RemnantMinLength =
        edit(this, "RemnantMinLength",
             QStringLiteral("Свободная часть карты, у которой длинная сторона не меньше этой, а "
                            "короткая не меньше мин. ширины, — деловой остаток; пусто — 300 мм, "
                            "0 — без остатков"));
    RemnantMinLength->setPlaceholderText(
        QString::number(MaterialBank::Material::DefaultRemnantMinLength));
    RemnantMinWidth = edit(this, "RemnantMinWidth",
                           QStringLiteral("Короткая сторона делового остатка не меньше, мм; "
                                          "пусто — 150 мм, 0 — без остатков"));
    RemnantMinWidth->setPlaceholderText(
        QString::number(MaterialBank::Material::DefaultRemnantMinWidth));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const QString captions[] = {QStringLiteral("Формат листа"), QStringLiteral("Длина"),
                                QStringLiteral("Ширина"),       QStringLiteral("Макс. длина"),
                                QStringLiteral("Обпил кромки"), QStringLiteral("Толщина")};
    QWidget *boxes[] = {SheetFormat, SheetLength, SheetWidth, MaxLength, Trim, Thickness};
    for (int c = 0; c < 6; ++c) {
        auto *caption = new QLabel(captions[c], this);
        caption->setProperty("caption", true);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, c);
        grid->addWidget(boxes[c], 1, c);
    }
    const QString remnantCaptions[] = {QStringLiteral("Мин. длина остатка"),
                                       QStringLiteral("Мин. ширина остатка")};
    QLineEdit *remnantBoxes[] = {RemnantMinLength, RemnantMinWidth};
    grid->setRowMinimumHeight(2, 6);
    for (int c = 0; c < 2; ++c) {
        auto *caption = new QLabel(remnantCaptions[c], this);
        caption->setProperty("caption", true);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 3, c);
        grid->addWidget(remnantBoxes[c], 4, c);
    }

    connect(SheetFormat, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showing)
            formatChanged();
    });
    connect(SheetLength, &QLineEdit::textEdited, this, &MaterialSheetBoxes::sizeEdited);
    connect(SheetWidth, &QLineEdit::textEdited, this, &MaterialSheetBoxes::sizeEdited);
    for (QLineEdit *box : {SheetLength, SheetWidth})
        connect(box, &QLineEdit::editingFinished, this, [this, box] { entryFinished(box); });
    using Setter = QString (*)(lamira::Database &, const QString &, const QString &);
    using Before = QString (*)(const MaterialBank::Material &);
    auto store = [this](QLineEdit *box, Setter setter, Before before) {
        connect(box, &QLineEdit::textEdited, this, [this, box, setter, before] {
            const QString name = m_material();
            if (name.isEmpty())
                return;
            beginEntry(box, name);
            QString problem;
            lamira::guarded(this, [&] {
                problem = setter(m_database, name, box->text());
                if (!problem.isEmpty())
                    setter(m_database, name, before(m_before));
            });
            markProblem(box, problem);
        });
        connect(box, &QLineEdit::editingFinished, this, [this, box] { entryFinished(box); });
    };
    store(MaxLength, &MaterialBank::setMaxLength, [](const MaterialBank::Material &m) {
        return m.maxLength > 0 ? QString::number(m.maxLength) : QString();
    });
    store(Trim, &MaterialBank::setTrim, [](const MaterialBank::Material &m) {
        return m.trim ? QString::number(*m.trim) : QString();
    });
    store(Thickness, &MaterialBank::setThickness,
          [](const MaterialBank::Material &m) { return thicknessText(m.thickness); });
    store(RemnantMinLength, &MaterialBank::setRemnantMinLength,
          [](const MaterialBank::Material &m) { return QString::number(m.remnantMinLength); });
    store(RemnantMinWidth, &MaterialBank::setRemnantMinWidth,
          [](const MaterialBank::Material &m) { return QString::number(m.remnantMinWidth); });
    clear();
}

void MaterialSheetBoxes::clear()
{
    m_showing = true;
    SheetFormat->setCurrentIndex(0);
    for (QLineEdit *e :
         {SheetLength, SheetWidth, MaxLength, Trim, Thickness, RemnantMinLength, RemnantMinWidth}) {
        e->clear();
        markProblem(e, QString());
    }
    Trim->setPlaceholderText(QString());
    m_showing = false;
    setEnabled(false);
}

void MaterialSheetBoxes::showMaterial(const MaterialBank::Material &m)
{
    setEnabled(true);
    m_before = m;
    m_showing = true;
    SheetFormat->setCurrentIndex(m.standard() ? 1 : 0);
    SheetLength->setText(m.standard() ? QString::number(m.sheetLength) : QString());
    SheetWidth->setText(m.standard() ? QString::number(m.sheetWidth) : QString());
    MaxLength->setText(m.maxLength > 0 ? QString::number(m.maxLength) : QString());
    Trim->setText(m.trim ? QString::number(*m.trim) : QString());
    Thickness->setText(thicknessText(m.thickness));
    RemnantMinLength->setText(QString::number(m.remnantMinLength));
    RemnantMinWidth->setText(QString::number(m.remnantMinWidth));
    for (QLineEdit *e :
         {SheetLength, SheetWidth, MaxLength, Trim, Thickness, RemnantMinLength, RemnantMinWidth})
        markProblem(e, QString());
    m_showing = false;
    enableBoxes();
}

void MaterialSheetBoxes::enableBoxes()
{
    const bool standard = SheetFormat->currentText() == Standard;
    SheetLength->setEnabled(standard);
    SheetWidth->setEnabled(standard);
    MaxLength->setEnabled(!standard);
    Trim->setPlaceholderText(QString::number(standard ? MaterialBank::Material::StandardTrim : 0));
}

void MaterialSheetBoxes::formatChanged()
{
    enableBoxes();
    const QString name = m_material();
    if (name.isEmpty())
        return;
    if (SheetFormat->currentText() == ByLength) {
        // Back to sheets by length: the format is forgotten.
        SheetLength->clear();
        SheetWidth->clear();
        QString problem;
        lamira::guarded(this, [&] {
            problem = MaterialBank::setSheetFormat(m_database, name, QString(), QString());
        });
        markProblem(SheetLength, problem);
        markProblem(SheetWidth, QString());
        return;
    }
    // The format is stored once both sizes are typed; until then the empty
    // boxes say what is missing.
    sizeEdited();
}

void MaterialSheetBoxes::sizeEdited()
{
    const QString name = m_material();
    if (name.isEmpty())
        return;
    if (auto *box = qobject_cast<QLineEdit *>(sender()))
        beginEntry(box, name);
    QString problem;
    lamira::guarded(this, [&] {
        problem =
            MaterialBank::setSheetFormat(m_database, name, SheetLength->text(), SheetWidth->text());
        // A refused pair puts back the format from before the entry (sheets
        // by length when there was none).
        if (!problem.isEmpty())
            MaterialBank::setSheetFormat(
                m_database, name,
                m_before.standard() ? QString::number(m_before.sheetLength) : QString(),
                m_before.standard() ? QString::number(m_before.sheetWidth) : QString());
    });
    // The box the problem is about: an empty or wrong one, else the length.
    const bool widthWrong = !SheetLength->text().trimmed().isEmpty() &&
                            problem.contains(SheetWidth->text().trimmed().isEmpty()
                                                 ? QStringLiteral("ширину")
                                                 : QStringLiteral("«%1»").arg(SheetWidth->text()));
    markProblem(SheetLength, widthWrong ? QString() : problem);
    markProblem(SheetWidth, widthWrong ? problem : QString());
}

void MaterialSheetBoxes::restore()
{
    const QString name = m_material();
    if (name.isEmpty())
        return;
    std::optional<MaterialBank::Material> m;
    if (lamira::guarded(this, [&] { m = MaterialBank::material(m_database, name); }) && m)
        showMaterial(*m);
}

void MaterialSheetBoxes::beginEntry(QLineEdit *box, const QString &name)
{
    if (box == m_entryBox)
        return;
    m_entryBox = box;
    std::optional<MaterialBank::Material> m;
    if (lamira::guarded(this, [&] { m = MaterialBank::material(m_database, name); }) && m)
        m_before = *m;
}

void MaterialSheetBoxes::entryFinished(QLineEdit *box)
{
    m_entryBox = nullptr;
    if (lamira::isMarked(box))
        restore();
}
