#ifndef WEBREQUEST_H
#define WEBREQUEST_H

#include <QByteArray>
#include <QHash>
#include <QString>

// A request as the handlers see it, apart from any socket: the server fills
// it from the HTTP library, the tests build it by hand.
struct WebRequest
{
    QByteArray method; // "GET", "HEAD", ...
    QString path;      // decoded, without the query
    QHash<QString, QString> query; // decoded parameters
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    bool fromLoopback = true;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QString parameter(const QString &name) const { return query.value(name); }
};

#endif
