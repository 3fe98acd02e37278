#include "cutting/cutrun.h"

#include <QTest>

#include <random>
#include <sstream>
#include <unordered_map>

using lamira::CTree;
using lamira::CutJob;
using lamira::CutRun;
using lamira::Detail;

namespace {

// A random job: 1-3 materials (one of them now and then missing from the
// bank), a few sizes each in many copies, turning allowed or grain locked,
// short and long details, some too large for any sheet.
CutJob randomJob(std::mt19937 &rng, int maxCopies)
{
    auto uniform = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
    };
    CutJob job;
    job.TextureAll = uniform(0, 9) == 0;
    const int materials = uniform(1, 3);
    for (int m = 0; m < materials; ++m) {
        CutJob::Material bank;
        bank.Name = "М" + std::to_string(m);
        bank.Saw = uniform(1, 6);
        do {
            bank.Allow1000 = uniform(0, 1);
            bank.Allow1250 = uniform(0, 1);
            bank.Allow1500 = uniform(0, 1);
            bank.Allow2000 = uniform(0, 2) > 0;
        } while (!bank.Allow1000 && !bank.Allow1250 && !bank.Allow1500 && !bank.Allow2000);
        if (materials == 1 || uniform(0, 7) > 0)
            job.Materials.push_back(bank);
    }
    int copies = 0;
    const int sizes = uniform(1, 7);
    for (int s = 0; s < sizes && copies < maxCopies; ++s) {
        CutJob::Row row;
        row.From = uniform(0, 3) == 0 ? CutJob::Source::Bank : CutJob::Source::Order;
        row.Name = "Д" + std::to_string(s);
        const int kind = uniform(0, 9);
        row.Width = kind < 5 ? uniform(100, 900) : kind < 9 ? uniform(900, 2600) : uniform(2600, 6100);
        row.Height = kind == 0 ? uniform(40, 150) : uniform(150, 2100);
        if (uniform(0, 1))
            std::swap(row.Width, row.Height);
        row.Width = row.Width / 2 * 2 + uniform(0, 3) / 3;
        row.Quantity = uniform(1, std::max(1, (maxCopies - copies) / 2));
        row.ProductQuantity = uniform(0, 6) == 0 ? 2 : 1;
        copies += row.Quantity * row.ProductQuantity;
        row.Material = "М" + std::to_string(uniform(0, materials - 1));
        row.Texture = uniform(0, 2) == 0;
        job.Rows.push_back(row);
        // The same size again in another row now and then.
        if (uniform(0, 4) == 0) {
            row.Name += "б";
            job.Rows.push_back(row);
            copies += row.Quantity * row.ProductQuantity;
        }
        // The same length with another width or grain now and then: records
        // of equal length that are not interchangeable.
        if (uniform(0, 3) == 0) {
            row.Name += "в";
            if (uniform(0, 1))
                row.Height = std::max(40, row.Height - uniform(1, 300));
            else
                row.Texture = !row.Texture;
            job.Rows.push_back(row);
            copies += row.Quantity * row.ProductQuantity;
        }
    }
    return job;
}

// Everything a run leaves behind, written out: the outcome and messages, the
// filed maps node by node with the record each holds (by its place in the
// run's records), every record's final state and the lists of records.
std::string describe(const CutRun &run, lamira::CutOutcome outcome)
{
    std::unordered_map<const Detail *, size_t> index;
    size_t i = 0;
    for (const Detail &d : run.Records())
        index[&d] = i++;
    std::ostringstream out;
    out << int(outcome) << ' ' << run.RunSheetWidth << 'x' << run.RunSheetHeight << '\n';
    for (const std::string &m : run.Messages)
        out << m << '\n';
    for (const auto &slot : run.MapStore.Slots()) {
        out << slot.Material << ' ' << slot.FillPercent << ' ' << slot.SheetArea << ' '
            << slot.KerfArea << '\n';
        for (const auto &map : slot.Maps) {
            out << "map " << map->Count << '\n';
            std::vector<const CTree *> stack{map.get()};
            while (!stack.empty()) {
                const CTree *n = stack.back();
                stack.pop_back();
                out << n->Left << ',' << n->Top << ',' << n->Width << ',' << n->Height << ','
                    << n->Free << ',' << (n->Item ? long(index.at(n->Item)) : -1) << ';';
                for (const CTree *c : {n->Below.get(), n->Right.get(), n->Piece.get()}) {
                    if (c)
                        stack.push_back(c);
                }
            }
            out << '\n';
        }
    }
    for (const Detail &d : run.Records())
        out << d.Width << 'x' << d.Height << (d.IsPlaced ? 'p' : '-') << d.SheetHeight << ' ';
    out << "\nrun";
    for (const Detail *d : run.RunDetails)
        out << ' ' << index.at(d);
    out << "\nuncut";
    for (const Detail *d : run.UncutDetails)
        out << ' ' << index.at(d);
    return out.str();
}

