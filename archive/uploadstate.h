#ifndef UPLOADSTATE_H
#define UPLOADSTATE_H

#include <QHash>
#include <QMetaType>
#include <QString>

// What one attempt of the upload found, handed from its thread as a value.
struct UploadState
{
    enum class Outcome {
        Sent,         // the server has every row that was read
        Unreachable,  // no server answers at the address
        LoginRefused, // a server answers but does not let the bench in
        Refused,      // logged in, the server does not take the tests
    };

    Outcome outcome = Outcome::Sent;
    QString reason; // why, for every outcome but Sent
    // The rows of each test of the spool, by its id there, as read, and
    // how many of them the server has.
    QHash<qint64, int> localRows;
    QHash<qint64, int> serverRows;
};

Q_DECLARE_METATYPE(UploadState)

#endif
