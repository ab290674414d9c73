/*
 * Installs the finished build once into a temporary staging directory, then checks the result from
 * outside: which files are there, how the programs behave when started, and what the Debian
 * package made from the same build holds. QtTest calls initTestCase() first, and the tests that
 * look at installed files rely on the stage it fills, reached through staged(). Programs and
 * external tools mostly go through run(), whose Run result the tests compare. Tests that start the
 * launcher or the programs hand them a throwaway home through launcherEnvironment(), so that
 * whatever is written can be listed afterwards. A missing tool such as lintian or Xvfb makes its
 * test fail.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one program left behind. exitCode stays -1 unless the program ended normally, so a test for
// 0 rules out a failed start, a timeout and a crash at once.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends or timeoutMs has passed. No shell is involved: each list element
// reaches the program as one argument, so paths with spaces need no quoting.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000)
{
    Run result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // waitForFinished() is also false when the program could not be started, and exitStatus()
    // catches one that ended by a crash. These cases share one message, and whatever the program
    // had printed is dropped.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        // Waits for the killed process to be gone before the QProcess leaves scope.
        process.waitForFinished();
        result.err = QStringLiteral("did not finish: ") + program;
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// A missing or unreadable file gives the same empty array as an empty one, so two equal results do
// not prove that either file exists. filesInStandardPlaces() checks isFile() and size() before it
// compares.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every program installed in bin/.
const char *const Programs[] = {"tensimo", "tensimo-launch", "tensimo-setpassword", "tensimo-benchsim",
                                "tensimo-archive", "tensimo-web"};

// The icon theme's sizes besides the scalable one.
const int IconSizes[] = {16, 32, 48, 64, 128, 256};

// On Unix, Qt reports the owner's bits and the current user's bits separately. A file of mode 0600
// owned by the user running the test shows both pairs, so an exact comparison needs all four
// flags.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

}

// The installed layout, from a staging directory: what `cmake --install`
// puts where, the launcher's per-user working directory, and the .deb.
class InstallTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void filesInStandardPlaces_data();
    void filesInStandardPlaces();
    void nothingBesides();
    void iconAtEachSize_data();
    void iconAtEachSize();
    void onlyThoseIcons();
    void manualPages_data();
    void manualPages();
    void desktopEntry();
    void launcherSeedsFreshDataDir_data();
    void launcherSeedsFreshDataDir();
    void launcherKeepsExistingFiles();
    void launcherWithoutSamplesLeavesNothing();
    void launcherHelpTouchesNothing_data();
    void launcherHelpTouchesNothing();
    void stagedProgramsRun_data();
    void stagedProgramsRun();
    void launchedWindowShowsTheIcon();
    void debianPackage();

private:
    // Takes a path relative to the prefix: "bin/tensimo" becomes <stage>/usr/bin/tensimo. The
    // "/usr/" here has to match the --prefix given in initTestCase().
    QString staged(const QString &path) const { return m_stage.path() + QStringLiteral("/usr/") + path; }
    // The launcher's environment: no display needed for --version.
    QProcessEnvironment launcherEnvironment(const QString &home, const QString &dataHome) const;

    // One stage for the whole run, deleted with the test object. It is empty until initTestCase()
    // has installed into it.
    QTemporaryDir m_stage;
};

void InstallTest::initTestCase()
{
    QVERIFY(m_stage.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR is put in front of the absolute install paths while the prefix itself stays /usr, so
    // files land below the stage but are configured as for a real installation.
    environment.insert("DESTDIR", m_stage.path());
    const Run install = run(QStringLiteral(CMAKE_PROGRAM),
                            {"--install", QStringLiteral(BUILD_DIR), "--prefix", "/usr"}, environment);
    // A failure here makes QtTest skip the remaining tests, so they never run against a
    // half-filled stage.
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void InstallTest::filesInStandardPlaces_data()
{
    QTest::addColumn<QString>("path");
    // Compared for equality, so a data file with an execute bit fails just as a program without
    // one does.
    QTest::addColumn<bool>("executable");
    for (const char *program : Programs)
        QTest::addRow("bin/%s", program) << QStringLiteral("bin/") + program << true;
    QTest::newRow("lab view's service") << "lib/systemd/system/tensimo-web.service" << false;
    QTest::newRow("desktop entry") << "share/applications/tensimo.desktop" << false;
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/tensimo.svg" << false;
    for (const char *program : Programs)
        QTest::addRow("manual page of %s", program) << QStringLiteral("share/man/man1/%1.1.gz").arg(program) << false;
    for (const char *document : {"copyright", "changelog.gz"})
        QTest::addRow("%s", document) << QStringLiteral("share/doc/tensimo/") + document << false;
    for (const char *sample : {"work/settings.ini", "work/logo2.jpg", "logo.png"})
        QTest::addRow("sample %s", sample) << QStringLiteral("share/tensimo/runtime/") + sample << false;
}

void InstallTest::filesInStandardPlaces()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo info(staged(path));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QCOMPARE(info.isExecutable(), executable);
    QVERIFY(info.size() > 0);
    // The samples must be the source tree's, byte for byte. Cutting off the prefix turns
    // "share/tensimo/runtime/work/settings.ini" into "work/settings.ini", which is then looked up
    // under SOURCE_DIR/runtime/.
    if (path.startsWith("share/tensimo/runtime/"))
        QCOMPARE(contents(info.filePath()),
                 contents(QStringLiteral(SOURCE_DIR "/runtime/") + path.mid(int(strlen("share/tensimo/runtime/")))));
}

void InstallTest::nothingBesides()
{
    // No test programs, libraries, headers or a shipped password, not even
    // the demo password's digest.
    QDirIterator it(m_stage.path(), QDir::Files, QDirIterator::Subdirectories);
    // The walk starts at the stage itself and not at usr/, so files installed outside the prefix
    // are looked at too.
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(!name.startsWith("tst_") && !name.endsWith(".a") && !name.endsWith(".h")
                     && name != "passwords.ini" && name != "installation.ini",
                 qPrintable(path));
    }
}

void InstallTest::iconAtEachSize_data()
{
    QTest::addColumn<int>("size");
    for (int size : IconSizes)
        QTest::addRow("%dx%d", size, size) << size;
}

void InstallTest::iconAtEachSize()
{
    QFETCH(int, size);
    // One arg() call fills both places of %1: 48 gives "48x48".
    const QString path = staged(QStringLiteral("share/icons/hicolor/%1x%1/apps/tensimo.png").arg(size));
    QImage icon;
    QVERIFY2(icon.load(path, "PNG"), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
}

void InstallTest::onlyThoseIcons()
{
    QStringList expected{"scalable"};
    for (int size : IconSizes)
        expected << QStringLiteral("%1x%1").arg(size);
    // Compared as a whole list, so a size folder too many fails as well as a missing one. Both
    // lists get the same plain string sort, which puts "128x128" before "16x16".
    QStringList folders = QDir(staged("share/icons/hicolor")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    expected.sort();
    folders.sort();
    QCOMPARE(folders, expected);
}

void InstallTest::manualPages_data()
{
    QTest::addColumn<QString>("program");
    for (const char *program : Programs)
        QTest::newRow(program) << program;
}

void InstallTest::manualPages()
{
    // Made from the program's own --help, so each names its program and
    // holds its options.
    QFETCH(QString, program);
    // -dc unpacks to standard output and leaves the staged file as it is.
    const Run page = run("gzip", {"-dc", staged("share/man/man1/") + program + ".1.gz"});
    QCOMPARE(page.exitCode, 0);
    // The checks look for roff source, not rendered text. For tensimo-web the title line is .TH
    // TENSIMO-WEB "1", and the option --help appears in bold with its dashes escaped.
    QVERIFY2(page.out.contains(QStringLiteral(".TH %1 \"1\"").arg(program.toUpper())), qPrintable(page.out));
    QVERIFY2(page.out.contains(QStringLiteral(".SH NAME\n%1 \\- ").arg(program)), qPrintable(page.out));
    QVERIFY2(page.out.contains("\\fB\\-\\-help\\fR"), qPrintable(page.out));
    QVERIFY2(page.out.contains("0.0.6"), qPrintable(page.out));
}

void InstallTest::desktopEntry()
{
    // A desktop entry has the groups and key=value lines of an INI file, so QSettings can read it.
    // Values are compared as text, hence "false" for Terminal.
    QSettings entry(staged("share/applications/tensimo.desktop"), QSettings::IniFormat);
    entry.beginGroup("Desktop Entry");
    QCOMPARE(entry.value("Type").toString(), QString("Application"));
    QCOMPARE(entry.value("Name").toString(), QString("Tensimo"));
    // Started through the launcher, so it runs in the per-user folder.
    QCOMPARE(entry.value("Exec").toString(), QString("tensimo-launch"));
    QCOMPARE(entry.value("Icon").toString(), QString("tensimo"));
    QCOMPARE(entry.value("Terminal").toString(), QString("false"));
    QVERIFY(entry.value("Categories").toString().contains("Science"));
    // An exit code of 0 is not enough: the validator must also stay silent, so a mere warning or
    // hint fails the test.
    const Run validation = run("desktop-file-validate", {staged("share/applications/tensimo.desktop")});
    QVERIFY2(validation.exitCode == 0 && validation.out.isEmpty() && validation.err.isEmpty(),
             qPrintable(validation.out + validation.err));
}

QProcessEnvironment InstallTest::launcherEnvironment(const QString &home, const QString &dataHome) const
{
    // No display: the program started in the folder ends at once, saying so.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well, because a value such as "offscreen" inherited from the caller
    // would let the program run without a display instead of ending at once.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("HOME", home);
    // Null and empty differ here: null removes the variable, while an empty string sets it to
    // nothing. launcherSeedsFreshDataDir() has a row for each.
    if (dataHome.isNull())
        environment.remove("XDG_DATA_HOME");
    else
        environment.insert("XDG_DATA_HOME", dataHome);
    return environment;
}

void InstallTest::launcherSeedsFreshDataDir_data()
{
    QTest::addColumn<QString>("dataHome"); // null: unset; "@" stands for the test folder
    QTest::addColumn<QString>("expected"); // relative to the test folder
    QTest::newRow("XDG_DATA_HOME") << "@/data" << "data/tensimo";
    QTest::newRow("unset: ~/.local/share") << QString() << "home/.local/share/tensimo";
    QTest::newRow("empty: ~/.local/share") << "" << "home/.local/share/tensimo";
    // The XDG base directory specification has relative paths ignored, so this row must end up in
    // the same folder as the unset one.
    QTest::newRow("relative: ignored") << "data" << "home/.local/share/tensimo";
}

void InstallTest::launcherSeedsFreshDataDir()
{
    QFETCH(QString, dataHome);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("home"));
    // For a test folder /tmp/x, "@/data" becomes /tmp/x/data, and the launcher should fill
    // /tmp/x/data/tensimo. A null string has nothing to replace and stays null, which keeps the
    // "unset" row unset.
    dataHome.replace('@', dir.path());
    const Run launched = run(staged("bin/tensimo-launch"), {},
                             launcherEnvironment(dir.filePath("home"), dataHome));
    // The exit code and the message together show that the launcher got as far as starting the
    // program.
    QCOMPARE(launched.exitCode, 1);
    QVERIFY2(launched.err.contains("no display"), qPrintable(launched.err));

    const QString base = dir.filePath(expected);
    for (const char *name : {"settings.ini", "logo2.jpg"})
        QCOMPARE(contents(base + "/work/" + name), contents(staged("share/tensimo/runtime/work/") + name));
    // "../logo.png" from the working folder.
    QCOMPARE(contents(base + "/logo.png"), contents(staged("share/tensimo/runtime/logo.png")));
    QCOMPARE(QFile::permissions(base + "/work/settings.ini"), OwnerOnly);
    // Only the read bits of group and others are tested on the folder, whereas settings.ini above
    // must match its mode exactly.
    QVERIFY(!(QFile::permissions(base + "/work") & (QFile::ReadOther | QFile::ReadGroup)));
    // The complete listing, hidden entries included, so a leftover temporary file would show up.
    QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"logo.png", "work"}));
}

void InstallTest::launcherKeepsExistingFiles()
{
    QTemporaryDir dir;
    const QString work = dir.filePath("data/tensimo/work");
    QVERIFY(QDir().mkpath(work));
    QFile settings(work + "/settings.ini");
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nexternal_kerroin=0.125\n");
    settings.close();
    const QProcessEnvironment environment = launcherEnvironment(dir.path(), dir.filePath("data"));
    // The second start meets the folder as the first one left it, so both the user's own folder
    // and a previously started one are covered.
    for (int start = 0; start < 2; ++start) {
        const Run launched = run(staged("bin/tensimo-launch"), {}, environment);
        QCOMPARE(launched.exitCode, 1);
    }
    QCOMPARE(contents(work + "/settings.ini"), QByteArray("[General]\nexternal_kerroin=0.125\n"));
    // An existing working folder is the user's: nothing is added to it.
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList{"settings.ini"});
    // logo.png lies beside the working folder, not in it, and is still supplied when the working
    // folder already exists.
    QVERIFY(QFileInfo::exists(dir.filePath("data/tensimo/logo.png")));
}

void InstallTest::launcherWithoutSamplesLeavesNothing()
{
    // A launcher whose samples are missing (a broken installation).
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("bin"));
    // QFile::copy() carries the permissions over, so the copy can be executed. Only the launcher
    // is copied, so there is no share/tensimo/runtime next to its bin/.
    QVERIFY(QFile::copy(staged("bin/tensimo-launch"), dir.filePath("bin/tensimo-launch")));
    const Run launched = run(dir.filePath("bin/tensimo-launch"), {},
                             launcherEnvironment(dir.path(), dir.filePath("data")));
    QVERIFY(launched.exitCode != 0);
    // The program's own complaint must be absent: the launcher has to stop before starting it. The
    // listing below is empty both for an empty folder and for one that was never made.
    QVERIFY(!launched.err.contains("no display"));
    // No half-filled working folder that a later start would take as done.
    QCOMPARE(QDir(dir.filePath("data/tensimo")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void InstallTest::launcherHelpTouchesNothing_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");
    QTest::newRow("--help") << "--help" << "Usage:";
    QTest::newRow("-h") << "-h" << "Usage:";
    QTest::newRow("--version") << "--version" << "tensimo-launch 0.0.6";
}

void InstallTest::launcherHelpTouchesNothing()
{
    QFETCH(QString, option);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    // The home is the test folder itself and the data folder lies inside it, so the one listing at
    // the end covers both places.
    const Run launched = run(staged("bin/tensimo-launch"), {option},
                             launcherEnvironment(dir.path(), dir.filePath("data")));
    QCOMPARE(launched.exitCode, 0);
    QVERIFY2(launched.out.contains(shown), qPrintable(launched.out));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void InstallTest::stagedProgramsRun_data()
{
    QTest::addColumn<QString>("program");
    for (const char *program : Programs)
        QTest::newRow(program) << program;
}

void InstallTest::stagedProgramsRun()
{
    QFETCH(QString, program);
    // No display, and every folder a program could write to is one of ours
    // that must stay empty: the home, the runtime and temporary folders and
    // the working directory.
    QTemporaryDir dir;
    // With the data home unset, the launcher's default of ~/.local/share falls inside the watched
    // home folder.
    QProcessEnvironment environment = launcherEnvironment(dir.filePath("home"), QString());
    for (const char *name : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(name);
    environment.insert("TMPDIR", dir.filePath("tmp"));
    const QStringList folders{"home", "tmp", "work"};
    // The folders have to exist beforehand: a process cannot be started in a missing working
    // directory, and the emptiness check needs something to look at.
    for (const QString &folder : folders)
        QVERIFY(QDir(dir.path()).mkpath(folder));
    for (const char *option : {"--help", "--version"}) {
        // Started directly and not through run(), which has no way to set the working directory.
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir.filePath("work"));
        process.start(staged("bin/") + program, {option});
        QVERIFY2(process.waitForFinished(60000), qPrintable(program));
        QCOMPARE(process.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        // The help text is only checked for its beginning, but the version must be the whole
        // output, one line with nothing else.
        if (QLatin1String(option) == QLatin1String("--help"))
            QVERIFY2(out.startsWith("Usage: " + program + ' '), qPrintable(out));
        else
            QCOMPARE(out, program + " 0.0.6\n");
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardError()), QString());
        // Checked after each option, so a file written by --help is noticed before --version runs.
        for (const QString &folder : folders)
            QVERIFY2(QDir(dir.filePath(folder)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     qPrintable(folder));
    }
    if (program == QLatin1String("tensimo-launch"))
        return; // a shell script
    // ldd marks a library it cannot resolve with "not found" in its output, so the text is
    // searched besides checking the exit code.
    const Run libraries = run("ldd", {staged("bin/") + program});
    QCOMPARE(libraries.exitCode, 0);
    QVERIFY2(!libraries.out.contains("not found"), qPrintable(libraries.out));
}

namespace {

// The icon sizes a window offers its window manager (_NET_WM_ICON), of
// each top-level window of the class "tensimo" on the display.
QStringList offeredIconSizes(const QString &display)
{
    QStringList sizes;
    const Run tree = run("xwininfo", {"-display", display, "-root", "-tree"});
    // Matches tree lines such as 0x1e00007 "Title": ("tensimo" "tensimo") and captures the window
    // id. Without a matching window the result is an empty list, which the caller's polling takes
    // as "not yet".
    const QRegularExpression window(R"(^\s*(0x[0-9a-f]+) .*\("tensimo" "tensimo"\))",
                                    QRegularExpression::MultilineOption);
    for (auto match = window.globalMatch(tree.out); match.hasNext();) {
        // -len raises xprop's limit on how much of a property it reads. The icons come one after
        // another in a single property, so a short read would lose the later ones.
        const Run icon = run("xprop", {"-display", display, "-id", match.next().captured(1), "-len", "100000000",
                                       "_NET_WM_ICON"});
        // Only the width is captured: "Icon (48 x 48)" gives "48".
        const QRegularExpression size(R"(Icon \((\d+) x \d+\))");
        for (auto found = size.globalMatch(icon.out); found.hasNext();)
            sizes << found.next().captured(1);
    }
    // Several windows may offer the same sizes, so duplicates are dropped. The sizes are sorted as
    // strings, giving 128, 16, 256, 32, 48, 64; the caller has to sort its expected list the same
    // way.
    sizes.sort();
    sizes.removeDuplicates();
    return sizes;
}

}

void InstallTest::launchedWindowShowsTheIcon()
{
    // A display of our own; it names its number on standard output.
    QProcess server;
    server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
    QVERIFY(server.waitForStarted());
    // Waits for a complete line or for the server's end, so a server that fails to start does not
    // use up the whole timeout.
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() != QProcess::Running, 30000);
    // A line "99" becomes ":99". If the server died there is no line, only the colon remains, and
    // the size check below fails with the server's own error output.
    const QString display = ':' + QString::fromLatin1(server.readLine()).trimmed();
    QVERIFY2(display.size() > 1, qPrintable(server.readAllStandardError()));

    QTemporaryDir dir;
    QProcessEnvironment environment = launcherEnvironment(dir.path(), dir.filePath("data"));
    // Must come after launcherEnvironment(), which removes DISPLAY.
    environment.insert("DISPLAY", display);
    environment.insert("LANG", "C.UTF-8");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(staged("bin/tensimo-launch"), QStringList());
    QVERIFY(program.waitForStarted());
    QStringList expected;
    for (int size : IconSizes)
        expected << QString::number(size);
    expected.sort();
    // The window takes a while to appear, so offeredIconSizes() is called again and again,
    // querying the server anew, until the lists agree or 30 seconds are over.
    QTRY_COMPARE_WITH_TIMEOUT(offeredIconSizes(display), expected, 30000);

    // Ended from outside as "Exit" ends it.
    program.terminate();
    // The program has to end before the display is taken down, otherwise it would lose its
    // connection instead of closing by itself.
    QVERIFY(program.waitForFinished(30000));
    server.terminate();
    QVERIFY(server.waitForFinished(30000));
}

void InstallTest::debianPackage()
{
    QTemporaryDir output;
    // Packs straight from the build directory's CPack configuration, without using the stage. The
    // environment is spelled out only because the longer timeout comes after it in run()'s
    // parameters.
    const Run pack = run(QStringLiteral(CPACK_PROGRAM),
                         {"-G", "DEB", "--config", QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), "-B", output.path()},
                         QProcessEnvironment::systemEnvironment(), 280000);
    QVERIFY2(pack.exitCode == 0, qPrintable(pack.out + pack.err));
    const QString deb = output.filePath("tensimo_0.0.6_amd64.deb");
    // On failure the message lists what was made instead, which shows a package with an unexpected
    // version or architecture in its name.
    QVERIFY2(QFileInfo::exists(deb), qPrintable(QDir(output.path()).entryList().join(' ')));

    // Asked for more than one field, dpkg-deb puts the field's name in front of each value, which
    // the "Package: " and "Version: " checks rely on.
    const Run fields = run("dpkg-deb", {"-f", deb, "Package", "Version", "Depends"});
    QCOMPARE(fields.exitCode, 0);
    QVERIFY2(fields.out.contains("Package: tensimo\n") && fields.out.contains("Version: 0.0.6\n"),
             qPrintable(fields.out));
    // Its changelog's latest entry is this version.
    const Run changelog = run("dpkg-parsechangelog", {"-l", QStringLiteral(SOURCE_DIR "/packaging/changelog"),
                                                      "-S", "Version"});
    QCOMPARE(changelog.out, QString("0.0.6\n"));
    // Found in the programs by dpkg-shlibdeps, and the two loaded at run time.
    for (const char *dependency : {"libqt5widgets5", "libqt5network5", "libqwt-qt5-6", "libc6",
                                   "libqt5sql5-sqlite", "qttranslations5-l10n", "fonts-liberation2",
                                   "libjs-dygraphs", "libcpp-httplib"})
        QVERIFY2(fields.out.contains(dependency), qPrintable(dependency + (" not in " + fields.out)));

    const Run listing = run("dpkg-deb", {"-c", deb});
    QCOMPARE(listing.exitCode, 0);
    // dpkg-deb ends each line with the path, so the added line break demands a full match. Without
    // it "./usr/bin/tensimo" would already be satisfied by "./usr/bin/tensimo-launch".
    for (const char *path : {"./usr/bin/tensimo", "./usr/bin/tensimo-launch", "./usr/share/applications/tensimo.desktop",
                             "./usr/share/icons/hicolor/128x128/apps/tensimo.png",
                             "./usr/share/tensimo/runtime/work/settings.ini", "./usr/bin/tensimo-web",
                             "./usr/lib/systemd/system/tensimo-web.service"})
        QVERIFY2(listing.out.contains(QString(path) + '\n'), path);
    // The lab view's service is there but not enabled.
    QVERIFY(!listing.out.contains(".wants/"));

    // As Debian checks a package: no error and no warning, but those the
    // package's overrides accept, each with its reason.
    const Run lint = run("lintian", {"--fail-on", "error,warning", "--display-level", ">=warning", deb});
    QVERIFY2(lint.exitCode == 0, qPrintable(lint.out + lint.err));
    // MultilineOption lets ^ match at the start of every line and not only at the start of the
    // output.
    QVERIFY2(!lint.out.contains(QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)),
             qPrintable(lint.out));
}

// A QCoreApplication is enough: QImage needs no window system, and the window under test belongs
// to another process. The test itself therefore starts without a display.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
