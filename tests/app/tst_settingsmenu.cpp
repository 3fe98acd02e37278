#include "app/mainform.h"
#include "app/openjob.h"
#include "app/windows.h"
#include "maps_ui/mappanel.h"
#include "maps_ui/mapviewer.h"
#include "maps_ui/treewalk.h"
#include "messagerecorder.h"
#include "modal.h"
#include "settings/colourbox.h"
#include "shell/settingcolour.h"
#include "testdatabase.h"

#include <QAction>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

using lamira::test::MessageRecorder;
using lamira::test::TestDatabase;
using lamira::test::whenModal;

namespace {

QColor panelColour(const lamira::CTree *node)
{
    return static_cast<lamira::MapPanel *>(node->Panel)->colour();
}

} // namespace

class SettingsMenuTest final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuOpensTheThreeWindows();
    void okRecoloursTheMapsOnScreen();
    void okWithoutARunRecoloursNothing();

private:
    // "Параметры": new colours chosen in the boxes, then "OK".
    void storeColours(const QColor &sheet, const QColor &detail, const QColor &rest,
                      const QColor &background);
    std::unique_ptr<TestDatabase> m_fixture;
    std::unique_ptr<lamira::Windows> m_windows;
};

void SettingsMenuTest::init()
{
    m_fixture = std::make_unique<TestDatabase>();
    m_windows = std::make_unique<lamira::Windows>(m_fixture->db());
}

void SettingsMenuTest::cleanup()
{
    m_windows.reset();
    m_fixture.reset();
}

void SettingsMenuTest::storeColours(const QColor &sheet, const QColor &detail, const QColor &rest,
                                    const QColor &background)
{
    TSettingsForm *form = m_windows->SettingsForm.get();
    form->ColorBox1->setValue(lamira::settingFromColour(sheet));
    form->ColorBox2->setValue(lamira::settingFromColour(detail));
    form->ColorBox3->setValue(lamira::settingFromColour(rest));
    form->ColorBox5->setValue(lamira::settingFromColour(background));
    whenModal([form](QWidget *modal) {
        QCOMPARE(modal, form);
        form->OKButton->click();
    });
    m_windows->MainForm->SettingsItem->trigger();
}

void SettingsMenuTest::menuOpensTheThreeWindows()
{
    TMainForm *main = m_windows->MainForm.get();
    const QList<QPair<QAction *, QDialog *>> entries{
        {main->SettingsItem, m_windows->SettingsForm.get()},
        {main->N19, m_windows->AddressInfoForm.get()},
        {main->N20, m_windows->LogoDlg.get()}};
    for (const auto &[action, dialog] : entries) {
        QVERIFY(action->isEnabled());
        QVERIFY(!dialog->isVisible());
        QWidget *shown = nullptr;
        whenModal([&shown](QWidget *modal) {
            shown = modal;
            modal->close();
        });
        action->trigger();
        QCOMPARE(shown, dialog);
    }
}

void SettingsMenuTest::okRecoloursTheMapsOnScreen()
{
    TMainForm *main = m_windows->MainForm.get();
    main->resize(1200, 900);
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    MessageRecorder messages;
    QVERIFY(lamira::openJob(*main, QStringLiteral(LAMIRA_GOLDEN_DIR "/cut-101/job.json")));
    lamira::CTree *map = main->cutRun()->Maps.front();
    QCOMPARE(panelColour(map), QColor(250, 240, 215));

    storeColours(QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(20, 20, 20));
    QStringList wrong;
    int freeAreas = 0;
    lamira::forEachNode(*map, [&](lamira::CTree &node) {
        if (!node.Panel)
            return;
        const QColor expected = !node.Parent ? QColor(255, 255, 0)
                                : node.Free  ? QColor(0, 128, 0)
                                             : QColor(0, 0, 255);
        freeAreas += node.Parent && node.Free;
        if (panelColour(&node) != expected)
            wrong << panelColour(&node).name();
    });
    QCOMPARE(wrong, QStringList());
    QVERIFY(freeAreas > 0);
    QCOMPARE(main->mapViewer()->DrawPanel->viewport()->palette().color(QPalette::Window),
             QColor(20, 20, 20));
    // The next map shown is drawn in the new colours too.
    main->mapViewer()->LastButtonClick();
    const lamira::CTree *last = main->cutRun()->Maps.back();
    QCOMPARE(panelColour(last), QColor(255, 255, 0));
}

void SettingsMenuTest::okWithoutARunRecoloursNothing()
{
    storeColours(QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 128, 0), QColor(20, 20, 20));
    QVERIFY(!m_windows->MainForm->cutRun());
    QCOMPARE(m_fixture->db().select("Select * From Settings").integer("ListColor"), 0x00FFFF);
}

QTEST_MAIN(SettingsMenuTest)

#include "tst_settingsmenu.moc"
