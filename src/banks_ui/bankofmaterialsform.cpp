/*
 * A dialog that edits the sheet-material bank. It shows a tree with groups at the top level and
 * their materials beneath, and beside it the values of the selected material. Selecting a node
 * loads that material from the database into the boxes. Each user edit in a box is written
 * straight back through a MaterialBank call wrapped in lamira::guarded. New names and renames are
 * asked through the shared TDialogForm, whose prompts are registered in setDialogForm; the text
 * typed there comes back to newGroup, newMaterial, renameMaterial or renameGroup. The tree is
 * rebuilt from the database each time the dialog is shown. newGroup only adds a tree node; the
 * group reaches the database through addMaterial.
 */
#include "banks_ui/bankofmaterialsform.h"

#include "banks_ui/dialogform.h"
#include "banks_ui/formbuttons.h"
#include "banks_ui/materialsheetboxes.h"
#include "shell/cellmark.h"
#include "shell/guarded.h"
#include "shell/localnumbers.h"
#include "shell/messages.h"
#include "store/materialbank.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace MaterialBank = lamira::MaterialBank;

// Each prompt text is both the key given to registerMode and the one given to ask, so both calls
// must use these constants.
const QString TBankOfMaterialsForm::NewGroupPrompt = QStringLiteral("Введите название группы");
const QString TBankOfMaterialsForm::NewMaterialPrompt =
    QStringLiteral("Введите название материала");
const QString TBankOfMaterialsForm::RenameMaterialPrompt =
    QStringLiteral("Введите новое название материала");
const QString TBankOfMaterialsForm::RenameGroupPrompt =
    QStringLiteral("Введите новое название группы");

