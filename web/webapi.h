#ifndef WEBAPI_H
#define WEBAPI_H

#include "curvecache.h"
#include "recentanswer.h"
#include "stretchindex.h"
#include "webresponse.h"
#include "webtexts.h"

#include <QString>

#include <functional>

class ThreadArchive;
class TestArchive;
struct TestInfo;
struct TestMethod;
struct WebRequest;

// The JSON API under /api/ and the downloads under /tests/ID/ and
// /series/ID/: the keys are those of tensimo-archive --json, the files those
// tensimo-archive writes.
class WebApi
{
public:
    // Runs a painting where widgets may be drawn and returns when it is done:
    // the reports draw their curves with a plot.
    using Painter = std::function<void(const std::function<void()> &paint)>;
    // Writes a report to the PDF file at the path.
    using PdfWriter = std::function<bool(const QString &path, QString *error)>;

    // Without a painter no report is served.
    WebApi(ThreadArchive &archives, const QString &workDir, Painter painter);

    // 404 for a path that is none of the API's.
    WebResponse serve(const WebRequest &request);

    static constexpr int DefaultPageSize = 50;
    static constexpr int MaxPageSize = 500;
    // How old the list of running tests may be when it is answered.
    static constexpr int RecordingAgeMs = 250;

private:
    WebResponse tests(TestArchive &archive, const WebRequest &request);
    WebResponse test(TestArchive &archive, qint64 id);
    WebResponse results(TestArchive &archive, qint64 id, const WebRequest &request);
    WebResponse curve(TestArchive &archive, qint64 id, const WebRequest &request);
    WebResponse recording(TestArchive &archive);
    WebResponse series(TestArchive &archive, qint64 id);
    WebResponse seriesReport(TestArchive &archive, qint64 id);
    WebResponse download(TestArchive &archive, qint64 id, const QString &kind);
    WebResponse failure(TestArchive &archive);
    // The method a test's results are computed with.
    bool methodOf(TestArchive &archive, const TestInfo &info, TestMethod *method) const;
    // The bytes a writer puts into its file, as the download's body.
    bool pdf(const PdfWriter &write, WebResponse *response, QString *error) const;

    ThreadArchive &m_archives;
    QString m_workDir;
    Painter m_painter;
    StretchIndex m_index;
    CurveCache m_curves;
    // Now recording is asked for by every open page each second.
    RecentAnswer m_recording{RecordingAgeMs};
    WebTexts m_texts;
};

#endif