std::string cut(const CutJob &job, CutRun::StripSearch search, std::uint64_t bound)
{
    CutRun run;
    run.Search = search;
    run.StripBound = bound;
    lamira::NullProgress progress;
    const lamira::CutOutcome outcome = run.Run(job, progress);
    return describe(run, outcome);
}

// Every call a run makes on its progress display, with the figures shown;
// cancels at the given refresh.
class TraceProgress final : public lamira::Progress
{
public:
    explicit TraceProgress(int cancelAt) : m_cancelAt(cancelAt) {}
    mutable std::string trace;

    void SetParts(int flags) override { note('P', flags); }
    void Refresh(int mode) override
    {
        note('R', mode);
        if (m_cancelAt > 0 && ++m_refreshes >= m_cancelAt)
            m_cancelled = true;
    }
    bool Cancelled() const override
    {
        note('C', m_cancelled);
        return m_cancelled;
    }

private:
    void note(char call, int value) const
    {
        trace += call + std::to_string(value) + ' ' + Caption + '|' + Name1 + '|' + Text1 + '|' +
                 Name2 + '|' + Text2 + ' ' + std::to_string(Pos1) + '/' + std::to_string(Max1) +
                 ' ' + std::to_string(Pos2) + '/' + std::to_string(Max2) + '\n';
    }

    int m_cancelAt;
    int m_refreshes = 0;
    bool m_cancelled = false;
};

} // namespace

// The fast run against the plain one (one record at a time, a full sort per
// sheet, the storing strip search) on random jobs: every map, node, record
// and message must be the same.
class TestFastReference : public QObject
{
    Q_OBJECT

private slots:
    void sameResults_data();
    void sameResults();
    void secondThreadAsOne_data();
    void secondThreadAsOne();
};

void TestFastReference::sameResults_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("jobs");
    QTest::addColumn<int>("copies");
    QTest::addColumn<unsigned>("bound");

    const auto full = unsigned(lamira::StripCombinationBound);
    QTest::newRow("small jobs") << 1u << 150 << 12 << full;
    QTest::newRow("larger jobs, bound 2000") << 2u << 150 << 60 << 2000u;
    QTest::newRow("larger jobs, bound 20") << 3u << 150 << 90 << 20u;
    QTest::newRow("bound 1") << 4u << 60 << 60 << 1u;
}

void TestFastReference::sameResults()
{
    QFETCH(unsigned, seed);
    QFETCH(int, jobs);
    QFETCH(int, copies);
    QFETCH(unsigned, bound);
    std::mt19937 rng(seed);
    for (int j = 0; j < jobs; ++j) {
        const CutJob job = randomJob(rng, copies);
        const std::string fast = cut(job, CutRun::StripSearch::Fast, bound);
        const std::string reference = cut(job, CutRun::StripSearch::Reference, bound);
        if (fast != reference) {
            size_t at = 0;
            while (at < fast.size() && at < reference.size() && fast[at] == reference[at])
                ++at;
            QFAIL(qPrintable(QStringLiteral("job %1 differs at %2: fast ...%3 reference ...%4")
                                 .arg(j)
                                 .arg(at)
                                 .arg(QString::fromStdString(fast.substr(at, 60)))
                                 .arg(QString::fromStdString(reference.substr(at, 60)))));
        }
    }
}

// A material's groups cut on two threads give what one thread gives: the
// same maps, records and messages, the same calls on the progress display,
// and a cancel at the same refresh ends the run at the same point.
void TestFastReference::secondThreadAsOne_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::newRow("to the end") << 0;
    QTest::newRow("cancel early") << 5;
    QTest::newRow("cancel later") << 300;
}

void TestFastReference::secondThreadAsOne()
{
    QFETCH(int, cancelAt);
    std::mt19937 rng(7);
    for (int j = 0; j < 60; ++j) {
        const CutJob job = randomJob(rng, 120);
        std::string result[2];
        std::string trace[2];
        for (int parallel = 0; parallel < 2; ++parallel) {
            CutRun run;
            run.Parallel = parallel == 1;
            TraceProgress progress(cancelAt);
            const lamira::CutOutcome outcome = run.Run(job, progress);
            trace[parallel] = progress.trace;
            // After a cancel the records of the group being cut are not
            // compared: one thread leaves them half turned.
            result[parallel] = outcome == lamira::CutOutcome::Cancelled
                                   ? std::to_string(run.Maps.size())
                                   : describe(run, outcome);
        }
        QVERIFY2(trace[0] == trace[1], qPrintable(QStringLiteral("job %1: progress differs").arg(j)));
        QVERIFY2(result[0] == result[1], qPrintable(QStringLiteral("job %1: results differ").arg(j)));
    }
}

QTEST_APPLESS_MAIN(TestFastReference)
#include "tst_fastreference.moc"
