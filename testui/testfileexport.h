#ifndef TESTFILEEXPORT_H
#define TESTFILEEXPORT_H

#include "testrecord.h"

#include <QObject>
#include <QString>

// Writes a test's rows to a file on a worker thread, in the program's data
// export format or as every channel in csv, and reports a failure the way
// "Export data" does.
class TestFileExport : public QObject
{
    Q_OBJECT

public:
    enum class Format {
        Tensimo,    // force against stretch, with the external column when there is one
        AllChannels // "Time[s];Force[N];Stretch[mm];ExtForce[N]" whatever the view
    };

    explicit TestFileExport(QObject *parent = nullptr);

    // Asks for the file to write; empty when cancelled. A name typed without
    // suffix gets that of the chosen format. With bothFormats the operator
    // picks the format by its filter, else it is all channels.
    static QString askFileName(const QString &caption, bool bothFormats,
                               const QString &suggestedName = QString());
    // For a choice by name: "csv" files get every channel, any other the data export format.
    static Format formatOf(const QString &fileName);

    // Replaces the file with the rows; the window goes on meanwhile. A
    // failure is reported in a critical box titled caption.
    void write(const QString &fileName, Format format, const QString &caption,
               const TestInfo &info, const TestRows &rows);
    // The worker's part; false with the reason.
    static bool writeFile(const QString &fileName, Format format, const TestInfo &info,
                          const TestRows &rows, QString *error);

signals:
    void finished(const QString &fileName, bool ok);

private:
    void report(const QString &fileName, const QString &caption, const QString &error);
};

#endif
