/*
 * Checks that a password set through PasswordSetup::install or the command-line tool opens the
 * gate in PasswordManager, and that refused or failed changes leave the stored files alone. A test
 * works in its own ScopedWorkDir, sets up passwords.ini and installation.ini there, and then asks
 * a fresh gate through scripted prompts. The helpers name the files without a folder, so the
 * ScopedWorkDir must exist before they are called. Passwords can be held as a salted digest in
 * installation.ini and, on request, also in scrambled form in passwords.ini, and the tests take
 * away one or the other to see which of them grants access.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "installationkeys.h"
#include "passwordhash.h"
#include "passwordmanager.h"
#include "passwordsetup.h"
#include "scopedworkdir.h"
#include "scriptedprompts.h"

namespace {

// The User bits stand beside the Owner bits because QFile::permissions reports the current user's
// rights as well, and the tests compare the whole set for equality.
const QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

// Lets data rows carry a plain bool, which QFETCH handles without registering the enum as a
// metatype.
PasswordSetup::AdminKey adminKeyMode(bool withAdminKey)
{
    return withAdminKey ? PasswordSetup::AdminKey::Write : PasswordSetup::AdminKey::Omit;
}

// A legacy installation: the scrambled password and its key, no digest.
void writeLegacyInstallation(const QString &password)
{
    // A fixed key of ten letters, so that changeReplacesLegacyAdminKey can check later that a
    // change kept it.
    const QString key = QStringLiteral("kpowxxilts");
    // The temporary QSettings is destroyed at the end of the statement, which writes the file out
    // before anything else reads it.
    QSettings(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat)
        .setValue(QLatin1String(InstallationKeys::ScrambleKey), key);
    // Unscrambling the plain password yields the stored form: the transform undoes itself, so the
    // gate gets the password back by applying it again with the same key.
    QSettings(QLatin1String(InstallationKeys::PasswordFileName), QSettings::IniFormat)
        .setValue(QLatin1String(InstallationKeys::AdminKey), PasswordManager::unscramble(password, key));
}

// Runs tensimo-setpassword with the arguments and standard input given.
struct ToolRun
{
    // Stays -1 when the tool is not built in, does not start or does not finish in time, so a
    // caller expecting 0 or 2 fails on the exit code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QStringList &arguments, const QByteArray &input)
{
    ToolRun run;
#ifdef SETPASSWORD_TOOL
    QProcess tool;
    tool.start(QStringLiteral(SETPASSWORD_TOOL), arguments);
    if (!tool.waitForStarted())
        return run;
    tool.write(input);
    // Closing the channel gives the tool end of file, without which it could go on waiting for
    // more input.
    tool.closeWriteChannel();
    if (!tool.waitForFinished())
        return run;
    run.exitCode = tool.exitCode();
    run.out = tool.readAllStandardOutput();
    run.err = tool.readAllStandardError();
#else
    Q_UNUSED(arguments)
    Q_UNUSED(input)
#endif
    return run;
}

// One prompt answered with the password; true when the gate opened.
bool gateOpensWith(const QString &password)
{
    // A new gate for each call, so nothing remembered from an earlier attempt can influence the
    // answer.
    PasswordManager gate;
    ScriptedPrompts prompts;
    prompts.secrets << password;
    gate.setPrompts(&prompts);
    return gate.askadminpassword();
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty array as an empty file. Callers that
    // compare contents must make sure there was something to compare.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString storedScrambleKey()
{
    // Opened afresh on each call to see what install has just written. Without a file or a key the
    // result is an empty string, which the tests take as "no key stored".
    const QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    return installation.value(QLatin1String(InstallationKeys::ScrambleKey)).toString();
}

}

// Qt Test runs the private slots as tests and calls a slot ending in _data first to fill the table
// for its namesake. No state is held in members, so the tests do not depend on their order.
class PasswordSetupTest : public QObject
{
    Q_OBJECT

private slots:
    void installedPasswordOpensGate_data();
    void installedPasswordOpensGate();
    void passwordEqualToKeyReadsBack();
    void existingKeyIsKept();
    void fallbackOpensGateWithoutPasswordFile();
    void invalidPasswordsAreRefused_data();
    void invalidPasswordsAreRefused();
    void shippedSampleOpensWithDemoPassword();
    void toolReadsPasswordFromStdin();
    void toolRefusesUntypable_data();
    void toolRefusesUntypable();
    void untrustedFilesAreRefused_data();
    void untrustedFilesAreRefused();
    void changeReplacesLegacyAdminKey_data();
    void changeReplacesLegacyAdminKey();
    void filesArePrivateFromTheFirstByte();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void toolOptions_data();
    void toolOptions();
};

void PasswordSetupTest::installedPasswordOpensGate_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withAdminKey");
    for (bool withAdminKey : {false, true}) {
        // Added to the row names, since each password is listed once per mode and the rows must be
        // told apart in the results.
        const char *mode = withAdminKey ? ", with adminkey" : ", digest only";
        QTest::addRow("demo password%s", mode) << "tensimo-admin" << withAdminKey;
        QTest::addRow("one character%s", mode) << "x" << withAdminKey;
        // 28 characters against a key of ten letters, so scrambling has to go on past the end of
        // the key.
        QTest::addRow("longer than the key%s", mode) << "a rather long passphrase 123" << withAdminKey;
        // Characters that have a meaning in INI syntax or its escapes, and so could be damaged on
        // the way through the file.
        QTest::addRow("punctuation%s", mode) << "=[]\\;\"#%" << withAdminKey;
        // Exactly at the limit of 128. The refusal table has the neighbouring case of 129.
        QTest::addRow("longest allowed%s", mode) << QString(PasswordHash::MaxPasswordLength, 'q') << withAdminKey;
    }
}

void PasswordSetupTest::installedPasswordOpensGate()
{
    QFETCH(QString, password);
    QFETCH(bool, withAdminKey);
    ScopedWorkDir dir;
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), password, &error, adminKeyMode(withAdminKey)),
             qPrintable(error));

    if (withAdminKey) {
        // With no key stored beforehand, install has to make one up: ten lowercase letters.
        QVERIFY(QRegularExpression("^[a-z]{10}$").match(storedScrambleKey()).hasMatch());
        QVERIFY(!QSettings(dir.filePath("passwords.ini"), QSettings::IniFormat).value("adminkey").toString().isEmpty());
    } else {
        // Nothing that leads back to the password but its salted digest.
        QVERIFY(storedScrambleKey().isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("passwords.ini")));
    }
    // The existence check is needed because the digest-only rows have no passwords.ini.
    for (const char *name : {"passwords.ini", "installation.ini"}) {
        if (QFile::exists(dir.filePath(name)))
            QCOMPARE(QFile::permissions(dir.filePath(name)), OwnerOnly);
    }
    const QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    // Sizes here count characters of the stored text.
    QCOMPARE(installation.value(QLatin1String(InstallationKeys::FallbackHash)).toString().size(), 64);
    QCOMPARE(installation.value(QLatin1String(InstallationKeys::FallbackSalt)).toString().size(), 32);
    // A missing entry converts to 0, so this fails on absence as well as on a low count.
    QVERIFY(installation.value(QLatin1String(InstallationKeys::FallbackIterations)).toInt() >= 10000);
    // Leaves out the password "x": a single letter can turn up in these files by chance, for
    // example in a random key.
    if (password.size() > 3) {
        QVERIFY(!fileContents(dir.filePath("passwords.ini")).contains(password.toLatin1()));
        QVERIFY(!fileContents(dir.filePath("installation.ini")).contains(password.toLatin1()));
    }

    QVERIFY(gateOpensWith(password));
    // A near miss: the right password with one character too many must not pass.
    QVERIFY(!gateOpensWith(password + "x"));
}

void PasswordSetupTest::passwordEqualToKeyReadsBack()
{
    // Every stored character is code 0, which the INI file must escape.
    ScopedWorkDir dir;
    {
        // The inner block ends the QSettings object, so the key is on disk before install looks
        // for one to keep. With key and password both "abcdefghij", each character cancels against
        // itself.
        QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
        installation.setValue(QLatin1String(InstallationKeys::ScrambleKey), "abcdefghij");
    }
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), "abcdefghij", &error, PasswordSetup::AdminKey::Write),
             qPrintable(error));
    const QSettings passwords(dir.filePath("passwords.ini"), QSettings::IniFormat);
    QCOMPARE(passwords.value("adminkey").toString(), QString(10, QChar(0)));
    // Removing the file drops the digest together with the key. The key alone is then put back,
    // because the scrambled form cannot be read without it.
    QFile::remove(dir.filePath("installation.ini"));
    {
        QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
        installation.setValue(QLatin1String(InstallationKeys::ScrambleKey), "abcdefghij");
    }
    // Only the scrambled form is left to grant access now.
    QVERIFY(gateOpensWith("abcdefghij"));
}

void PasswordSetupTest::existingKeyIsKept()
{
    ScopedWorkDir dir;
    QString error;
    QVERIFY(PasswordSetup::install(dir.path(), "first", &error, PasswordSetup::AdminKey::Write));
    // Taken between the two calls, so that the comparison shows the second install reused the key
    // and did not draw a new one.
    const QString key = storedScrambleKey();
    QVERIFY(PasswordSetup::install(dir.path(), "second", &error, PasswordSetup::AdminKey::Write));
    QCOMPARE(storedScrambleKey(), key);
    QVERIFY(gateOpensWith("second"));
    QVERIFY(!gateOpensWith("first"));
}

void PasswordSetupTest::fallbackOpensGateWithoutPasswordFile()
{
    ScopedWorkDir dir;
    QString error;
    QVERIFY(PasswordSetup::install(dir.path(), "tensimo-admin", &error, PasswordSetup::AdminKey::Write));
    // remove() fails on a missing file, so this also confirms that passwords.ini had been written.
    // From here on the digest is the one way in.
    QVERIFY(QFile::remove(dir.filePath("passwords.ini")));
    QVERIFY(gateOpensWith("tensimo-admin"));
    QVERIFY(!gateOpensWith("tensimo"));
}

void PasswordSetupTest::invalidPasswordsAreRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << "" << "empty";
    QTest::newRow("Latin-1 letter") << QString::fromUtf8("pässi") << "ASCII";
    // The euro sign has no Latin-1 code, unlike the letter in the row above, so both sides of that
    // border are covered.
    QTest::newRow("outside Latin-1") << QString::fromUtf8("pass€") << "ASCII";
    // One past the limit: 129 characters.
    QTest::newRow("too long") << QString(PasswordHash::MaxPasswordLength + 1, 'q') << "at most 128";
    // The explicit length of 5 keeps the NUL inside the string; without it the text would end
    // after "ab".
    QTest::newRow("NUL byte") << QString::fromLatin1("ab\0cd", 5) << "control characters";
    QTest::newRow("tab") << "ab\tcd" << "control characters";
    QTest::newRow("carriage return") << "abcd\r" << "control characters";
}

void PasswordSetupTest::invalidPasswordsAreRefused()
{
    QFETCH(QString, password);
    QFETCH(QString, reason);
    ScopedWorkDir dir;
    QString error;
    QVERIFY(!PasswordSetup::install(dir.path(), password, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Refusal has to come before any writing, so neither file may exist in a folder that started
    // without them.
    QVERIFY(!QFile::exists(dir.filePath("passwords.ini")));
    QVERIFY(!QFile::exists(dir.filePath("installation.ini")));
}

void PasswordSetupTest::shippedSampleOpensWithDemoPassword()
{
    ScopedWorkDir dir;
    // Only the salted digest ships.
    QVERIFY(!QFile::exists(QStringLiteral(SHIPPED_WORKDIR "/passwords.ini")));
    // Works on a copy, so the shipped sample itself is not touched by the test.
    QVERIFY(QFile::copy(QStringLiteral(SHIPPED_WORKDIR "/installation.ini"), dir.filePath("installation.ini")));
    QVERIFY(storedScrambleKey().isEmpty());
    QVERIFY(gateOpensWith("tensimo-admin"));
    QVERIFY(!gateOpensWith("tensimo"));
}

void PasswordSetupTest::toolReadsPasswordFromStdin()
{
#ifndef SETPASSWORD_TOOL
    // A build without the tool fails here and does not skip, so a missing tool cannot pass
    // unnoticed.
    QFAIL("tensimo-setpassword is not built");
#else
    ScopedWorkDir dir;
    QProcess tool;
    tool.start(QStringLiteral(SETPASSWORD_TOOL), {"--workdir", dir.path()});
    QVERIFY(tool.waitForStarted());
    // The newline ends the input and is not part of the password: the gate is later opened without
    // it.
    tool.write("from-the-tool\n");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    // The tool must not repeat the password in its messages.
    QVERIFY(!tool.readAllStandardError().contains("from-the-tool"));
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    QVERIFY(gateOpensWith("from-the-tool"));
#endif
}

void PasswordSetupTest::toolRefusesUntypable_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("non-ASCII") << QString::fromUtf8("pässi\n").toUtf8() << QByteArray("ASCII");
    // The length of 10 counts the NUL and the newline. Code treating the input as a C string would
    // see just "ab" and could accept it.
    QTest::newRow("NUL byte") << QByteArray("ab\0cdefgh\n", 10) << QByteArray("control characters");
}

void PasswordSetupTest::toolRefusesUntypable()
{
#ifndef SETPASSWORD_TOOL
    QFAIL("tensimo-setpassword is not built");
#else
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, reason);
    ScopedWorkDir dir;
    QProcess tool;
    tool.start(QStringLiteral(SETPASSWORD_TOOL), {"--workdir", dir.path()});
    QVERIFY(tool.waitForStarted());
    tool.write(input);
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(tool.readAllStandardError().contains(reason));
    QVERIFY(!QFile::exists(dir.filePath("passwords.ini")));
    QVERIFY(!QFile::exists(dir.filePath("installation.ini")));
#endif
}

// Anyone who can write a password file sets the password, and a link leads
// wherever its maker wanted: the gate opens nothing and says why, and a change
// leaves the files (the link too) as they are.
void PasswordSetupTest::untrustedFilesAreRefused_data()
{
    QTest::addColumn<QString>("file");
    // Selects how the test alters the file after a normal install.
    QTest::addColumn<QString>("how"); // "group", "others" or "link"
    QTest::addColumn<QString>("reason");
    for (const char *file : {"installation.ini", "passwords.ini"}) {
        QTest::addRow("%s writable by its group", file) << file << "group" << "written by others";
        QTest::addRow("%s writable by anyone", file) << file << "others" << "written by others";
        QTest::addRow("%s a symbolic link", file) << file << "link" << "symbolic link";
    }
}

void PasswordSetupTest::untrustedFilesAreRefused()
{
    QFETCH(QString, file);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    ScopedWorkDir dir;
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), QStringLiteral("tensimo-admin"), &error,
                                    PasswordSetup::AdminKey::Write),
             qPrintable(error));
    // Shows that the gate opens before the file is altered, so the later refusal comes from the
    // alteration.
    QVERIFY(gateOpensWith("tensimo-admin"));
    const QString path = dir.filePath(file);
    if (how == QLatin1String("link")) {
        // The real file moves aside and a link takes its name, so the contents reached through the
        // path are still valid and the link itself is the one difference.
        QVERIFY(QFile::rename(path, dir.filePath("elsewhere.ini")));
        QVERIFY(QFile::link(dir.filePath("elsewhere.ini"), path));
    } else {
        // setPermissions replaces the whole set, so the owner's bits are given again along with
        // the one extra write bit.
        QVERIFY(QFile::setPermissions(path, OwnerOnly | (how == QLatin1String("group")
                                                             ? QFile::WriteGroup
                                                             : QFile::WriteOther)));
    }
    // Opening follows a link, so for the link rows this records the contents of elsewhere.ini, and
    // the last comparison covers the target too.
    const QByteArray before = fileContents(path);

    PasswordManager gate;
    ScriptedPrompts prompts;
    // The correct password is on offer, so a wrong answer cannot be the cause of the refusal.
    prompts.secrets << QStringLiteral("tensimo-admin");
    gate.setPrompts(&prompts);
    QVERIFY(!gate.askadminpassword());
    // One message, naming both the reason and the file, so the user learns which file to look at.
    QCOMPARE(prompts.shown.size(), 1);
    QVERIFY2(prompts.shown.first().contains(reason) && prompts.shown.first().contains(file),
             qPrintable(prompts.shown.first()));

    QVERIFY(!PasswordSetup::install(dir.path(), QStringLiteral("another-pass"), &error));
    QVERIFY2(error.contains(reason) && error.contains("Nothing was changed."), qPrintable(error));
    // A change that wrote a new file over the link would leave a regular file here, even with
    // equal contents.
    QCOMPARE(QFileInfo(path).isSymLink(), how == QLatin1String("link"));
    QCOMPARE(fileContents(path), before);
}

void PasswordSetupTest::changeReplacesLegacyAdminKey_data()
{
    QTest::addColumn<bool>("withAdminKey");
    QTest::newRow("digest only") << false;
    QTest::newRow("with adminkey") << true;
}

void PasswordSetupTest::changeReplacesLegacyAdminKey()
{
    QFETCH(bool, withAdminKey);
    ScopedWorkDir dir;
    writeLegacyInstallation("old-password");
    // No digest exists yet, so this passes through the scrambled form alone and proves the fixture
    // is sound.
    QVERIFY(gateOpensWith("old-password"));

    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), "new-password", &error, adminKeyMode(withAdminKey)),
             qPrintable(error));
    QVERIFY(gateOpensWith("new-password"));
    // The old scrambled entry must be replaced or removed, or the old password would go on opening
    // the gate beside the new one.
    QVERIFY(!gateOpensWith("old-password"));
    const QSettings passwords(dir.filePath("passwords.ini"), QSettings::IniFormat);
    // In digest-only mode the entry must be gone. A missing file and a file without the entry both
    // count, since contains() is false for either.
    QCOMPARE(passwords.contains("adminkey"), withAdminKey);
    // The legacy key is kept, so other readers of adminkey go on working.
    QCOMPARE(storedScrambleKey(), QString("kpowxxilts"));
}

void PasswordSetupTest::filesArePrivateFromTheFirstByte()
{
    ScopedWorkDir dir;
    writeLegacyInstallation("old-password");
    // The existing files start out readable by everyone, so a change that carried over their old
    // permissions would fail the check below.
    const QFile::Permissions worldReadable = OwnerOnly | QFile::ReadGroup | QFile::ReadOther;
    for (const char *name : {"passwords.ini", "installation.ini"})
        QVERIFY(QFile::setPermissions(dir.filePath(name), worldReadable));
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), "new-password", &error, PasswordSetup::AdminKey::Write),
             qPrintable(error));
    for (const char *name : {"passwords.ini", "installation.ini"})
        QCOMPARE(QFile::permissions(dir.filePath(name)), OwnerOnly);
    // Nothing of the staging is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"installation.ini", "passwords.ini"}));
}

void PasswordSetupTest::failedWriteChangesNothing_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("withAdminKey");
    // A folder in a file's place stops every user, root included.
    QTest::newRow("passwords.ini, the commit point") << "passwords.ini" << true;
    QTest::newRow("installation.ini") << "installation.ini" << true;
}

void PasswordSetupTest::failedWriteChangesNothing()
{
    QFETCH(QString, blocked);
    QFETCH(bool, withAdminKey);
    ScopedWorkDir dir;
    writeLegacyInstallation("old-password");
    // The file that is not blocked. It must come through the failed change byte for byte.
    const QString other = blocked == "passwords.ini" ? "installation.ini" : "passwords.ini";
    QVERIFY(QFile::remove(dir.filePath(blocked)));
    // The subfolder keeps the blocking folder from being empty, so it can neither be removed by a
    // plain rmdir nor replaced by a rename.
    QVERIFY(QDir(dir.path()).mkpath(blocked + "/in-the-way"));
    const QByteArray before = fileContents(dir.filePath(other));
    // Guards the later comparison: a file that could not be read would give empty contents both
    // times and compare equal.
    QVERIFY(!before.isEmpty());

    QString error;
    QVERIFY(!PasswordSetup::install(dir.path(), "new-password", &error, adminKeyMode(withAdminKey)));
    QVERIFY2(error.contains(blocked) && error.contains("Nothing was changed"), qPrintable(error));
    QCOMPARE(fileContents(dir.filePath(other)), before);
    QVERIFY(QFileInfo(dir.filePath(blocked)).isDir());
    // Two entries: the blocking folder and the other file. Hidden names are listed as well, so a
    // leftover staging file would make three.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void PasswordSetupTest::toolOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("adminKeyWritten");
    // Text expected on standard error, for success as well as for refusal.
    QTest::addColumn<QString>("says");
    QTest::newRow("digest only") << QStringList() << QByteArray("new-password\n") << 0 << false
                                 << "Administrator password set";
    QTest::newRow("with adminkey") << QStringList{"--adminkey"} << QByteArray("new-password\n") << 0 << true
                                   << "Administrator password set";
    // 129 characters and a newline, one more than allowed.
    QTest::newRow("too long") << QStringList() << QByteArray(PasswordHash::MaxPasswordLength + 1, 'q') + "\n"
                              << 2 << false << "at most 128";
    // Standard input is closed at once, so the tool meets end of file with no line to read.
    QTest::newRow("nothing given") << QStringList() << QByteArray() << 2 << false << "no password";
    QTest::newRow("stray argument") << QStringList{"extra"} << QByteArray("new-password\n") << 2 << false
                                    << "unexpected argument";
}

void PasswordSetupTest::toolOptions()
{
#ifndef SETPASSWORD_TOOL
    QFAIL("tensimo-setpassword is not built");
#else
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(bool, adminKeyWritten);
    QFETCH(QString, says);
    ScopedWorkDir dir;
    // The row's arguments follow the folder, so "extra" arrives as an argument of its own and not
    // as the value of --workdir.
    const ToolRun run = runTool(QStringList{"--workdir", dir.path()} + arguments, input);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(says.toUtf8()), run.err.constData());
    // Standard output stays empty on success and refusal alike; the messages go to standard error.
    QVERIFY(run.out.isEmpty());
    // After a refusal or a digest-only run there may be no passwords.ini, which reads as having no
    // entry.
    QCOMPARE(QSettings(dir.filePath("passwords.ini"), QSettings::IniFormat).contains("adminkey"), adminKeyWritten);
    if (exitCode == 0) {
        QVERIFY(gateOpensWith("new-password"));
        QCOMPARE(QFile::permissions(dir.filePath("installation.ini")), OwnerOnly);
    } else {
        QVERIFY(!QFile::exists(dir.filePath("installation.ini")));
    }

    // Needs neither a folder nor a password, and unlike the runs above it answers on standard
    // output. The text is compared in full, so it has to change together with the tool's version.
    const ToolRun version = runTool({"--version"}, QByteArray());
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("tensimo-setpassword 0.0.6\n"));
#endif
}

// Supplies main(), which runs the slots. The moc file is included after it because a class with
// Q_OBJECT defined in a .cpp file needs its generated code compiled in the same unit.
QTEST_MAIN(PasswordSetupTest)
#include "tst_passwordsetup.moc"