namespace {

// These are the texts of the four height boxes: "V" for a sheet height that is allowed, a space
// for one that is not.
const QString Allowed = QStringLiteral("V");
const QString NotAllowed = QStringLiteral(" ");

QLabel *captionBox(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    // This property matches the stylesheet's QLabel[caption="true"] rule, which draws the grey
    // caption cells.
    label->setProperty("caption", true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel *valueBox(QWidget *parent, const char *name, int width)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // This property matches the QLabel[value="true"] rule, which draws the white value cells.
    label->setProperty("value", true);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumWidth(width);
    label->setFixedHeight(22);
    return label;
}

} // namespace

TBankOfMaterialsForm::TBankOfMaterialsForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("BankOfMaterialsForm"));
    setWindowTitle(QStringLiteral("Банк материалов"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setStyleSheet(
        QStringLiteral("QLabel[caption=\"true\"] { border: 1px solid #8c8c8c; background: #dcdcdc; "
                       "padding: 2px 4px; }"
                       "QLabel[value=\"true\"] { border: 1px solid #8c8c8c; background: white; "
                       "padding: 0px 4px; }"));

    Label1 = new QLabel(QStringLiteral("Листовые материалы"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    MaterialTree = new QTreeWidget(this);
    MaterialTree->setObjectName(QStringLiteral("MaterialTree"));
    MaterialTree->setHeaderHidden(true);
    MaterialTree->setIndentation(19);
    MaterialTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MaterialTree->setMinimumSize(240, 320);
    // setCurrentItem calls in FormShow, newGroup, newMaterial and DeleteButtonClick also trigger
    // MaterialTreeChange through this signal.
    connect(MaterialTree, &QTreeWidget::currentItemChanged, this,
            &TBankOfMaterialsForm::MaterialTreeChange);

    Name = valueBox(this, "Name", 160);
    Name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    mm1000 = valueBox(this, "mm1000", 56);
    mm1250 = valueBox(this, "mm1250", 56);
    mm1500 = valueBox(this, "mm1500", 56);
    mm2000 = valueBox(this, "mm2000", 56);
    for (QLabel *box : {mm1000, mm1250, mm1500, mm2000}) {
        // The labels have no double-click signal, so their double clicks are caught in
        // eventFilter.
        box->installEventFilter(this);
        box->setToolTip(QStringLiteral("Двойной щелчок: разрешить или запретить листы этой "
                                       "высоты"));
    }
    SawHeight = new QLineEdit(this);
    SawHeight->setObjectName(QStringLiteral("SawHeight"));
    SawHeight->setFixedWidth(80);
    min = new QLineEdit(this);
    min->setObjectName(QStringLiteral("min"));
    min->setFixedWidth(80);
    // Only what the user types is written; showing a material's values
    // needs no write.
    connect(SawHeight, &QLineEdit::textEdited, this, &TBankOfMaterialsForm::SawHeightChange);
    // Enter or leaving the box ends an entry: a width taken becomes the one
    // a later refused entry falls back to; a refused text gives way to the
    // stored value, so the box never shows a saw width other than the one
    // in use.
    connect(SawHeight, &QLineEdit::editingFinished, this, [this] {
        if (const auto width = MaterialBank::sawWidthOf(SawHeight->text()))
            m_sawBefore = *width;
        else
            MaterialTreeChange();
    });
    connect(min, &QLineEdit::textEdited, this, &TBankOfMaterialsForm::minChange);
    Price = new QLineEdit(this);
    Price->setObjectName(QStringLiteral("Price"));
    Price->setMinimumWidth(90);
    connect(Price, &QLineEdit::textEdited, this, &TBankOfMaterialsForm::PriceChange);
    // A price marked as refused is dropped when the entry ends. MaterialTreeChange reloads every
    // box from the database, which shows the stored price again and clears the mark.
    connect(Price, &QLineEdit::editingFinished, this, [this] {
        if (lamira::isMarked(Price))
            MaterialTreeChange();
    });
    // The sheets boxes ask for the current material through this callable, which gives an empty
    // name when a group or nothing is selected.
    Sheets = new MaterialSheetBoxes(
        database,
        [this] {
            const QTreeWidgetItem *node = selectedMaterial();
            return node ? node->text(0) : QString();
        },
        this);

    CreateGroupButton =
        FormButtons::button(this, "CreateGroupButton", QStringLiteral("Добавить группу"));
    CreateMaterialButton =
        FormButtons::button(this, "CreateMaterialButton", QStringLiteral("Добавить материал"));
    RenameButton = FormButtons::button(this, "RenameButton", QStringLiteral("Переименовать"));
    DeleteButton = FormButtons::button(this, "DeleteButton", QStringLiteral("Удалить"));
    CloseButton = FormButtons::button(this, "CloseButton", QStringLiteral("Закрыть"));
    connect(CreateGroupButton, &QPushButton::clicked, this,
            &TBankOfMaterialsForm::CreateGroupButtonClick);
    connect(CreateMaterialButton, &QPushButton::clicked, this,
            &TBankOfMaterialsForm::CreateMaterialButtonClick);
    connect(RenameButton, &QPushButton::clicked, this, &TBankOfMaterialsForm::RenameButtonClick);
    connect(DeleteButton, &QPushButton::clicked, this, &TBankOfMaterialsForm::DeleteButtonClick);
    connect(CloseButton, &QPushButton::clicked, this, &TBankOfMaterialsForm::CloseButtonClick);

    auto *values = new QGridLayout;
    values->setHorizontalSpacing(0);
    values->setVerticalSpacing(0);
    const QString captions[] = {QStringLiteral("Наименование"), QStringLiteral("1000 мм"),
                                QStringLiteral("1250 мм"),      QStringLiteral("1500 мм"),
                                QStringLiteral("2000 мм"),      QStringLiteral("Ширина пилы")};
    QWidget *boxes[] = {Name, mm1000, mm1250, mm1500, mm2000, SawHeight};
    for (int c = 0; c < 6; ++c) {
        values->addWidget(captionBox(this, captions[c]), 0, c);
        values->addWidget(boxes[c], 1, c);
    }
    QLabel *minCaption = captionBox(this, QStringLiteral("Мин. кол-во"));
    // The minimum takes column 7 and the price takes column 6, so the price sits between the saw
    // width and the hidden minimum.
    values->addWidget(minCaption, 0, 7);
    values->addWidget(min, 1, 7);
    // Kept and written, but not offered.
    minCaption->hide();
    min->hide();
    values->addWidget(captionBox(this, QStringLiteral("Цена за м², руб.")), 0, 6);
    values->addWidget(Price, 1, 6);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CreateGroupButton, CreateMaterialButton, RenameButton, DeleteButton})
        buttons->addWidget(b);
    buttons->addStretch(1);

    auto *left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(MaterialTree, 1);
    auto *right = new QVBoxLayout;
    // This spacing lines up the values grid with the top of the tree, which sits below Label1.
    right->addSpacing(Label1->sizeHint().height());
    right->addLayout(values);
    right->addSpacing(8);
    right->addWidget(Sheets, 0, Qt::AlignLeft);
    right->addSpacing(12);
    right->addLayout(buttons);
    right->addStretch(1);
    auto *close = new QHBoxLayout;
    close->addStretch(1);
    close->addWidget(CloseButton);
    right->addLayout(close);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    // Only the boxes are emptied here; the tree stays empty until the first show.
    FormCreate();
}

void TBankOfMaterialsForm::setDialogForm(TDialogForm *dialog)
{
    m_dialog = dialog;
    // With no dialog no prompt is registered, and the create and rename buttons then ask nothing.
    if (!m_dialog)
        return;
    m_dialog->registerMode(NewGroupPrompt, [this](const QString &text) { newGroup(text); });
    m_dialog->registerMode(NewMaterialPrompt, [this](const QString &text) { newMaterial(text); });
    m_dialog->registerMode(RenameMaterialPrompt,
                           [this](const QString &text) { renameMaterial(text); });
    m_dialog->registerMode(RenameGroupPrompt, [this](const QString &text) { renameGroup(text); });
}

bool TBankOfMaterialsForm::isGroup(const QTreeWidgetItem *node)
{
    // By level rather than by children: a group made a moment ago has none.
    return node && !node->parent();
}

QTreeWidgetItem *TBankOfMaterialsForm::selectedMaterial() const
{
    QTreeWidgetItem *node = MaterialTree->currentItem();
    // The handlers that write use this, so an edit made while a group or nothing is selected never
    // reaches the database.
    return node && !isGroup(node) ? node : nullptr;
}

QTreeWidgetItem *TBankOfMaterialsForm::groupNode(const QString &name) const
{
    for (int i = 0; i < MaterialTree->topLevelItemCount(); ++i) {
        // Names are compared exactly, and the first top-level match wins.
        if (MaterialTree->topLevelItem(i)->text(0) == name)
            return MaterialTree->topLevelItem(i);
    }
    return nullptr;
}

void TBankOfMaterialsForm::clearValues()
{
    for (QLabel *box : {Name, mm1000, mm1250, mm1500, mm2000})
        box->clear();
    SawHeight->clear();
    min->clear();
    Price->clear();
    // An empty text removes the mark that a refused price left.
    lamira::markCell(Price, QString());
    Sheets->clear();
}

void TBankOfMaterialsForm::FormCreate()
{
    clearValues();
}

void TBankOfMaterialsForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TBankOfMaterialsForm::FormShow()
{
    MaterialTree->clear();
    QList<MaterialBank::Group> groups;
    // If reading the groups fails, the tree is left empty; guarded returns false in that case.
    if (!lamira::guarded(this, [&] { groups = MaterialBank::groups(m_database); }))
        return;
    for (const MaterialBank::Group &group : std::as_const(groups)) {
        auto *node = new QTreeWidgetItem(MaterialTree, {group.name});
        for (const QString &material : group.materials)
            new QTreeWidgetItem(node, {material});
        // Each group becomes current in turn, so the last group ends up selected, and its
        // selection clears the value boxes.
        MaterialTree->setCurrentItem(node);
    }
    MaterialTree->expandAll();
}

void TBankOfMaterialsForm::MaterialTreeChange()
{
    QTreeWidgetItem *node = MaterialTree->currentItem();
    // The node is null when the tree is cleared or the selection is removed, and there is then
    // nothing to show.
    if (!node)
        return;
    if (isGroup(node)) {
        clearValues();
        return;
    }
    std::optional<MaterialBank::Material> material;
    // A failed read, or a name the bank does not find, leaves the boxes showing whatever they held
    // before.
    if (!lamira::guarded(this,
                         [&] { material = MaterialBank::material(m_database, node->text(0)); }) ||
        !material)
        return;
    Name->setText(material->name);
    mm1000->setText(material->allow1000 ? Allowed : NotAllowed);
    mm1250->setText(material->allow1250 ? Allowed : NotAllowed);
    mm1500->setText(material->allow1500 ? Allowed : NotAllowed);
    mm2000->setText(material->allow2000 ? Allowed : NotAllowed);
    SawHeight->setText(QString::number(material->sawHeight));
    // This is the width that SawHeightChange restores while the user types a refused entry.
    m_sawBefore = material->sawHeight;
    // A width never set (0) or out of range from an older copy: the box
    // asks for one.
    lamira::markCell(SawHeight,
                     MaterialBank::sawWidthOf(SawHeight->text())
                         ? QString()
                         : QStringLiteral("Введите ширину пилы: целое число от %1 до %2 мм")
                               .arg(QString::number(MaterialBank::MinSawWidth),
                                    QString::number(MaterialBank::MaxSawWidth)));
    min->setText(QString::number(material->minQuantity));
    Sheets->showMaterial(*material);
    Price->setText(lamira::moneyText(material->price));
    lamira::markCell(Price, QString());
}

void TBankOfMaterialsForm::PriceChange()
{
    const QTreeWidgetItem *node = selectedMaterial();
    if (!node)
        return;
    // The text is read as a number up to MaxPrice with 2 decimals. A problem text marks the box in
    // red. The price is written only when a value was read, so a refused text leaves the stored
    // price as it was.
    const lamira::TypedNumber price =
        lamira::readTypedNumber(Price->text(), MaterialBank::MaxPrice, 2);
    lamira::markCell(Price, price.problem);
    if (price.value)
        lamira::guarded(this,
                        [&] { MaterialBank::setPrice(m_database, node->text(0), *price.value); });
}

void TBankOfMaterialsForm::toggleSize(QLabel *box, int sheetHeight)
{
    const QTreeWidgetItem *node = selectedMaterial();
    if (!node)
        return;
    std::optional<bool> allowed;
    // The box changes only when the toggle succeeds and returns the new state; that returned state
    // is what the box then shows.
    if (lamira::guarded(
            this,
            [&] { allowed = MaterialBank::toggleSize(m_database, node->text(0), sheetHeight); }) &&
        allowed)
        box->setText(*allowed ? Allowed : NotAllowed);
}

void TBankOfMaterialsForm::mm1000DblClick()
{
    toggleSize(mm1000, 1000);
}

void TBankOfMaterialsForm::mm1250DblClick()
{
    toggleSize(mm1250, 1250);
}

void TBankOfMaterialsForm::mm1500DblClick()
{
    toggleSize(mm1500, 1500);
}

void TBankOfMaterialsForm::mm2000DblClick()
{
    toggleSize(mm2000, 2000);
}

void TBankOfMaterialsForm::SawHeightChange()
{
    // Every keystroke writes: a width taken is stored at once. A text that
    // is no saw width is shown red and the width from before the entry is
    // put back, so that the prefixes typed on the way ("1", "10" of "1001")
    // are not left behind in the bank.
    const QTreeWidgetItem *node = selectedMaterial();
    if (!node)
        return;
    const QString text = SawHeight->text();
    bool stored = false;
    // The write and any restore share one guarded call. m_sawBefore changes only when an entry
    // ends, so while "1001" is typed, each refused prefix puts back the same earlier width.
    lamira::guarded(this, [&] {
        stored = MaterialBank::setSawWidth(m_database, node->text(0), text);
        if (!stored)
            MaterialBank::restoreSawWidth(m_database, node->text(0), m_sawBefore);
    });
    // An empty box is refused and the earlier width restored, but it is not marked red.
    lamira::markCell(SawHeight, stored || text.isEmpty()
                                    ? QString()
                                    : QStringLiteral("«%1» — должно быть целое число от %2 до %3")
                                          .arg(text, QString::number(MaterialBank::MinSawWidth),
                                               QString::number(MaterialBank::MaxSawWidth)));
}

void TBankOfMaterialsForm::minChange()
{
    const QTreeWidgetItem *node = selectedMaterial();
    if (!node) {
        min->clear();
        return;
    }
    // A refused minimum shows a message, resets the box to "0" and writes 0. The result of that
    // second write is not checked.
    lamira::guarded(this, [&] {
        if (MaterialBank::setMinQuantity(m_database, node->text(0), min->text()))
            return;
        lamira::showInformation(QStringLiteral("Неправильный ввод числа"), this);
        min->setText(QStringLiteral("0"));
        MaterialBank::setMinQuantity(m_database, node->text(0), min->text());
    });
}

void TBankOfMaterialsForm::CreateGroupButtonClick()
{
    clearValues();
    if (m_dialog)
        m_dialog->ask(NewGroupPrompt, QString());
}

void TBankOfMaterialsForm::newGroup(const QString &name)
{
    // A group of the tree that has no material yet counts too: two nodes of
    // one name would be one group in the database.
    if (groupNode(name) || MaterialBank::groupExists(m_database, name)) {
        lamira::showInformation(QStringLiteral("Такая группа уже существует"), m_dialog);
        return;
    }
    // The new group exists only in the tree until a material is added to it.
    auto *node = new QTreeWidgetItem(MaterialTree, {name});
    MaterialTree->setCurrentItem(node);
}

void TBankOfMaterialsForm::CreateMaterialButtonClick()
{
    clearValues();
    // With no group in the tree there is nowhere to put a material, so the user is asked to add a
    // group first.
    if (MaterialTree->topLevelItemCount() == 0) {
        lamira::showInformation(QStringLiteral("Введите хотябы одну группу"), this);
        return;
    }
    if (MaterialTree->currentItem() && m_dialog)
        m_dialog->ask(NewMaterialPrompt, QString());
}

void TBankOfMaterialsForm::newMaterial(const QString &name)
{
    QTreeWidgetItem *group = MaterialTree->currentItem();
    if (!group)
        return;
    // When a material is current, the new material goes into that material's group.
    if (!isGroup(group))
        group = group->parent();
    // Selecting the group triggers MaterialTreeChange, which clears the boxes before the material
    // is added.
    MaterialTree->setCurrentItem(group);
    // addMaterial returning false means the name already exists; the tree then stays on the group.
    if (!MaterialBank::addMaterial(m_database, group->text(0), name)) {
        lamira::showInformation(QStringLiteral("Такой материал уже существует"), m_dialog);
        return;
    }
    auto *node = new QTreeWidgetItem(group, {name});
    group->setExpanded(true);
    MaterialTree->setCurrentItem(node);
    Name->setText(name);
}

void TBankOfMaterialsForm::RenameButtonClick()
{
    const QTreeWidgetItem *node = MaterialTree->currentItem();
    if (!node || !m_dialog)
        return;
    // The prompt is chosen by the node's level, and the current name is offered as the starting
    // text.
    m_dialog->ask(isGroup(node) ? RenameGroupPrompt : RenameMaterialPrompt, node->text(0));
}

void TBankOfMaterialsForm::renameMaterial(const QString &name)
{
    QTreeWidgetItem *node = selectedMaterial();
    if (!node)
        return;
    if (!MaterialBank::renameMaterial(m_database, node->text(0), name)) {
        lamira::showInformation(QStringLiteral("Материал с таким именем уже существует"), m_dialog);
        return;
    }
    node->setText(0, name);
    Name->setText(name);
}

void TBankOfMaterialsForm::renameGroup(const QString &name)
{
    QTreeWidgetItem *node = MaterialTree->currentItem();
    // isGroup returns false for a null node, so with nothing selected the rename does nothing.
    if (!isGroup(node))
        return;
    const QTreeWidgetItem *other = groupNode(name);
    // The tree check catches a group that has no materials yet, which the database would not know.
    // The node being renamed may keep its own name past this check.
    if ((other && other != node) || !MaterialBank::renameGroup(m_database, node->text(0), name)) {
        lamira::showInformation(QStringLiteral("Группа с таким именем уже существует"), m_dialog);
        return;
    }
    node->setText(0, name);
}

void TBankOfMaterialsForm::DeleteButtonClick()
{
    QTreeWidgetItem *node = MaterialTree->currentItem();
    if (!node)
        return;
    const QString name = node->text(0);
    const bool group = isGroup(node);
    // A group goes with all its materials: the user confirms first.
    if (group && node->childCount() > 0) {
        const QString question =
            QStringLiteral("Удалить группу «%1» и %2?")
                .arg(name,
                     lamira::counted(node->childCount(), QStringLiteral("материал"),
                                     QStringLiteral("материала"), QStringLiteral("материалов")));
        if (lamira::askQuestion(question, QStringLiteral("Предупреждение"),
                                lamira::MessageButtons::YesNo, lamira::MessageIcon::Question,
                                this) != lamira::MessageAnswer::Yes)
            return;
    }
    // If the delete fails in the database, the tree and the boxes are left as they were.
    if (!lamira::guarded(this, [&] {
            if (group)
                MaterialBank::deleteGroup(m_database, name);
            else
                MaterialBank::deleteMaterial(m_database, name);
        }))
        return;
    // Nothing is selected afterwards, so that a second click does not
    // delete the next group or material as well.
    MaterialTree->setCurrentItem(nullptr);
    MaterialTree->clearSelection();
    // Deleting the item also removes its child materials from the tree.
    delete node;
    clearValues();
}

void TBankOfMaterialsForm::CloseButtonClick()
{
    accept();
}

bool TBankOfMaterialsForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only double clicks on the four height boxes are handled and consumed here. Every other event
    // passes on to QDialog.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == mm1000)
            mm1000DblClick();
        else if (watched == mm1250)
            mm1250DblClick();
        else if (watched == mm1500)
            mm1500DblClick();
        else if (watched == mm2000)
            mm2000DblClick();
        else
            return QDialog::eventFilter(watched, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
