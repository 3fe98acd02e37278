#pragma once

#include "cutting/deep/deepoptimizer.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace lamira {

class CutRun;

// The deep search of a run that was cut the usual way, run in the
// background on a copy of the run while its maps are in use, and the
// offer of its maps when they need less sheet area.
//
// start() copies the run and searches the copy on other threads for the
// seconds given; the state goes Searching, then Offered when the deep maps
// are better, else back to Idle. apply() shows the deep maps through the
// swapper and keeps the usual ones; revert() swaps them back, as often as
// the user likes. cancel() ends a search and drops an offer: an edit of the
// maps, a new run or another run shown makes the offer meaningless.
class DeepOffer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeepOffer)

public:
    enum class State
    {
        Idle,      // nothing searched or offered
        Searching, // the search runs
        Offered,   // the deep maps are better and not shown
        Applied,   // the deep maps are shown; the usual ones can come back
    };
    // Shows the run given (the deep maps when `deep`) as a run's result is
    // shown and kept, and gives back the run shown until then.
    using Swapper = std::function<std::unique_ptr<CutRun>(std::unique_ptr<CutRun>, bool deep)>;

    explicit DeepOffer(QObject *parent = nullptr);
    ~DeepOffer() override;

    void setSwapper(Swapper swapper) { m_swapper = std::move(swapper); }
    // Work units of each of the two searches instead of those of the
    // seconds (DeepOptions::Effort); only tests set it.
    void setEffort(std::uint64_t units) { m_effort = units; }

    // Drops what there was and searches a copy of `run` for up to `seconds`.
    void start(const CutRun &run, int seconds);
    // Ends the search (within a fraction of a second) and drops the offer;
    // the run shown stays.
    void cancel();
    // Swaps in the deep maps (Offered) or the usual ones (Applied).
    void apply();
    void revert();

    State state() const { return m_state; }
    int seconds() const { return m_seconds; }
    // What the deep maps save against the usual ones, every copy counted.
    int sheetsSaved() const;
    double areaSaved() const; // mm²
    // "Глубокая оптимизация: −2 листа, −5,80 м² (−7,9 %)"; empty unless
    // Offered or Applied.
    QString text() const;
    // The text of an offer that saves `sheets` sheets (fewer than none when
    // shorter sheets need one more) and `area` mm² of `standardArea`.
    static QString textOf(int sheets, double area, double standardArea);

signals:
    void stateChanged(lamira::DeepOffer::State state);

private:
    struct Search;
    void finished(std::uint64_t generation);
    void stopSearch();
    void setState(State state);

    Swapper m_swapper;
    std::uint64_t m_effort = 0;
    std::uint64_t m_generation = 0;
    std::shared_ptr<Search> m_search;
    std::thread m_thread;
    std::unique_ptr<CutRun> m_other; // the run not shown
    DeepOutcome m_outcome;
    int m_seconds = 0;
    State m_state = State::Idle;
};

} // namespace lamira
