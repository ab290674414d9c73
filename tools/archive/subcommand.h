#ifndef SUBCOMMAND_H
#define SUBCOMMAND_H

#include "archivecommand.h"

#include <QVector>

class QCommandLineParser;

// The actions of a command that groups several ("methods list", "series
// add", ...): each with its synopsis, summary and function. The first
// argument picks the action; the action's parser gets the rest.
struct Subcommand
{
    const char *name;
    const char *synopsis;
    const char *summary;
    int (*run)(ArchiveCommandContext &context);

    // Runs the action the context's first argument names, with a context whose
    // arguments and synopsis are the action's own.
    static int dispatch(ArchiveCommandContext &context, const QVector<Subcommand> &actions);
    // The actions' list for --help of the command.
    static QString summaries(const QVector<Subcommand> &actions);
};

// Reads the administrator password from standard input when the action's
// --password-stdin is set (one line), and checks it against the working
// directory's installation. False, said on err, when it is set but wrong.
bool readAdminPassword(ArchiveCommandContext &context, const QCommandLineParser &parser,
                       bool *given);

#endif
