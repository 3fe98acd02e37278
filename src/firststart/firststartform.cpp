#include "firststart/firststartform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A grey line under a check box that says what it adds.
QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setIndent(24);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    label->setPalette(palette);
    return label;
}

QString boardList()
{
    QStringList names;
    for (const lamira::StarterData::Board &board : lamira::StarterData::boards())
        names << QStringLiteral("%1 (%2 × %3)").arg(board.name).arg(board.length).arg(board.width);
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
    layout->setSpacing(8);

    Label1 = new QLabel(
        QStringLiteral("<b>База данных пока пуста.</b><br>Чтобы сразу попробовать раскрой, "
                       "программа может заполнить банк материалов распространёнными плитами "
                       "в стандартных форматах и открыть пример заказа. Всё это — обычные "
                       "данные: их можно изменить или удалить."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    BoardsBox = new QCheckBox(QStringLiteral("Заполнить банк материалов"), this);
    BoardsBox->setObjectName(QStringLiteral("BoardsBox"));
    BoardsBox->setChecked(true);
    layout->addWidget(BoardsBox);
    layout->addWidget(note(boardList(), this));

    SampleBox = new QCheckBox(QStringLiteral("Открыть пример заказа: кухонный гарнитур"), this);
    SampleBox->setObjectName(QStringLiteral("SampleBox"));
    SampleBox->setChecked(true);
    layout->addWidget(SampleBox);
    layout->addWidget(note(QStringLiteral("Четыре шкафа из этих плит; «Раскрой», затем "
                                          "«В раскрой» покажут их карты раскроя."),
                           this));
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
    layout->addSpacing(4);
    layout->addWidget(NextSteps);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    StartButton = new QPushButton(QStringLiteral("Начать работу"), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setDefault(true);
    EmptyButton = new QPushButton(QStringLiteral("Начать с пустой базы"), this);
    EmptyButton->setObjectName(QStringLiteral("EmptyButton"));
    buttons->addWidget(StartButton);
    buttons->addWidget(EmptyButton);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    connect(StartButton, &QPushButton::clicked, this, [this] {
        m_taken = true;
        accept();
    });
    connect(EmptyButton, &QPushButton::clicked, this, &QDialog::reject);

    setMinimumWidth(520);
    resize(560, sizeHint().height());
}

lamira::StarterData::Choice TFirstStartForm::choice() const
{
    if (!m_taken)
        return {false, false};
    return {BoardsBox->isChecked(), SampleBox->isChecked() && SampleBox->isEnabled()};
}
