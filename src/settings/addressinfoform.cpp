#include "settings/addressinfoform.h"

#include "settings/dialogfont.h"
#include "shell/messages.h"
#include "store/settingsstore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAddressInfoForm::TAddressInfoForm(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("AddressInfoForm"));
    setWindowTitle(QStringLiteral("Информация о компании"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(389, 146);
    useDialogFont(this);

    const auto edit = [this](const char *name, const QString &caption, int top) {
        auto *label = new QLabel(caption, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(0, top, 138, 21);
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(144, top, 233, 21);
        label->setBuddy(e);
        return e;
    };
    City = edit("City", QStringLiteral("Город:"), 8);
    SalonName = edit("SalonName", QStringLiteral("Наименование салона:"), 32);
    Address = edit("Address", QStringLiteral("Адрес:"), 56);
    Telephone = edit("Telephone", QStringLiteral("Телефон:"), 80);

    OkBtn = new QPushButton(QStringLiteral("Ок"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setGeometry(216, 112, 75, 25);
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Закрыть"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(304, 112, 75, 25);
    connect(OkBtn, &QPushButton::clicked, this, &TAddressInfoForm::OkBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAddressInfoForm::CancelBtnClick);

    FormCreate();
}

void TAddressInfoForm::FormCreate()
{
    const lamira::SettingsStore::Company company = lamira::SettingsStore::company(m_database);
    City->setText(company.City);
    Address->setText(company.Address);
    SalonName->setText(company.SalonName);
    Telephone->setText(company.Telephone);
}

void TAddressInfoForm::OkBtnClick()
{
    try {
        lamira::SettingsStore::setCompany(
            m_database, {City->text(), Address->text(), SalonName->text(), Telephone->text()});
    } catch (const std::exception &e) {
        lamira::showError(QString::fromUtf8(e.what()), this);
        return;
    }
    accept();
}

void TAddressInfoForm::CancelBtnClick()
{
    reject();
}
