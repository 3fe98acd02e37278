// Continues TMainForm (mainform.cpp): the order-file commands of the "Заказ"
// menu, "Сохранить в файл" and "Открыть из файла".
#include "app/mainform.h"

#include "app/calendarform.h"
#include "app/openorder.h"

#include "fileio/writefile.h"
#include "order_edit/orderfiletexts.h"
#include "order_edit/ordersheet.h"
#include "order_file/orderfile.h"
#include "shell/filedialogs.h"
#include "shell/guarded.h"
#include "shell/messages.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QToolButton>

void TMainForm::buildOrderFileDialogs()
{
    // ".dsc" is appended to whatever name is chosen; N13Click asks before
    // replacing a file.
    const QString orders = QStringLiteral("Заказы (*.dsc)");
    SaveDialog1 = lamira::newSaveDialog(this, orders, QStringLiteral("orders"));
    OpenDialog1 = lamira::newOpenDialog(this, {orders, QStringLiteral("Все файлы (*)")},
                                        QStringLiteral("orders"));
}

void TMainForm::N13Click()
{
    const QString chosen = lamira::chooseFile(SaveDialog1);
    if (chosen.isEmpty())
        return;
    const QString path = lamira::orderFileName(chosen);

    lamira::OrderFile order;
    try {
        order = lamira::orderFileFromSheet(orderAsShown().content());
    } catch (const lamira::OrderFileError &e) {
        lamira::showError(
            QStringLiteral("Заказ не сохранён в файл: %1").arg(QString::fromUtf8(e.what())), this);
        return;
    }
    QStringList changes;
    const QByteArray bytes = lamira::writeOrderFile(order, &changes);

    if (QFileInfo(path).isFile() &&
        lamira::askQuestion(QStringLiteral("Файл '%1' уже существует. Заменить его?").arg(path),
                            QStringLiteral("Предупреждение"),
                            lamira::MessageButtons::YesNo) != lamira::MessageAnswer::Yes)
        return;
    QString failure;
    if (!lamira::writeFileSafely(path, bytes, &failure)) {
        lamira::showError(QStringLiteral("Файл '%1' не записан: %2").arg(path, failure), this);
        return;
    }
    notify(QStringLiteral("Заказ сохранён в файл %1").arg(QDir::toNativeSeparators(path)));
    // One warning for all that the file could not keep.
    QStringList lost;
    if (!changes.isEmpty())
        lost << QStringLiteral("не все тексты поместились в поля файла:\n%1")
                    .arg(changes.join(QLatin1Char('\n')));
    if (orderSheet()->hasEdges())
        lost << QStringLiteral("кромка деталей не сохранена: в файле заказа для неё нет полей. "
                               "Она сохраняется в базе данных.");
    if (!lost.isEmpty()) {
        lamira::showMessage({QString(),
                             QStringLiteral("Заказ сохранён в файл '%1', но %2")
                                 .arg(path, lost.join(QStringLiteral("\nКроме того, "))),
                             lamira::MessageIcon::Warning, lamira::MessageButtons::Ok, this});
    }
}

void TMainForm::N14Click()
{
    const QString path = lamira::chooseFile(OpenDialog1);
    if (path.isEmpty())
        return;
    openOrderFile(path);
}

void TMainForm::openOrderFile(const QString &path)
{
    // The whole file is read and checked before the sheet is touched.
    lamira::OrderFile order;
    try {
        QFile file(path);
        if (!QFileInfo::exists(path))
            throw lamira::OrderFileError("файла нет");
        if (!file.open(QIODevice::ReadOnly))
            throw lamira::OrderFileError(file.errorString().toStdString());
        order = lamira::readOrderFile(file.readAll());
    } catch (const lamira::OrderFileError &e) {
        lamira::showError(lamira::orderFileErrorText(path, QString::fromUtf8(e.what())), this);
        return;
    }
    const QList<lamira::OrderProduct> products =
        lamira::sheetProductsFromOrderFile(order, orderSheet()->decimalPoint());
    const lamira::OrderHeader texts{{},           order.name, {}, order.delivery, order.customer,
                                    order.comment};
    // The file starts a new order: unsaved changes are not dropped unasked.
    if (!mayLeaveOpenOrder())
        return;
    const QString today = TCalendarForm::dateText(QDate::currentDate());
    // The number and the creation date stay those of the new order.
    if (!lamira::guarded(this, [&] { m_order->startFromFile(today, texts, products); }))
        return;
    showHeader();
    // The order reaches the database with "OK", as one typed in does.
    SpeedButton7->show();
}
