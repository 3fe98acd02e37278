#include "store/database.h"
#include "store/materialbank.h"
#include "store/runinput.h"
#include "store/schema.h"
#include "store/storeerror.h"
#include "testdatabase.h"

#include <QTest>

#include <memory>

using lamira::Database;
using lamira::test::TestDatabase;
namespace MaterialBank = lamira::MaterialBank;

namespace {

// Names with apostrophes, which ended the quoted literals of the old
// statements.
const QString Chipboard = "ЛДСП 'Эгер'";
const QString Beech = "Бук 'Натур'";

QString column(Database &db, const QString &material, const QString &name)
{
    return db
        .select(QStringLiteral("Select %1 From Tree Where NameMaterial=?").arg(name), {material})
        .text(name);
}

QStringList names(const QList<MaterialBank::Group> &groups)
{
    QStringList out;
    for (const MaterialBank::Group &g : groups)
        out << g.name + ": " + g.materials.join(", ");
    return out;
}

} // namespace

class MaterialBankTest final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fixture = std::make_unique<TestDatabase>(); }
    void cleanup() { m_fixture.reset(); }

    void emptyBank();
    void groupsAscendingMaterialsInTableOrder();
    void addedMaterialHasNoSizesAndNoSaw();
    void existingMaterialIsNotAddedTwice();
    void namesDifferingInCaseAreTwoMaterials();
    void toggleRoundTrip_data();
    void toggleRoundTrip();
    void sawWidth_data();
    void sawWidth();
    void minQuantity_data();
    void minQuantity();
    void renameMaterial();
    void renameGroup();
    void deleteGroupRemovesEveryRow();
    void olderBankGainsTheSheetColumns();
    void sheetData_data();
    void sheetData();
    void cutJobReadsTheSheets();

private:
    Database &db() { return m_fixture->db(); }
    std::unique_ptr<TestDatabase> m_fixture;
};

void MaterialBankTest::emptyBank()
{
    QVERIFY(MaterialBank::groups(db()).isEmpty());
    QVERIFY(!MaterialBank::material(db(), Beech));
    QVERIFY(!MaterialBank::groupExists(db(), Chipboard));
    QVERIFY(!MaterialBank::materialExists(db(), Beech));
    QVERIFY(!MaterialBank::toggleSize(db(), Beech, 1000));
}

void MaterialBankTest::groupsAscendingMaterialsInTableOrder()
{
    QVERIFY(MaterialBank::addMaterial(db(), "МДФ", "Белый"));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), "ДВП", "Серый"));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Акация"));
    QVERIFY(MaterialBank::addMaterial(db(), "МДФ", "Антрацит"));

    QCOMPARE(
        names(MaterialBank::groups(db())),
        (QStringList{"ДВП: Серый", Chipboard + ": " + Beech + ", Акация", "МДФ: Белый, Антрацит"}));
    QVERIFY(MaterialBank::groupExists(db(), Chipboard));
    QVERIFY(MaterialBank::materialExists(db(), Beech));
    QVERIFY(!MaterialBank::groupExists(db(), Beech));
}

void MaterialBankTest::addedMaterialHasNoSizesAndNoSaw()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    const auto m = MaterialBank::material(db(), Beech);
    QVERIFY(m);
    QCOMPARE(m->group, Chipboard);
    QCOMPARE(m->name, Beech);
    for (int height : MaterialBank::SheetHeights)
        QVERIFY(!m->allows(height));
    QCOMPARE(m->sawHeight, 0);
    QCOMPARE(m->minQuantity, 0.0);
    QCOMPARE(db().select("Select * From Tree").rowCount(), 1);
}

void MaterialBankTest::existingMaterialIsNotAddedTwice()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    // In any group.
    QVERIFY(!MaterialBank::addMaterial(db(), "МДФ", Beech));
    QVERIFY(!MaterialBank::addMaterial(db(), Chipboard, Beech));
    QCOMPARE(db().select("Select * From Tree").rowCount(), 1);
    QCOMPARE(MaterialBank::material(db(), Beech)->group, Chipboard);
}

