#ifndef WEBFIXTURE_H
#define WEBFIXTURE_H

#include "archiveconfig.h"
#include "testrecord.h"
#include "threadarchive.h"
#include "webapi.h"
#include "webpages.h"
#include "webrequest.h"
#include "webresponse.h"
#include "webrouter.h"

#include <QTemporaryDir>

#include <memory>

// A working directory with an archive of a few tests, served by the
// program's router without a socket.
class WebFixture
{
public:
    // Row 4321 holds the spike, row 7000 the dip of the flat test.
    static constexpr int SpikeRow = 4321;
    static constexpr double SpikeN = 5000;
    static constexpr int DipRow = 7000;
    static constexpr double DipN = -300;
    static constexpr int FlatRows = 9000;

    explicit WebFixture(const QByteArray &token = QByteArray());

    QString workDir() const { return m_dir.path(); }
    ArchiveConfig config() const { return ArchiveConfig::local(m_dir.path()); }
    // A finished tensile test of aluminium with S0 and L0 (id 1), a flat test
    // with one spike and one dip (id 2, bench 2), a test still recording (id 3, bench 2).
    qint64 tensile() const { return m_tensile; }
    qint64 flat() const { return m_flat; }
    qint64 running() const { return m_running; }
    // The series "Lot 7" holding the tensile test.
    qint64 series() const { return m_series; }

    WebResponse get(const QString &pathAndQuery, const QHash<QByteArray, QByteArray> &headers = {}) const;
    WebResponse send(const WebRequest &request) const { return m_router->handle(request); }
    QJsonDocument json(const QString &pathAndQuery) const;

    static WebRequest request(const QByteArray &method, const QString &pathAndQuery);

private:
    QTemporaryDir m_dir;
    qint64 m_tensile = 0;
    qint64 m_flat = 0;
    qint64 m_running = 0;
    qint64 m_series = 0;
    std::unique_ptr<ThreadArchive> m_archives;
    std::unique_ptr<WebApi> m_api;
    std::unique_ptr<WebPages> m_pages;
    std::unique_ptr<WebRouter> m_router;
};

#endif
