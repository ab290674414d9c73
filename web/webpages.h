#ifndef WEBPAGES_H
#define WEBPAGES_H

#include "webresponse.h"
#include "webtexts.h"

#include <QHash>
#include <QString>

struct WebRequest;

// The pages and their scripts and styles, built into the program, and the
// chart library from where Debian's package installs it. Only these names
// are served: no part of a URL names a file.
class WebPages
{
public:
    explicit WebPages(const QString &chartLibraryDir);

    // Null body with status 404 when the path is none of them.
    WebResponse serve(const WebRequest &request) const;
    // The login form, in the request's language; with a note when the last try failed.
    WebResponse login(const WebRequest &request, bool failed) const;
    static bool isPublic(const QString &path); // served without a token: the login form and its style

private:
    WebResponse page(const QString &name, const WebRequest &request) const;

    WebTexts m_texts;
    QHash<QString, QString> m_pages;  // URL path -> template resource
    QHash<QString, QString> m_assets; // URL path -> file
};

#endif
