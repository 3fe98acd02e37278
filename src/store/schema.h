#pragma once

namespace lamira {

class Database;

// The tables of the program's database and their upgrades.
//
// The version lives in the database itself (SQLite's user_version; on
// PostgreSQL the comment of the Settings table), so a file written by an
// older program keeps opening: prepare() walks a flat ladder of upgrade
// steps from the stored version to the current one in one transaction.
namespace Schema {

// 1: the tables of the first layout; 2: Settings.Optimization and
// Settings.OptimizationTime; 3: the sheets of a material (Tree.SheetLength,
// SheetWidth, EdgeTrim, MaxLength, Thickness); 4: the kept cut runs (Runs,
// RunMaps); 5: remnants (Tree.RemnantMinLength and RemnantMinWidth,
// Settings.UseRemnants and RemnantLeastUse, the tables Remnants and
// RemnantAcceptances); 6: edge bands and prices (the table Band, the edges
// of Detail and DetailBank rows, Tree.Price, Settings.SubtractEdges,
// CutPrice and RemnantShare); 8: Settings.FirstStart.
constexpr int CurrentVersion = 8;

// Creates the tables and the Settings row of a new database, or upgrades an
// existing one. Throws StoreError for a database that is not this program's.
void prepare(Database &db);

// Only reads: throws StoreError unless the database is this program's, or,
// with `mayBeEmpty`, holds no tables at all (a new database).
void check(Database &db, bool mayBeEmpty);

// The stored version; 0 for a database without one.
int version(Database &db);

} // namespace Schema

} // namespace lamira
