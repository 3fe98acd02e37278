#include "firststart/firststartform.h"

#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A check box with a grey line under it that says what it adds.
QCheckBox *choiceBox(const QString &caption, const QString &text, QVBoxLayout *layout,
                     QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setChecked(true);
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(22);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    label->setPalette(palette);
    auto *pair = new QVBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(box);
    pair->addWidget(label);
    layout->addLayout(pair);
    return box;
}

QString boardList()
{
    QStringList names;
    for (const lamira::StarterData::Board &board : lamira::StarterData::boards())
        names << QStringLiteral("%1 (%2\u00a0×\u00a0%3)")
                     .arg(QString(board.name).replace(QLatin1Char(' '), QChar(0x00a0)))
                     .arg(board.length)
                     .arg(board.width);
    return QStringLiteral("%1; пропил %2 мм, обпил кромки %3 мм.")
        .arg(names.join(QStringLiteral(", ")))
        .arg(lamira::StarterData::Saw)
        .arg(lamira::StarterData::Trim);
}

} // namespace

TFirstStartForm::TFirstStartForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstStartForm"));
    setWindowTitle(QStringLiteral("Начало работы"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->setContentsMargins(16, 16, 16, 12);

    Label1 = new QLabel(
        QStringLiteral("<b>База данных пока пуста.</b><br>Чтобы сразу попробовать раскрой, "
                       "программа может заполнить банк материалов распространёнными плитами "
                       "в стандартных форматах и открыть пример заказа. Всё это — обычные "
                       "данные: их можно изменить или удалить."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    BoardsBox = choiceBox(QStringLiteral("Заполнить банк материалов"), boardList(), layout, this);
    BoardsBox->setObjectName(QStringLiteral("BoardsBox"));
    SampleBox = choiceBox(QStringLiteral("Открыть пример заказа: кухонный гарнитур"),
                          QStringLiteral("Четыре шкафа из этих плит; «Раскрой», затем "
                                         "«В раскрой» покажут их карты раскроя."),
                          layout, this);
    SampleBox->setObjectName(QStringLiteral("SampleBox"));
    // The sample's rows name the boards: without them it cannot be cut.
    connect(BoardsBox, &QCheckBox::toggled, this, [this](bool on) {
        SampleBox->setEnabled(on);
        if (!on)
            SampleBox->setChecked(false);
    });

    NextSteps = new QLabel(
        QStringLiteral("Дальше: свои материалы — «Банк материалов», свой заказ — «Заказ» → "
                       "«Новый», раскрой — «Раскрой» и «В раскрой». Подробно — «Помощь» → "
                       "«Справка»."),
        this);
    NextSteps->setObjectName(QStringLiteral("NextSteps"));
    NextSteps->setWordWrap(true);
    layout->addWidget(NextSteps);
    layout->addStretch();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    StartButton = new QPushButton(QStringLiteral("Начать работу"), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setDefault(true);
    EmptyButton = new QPushButton(QStringLiteral("Начать с пустой базы"), this);
    EmptyButton->setObjectName(QStringLiteral("EmptyButton"));
    buttons->addWidget(StartButton);
    buttons->addWidget(EmptyButton);
    layout->addLayout(buttons);

    connect(StartButton, &QPushButton::clicked, this, [this] {
        m_taken = true;
        accept();
    });
    connect(EmptyButton, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(540);
    resize(560, heightForWidth(560) > 0 ? heightForWidth(560) : sizeHint().height());
}

lamira::StarterData::Choice TFirstStartForm::choice() const
{
    if (!m_taken)
        return {false, false};
    return {BoardsBox->isChecked(), SampleBox->isChecked() && SampleBox->isEnabled()};
}
