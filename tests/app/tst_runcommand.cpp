#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {

// A process as /proc shows it; its start time tells it from a later one
// with the same id.
struct ProcessId
{
    qint64 pid = 0;
    QByteArray name;
    qint64 parent = 0;
    QByteArray started;
};

// The fields of /proc/PID/stat: name in parentheses (which may hold spaces),
// state, parent, …, start time (field 22).
bool readStat(qint64 pid, ProcessId *process, bool *zombie)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const int open = stat.indexOf('(');
    const int close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return false;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 20)
        return false;
    process->pid = pid;
    process->name = stat.mid(open + 1, close - open - 1);
    process->parent = fields.at(1).toLongLong();
    process->started = fields.at(19);
    *zombie = fields.at(0) == "Z";
    return true;
}

// Every living process below root, root not counted.
QList<ProcessId> descendants(qint64 root)
{
    QList<ProcessId> all;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        ProcessId process;
        bool zombie = false;
        if (numeric && readStat(pid, &process, &zombie) && !zombie)
            all << process;
    }
    QList<ProcessId> below;
    QList<qint64> parents{root};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const ProcessId &process : all) {
            if (process.parent == parent) {
                below << process;
                parents << process.pid;
            }
        }
    }
    return below;
}

// Those of the processes that have not ended.
QList<ProcessId> stillRunning(const QList<ProcessId> &processes)
{
    QList<ProcessId> running;
    for (const ProcessId &process : processes) {
        ProcessId now;
        bool zombie = false;
        if (readStat(process.pid, &now, &zombie) && !zombie && now.started == process.started)
            running << process;
    }
    return running;
}

QStringList namesOf(const QList<ProcessId> &processes)
{
    QStringList names;
    for (const ProcessId &process : processes)
        names << QString::fromLocal8Bit(process.name);
    return names;
}

// Whatever a failed check leaves running is ended with the test.
class Leftovers
{
public:
    explicit Leftovers(QProcess *run) : m_run(run) {}
    ~Leftovers()
    {
        if (m_run->state() == QProcess::Running) {
            m_seen += descendants(m_run->processId());
            ::kill(pid_t(m_run->processId()), SIGTERM);
            m_run->waitForFinished(30000);
        }
        for (const ProcessId &process : stillRunning(m_seen))
            ::kill(pid_t(process.pid), SIGKILL);
    }
    Leftovers(const Leftovers &) = delete;
    Leftovers &operator=(const Leftovers &) = delete;
    // Processes the run started, ended too should the script not end them.
    void see(const QList<ProcessId> &processes) { m_seen += processes; }

private:
    QProcess *m_run;
    QList<ProcessId> m_seen;
};

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
        && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}

// The run command, as a user starts it without a desktop, ended by a signal:
// it stops everything it started. Its set-up and build steps are the
// suite's (both programs are built for it), the rest is the script itself.
class tst_RunCommand : public QObject
{
    Q_OBJECT

private slots:
    void signalStopsEverythingItStarted_data();
    void signalStopsEverythingItStarted();
};

void tst_RunCommand::signalStopsEverythingItStarted_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void tst_RunCommand::signalStopsEverythingItStarted()
{
    QFETCH(int, signal);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir tree(root.path());
    QVERIFY(tree.mkpath(QStringLiteral("scripts")) && tree.mkpath(QStringLiteral("build/bin")));
    QVERIFY(QFile::copy(QStringLiteral(SOURCE_DIR "/scripts/run.sh"), tree.filePath(QStringLiteral("scripts/run.sh"))));
    for (const char *step : {"scripts/setup.sh", "scripts/build.sh"})
        QVERIFY(writeScript(tree.filePath(QLatin1String(step)), "#!/bin/sh\nexit 0\n"));
    QVERIFY(QFile::link(QStringLiteral(TENSIMO_BINARY), tree.filePath(QStringLiteral("build/bin/tensimo"))));
    QVERIFY(QFile::link(QStringLiteral(BENCHSIM_BINARY),
                        tree.filePath(QStringLiteral("build/bin/tensimo-benchsim"))));
    QCOMPARE(QProcess::execute(QStringLiteral("cp"),
                               {QStringLiteral("-r"), QStringLiteral(SOURCE_DIR "/runtime"), root.path()}),
             0);

    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No desktop: the program goes onto the X server xvfb-run starts.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral("bash"), {tree.filePath(QStringLiteral("scripts/run.sh"))});
    QVERIFY(run.waitForStarted());
    Leftovers leftovers(&run);

    // Up once the window's archive is open: its signal handling is in place by then.
    const QString archive = tree.filePath(QStringLiteral("run/work/tests.sqlite"));
    QList<ProcessId> started;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (started = descendants(run.processId()), QFile::exists(archive)
             && namesOf(started).contains(QStringLiteral("tensimo"))
             && namesOf(started).contains(QStringLiteral("Xvfb"))
             // The kernel keeps 15 characters of a name.
             && namesOf(started).contains(QStringLiteral("tensimo-benchsi"))),
        qPrintable(namesOf(started).join(QLatin1Char(' ')) + QLatin1Char('\n')
                   + QString::fromLocal8Bit(run.readAll())),
        60000);

    leftovers.see(started);
    // Never a kill(0, …): that would reach this test's own process group.
    QVERIFY(run.state() == QProcess::Running && run.processId() > 0);
    QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
    QVERIFY2(run.waitForFinished(60000), qPrintable(QString::fromLocal8Bit(run.readAll())));
    QList<ProcessId> left;
    QTRY_VERIFY2_WITH_TIMEOUT((left = stillRunning(started)).isEmpty(),
                              qPrintable(namesOf(left).join(QLatin1Char(' '))), 30000);
}

QTEST_GUILESS_MAIN(tst_RunCommand)
#include "tst_runcommand.moc"
