#include "deepoffer/deepoffer.h"

#include "cutting/cutrun.h"
#include "keptrun/rundocument.h"

#include <QMetaObject>

#include <atomic>

namespace lamira {

namespace {

// The search's display: nobody watches it; the cancel comes from the offer.
class Stopper final : public Progress
{
public:
    explicit Stopper(const std::atomic<bool> &stop) : m_stop(stop) {}
    void SetParts(int) override {}
    void Refresh(int) override {}
    bool Cancelled() const override { return m_stop.load(); }

private:
    const std::atomic<bool> &m_stop;
};

QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString sheetsText(int n)
{
    const int tens = n % 100;
    const int ones = n % 10;
    if (tens >= 11 && tens <= 14)
        return QStringLiteral("листов");
    if (ones == 1)
        return QStringLiteral("лист");
    if (ones >= 2 && ones <= 4)
        return QStringLiteral("листа");
    return QStringLiteral("листов");
}

} // namespace

struct DeepOffer::Search
{
    std::atomic<bool> stop{false};
    RunDocuments documents;
    std::unique_ptr<CutRun> run;
    DeepOutcome outcome;
};

DeepOffer::DeepOffer(QObject *parent) : QObject(parent) {}

DeepOffer::~DeepOffer()
{
    stopSearch();
}

void DeepOffer::start(const CutRun &run, int seconds)
{
    cancel();
    auto search = std::make_shared<Search>();
    // The copy goes through the documents a kept run is stored as, so it
    // holds everything the maps tab, the editor and the reports read; the
    // documents are written here, while nothing changes the run, and read
    // back on the search's thread.
    search->documents = WriteRunDocuments(run, RunOrigin{});
    m_search = search;
    m_seconds = seconds;
    const std::uint64_t generation = ++m_generation;
    DeepOptions options;
    options.Seconds = seconds;
    options.Effort = m_effort;
    m_thread = std::thread([this, search, options, generation] {
        try {
            RestoredRun copy = ReadRunDocuments(search->documents);
            search->documents = {};
            Stopper stopper(search->stop);
            search->outcome = DeepOptimize(*copy.Run, options, stopper);
            search->run = std::move(copy.Run);
        } catch (...) {
            // The run shown is sound whatever became of its copy: there is
            // simply nothing to offer.
            search->run.reset();
        }
        QMetaObject::invokeMethod(
            this, [this, generation] { finished(generation); }, Qt::QueuedConnection);
    });
    setState(State::Searching);
}

void DeepOffer::finished(std::uint64_t generation)
{
    if (generation != m_generation || !m_search)
        return;
    stopSearch();
    const std::shared_ptr<Search> search = std::move(m_search);
    const DeepOutcome &o = search->outcome;
    const bool better = search->run && !o.Cancelled && o.MaterialsImproved > 0 &&
                        (o.DeepArea < o.StandardArea || o.DeepSheets < o.StandardSheets);
    if (!better) {
        setState(State::Idle);
        return;
    }
    m_outcome = o;
    m_other = std::move(search->run);
    setState(State::Offered);
}

void DeepOffer::stopSearch()
{
    if (m_search)
        m_search->stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void DeepOffer::cancel()
{
    stopSearch();
    m_search.reset();
    ++m_generation; // a result already on its way is not taken
    m_other.reset();
    m_outcome = DeepOutcome{};
    setState(State::Idle);
}

void DeepOffer::apply()
{
    if (m_state != State::Offered || !m_swapper || !m_other)
        return;
    m_other = m_swapper(std::move(m_other), true);
    setState(State::Applied);
}

void DeepOffer::revert()
{
    if (m_state != State::Applied || !m_swapper || !m_other)
        return;
    m_other = m_swapper(std::move(m_other), false);
    setState(State::Offered);
}

int DeepOffer::sheetsSaved() const
{
    return m_outcome.StandardSheets - m_outcome.DeepSheets;
}

double DeepOffer::areaSaved() const
{
    return m_outcome.StandardArea - m_outcome.DeepArea;
}

QString DeepOffer::text() const
{
    if (m_state != State::Offered && m_state != State::Applied)
        return {};
    return textOf(sheetsSaved(), areaSaved(), m_outcome.StandardArea);
}

QString DeepOffer::textOf(int sheets, double area, double standardArea)
{
    const QChar minus(0x2212);
    const double percent = standardArea > 0 ? area / standardArea * 100 : 0;
    const int n = sheets < 0 ? -sheets : sheets;
    return QStringLiteral("Глубокая оптимизация: %1%2 %3, %4%5 м² (%4%6 %)")
        .arg(sheets < 0 ? QChar('+') : minus)
        .arg(n)
        .arg(sheetsText(n))
        .arg(minus)
        .arg(decimal(area / 1e6, 2), decimal(percent, 1));
}

void DeepOffer::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

} // namespace lamira
