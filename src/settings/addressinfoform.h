#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace lamira {
class Database;
}

// "Информация о компании": the city, name, address and telephone that every
// report page prints in its header. The edits are filled once, when the
// dialog is created at start-up, and afterwards keep what the user typed,
// also after "Закрыть".
class TAddressInfoForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAddressInfoForm)

public:
    explicit TAddressInfoForm(lamira::Database &database, QWidget *parent = nullptr);

    void FormCreate();
    // "Ок": stores the four edits as typed and closes; a database that
    // refuses them is reported and the dialog stays open.
    void OkBtnClick();
    // "Закрыть": closes; nothing is stored.
    void CancelBtnClick();

    QLineEdit *City;
    QLineEdit *SalonName;
    QLineEdit *Address;
    QLineEdit *Telephone;
    QPushButton *OkBtn;
    QPushButton *CancelBtn;

private:
    lamira::Database &m_database;
};