void MaterialBankTest::namesDifferingInCaseAreTwoMaterials()
{
    QVERIFY(MaterialBank::addMaterial(db(), "Плиты", "ДСП"));
    QVERIFY(MaterialBank::addMaterial(db(), "плиты", "дсп"));
    QVERIFY(MaterialBank::setSawWidth(db(), "дсп", "5"));
    QCOMPARE(MaterialBank::material(db(), "ДСП")->sawHeight, 0);
    QCOMPARE(MaterialBank::material(db(), "дсп")->sawHeight, 5);
    QCOMPARE(MaterialBank::material(db(), "дсп")->group, QString("плиты"));
    QCOMPARE(MaterialBank::groups(db()).size(), 2);
    QVERIFY(!MaterialBank::materialExists(db(), "Дсп"));
}

void MaterialBankTest::toggleRoundTrip_data()
{
    QTest::addColumn<int>("height");
    for (int height : MaterialBank::SheetHeights)
        QTest::addRow("%d", height) << height;
}

void MaterialBankTest::toggleRoundTrip()
{
    QFETCH(int, height);
    const QString name = QStringLiteral("%1mm").arg(height);
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Другой"));

    QCOMPARE(MaterialBank::toggleSize(db(), Beech, height), std::optional<bool>(true));
    QCOMPARE(column(db(), Beech, name), QString("V"));
    QVERIFY(MaterialBank::material(db(), Beech)->allows(height));
    for (int other : MaterialBank::SheetHeights) {
        if (other != height)
            QVERIFY(!MaterialBank::material(db(), Beech)->allows(other));
    }
    QCOMPARE(column(db(), "Другой", name), QString());

    QCOMPARE(MaterialBank::toggleSize(db(), Beech, height), std::optional<bool>(false));
    QCOMPARE(column(db(), Beech, name), QString(" "));
    QVERIFY(!MaterialBank::material(db(), Beech)->allows(height));
    QCOMPARE(MaterialBank::toggleSize(db(), Beech, height), std::optional<bool>(true));
    QCOMPARE(column(db(), Beech, name), QString("V"));
}

void MaterialBankTest::sawWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("width");

    QTest::newRow("4") << "4" << true << 4;
    QTest::newRow("blanks around") << " 6 " << true << 6;
    QTest::newRow("1, the thinnest") << "1" << true << 1;
    QTest::newRow("20, the widest") << "20" << true << 20;
    QTest::newRow("0") << "0" << false << 3;
    QTest::newRow("21") << "21" << false << 3;
    QTest::newRow("4a") << "4a" << false << 3;
    QTest::newRow("empty") << "" << false << 3;
    QTest::newRow("decimal") << "4.5" << false << 3;
    QTest::newRow("negative") << "-4" << false << 3;
    QTest::newRow("1000") << "1000" << false << 3;
    QTest::newRow("beyond int") << "99999999999" << false << 3;
}

void MaterialBankTest::sawWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(int, width);
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "3"));
    QCOMPARE(MaterialBank::setSawWidth(db(), Beech, text), stored);
    QCOMPARE(MaterialBank::material(db(), Beech)->sawHeight, width);
}

void MaterialBankTest::minQuantity_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<double>("quantity");

    QTest::newRow("whole") << "3" << true << 3.0;
    QTest::newRow("point") << "2.5" << true << 2.5;
    QTest::newRow("comma") << "2,5" << true << 2.5;
    QTest::newRow("letters") << "много" << false << 1.0;
    QTest::newRow("empty") << "" << false << 1.0;
}

void MaterialBankTest::minQuantity()
{
    QFETCH(QString, text);
    QFETCH(bool, stored);
    QFETCH(double, quantity);
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::setMinQuantity(db(), Beech, "1"));
    QCOMPARE(MaterialBank::setMinQuantity(db(), Beech, text), stored);
    QCOMPARE(MaterialBank::material(db(), Beech)->minQuantity, quantity);
}

void MaterialBankTest::renameMaterial()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Орех"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    db().execute("Insert Into Detail (Name, Material) Values (?, ?)", {"Бок", Beech});

    QVERIFY(!MaterialBank::renameMaterial(db(), Beech, Beech));
    QVERIFY(!MaterialBank::renameMaterial(db(), Beech, "Орех"));
    QVERIFY(MaterialBank::material(db(), Beech));

    QVERIFY(MaterialBank::renameMaterial(db(), Beech, "Бук 'Светлый'"));
    QVERIFY(!MaterialBank::material(db(), Beech));
    const auto renamed = MaterialBank::material(db(), "Бук 'Светлый'");
    QVERIFY(renamed);
    QVERIFY(renamed->allow2000);
    QCOMPARE(renamed->group, Chipboard);
    // Order rows keep the old name.
    QCOMPARE(db().select("Select * From Detail").text("Material"), Beech);
}

