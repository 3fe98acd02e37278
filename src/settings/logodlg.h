#pragma once

#include <QDialog>

#include <functional>

class QFileDialog;
class QLabel;
class QPushButton;

namespace lamira {
class Database;
}

// "Логотип": shows the company's logo and lets the user choose another
// picture, whose full path is stored at once (the picture itself is not
// copied). The report header draws it when the file exists.
class TLogoDlg final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TLogoDlg)

public:
    explicit TLogoDlg(lamira::Database &database, QWidget *parent = nullptr);

    // Loads the stored picture; no path, a missing or unreadable file leave
    // the image empty.
    void FormCreate();
    // "Загрузить логотип": a chosen picture is shown and its path stored. A
    // file that is no picture is reported and nothing is stored.
    void LogoDlgClick();
    void Button1Click();

    // How "Загрузить логотип" asks for the file: OpenPictureDialog1 unless
    // another chooser is given (tests); an empty text means cancelled.
    using PictureChooser = std::function<QString()>;
    void setPictureChooser(PictureChooser chooser) { m_chooser = std::move(chooser); }

    QLabel *Label1;
    QLabel *LogoImage; // 196 x 37, stretching its picture
    QPushButton *LogoDlg;
    QPushButton *Button1;
    QFileDialog *OpenPictureDialog1;

private:
    lamira::Database &m_database;
    PictureChooser m_chooser;
};
