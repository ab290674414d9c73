// A request to the lab view as a browser or a stranger sends it: a first
// line "METHOD /path?query", header lines "name: value", an empty line and a
// body, handled by the router over an empty archive behind a token, as the
// server hands it on once the HTTP library has split it.

#include "threadarchive.h"
#include "webaccess.h"
#include "webapi.h"
#include "webpages.h"
#include "webrequest.h"
#include "webrouter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <cstddef>
#include <cstdint>

namespace {

struct Server
{
    QTemporaryDir dir;
    ThreadArchive archives{ArchiveConfig::local(dir.path())};
    WebApi api{archives, dir.path(), nullptr};
    WebPages pages{QStringLiteral("/usr/share/javascript/dygraphs")};
    WebRouter router{api, pages, WebAccess("fuzz-token")};
};

Server *server;

}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Both end at exit, the server first.
    static QCoreApplication app(*argc, *argv);
    static Server instance;
    server = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(bytes), int(size));
    const int end = input.indexOf("\n\n");
    const QList<QByteArray> lines = input.left(end < 0 ? input.size() : end).split('\n');
    WebRequest request;
    const QByteArray first = lines.value(0);
    const int space = first.indexOf(' ');
    request.method = first.left(space);
    const QUrl url(QString::fromUtf8(first.mid(space + 1)));
    request.path = url.path(QUrl::FullyDecoded);
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        request.query.insert(item.first, item.second);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    if (end >= 0)
        request.body = input.mid(end + 2);
    const WebResponse response = server->router.handle(request);
    // Every answer is a status and carries the policy; none without the token reads the archive.
    if (response.status < 100 || response.status > 599 || response.header("Content-Security-Policy").isEmpty())
        __builtin_trap();
    return 0;
}
