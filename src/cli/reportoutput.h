#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace lamira {

class CutRun;
class Database;
class Progress;
struct JobOrders;

// What --report asks of lamira-cut: which report and where its forms go.
struct ReportRequest
{
    const char *kind = nullptr; // statistics|details|maps|full|edges
    const char *pdf = nullptr;
    const char *rtf = nullptr;
    const char *boxes = nullptr;

    bool wanted() const { return kind || pdf || rtf || boxes; }
    // A known kind and at least one output.
    bool valid() const;
};

// One written form of a report.
struct ReportOutput
{
    const char *path;
    QByteArray bytes;
};

// Builds the report of the run: with a database, the header, company line
// and logo of that database (the orders named are `orders`, those of the
// run's job, when given), else those of a new database; the colours and
// residual rules of the run. Fills `outputs` in the order pdf, rtf, boxes;
// false with the reason in `error` (no details or maps: "Нет раскроенных
// деталей").
bool buildReport(const ReportRequest &request, const CutRun &run, Database *database,
                 const JobOrders *orders, Progress &progress, std::vector<ReportOutput> &outputs,
                 std::string &error);

} // namespace lamira
