#include "settings/logodlg.h"

#include "install/programfiles.h"
#include "settings/dialogfont.h"
#include "shell/messages.h"
#include "store/settingsstore.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TLogoDlg::TLogoDlg(lamira::Database &database, QWidget *parent)
    : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("LogoDlg"));
    setWindowTitle(QStringLiteral("Логотип"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(216, 133);
    useDialogFont(this);

    Label1 = new QLabel(QStringLiteral("Логотип (196х37 pix)"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 6, 200, 16);
    LogoImage = new QLabel(this);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setGeometry(8, 24, 196, 37);
    LogoImage->setScaledContents(true);
    LogoDlg = new QPushButton(QStringLiteral("Загрузить логотип"), this);
    LogoDlg->setObjectName(QStringLiteral("LogoDlg"));
    LogoDlg->setGeometry(8, 64, 193, 22);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(128, 96, 75, 25);

    OpenPictureDialog1 = new QFileDialog(this);
    OpenPictureDialog1->setObjectName(QStringLiteral("OpenPictureDialog1"));
    OpenPictureDialog1->setWindowTitle(QStringLiteral("Логотип"));
    OpenPictureDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenPictureDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    OpenPictureDialog1->setNameFilters(
        {QStringLiteral("Изображения (%1)").arg(patterns.join(QLatin1Char(' '))),
         QStringLiteral("Все файлы (*)")});

    connect(LogoDlg, &QPushButton::clicked, this, &TLogoDlg::LogoDlgClick);
    connect(Button1, &QPushButton::clicked, this, &TLogoDlg::Button1Click);

    FormCreate();
}

void TLogoDlg::FormCreate()
{
    QString path;
    try {
        // The file the reports draw: one that moved is found by its name.
        path = lamira::ProgramFiles::locatePicture(lamira::SettingsStore::logo(m_database));
    } catch (const std::exception &) {
        return; // the image stays empty
    }
    QPixmap picture;
    if (!path.isEmpty() && picture.load(path))
        LogoImage->setPixmap(picture);
}

void TLogoDlg::LogoDlgClick()
{
    QString file;
    if (m_chooser) {
        file = m_chooser();
    } else if (OpenPictureDialog1->exec() == QDialog::Accepted &&
               !OpenPictureDialog1->selectedFiles().isEmpty()) {
        file = OpenPictureDialog1->selectedFiles().first();
    }
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    QPixmap picture;
    if (!picture.load(path)) {
        lamira::showInformation(
            QStringLiteral("Файл «%1» не является изображением: логотип не изменён.").arg(path),
            this);
        return;
    }
    try {
        lamira::SettingsStore::setLogo(m_database, path);
    } catch (const std::exception &e) {
        lamira::showError(QString::fromUtf8(e.what()), this);
        return;
    }
    LogoImage->setPixmap(picture);
}

void TLogoDlg::Button1Click()
{
    accept();
}
