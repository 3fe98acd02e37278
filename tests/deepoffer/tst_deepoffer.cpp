#include "cutting/cutrun.h"
#include "deepoffer/deepoffer.h"
#include "jobfile/jobjson.h"

#include "jobrows.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using lamira::CutJob;
using lamira::CutRun;
using lamira::DeepOffer;
using State = DeepOffer::State;

namespace {

std::unique_ptr<CutRun> cut(const CutJob &job)
{
    auto run = std::make_unique<CutRun>();
    lamira::NullProgress quiet;
    if (run->Run(job, quiet) != lamira::CutOutcome::Done)
        return nullptr;
    return run;
}

QByteArray resultOf(const CutRun &run)
{
    return QJsonDocument(lamira::CutResultJson(run)).toJson();
}

double sheetArea(const CutRun &run, int *sheets)
{
    double area = 0;
    *sheets = 0;
    for (const lamira::CTree *m : run.Maps) {
        area += double(m->Width) * m->Height * m->Count;
        *sheets += m->Count;
    }
    return area;
}

} // namespace

class TestDeepOffer : public QObject
{
    Q_OBJECT

private slots:
    void offersBetterMapsAndSwapsThem();
    void offersNothingWhenNoBetter();
    void cancelDropsSearchAndOffer();
    void text_data();
    void text();
};

// The search runs on a copy: the run shown is untouched; the offer names
// what the deep maps save, and apply and revert hand the two runs back and
// forth through the swapper.
void TestDeepOffer::offersBetterMapsAndSwapsThem()
{
    std::unique_ptr<CutRun> shown = cut(shelvesJob());
    QVERIFY(shown);
    const QByteArray standard = resultOf(*shown);
    int standardSheets = 0;
    const double standardArea = sheetArea(*shown, &standardSheets);

    DeepOffer offer;
    offer.setEffort(3'000'000);
    QSignalSpy changes(&offer, &DeepOffer::stateChanged);
    int swaps = 0;
    bool lastDeep = false;
    offer.setSwapper([&](std::unique_ptr<CutRun> run, bool deep) {
        ++swaps;
        lastDeep = deep;
        std::swap(run, shown);
        return run;
    });
    offer.start(*shown, 10);
    QCOMPARE(offer.state(), State::Searching);
    QCOMPARE(offer.text(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(offer.state(), State::Offered, 60000);
    QCOMPARE(resultOf(*shown), standard);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(offer.seconds(), 10);

    offer.revert(); // nothing applied yet: nothing happens
    QCOMPARE(swaps, 0);
    offer.apply();
    QCOMPARE(offer.state(), State::Applied);
    QCOMPARE(swaps, 1);
    QVERIFY(lastDeep);
    int deepSheets = 0;
    const double deepArea = sheetArea(*shown, &deepSheets);
    QVERIFY(deepArea < standardArea);
    QCOMPARE(offer.sheetsSaved(), standardSheets - deepSheets);
    QCOMPARE(offer.areaSaved(), standardArea - deepArea);
    QCOMPARE(offer.text(),
             DeepOffer::textOf(standardSheets - deepSheets, standardArea - deepArea, standardArea));
    const QByteArray deep = resultOf(*shown);

    offer.revert();
    QCOMPARE(offer.state(), State::Offered);
    QVERIFY(!lastDeep);
    QCOMPARE(resultOf(*shown), standard);
    offer.apply();
    QCOMPARE(resultOf(*shown), deep);
    QCOMPARE(swaps, 3);

    // Editing the deep maps shown drops the offer; they stay shown.
    offer.cancel();
    QCOMPARE(offer.state(), State::Idle);
    QCOMPARE(offer.text(), QString());
    offer.revert();
    QCOMPARE(swaps, 3);
    QCOMPARE(resultOf(*shown), deep);
}

void TestDeepOffer::offersNothingWhenNoBetter()
{
    CutJob job;
    job.Materials = {bank("ЛДСП", 4, {1000})};
    job.Rows = {row("ЛДСП", 1240, 990, 1)}; // the shortest sheet of the lowest height
    std::unique_ptr<CutRun> run = cut(job);
    QVERIFY(run);
    DeepOffer offer;
    offer.setEffort(1'000'000);
    QSignalSpy changes(&offer, &DeepOffer::stateChanged);
    offer.start(*run, 5);
    QTRY_COMPARE_WITH_TIMEOUT(offer.state(), State::Idle, 60000);
    QCOMPARE(changes.size(), 2); // Searching, Idle
    QCOMPARE(offer.text(), QString());
    offer.apply();
    QCOMPARE(offer.state(), State::Idle);
}

// A cancel ends the search at once; a result on its way is not taken, and
// the next start searches anew.
void TestDeepOffer::cancelDropsSearchAndOffer()
{
    std::unique_ptr<CutRun> run = cut(shelvesJob());
    QVERIFY(run);
    DeepOffer offer;
    offer.setEffort(1'000'000'000'000ull); // only the cancel ends it
    offer.start(*run, 3600);
    QTest::qWait(100);
    offer.cancel();
    QCOMPARE(offer.state(), State::Idle);
    QTest::qWait(100);
    QCOMPARE(offer.state(), State::Idle);

    offer.setEffort(3'000'000);
    offer.start(*run, 10);
    offer.start(*run, 10); // the second replaces the first
    QTRY_COMPARE_WITH_TIMEOUT(offer.state(), State::Offered, 60000);
    // Destroyed in the middle of a search: it stops and nothing is left.
    auto busy = std::make_unique<DeepOffer>();
    busy->setEffort(1'000'000'000'000ull);
    busy->start(*run, 3600);
    busy.reset();
}

void TestDeepOffer::text_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<double>("area");
    QTest::addColumn<double>("standard");
    QTest::addColumn<QString>("expected");
    const double m2 = 1e6;
    QTest::newRow("one sheet") << 1 << 5.8 * m2 << 73.4 * m2
                               << "Глубокая оптимизация: −1 лист, −5,80 м² (−7,9 %)";
    QTest::newRow("two to four") << 3 << 12.345 * m2 << 100.0 * m2
                                 << "Глубокая оптимизация: −3 листа, −12,35 м² (−12,3 %)";
    QTest::newRow("five and more")
        << 5 << 20.0 * m2 << 200.0 * m2 << "Глубокая оптимизация: −5 листов, −20,00 м² (−10,0 %)";
    QTest::newRow("eleven to fourteen")
        << 12 << 30.0 * m2 << 300.0 * m2 << "Глубокая оптимизация: −12 листов, −30,00 м² (−10,0 %)";
    QTest::newRow("twenty-one") << 21 << 50.0 * m2 << 400.0 * m2
                                << "Глубокая оптимизация: −21 лист, −50,00 м² (−12,5 %)";
    QTest::newRow("no sheet, shorter ones")
        << 0 << 0.6 * m2 << 20.0 * m2 << "Глубокая оптимизация: −0 листов, −0,60 м² (−3,0 %)";
    QTest::newRow("one sheet more, less area")
        << -1 << 0.9 * m2 << 30.0 * m2 << "Глубокая оптимизация: +1 лист, −0,90 м² (−3,0 %)";
}

void TestDeepOffer::text()
{
    QFETCH(int, sheets);
    QFETCH(double, area);
    QFETCH(double, standard);
    QFETCH(QString, expected);
    QCOMPARE(DeepOffer::textOf(sheets, area, standard), expected);
}

QTEST_GUILESS_MAIN(TestDeepOffer)
#include "tst_deepoffer.moc"
