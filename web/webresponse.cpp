/*
 * Builds the answers handlers return; error() wraps its message in an object and goes through
 * json().
 */
#include "webresponse.h"

#include <QJsonObject>

WebResponse WebResponse::json(const QJsonDocument &document, int status)
{
    WebResponse response;
    response.status = status;
    response.contentType = "application/json";
    response.body = document.toJson(QJsonDocument::Compact);
    return response;
}

WebResponse WebResponse::error(int status, const QString &message)
{
    return json(QJsonDocument(QJsonObject{{QStringLiteral("error"), message}}), status);
}

WebResponse WebResponse::html(const QByteArray &page)
{
    WebResponse response;
    response.contentType = "text/html; charset=utf-8";
    response.body = page;
    return response;
}

QByteArray WebResponse::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        // Header names ignore case in HTTP; the first match wins if a name was added twice.
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    // The router takes this empty value as "not set" for Cache-Control.
    return {};
}
