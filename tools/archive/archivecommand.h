#ifndef ARCHIVECOMMAND_H
#define ARCHIVECOMMAND_H

#include "account.h"
#include "accountrole.h"
#include "archiveconfig.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

class QCommandLineParser;
class QSqlDatabase;
class TestArchive;

// What a subcommand of tensimo-archive gets: its own arguments (the first
// being "tensimo-archive NAME", for its QCommandLineParser), the working
// directory and the output streams.
struct ArchiveCommandContext
{
    QStringList arguments;
    QString synopsis; // "list [--json]"
    QString workDir;
    QTextStream &out;
    QTextStream &err;

    // Parses arguments with the command's parser (a help option is added).
    // False when the command is done: help shown (exitCode 0) or a usage
    // error reported (exitCode ExitUsage).
    bool parse(QCommandLineParser &parser, int *exitCode);
    // Reads archive.ini and opens the configured archive; on failure says
    // why on err and returns false.
    // Creation::Allowed makes a missing file: the first account of a new bench.
    enum class Creation { Refused, Allowed };
    bool openArchive(TestArchive *archive, Creation creation = Creation::Refused);
    // Says on err what the archive's reads found damaged and read around.
    void reportDamage(TestArchive *archive);
    // A test id; says so on err when text is not one.
    bool testId(const QString &text, qint64 *id);
    // Who changes the archive. Without accounts, the system user; with
    // them, the user and password typed at the terminal (never taken from
    // an argument), whose role must permit the change. Says why not on err.
    // account: the logged-in one, left invalid without accounts.
    bool actingUser(const QSqlDatabase &db, AccountRole::Permission needed, QString *who,
                    Account *account = nullptr);
    // Appends who's change to the archive's audit trail; says why not on err.
    bool audit(const QSqlDatabase &db, const QString &who, const char *objectType,
               const QString &objectId, const QString &action,
               const QString &newValue = QString(), const QString &reason = QString());
    // A new password, twice on a terminal; false with the reason on err.
    bool newPassword(QString *password);
};

// Exit codes of the tool.
// ExitBroken: the audit trail does not verify.
enum ArchiveExit { ExitOk = 0, ExitFailure = 1, ExitUsage = 2, ExitBroken = 3 };

// A subcommand. Each lives in its own source file and registers itself with
// a static ArchiveCommand object, so adding one touches no shared list:
//
//   static const ArchiveCommand command("list", "[--json]", "List the tests.", runList);
class ArchiveCommand
{
public:
    using Run = int (*)(ArchiveCommandContext &context);

    ArchiveCommand(const char *name, const char *synopsis, const char *summary, Run run);

    QString name() const { return QString::fromLatin1(m_name); }
    QString synopsis() const { return QString::fromLatin1(m_synopsis); }
    QString summary() const { return QString::fromLatin1(m_summary); }
    int run(ArchiveCommandContext &context) const { return m_run(context); }

    // Sorted by name.
    static QVector<const ArchiveCommand *> all();
    static const ArchiveCommand *find(const QString &name);

private:
    const char *m_name;
    const char *m_synopsis;
    const char *m_summary;
    Run m_run;
};

#endif
