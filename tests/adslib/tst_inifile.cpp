// One INI dialect for every file: the ADS client's reader, which has no Qt,
// and QSettings, which reads the other files, agree on one table of cases.

#include "inifile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Each row is given to both readers, so a difference between them fails on the side that departs
// from the table. A new case needs a value that both agree on.
class tst_IniFile : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQSettings_data();
    void sameAsQSettings();
    void namesAnyCase();
};

void tst_IniFile::sameAsQSettings_data()
{
    QTest::addColumn<QByteArray>("text");
    // Kept apart from the value because an empty text has several causes: the key is missing, it
    // has no value, or it holds a list.
    QTest::addColumn<bool>("present"); // whether [router] host is there
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << QByteArray("[router]\nhost=10.0.0.5\n") << true << "10.0.0.5";
    QTest::newRow("blanks around") << QByteArray("  [router]  \n  host  =  10.0.0.5  \n") << true << "10.0.0.5";
    QTest::newRow("comment after the value")
        << QByteArray("[router]\nhost=192.168.0.10        ; the router's address\n") << true << "192.168.0.10";
    QTest::newRow("comment without blank") << QByteArray("[router]\nhost=a;b\n") << true << "a";
    QTest::newRow("comment after the section") << QByteArray("[router] ; here\nhost=x\n") << true << "x";
    QTest::newRow("comment line") << QByteArray("[router]\n;host=x\n") << false << "";
    QTest::newRow("indented comment line") << QByteArray("[router]\n   ; host=x\nhost=y ;z\n") << true << "y";
    // The key counts as present although only a comment follows the equals sign.
    QTest::newRow("only a comment") << QByteArray("[router]\nhost=   ; none\n") << true << "";
    QTest::newRow("hash is no comment") << QByteArray("[router]\nhost = x # y\n") << true << "x # y";
    QTest::newRow("hash line is a key of its own") << QByteArray("[router]\n#host=x\n") << false << "";
    QTest::newRow("quoted ; and blanks") << QByteArray("[router]\nhost=\"  a;b  \" ; c\n") << true << "  a;b  ";
    QTest::newRow("quotes inside") << QByteArray("[router]\nhost=a\"b\"c\n") << true << "abc";
    QTest::newRow("two quoted parts") << QByteArray("[router]\nhost=\"a\" \"b\"\n") << true << "ab";
    QTest::newRow("quoted comma") << QByteArray("[router]\nhost=\"a,b\"\n") << true << "a,b";
    // An unquoted comma makes QSettings return a list, whose text is empty. The client's reader
    // has to give an empty value too, not "a,b" or "a".
    QTest::newRow("comma makes a list") << QByteArray("[router]\nhost=a,b\n") << true << "";
    QTest::newRow("trailing comma makes a list") << QByteArray("[router]\nhost=a,\n") << true << "";
    QTest::newRow("escapes") << QByteArray("[router]\nhost=a\\\\b\\\"c\\td\n") << true << "a\\b\"c\td";
    // Hexadecimal 41 is A and octal 102 is B; the C behind them is a plain letter.
    QTest::newRow("hex and octal escapes") << QByteArray("[router]\nhost=\\x41\\102C\n") << true << "ABC";
    // The backslash and the character behind it both vanish, and that semicolon does not start a
    // comment.
    QTest::newRow("unknown escape is dropped") << QByteArray("[router]\nhost=a\\;b\n") << true << "ab";
    // Trimming must not touch blanks that came from an escape: the two plain ones go, the one
    // written as \x20 stays.
    QTest::newRow("escaped trailing blank stays") << QByteArray("[router]\nhost=a\\x20  \n") << true << "a ";
    QTest::newRow("line continued") << QByteArray("[router]\nhost=ab\\\ncd\n") << true << "abcd";
    QTest::newRow("CR LF lines") << QByteArray("[router]\r\nhost=x\r\nport=1\r\n") << true << "x";
    QTest::newRow("equals in the value") << QByteArray("[router]\nhost=x=y\n") << true << "x=y";
    QTest::newRow("last of two wins") << QByteArray("[router]\nhost=1\nhost=2\n") << true << "2";
    // A section that appears again adds to the first one and does not replace it, so host is still
    // 1.
    QTest::newRow("section again") << QByteArray("[router]\nhost=1\n[client]\nport=2\n[router]\nport=3\n")
                                   << true << "1";
    QTest::newRow("other section") << QByteArray("[client]\nhost=x\n") << false << "";
    QTest::newRow("outside any section") << QByteArray("host=x\n") << false << "";
    QTest::newRow("section without ]") << QByteArray("[router\nhost=x\n") << true << "x";
    QTest::newRow("line without =") << QByteArray("[router]\nhost\n") << false << "";
    QTest::newRow("escaped @") << QByteArray("[router]\nhost=@@x\n") << true << "@x";
    // This is the form in which QSettings stores a byte array; only the text within the
    // parentheses is the value.
    QTest::newRow("byte array") << QByteArray("[router]\nhost=@ByteArray(x)\n") << true << "x";
    QTest::newRow("empty") << QByteArray() << false << "";
}

void tst_IniFile::sameAsQSettings()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, present);
    QFETCH(QString, value);

    IniFile ini;
    ini.parse(text.toStdString());
    // Presence is asked first, since value() gives an empty text for a missing key as well.
    QCOMPARE(ini.contains("router", "host"), present);
    QCOMPARE(QString::fromStdString(ini.value("router", "host")), value);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("case.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    // QSettings opens the file by its name, so the text has to be written out before.
    file.close();
    const QSettings settings(file.fileName(), QSettings::IniFormat);
    QCOMPARE(settings.contains(QStringLiteral("router/host")), present);
    const QVariant stored = settings.value(QStringLiteral("router/host"));
    // A list is no single value: toString() gives an empty text for it.
    QCOMPARE(stored.toString(), value);
}

void tst_IniFile::namesAnyCase()
{
    IniFile ini;
    ini.parse("[Router]\nHOST = x\n[general]\nport=1\n");
    QCOMPARE(ini.value("router", "host"), std::string("x"));
    QCOMPARE(ini.value("ROUTER", "Host"), std::string("x"));
    // The empty section name finds the keys under [general], here written in small letters.
    QCOMPARE(ini.value("", "port"), std::string("1"));
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
