#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace lamira {

// Where the program's database is, when the command line names none, and
// whether it can be written.
//
// A program run from its own folder (a build, a folder copied to a share)
// keeps Orders.mdb there: an Orders.mdb found there is opened, read-only
// when the file or the folder cannot be written; a writable folder without
// one gets a new one. An installed program, and one whose folder cannot be
// written, uses the user's data folder, created when missing.
// `--database` wins over both; a file it names is opened read-only on the
// same terms.
namespace DataLocation {

// What the choice needs to know of the file system; tests stand in for a
// user without rights (root may write everywhere).
struct FileSystem
{
    std::function<bool(const QString &path)> exists;
    std::function<bool(const QString &path)> writable;
    // Creates the folder and its parents; an empty text when it exists
    // afterwards, else the reason in the user's words.
    std::function<QString(const QString &folder)> makeFolder;

    static FileSystem real();
};

struct Choice
{
    QString location; // a file path, or a server URL as given
    bool readOnly = false;
};

// The user's data folder cannot be made: the message says which and why.
class FolderError : public std::runtime_error
{
public:
    explicit FolderError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr auto FileName = "Orders.mdb";

// given: the location of --database, empty when there was none.
// programFolder: the folder of the running program; installed: it runs from
// an installation; userFolder: the user's data folder
// (QStandardPaths::AppDataLocation). Throws FolderError.
Choice choose(const QString &given, const QString &programFolder, bool installed,
              const QString &userFolder, const FileSystem &fs = FileSystem::real());

// An existing database file that this user cannot change (the file, or the
// folder SQLite keeps its journal in, is not writable).
bool isReadOnlyFile(const QString &path, const FileSystem &fs = FileSystem::real());

} // namespace DataLocation

} // namespace lamira