void MaterialBankTest::renameGroup()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Орех"));
    QVERIFY(MaterialBank::addMaterial(db(), "МДФ", "Белый"));

    QVERIFY(!MaterialBank::renameGroup(db(), Chipboard, Chipboard));
    QVERIFY(!MaterialBank::renameGroup(db(), Chipboard, "МДФ"));
    QVERIFY(MaterialBank::renameGroup(db(), Chipboard, "Плиты 'Эгер'"));
    QCOMPARE(names(MaterialBank::groups(db())),
             (QStringList{"МДФ: Белый", "Плиты 'Эгер': " + Beech + ", Орех"}));
    // A group that has no materials yet changes no row.
    QVERIFY(MaterialBank::renameGroup(db(), "Пустая", "Другая"));
    QCOMPARE(db().select("Select * From Tree").rowCount(), 3);
}

void MaterialBankTest::deleteGroupRemovesEveryRow()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), "МДФ", "Белый"));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Орех"));
    QCOMPARE(MaterialBank::deleteGroup(db(), Chipboard), 2);
    QCOMPARE(names(MaterialBank::groups(db())), QStringList{"МДФ: Белый"});
    QCOMPARE(MaterialBank::deleteMaterial(db(), "Белый"), 1);
    QVERIFY(MaterialBank::groups(db()).isEmpty());
}

void MaterialBankTest::olderBankGainsTheSheetColumns()
{
    // A bank of the layout before the sheet columns, with its materials.
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), "МДФ", "Белый"));
    QVERIFY(MaterialBank::toggleSize(db(), Beech, 2000));
    QVERIFY(MaterialBank::setSawWidth(db(), Beech, "4"));
    for (const char *c : {"SheetLength", "SheetWidth", "EdgeTrim", "MaxLength", "Thickness"})
        db().execute(QStringLiteral("Alter Table Tree Drop Column %1").arg(c));
    if (m_fixture->engine() == Database::Engine::SQLite)
        db().execute("PRAGMA user_version = 2");
    else
        db().execute("Comment On Table Settings Is 'lamira-schema 2'");

    const auto reopened = m_fixture->open();
    QCOMPARE(reopened->schemaVersion(), lamira::Schema::CurrentVersion);
    QCOMPARE(reopened->select("Select * From Tree").rowCount(), 2);
    const auto m = MaterialBank::material(*reopened, Beech);
    QVERIFY(m);
    QCOMPARE(m->group, Chipboard);
    QVERIFY(m->allow2000);
    QCOMPARE(m->sawHeight, 4);
    // Sheets by length as before: no format, no trim, no longest sheet.
    QVERIFY(!m->standard());
    QVERIFY(!m->trim);
    QCOMPARE(m->edgeTrim(), 0);
    QCOMPARE(m->maxLength, 0);
    QCOMPARE(m->thickness, 0.0);
    // The new columns take values on the migrated table.
    QCOMPARE(MaterialBank::setSheetFormat(*reopened, Beech, "2800", "2070"), QString());
    QCOMPARE(MaterialBank::material(*reopened, Beech)->edgeTrim(), 10);
}

void MaterialBankTest::sheetData_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem"); // a part of it; empty: stored

    QTest::newRow("format") << "format"
                            << "2800 2070"
                            << "";
    QTest::newRow("format by length again") << "format"
                                            << " "
                                            << "";
    QTest::newRow("format in letters") << "format"
                                       << "2800 abc"
                                       << "«abc»";
    QTest::newRow("format without a width") << "format"
                                            << "2800 "
                                            << "Введите ширину";
    QTest::newRow("format of twice the trim") << "format"
                                              << "20 2070"
                                              << "не больше двух обпилов";
    QTest::newRow("trim") << "trim"
                          << "15"
                          << "";
    QTest::newRow("trim emptied") << "trim"
                                  << ""
                                  << "";
    QTest::newRow("trim leaving no sheet") << "trim"
                                           << "500"
                                           << "не оставляет места";
    QTest::newRow("trim in letters") << "trim"
                                     << "1o"
                                     << "«1o»";
    QTest::newRow("negative trim") << "trim"
                                   << "-5"
                                   << "«-5»";
    QTest::newRow("longest sheet") << "max"
                                   << "3500"
                                   << "";
    QTest::newRow("longest sheet under 1250") << "max"
                                              << "1000"
                                              << "от 1250";
    QTest::newRow("thickness") << "thickness"
                               << "3,2"
                               << "";
    QTest::newRow("thickness 0") << "thickness"
                                 << "0"
                                 << "больше 0";
    QTest::newRow("thickness in letters") << "thickness"
                                          << "шестнадцать"
                                          << "«шестнадцать»";
}

