/*
 * Answers a URL path by exact lookup in two tables the constructor fills: page templates, and
 * assets whose files are sent unchanged. A template goes through page(), shared by serve() and
 * login(), which replaces its markers with texts in the request's language. The resources must be
 * registered before one of them is read, so the constructor does that first.
 */
#include "webpages.h"

#include "webrequest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

// Resources of a static library are registered by hand, outside any namespace.
static void registerPages()
{
    Q_INIT_RESOURCE(web);
}

namespace {

QByteArray contentTypeOf(const QString &path)
{
    if (path.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (path.endsWith(QLatin1String(".css")))
        return "text/css; charset=utf-8";
    // Another suffix ends here, and with the router's nosniff header a browser will not run such
    // an answer as a script or apply it as a style.
    return "application/octet-stream";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

WebPages::WebPages(const QString &chartLibraryDir)
{
    registerPages();
    m_pages = {{QStringLiteral("/"), QStringLiteral(":/web/tests.html")},
               {QStringLiteral("/test"), QStringLiteral(":/web/test.html")},
               {QStringLiteral("/recording"), QStringLiteral(":/web/recording.html")},
               {QStringLiteral("/series"), QStringLiteral(":/web/series.html")}};
    // "common.js" becomes the URL /assets/common.js and the resource :/web/common.js. A name left
    // out here is answered 404.
    for (const char *name : {"tensimo.css", "common.js", "tests.js", "test.js", "recording.js", "series.js"})
        m_assets.insert(QStringLiteral("/assets/") + QLatin1String(name),
                        QStringLiteral(":/web/") + QLatin1String(name));
    // The directory is not checked here; the files are opened when they are asked for.
    const QDir charts(chartLibraryDir);
    for (const char *name : {"dygraph.min.js", "dygraph.min.css"})
        m_assets.insert(QStringLiteral("/dygraphs/") + QLatin1String(name),
                        charts.filePath(QLatin1String(name)));
}

bool WebPages::isPublic(const QString &path)
{
    // An asset the login template comes to use must be added here, or the router refuses it to a
    // browser that has no token yet.
    return path == QLatin1String("/login") || path == QLatin1String("/assets/tensimo.css");
}

WebResponse WebPages::serve(const WebRequest &request) const
{
    const auto page = m_pages.constFind(request.path);
    if (page != m_pages.constEnd())
        return this->page(*page, request);
    const auto asset = m_assets.constFind(request.path);
    if (asset == m_assets.constEnd())
        return WebResponse::error(404, QStringLiteral("Not found."));
    WebResponse response;
    response.body = readFile(*asset);
    // readFile() gives a null array when the file cannot be opened, so a missing chart library
    // ends in 404, not in an empty script.
    if (response.body.isNull())
        return WebResponse::error(404, QStringLiteral("Not found."));
    response.contentType = contentTypeOf(*asset);
    // Set here, this keeps the router from adding its no-store.
    response.addHeader("Cache-Control", "max-age=300");
    return response;
}

WebResponse WebPages::login(const WebRequest &request, bool failed) const
{
    WebResponse response = page(QStringLiteral(":/web/login.html"), request);
    if (failed) {
        response.status = 401;
        // The template must contain exactly these bytes, or the note stays hidden.
        response.body.replace("<p class=\"note\" hidden>", "<p class=\"note\">");
    }
    return response;
}

WebResponse WebPages::page(const QString &name, const WebRequest &request) const
{
    const QString language = WebTexts::languageFor(request.header("accept-language"));
    QString html = QString::fromUtf8(readFile(name));
    // {{text}}: the text in the page's language, escaped.
    static const QRegularExpression marker(QStringLiteral("\\{\\{([^{}]+)\\}\\}"));
    QString out;
    out.reserve(html.size());
    int at = 0;
    // In "<h1>{{Tests}}</h1>" the marker spans 4 to 13: "<h1>" is copied, the text added, and the
    // rest from 13 follows after the loop.
    for (auto it = marker.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += html.midRef(at, m.capturedStart() - at);
        const QString key = m.captured(1);
        out += key == QLatin1String("lang") ? language : m_texts.text(language, key).toHtmlEscaped();
        at = m.capturedEnd();
    }
    out += html.midRef(at);
    WebResponse response = WebResponse::html(out.toUtf8());
    response.addHeader("Content-Language", language.toLatin1());
    // One URL has a body for each language, so a cache must not hand the Finnish page to an
    // English reader.
    response.addHeader("Vary", "Accept-Language");
    return response;
}
