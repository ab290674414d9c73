#ifndef WEBRESPONSE_H
#define WEBRESPONSE_H

#include <QByteArray>
#include <QJsonDocument>
#include <QPair>
#include <QString>
#include <QVector>

// What a handler answers; the server adds the security headers to every one.
struct WebResponse
{
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QVector<QPair<QByteArray, QByteArray>> headers;

    static WebResponse json(const QJsonDocument &document, int status = 200);
    // {"error": message}
    static WebResponse error(int status, const QString &message);
    static WebResponse html(const QByteArray &page);

    void addHeader(const QByteArray &name, const QByteArray &value) { headers.append({name, value}); }
    QByteArray header(const QByteArray &name) const;
};

#endif