void MaterialBankTest::sheetData()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    const QString before = db().select("Select * From Tree").text("NameMaterial");
    QString answer;
    if (box == "format")
        answer = MaterialBank::setSheetFormat(db(), Beech, text.section(' ', 0, 0),
                                              text.section(' ', 1, 1));
    else if (box == "trim")
        answer = MaterialBank::setTrim(db(), Beech, text);
    else if (box == "max")
        answer = MaterialBank::setMaxLength(db(), Beech, text);
    else
        answer = MaterialBank::setThickness(db(), Beech, text);
    const auto m = MaterialBank::material(db(), Beech);
    QVERIFY(m);
    if (problem.isEmpty()) {
        QCOMPARE(answer, QString());
    } else {
        QVERIFY2(answer.contains(problem), qPrintable(answer));
        // Nothing stored: the material is as it was added.
        QVERIFY(!m->standard());
        QVERIFY(!m->trim);
        QCOMPARE(m->maxLength, 0);
        QCOMPARE(m->thickness, 0.0);
        return;
    }
    if (box == "format" && text.trimmed().isEmpty())
        QVERIFY(!m->standard());
    else if (box == "format")
        QCOMPARE(std::pair(m->sheetLength, m->sheetWidth), std::pair(2800, 2070));
    else if (box == "trim")
        QCOMPARE(m->edgeTrim(), text.isEmpty() ? 0 : text.toInt());
    else if (box == "max")
        QCOMPARE(m->maxLength, 3500);
    else
        QCOMPARE(m->thickness, 3.2);
    QCOMPARE(db().select("Select * From Tree").text("NameMaterial"), before);
}

void MaterialBankTest::cutJobReadsTheSheets()
{
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, Beech));
    QVERIFY(MaterialBank::addMaterial(db(), Chipboard, "Бук"));
    QCOMPARE(MaterialBank::setSheetFormat(db(), Beech, "2800", "2070"), QString());
    QCOMPARE(MaterialBank::setThickness(db(), Beech, "16"), QString());
    QCOMPARE(MaterialBank::setMaxLength(db(), "Бук", "3000"), QString());
    QCOMPARE(MaterialBank::setTrim(db(), "Бук", "5"), QString());
    const qint64 product = db().insert("Insert Into Make (№, IDName, Name, Quantity) Values "
                                       "(1, 1, 'Шкаф', 1)");
    for (const QString &material : {Beech, QString("Бук")})
        db().execute("Insert Into Detail (№, IDName, Name, Width, Height, Quantity, Material, "
                     "Texture, V) Values (1, ?, 'Бок', 720, 560, 1, ?, 'нет', 'V')",
                     {product, material});
    lamira::CutJob job = lamira::RunInput::readCutJob(db());
    QCOMPARE(job.Materials.size(), size_t(2));
    const lamira::CutJob::Material &standard = job.Materials[0];
    QCOMPARE(standard.SheetLength, 2800);
    QCOMPARE(standard.SheetWidth, 2070);
    QCOMPARE(standard.Trim, 10);
    QCOMPARE(standard.Thickness, 16.0);
    QCOMPARE(job.Materials[1].MaxLength, 3000);
    QCOMPARE(job.Materials[1].Trim, 5);

    // Written past the bank's checks, a trim that leaves nothing of the
    // format stops the job with the material named.
    db().execute("Update Tree Set EdgeTrim=1100 Where NameMaterial=?", {Beech});
    try {
        lamira::RunInput::readCutJob(db());
        QFAIL("read");
    } catch (const lamira::StoreError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(Beech), e.what());
    }
}

QTEST_GUILESS_MAIN(MaterialBankTest)
#include "tst_materialbank.moc"
