#ifndef WEBAPI_H
#define WEBAPI_H

#include "stretchindex.h"
#include "webresponse.h"
#include "webtexts.h"

#include <QString>

#include <functional>

class ThreadArchive;
class TestArchive;
struct ReportContent;
struct WebRequest;

// The JSON API under /api/ and the downloads under /tests/ID/: the keys are
// those of tensimo-archive --json, the files those tensimo-archive writes.
class WebApi
{
public:
    // Writes a report as PDF bytes; the program runs it where widgets may be drawn.
    using ReportWriter = std::function<bool(const ReportContent &content, QByteArray *pdf, QString *error)>;

    WebApi(ThreadArchive &archives, const QString &workDir, ReportWriter reportWriter);

    // 404 for a path that is none of the API's.
    WebResponse serve(const WebRequest &request);

    static constexpr int DefaultPageSize = 50;
    static constexpr int MaxPageSize = 500;

private:
    WebResponse tests(TestArchive &archive, const WebRequest &request);
    WebResponse test(TestArchive &archive, qint64 id);
    WebResponse results(TestArchive &archive, qint64 id, const WebRequest &request);
    WebResponse curve(TestArchive &archive, qint64 id, const WebRequest &request);
    WebResponse recording(TestArchive &archive);
    WebResponse series(TestArchive &archive, qint64 id);
    WebResponse download(TestArchive &archive, qint64 id, const QString &kind);
    WebResponse failure(TestArchive &archive);

    ThreadArchive &m_archives;
    QString m_workDir;
    ReportWriter m_reportWriter;
    StretchIndex m_index;
    WebTexts m_texts;
};

#endif
