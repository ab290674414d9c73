#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

#include "installationkeys.h"
#include "modalanswerer.h"
#include "passwordmanager.h"
#include "passwordsetup.h"
#include "scopedworkdir.h"

namespace {

// One prompt answered with the password; true when the gate opened.
bool gateOpensWith(const QString &password)
{
    PasswordManager gate;
    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::acceptText(password));
    answerer.enqueue(ModalAnswerer::pressButton(QMessageBox::Ok));
    answerer.enqueue(ModalAnswerer::reject());
    return gate.askadminpassword();
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString storedScrambleKey()
{
    const QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    return installation.value(QLatin1String(InstallationKeys::ScrambleKey)).toString();
}

}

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
    void toolRefusesNonAscii();
};

void PasswordSetupTest::installedPasswordOpensGate_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("demo password") << "tensimo-admin";
    QTest::newRow("one character") << "x";
    QTest::newRow("longer than the key") << "a rather long passphrase 123";
    QTest::newRow("punctuation") << "=[]\\;\"#%";
}

void PasswordSetupTest::installedPasswordOpensGate()
{
    QFETCH(QString, password);
    ScopedWorkDir dir;
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), password, &error), qPrintable(error));

    QVERIFY(QRegularExpression("^[a-z]{10}$").match(storedScrambleKey()).hasMatch());
    const QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    QCOMPARE(installation.value(QLatin1String(InstallationKeys::FallbackHash)).toString().size(), 64);
    QCOMPARE(installation.value(QLatin1String(InstallationKeys::FallbackSalt)).toString().size(), 32);
    QVERIFY(installation.value(QLatin1String(InstallationKeys::FallbackIterations)).toInt() >= 10000);
    if (password.size() > 3) {
        QVERIFY(!fileContents(dir.filePath("passwords.ini")).contains(password.toLatin1()));
        QVERIFY(!fileContents(dir.filePath("installation.ini")).contains(password.toLatin1()));
    }

    QVERIFY(gateOpensWith(password));
    QVERIFY(!gateOpensWith(password + "x"));
}

void PasswordSetupTest::passwordEqualToKeyReadsBack()
{
    // Every stored character is code 0, which the INI file must escape.
    ScopedWorkDir dir;
    {
        QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
        installation.setValue(QLatin1String(InstallationKeys::ScrambleKey), "abcdefghij");
    }
    QString error;
    QVERIFY2(PasswordSetup::install(dir.path(), "abcdefghij", &error), qPrintable(error));
    const QSettings passwords(dir.filePath("passwords.ini"), QSettings::IniFormat);
    QCOMPARE(passwords.value("adminkey").toString(), QString(10, QChar(0)));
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
    QVERIFY(PasswordSetup::install(dir.path(), "first", &error));
    const QString key = storedScrambleKey();
    QVERIFY(PasswordSetup::install(dir.path(), "second", &error));
    QCOMPARE(storedScrambleKey(), key);
    QVERIFY(gateOpensWith("second"));
    QVERIFY(!gateOpensWith("first"));
}

void PasswordSetupTest::fallbackOpensGateWithoutPasswordFile()
{
    ScopedWorkDir dir;
    QString error;
    QVERIFY(PasswordSetup::install(dir.path(), "tensimo-admin", &error));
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
    QTest::newRow("outside Latin-1") << QString::fromUtf8("pass€") << "ASCII";
}

void PasswordSetupTest::invalidPasswordsAreRefused()
{
    QFETCH(QString, password);
    QFETCH(QString, reason);
    ScopedWorkDir dir;
    QString error;
    QVERIFY(!PasswordSetup::install(dir.path(), password, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY(!QFile::exists(dir.filePath("passwords.ini")));
    QVERIFY(!QFile::exists(dir.filePath("installation.ini")));
}

void PasswordSetupTest::shippedSampleOpensWithDemoPassword()
{
    ScopedWorkDir dir;
    for (const char *name : {"passwords.ini", "installation.ini"})
        QVERIFY(QFile::copy(QStringLiteral(SHIPPED_WORKDIR "/") + name, dir.filePath(name)));
    QVERIFY(gateOpensWith("tensimo-admin"));
    QFile::remove(dir.filePath("passwords.ini"));
    QVERIFY(gateOpensWith("tensimo-admin"));
}

void PasswordSetupTest::toolReadsPasswordFromStdin()
{
#ifndef SETPASSWORD_TOOL
    QSKIP("tensimo-setpassword is not built");
#else
    ScopedWorkDir dir;
    QProcess tool;
    tool.start(QStringLiteral(SETPASSWORD_TOOL), {"--workdir", dir.path()});
    QVERIFY(tool.waitForStarted());
    tool.write("from-the-tool\n");
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitCode(), 0);
    QVERIFY(!tool.readAllStandardError().contains("from-the-tool"));
    QVERIFY(tool.readAllStandardOutput().isEmpty());
    QVERIFY(gateOpensWith("from-the-tool"));
#endif
}

void PasswordSetupTest::toolRefusesNonAscii()
{
#ifndef SETPASSWORD_TOOL
    QSKIP("tensimo-setpassword is not built");
#else
    ScopedWorkDir dir;
    QProcess tool;
    tool.start(QStringLiteral(SETPASSWORD_TOOL), {"--workdir", dir.path()});
    QVERIFY(tool.waitForStarted());
    tool.write(QString::fromUtf8("pässi\n").toUtf8());
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished());
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(tool.readAllStandardError().contains("ASCII"));
    QVERIFY(!QFile::exists(dir.filePath("passwords.ini")));
    QVERIFY(!QFile::exists(dir.filePath("installation.ini")));
#endif
}

QTEST_MAIN(PasswordSetupTest)
#include "tst_passwordsetup.moc"
