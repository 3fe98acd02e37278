#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lamira {
class CutRun;
}

// "Экспорт карт": the form of the export, the maps of the run as DXF
// drawings, SVG pictures or CSV lists, into a folder.
class TExportMapsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TExportMapsForm)

public:
    explicit TExportMapsForm(QWidget *parent = nullptr);

    enum class Format
    {
        Dxf,
        Svg,
        Csv
    };
    Format format() const;
    bool oneFile() const; // DXF: all maps side by side in one drawing
    QString folder() const;

    QRadioButton *DxfButton;   // "DXF (чертеж для САПР и станков)"
    QRadioButton *SvgButton;   // "SVG (рисунок)"
    QRadioButton *CsvButton;   // "CSV (списки деталей и резов)"
    QCheckBox *OneFileBox;     // "Все карты в одном файле"
    QLineEdit *FolderEdit;     // the folder the files go to
    QPushButton *BrowseButton; // "Обзор..."
    QPushButton *OKButton;     // "Сохранить"
    QPushButton *CancelButton;

private:
    void browse();
    void formatChanged();
    void save();
};

namespace lamira {

// "Экспорт карт": the form above, then the files of the maps of the whole
// run (whatever material the maps tab shows) written into the folder, after
// asking before files already there are replaced. The confirmation for the
// status bar ("Карты сохранены: 12 файлов в /home/..."), or nothing when
// nothing was written; "Нет раскроенных деталей" without maps.
QString exportMaps(const CutRun *run, QWidget *parent);

} // namespace lamira
