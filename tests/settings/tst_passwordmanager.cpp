/*
 * Tries the password gate with real prompts that queued handlers answer. A test writes an
 * installation file, a password file, both or neither into a temporary working directory, opens
 * the gate and counts the warning boxes it raises. The ways in are a scrambled admin key, a
 * fallback hash used when no admin key is set, and a first opening that lets the user set the
 * password. Damaged digest settings must keep the gate shut. The scrambling and digest helpers are
 * also tested directly with tables of values.
 */
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>

#include "adminpassword.h"
#include "installationkeys.h"
#include "installationsettings.h"
#include "messageboxprompts.h"
#include "modalanswerer.h"
#include "passwordhash.h"
#include "passwordmanager.h"
#include "scopedworkdir.h"

namespace {

const QString Password = QStringLiteral("tensimo-admin");
// Marks an answer that cancels the prompt instead of typing text; enqueueAnswers turns it into a
// rejection.
const QString Cancel = QStringLiteral("<cancel>");

// The lowest count the gate accepts, so that the fallback rows stay quick.
const int TestIterations = PasswordHash::MinIterations;

// The file name is relative, so a ScopedWorkDir has to be alive before the call. Without a
// fallback password the three fallback entries are left as they are. QSettings writes its changes
// at the latest when it is destroyed, so the file is complete on return.
void writeInstallation(const QString &scrambleKey, const QString &fallbackPassword = QString())
{
    QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
    installation.setValue(QLatin1String(InstallationKeys::ScrambleKey), scrambleKey);
    if (!fallbackPassword.isEmpty()) {
        // The salt is random, so the stored hash differs from call to call even for the same
        // password; both are kept as hex text.
        const QByteArray salt = PasswordHash::randomSalt();
        installation.setValue(QLatin1String(InstallationKeys::FallbackHash),
                              QString::fromLatin1(PasswordHash::derive(fallbackPassword, salt, TestIterations).toHex()));
        installation.setValue(QLatin1String(InstallationKeys::FallbackSalt), QString::fromLatin1(salt.toHex()));
        installation.setValue(QLatin1String(InstallationKeys::FallbackIterations), TestIterations);
    }
}

// Takes the text already scrambled. The tests get it by running unscramble on the clear password,
// which works because the operation is its own inverse.
void writeAdminKey(const QString &stored)
{
    QSettings passwords(QLatin1String(InstallationKeys::PasswordFileName), QSettings::IniFormat);
    passwords.setValue(QLatin1String(InstallationKeys::AdminKey), stored);
}

// Global because a Qt message handler is a plain function and cannot capture a local list.
QStringList g_messages;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// Answers one prompt with text (or cancels it) and the "Wrong password!"
// boxes in between, counting those boxes.
void enqueueAnswers(ModalAnswerer &answerer, const QStringList &answers, int *wrongBoxes)
{
    for (int i = 0; i < answers.size(); ++i) {
        // A box precedes each answer but the first: three answers queue prompt, box, prompt, box,
        // prompt.
        if (i > 0) {
            answerer.enqueue([wrongBoxes](QWidget *w) {
                // A box counts only if text, title, icon and button all match; a different one is
                // closed too but leaves the count short.
                auto *box = qobject_cast<QMessageBox *>(w);
                if (box && box->text() == QLatin1String("Wrong password!")
                    && box->windowTitle() == QLatin1String("Warning")
                    && box->icon() == QMessageBox::Warning
                    && box->standardButtons() == QMessageBox::Ok)
                    ++*wrongBoxes;
                ModalAnswerer::pressButton(QMessageBox::Ok)(w);
            });
        }
        answerer.enqueue(answers[i] == Cancel ? ModalAnswerer::reject() : ModalAnswerer::acceptText(answers[i]));
    }
}

// Queues the answers, runs the gate to its end and returns its verdict. Answers left over give
// only a warning in the log, not a failure.
bool ask(PasswordManager &gate, const QStringList &answers, int *wrongBoxes)
{
    ModalAnswerer answerer;
    enqueueAnswers(answerer, answers, wrongBoxes);
    const bool granted = gate.askadminpassword();
    if (answerer.pending() != 0)
        qWarning("%d answers were not used", answerer.pending());
    return granted;
}

}

class PasswordManagerTest : public QObject
{
    Q_OBJECT

private slots:
    void fitKey_data();
    void fitKey();
    void unscrambleKnownValues_data();
    void unscrambleKnownValues();
    void unscrambleIsItsOwnInverse_data();
    void unscrambleIsItsOwnInverse();
    void promptLooksAsSpecified();
    void promptSequences_data();
    void promptSequences();
    void missingInstallationGrantsNothing_data();
    void missingInstallationGrantsNothing();
    void firstOpeningSetsThePassword();
    void cancelledFirstPasswordSetsNothing_data();
    void cancelledFirstPasswordSetsNothing();
    void fallbackHashGrants();
    void fallbackNotUsedWhileAdminKeyIsSet();
    void passwordFileIsReadOnEveryAttempt();
    void installationKeepsNoPasswordInClear();
    void brokenDigestFailsClosed_data();
    void brokenDigestFailsClosed();
    void digestSettingsInRange_data();
    void digestSettingsInRange();
    void overLongPasswordIsRefused();
    void constantTimeEquality_data();
    void constantTimeEquality();
};

// The key is cut when it is too long and extended when it is too short, but not by plain
// repetition. For 9 characters from abcd, cycling would give abcdabcda; the expected text is
// abcdabcaa, with k0 instead of k3 in the eighth place.
void PasswordManagerTest::fitKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("9 from 4: k0 k1 k2 k3 k0 k1 k2 k0 k0") << "abcd" << 9 << "abcdabcaa";
    QTest::newRow("3 from 4: the first three") << "abcd" << 3 << "abc";
    QTest::newRow("equal length") << "abcd" << 4 << "abcd";
    QTest::newRow("one longer") << "abcd" << 5 << "abcda";
    QTest::newRow("one-character key") << "k" << 4 << "kkkk";
    QTest::newRow("10-letter key, 13 characters") << "kpowxxilts" << 13 << "kpowxxiltskpo";
    QTest::newRow("empty key") << "" << 4 << "";
}

void PasswordManagerTest::fitKey()
{
    QFETCH(QString, key);
    QFETCH(int, length);
    QFETCH(QString, fitted);
    QCOMPARE(PasswordManager::fitKey(key, length), fitted);
}

// The codes are combined by XOR: A is 0x41 and a is 0x61, which gives 0x20, a space, and B with b
// the same. A character outside Latin-1 enters as 0, so 0 XOR 0x61 leaves the key's a. An empty
// key gives an empty result whatever the data.
void PasswordManagerTest::unscrambleKnownValues_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("result");
    QTest::newRow("7-bit XOR") << "AB" << "ab" << "  ";
    QTest::newRow("equal characters give code 0") << "abc" << "abcd" << QString(3, QChar(0));
    // 0xE4 as a signed byte is -28; -28 ^ 0x61 keeps its sign bits: 0xFF85.
    QTest::newRow("Latin-1 code above 127") << QString(QChar(0xE4)) << "a" << QString(QChar(0xFF85));
    QTest::newRow("outside Latin-1 counts as 0") << QString(QChar(0x263A)) << "a" << "a";
    QTest::newRow("empty data") << "" << "abcd" << "";
    QTest::newRow("empty key") << "abcd" << "" << "";
}

void PasswordManagerTest::unscrambleKnownValues()
{
    QFETCH(QString, data);
    QFETCH(QString, key);
    QFETCH(QString, result);
    QCOMPARE(PasswordManager::unscramble(data, key), result);
}

// The data and keys here stay below code 128. A code above 127 would pick up sign bits, as in the
// known values, and is left out of the round trip.
void PasswordManagerTest::unscrambleIsItsOwnInverse_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("key");
    QTest::newRow("9 characters, 4-character key") << "\x1f\x15\x01\x04\x11\x15\x06\x41\x15" << "wxyz";
    QTest::newRow("3 characters, 4-character key") << "q!~" << "wxyz";
    QTest::newRow("demo password, 10-letter key") << Password << "kpowxxilts";
    // The length is given because the last byte is zero and would otherwise end the string.
    QTest::newRow("control characters") << QString::fromLatin1("\x01\x02\x7f\x00", 4) << "abc";
}

void PasswordManagerTest::unscrambleIsItsOwnInverse()
{
    QFETCH(QString, data);
    QFETCH(QString, key);
    const QString once = PasswordManager::unscramble(data, key);
    QCOMPARE(once.size(), data.size());
    for (const QChar c : once)
        QVERIFY(c.unicode() < 128);
    // The second pass meets the same key, and x XOR k XOR k is x again.
    QCOMPARE(PasswordManager::unscramble(once, key), data);
}

void PasswordManagerTest::promptLooksAsSpecified()
{
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts");
    writeAdminKey(PasswordManager::unscramble(Password, "kpowxxilts"));
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    QCOMPARE(gate.accessgranted, false);

    QString title, label, initialText;
    int echoMode = -1;
    ModalAnswerer answerer;
    // The texts are read inside the handler, while the prompt exists, and only then is it
    // answered.
    answerer.enqueue([&](QWidget *w) {
        auto *prompt = qobject_cast<QInputDialog *>(w);
        QVERIFY(prompt);
        title = prompt->windowTitle();
        label = prompt->labelText();
        echoMode = prompt->textEchoMode();
        initialText = prompt->textValue();
        ModalAnswerer::acceptText(Password)(w);
    });
    QVERIFY(gate.askadminpassword());
    QCOMPARE(gate.accessgranted, true);
    QCOMPARE(title, QString("Password"));
    QCOMPARE(label, QString("Insert admin password\nto access settings:"));
    QCOMPARE(echoMode, int(QLineEdit::Password));
    QCOMPARE(initialText, QString());
}

// wrongBoxes is the number of wrong answers in the row, as each raises one box. TENSIMO-ADMIN
// shows that case matters, the trailing space that the text is compared as typed.
void PasswordManagerTest::promptSequences_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<int>("wrongBoxes");
    QTest::newRow("right at once") << QStringList{Password} << true << 0;
    QTest::newRow("cancel at once") << QStringList{Cancel} << false << 0;
    QTest::newRow("three wrong, then right") << QStringList{"a", "tensimo", "TENSIMO-ADMIN", Password} << true << 3;
    QTest::newRow("three wrong, then cancel") << QStringList{"a", "b", "c", Cancel} << false << 3;
    QTest::newRow("empty counts as wrong") << QStringList{"", Password} << true << 1;
    QTest::newRow("nothing trimmed") << QStringList{Password + " ", Cancel} << false << 1;
}

void PasswordManagerTest::promptSequences()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, granted);
    QFETCH(int, wrongBoxes);
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts");
    writeAdminKey(PasswordManager::unscramble(Password, "kpowxxilts"));
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    int shown = 0;
    const bool result = ask(gate, answers, &shown);
    // Put back before the first comparison, because a failing QCOMPARE returns from the test and
    // would leave the recorder installed.
    qInstallMessageHandler(previous);

    QCOMPARE(result, granted);
    QCOMPARE(gate.accessgranted, granted);
    QCOMPARE(shown, wrongBoxes);
    for (const QString &message : qAsConst(g_messages))
        QVERIFY2(!message.contains(Password), "the password reached the debug output");
}

void PasswordManagerTest::missingInstallationGrantsNothing_data()
{
    QTest::addColumn<bool>("writeInstallationFile");
    QTest::addColumn<bool>("writePasswordFile");
    QTest::newRow("adminkey but no installation settings") << false << true;
    QTest::newRow("empty scramble key, no fallback") << true << true;
}

// With an empty scramble key the stored password unscrambles to an empty text, which an empty
// answer would equal. The gate has to refuse the empty answer, the clear password and the stored
// form alike, which makes three boxes before the cancel.
void PasswordManagerTest::missingInstallationGrantsNothing()
{
    QFETCH(bool, writeInstallationFile);
    QFETCH(bool, writePasswordFile);
    ScopedWorkDir dir;
    if (writeInstallationFile)
        writeInstallation(QString());
    const QString stored = PasswordManager::unscramble(Password, "kpowxxilts");
    if (writePasswordFile)
        writeAdminKey(stored);
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    QVERIFY(gate.scramblekey.isEmpty());

    // Whatever is typed, including nothing and the stored form itself.
    int shown = 0;
    QVERIFY(!ask(gate, {"", Password, stored, Cancel}, &shown));
    QCOMPARE(shown, 3);
    QCOMPARE(gate.accessgranted, false);
}

// Records the text of each prompt and box, then answers it.
ModalAnswerer::Handler noting(QStringList *seen, ModalAnswerer::Handler answer)
{
    // The answer is captured by value because the handler runs after noting has returned; the list
    // is only pointed to and has to outlive the handler.
    return [seen, answer](QWidget *w) {
        if (auto *input = qobject_cast<QInputDialog *>(w))
            seen->append(input->labelText());
        else if (auto *box = qobject_cast<QMessageBox *>(w))
            seen->append(box->text());
        answer(w);
    };
}

// Neither file exists, so the gate asks for a new password instead of an old one. It wants 8 to
// 128 characters, typed twice alike, and after a refusal it starts over with the first prompt.
void PasswordManagerTest::firstOpeningSetsThePassword()
{
    ScopedWorkDir dir;
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    QStringList seen;
    ModalAnswerer answerer;
    const auto ok = ModalAnswerer::pressButton(QMessageBox::Ok);
    // First short is refused with a box, then the texts ending in 7 and 8 differ and give a second
    // box, then the same text twice is taken. Five prompts and two boxes make seven noted texts,
    // with the repeat prompt at index 3 and the second box at index 4.
    for (const auto &answer : {ModalAnswerer::acceptText("short"), ok,
                               ModalAnswerer::acceptText("bench-admin-7"), ModalAnswerer::acceptText("bench-admin-8"), ok,
                               ModalAnswerer::acceptText("bench-admin-7"), ModalAnswerer::acceptText("bench-admin-7")})
        answerer.enqueue(noting(&seen, answer));
    QVERIFY(gate.askadminpassword());
    QVERIFY(gate.accessgranted);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(seen.size(), 7);
    QVERIFY2(seen[0].contains("No administrator password is set") && seen[0].contains("8 to 128"),
             qPrintable(seen[0]));
    QVERIFY2(seen[1].contains("8 to 128"), qPrintable(seen[1]));
    QVERIFY2(seen[3].contains("again"), qPrintable(seen[3]));
    QVERIFY2(seen[4].contains("differ"), qPrintable(seen[4]));

    // Stored as a digest only; from now on the gate asks for it.
    QVERIFY(AdminPassword::matches(dir.path(), "bench-admin-7"));
    QVERIFY(!AdminPassword::matches(dir.path(), "bench-admin-8"));
    QFile installation(dir.filePath(InstallationKeys::FileName));
    QVERIFY(installation.open(QIODevice::ReadOnly));
    QVERIFY(!installation.readAll().contains("bench-admin"));
    int wrong = 0;
    // The new password is in force for the same gate object, without making another one.
    QVERIFY(!ask(gate, {"tensimo-admin", Cancel}, &wrong));
    QCOMPARE(wrong, 1);
    QVERIFY(ask(gate, {"bench-admin-7"}, &wrong));
}

// Cancelling has to set nothing at either prompt, the first or the repeat.
void PasswordManagerTest::cancelledFirstPasswordSetsNothing_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("first prompt") << QStringList{Cancel};
    QTest::newRow("second prompt") << QStringList{"bench-admin-7", Cancel};
}

void PasswordManagerTest::cancelledFirstPasswordSetsNothing()
{
    QFETCH(QStringList, answers);
    ScopedWorkDir dir;
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    ModalAnswerer answerer;
    for (const QString &answer : answers)
        answerer.enqueue(answer == Cancel ? ModalAnswerer::reject() : ModalAnswerer::acceptText(answer));
    QVERIFY(!gate.askadminpassword());
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!AdminPassword::isSet(dir.path()));
    QVERIFY(!QFile::exists(dir.filePath(InstallationKeys::FileName)));
}

// No password file is written, so there is no admin key and the hash decides; the password that
// other tests store as admin key is refused here.
void PasswordManagerTest::fallbackHashGrants()
{
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts", "fallback-pass");
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    int shown = 0;
    QVERIFY(ask(gate, {"", "tensimo-admin", "fallback-pass"}, &shown));
    QCOMPARE(shown, 2);
}

// The admin key comes before the fallback: the fallback password costs a warning box, although its
// hash is in the file.
void PasswordManagerTest::fallbackNotUsedWhileAdminKeyIsSet()
{
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts", "fallback-pass");
    writeAdminKey(PasswordManager::unscramble(Password, "kpowxxilts"));
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    int shown = 0;
    QVERIFY(ask(gate, {"fallback-pass", Password}, &shown));
    QCOMPARE(shown, 1);
}

// old-password is in force at the start, so the first answer is wrong. The same text is right at
// the second prompt because the file has changed in between; a gate that kept what it read first
// would refuse it again.
void PasswordManagerTest::passwordFileIsReadOnEveryAttempt()
{
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts");
    writeAdminKey(PasswordManager::unscramble("old-password", "kpowxxilts"));
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);

    ModalAnswerer answerer;
    answerer.enqueue(ModalAnswerer::acceptText(Password));
    answerer.enqueue([](QWidget *w) {
        // The installer changes the password while the warning is shown.
        writeAdminKey(PasswordManager::unscramble(Password, "kpowxxilts"));
        ModalAnswerer::pressButton(QMessageBox::Ok)(w);
    });
    answerer.enqueue(ModalAnswerer::acceptText(Password));
    QVERIFY(gate.askadminpassword());
    QCOMPARE(answerer.answered(), 3);
}

void PasswordManagerTest::installationKeepsNoPasswordInClear()
{
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts", Password);
    QFile file(dir.filePath(QLatin1String(InstallationKeys::FileName)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains(Password.toLatin1()));
}

// Each row spoils one entry of an otherwise good installation; named is the word the message must
// contain to point to it. The accepted counts run from 10000 to 1000000, so 9999 and 1000001 lie
// just outside. A hash has 64 hex digits: 62 make only 31 bytes, and 65 no whole number of bytes.
void PasswordManagerTest::brokenDigestFailsClosed_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    // 2^31 - 1 iterations froze the window for more than 20 s per attempt.
    QTest::newRow("2^31 - 1 iterations") << "fallbackpassword_iterations" << "2147483647" << "iterations";
    QTest::newRow("one over the maximum") << "fallbackpassword_iterations" << "1000001" << "iterations";
    QTest::newRow("one under the minimum") << "fallbackpassword_iterations" << "9999" << "iterations";
    QTest::newRow("zero") << "fallbackpassword_iterations" << "0" << "iterations";
    QTest::newRow("negative") << "fallbackpassword_iterations" << "-100000" << "iterations";
    QTest::newRow("not a number") << "fallbackpassword_iterations" << "many" << "iterations";
    QTest::newRow("missing count") << "fallbackpassword_iterations" << "" << "iterations";
    QTest::newRow("hash not hex") << "fallbackpassword_hash" << QString(64, 'x') << "hash";
    QTest::newRow("hash cut short") << "fallbackpassword_hash" << QString(62, 'a') << "hash";
    QTest::newRow("odd hex digits") << "fallbackpassword_hash" << QString(65, 'a') << "hash";
    QTest::newRow("salt too short") << "fallbackpassword_salt" << "00ff" << "salt";
}

void PasswordManagerTest::brokenDigestFailsClosed()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, named);
    ScopedWorkDir dir;
    writeInstallation("kpowxxilts", Password);
    {
        // The block ends the life of this QSettings, so the spoiled value is on disk before the
        // gate reads the file.
        QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
        installation.setValue(key, value);
    }
    // Not even a legacy adminkey opens an installation with a broken digest.
    writeAdminKey(PasswordManager::unscramble(Password, "kpowxxilts"));
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);

    QList<QPair<QString, QString>> shown;
    ModalAnswerer answerer;
    answerer.enqueue([&shown](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            shown.append({box->windowTitle(), box->text()});
            QCOMPARE(box->icon(), QMessageBox::Critical);
        }
        ModalAnswerer::pressButton(QMessageBox::Ok)(w);
    });
    // Only taken if the gate asked for the password after all.
    answerer.enqueue(ModalAnswerer::acceptText(Password));
    // The gate refuses after one box, without a password prompt, so the second handler stays in
    // the queue.
    QVERIFY(!gate.askadminpassword());
    QCOMPARE(answerer.answered(), 1);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].first, QString("Password"));
    QVERIFY2(shown[0].second.contains("installation.ini") && shown[0].second.contains(named),
             qPrintable(shown[0].second));
    QVERIFY(!gate.accessgranted);
}

// Both ends of the range are accepted, together with the default count.
void PasswordManagerTest::digestSettingsInRange_data()
{
    QTest::addColumn<int>("iterations");
    QTest::newRow("minimum") << PasswordHash::MinIterations;
    QTest::newRow("default") << PasswordHash::DefaultIterations;
    QTest::newRow("maximum") << PasswordHash::MaxIterations;
}

void PasswordManagerTest::digestSettingsInRange()
{
    QFETCH(int, iterations);
    ScopedWorkDir dir;
    {
        QSettings installation(QLatin1String(InstallationKeys::FileName), QSettings::IniFormat);
        // The 64 digits decode to 32 bytes of 0xaa, which the last comparison expects; the 32
        // digits of the salt make 16 bytes.
        installation.setValue(QLatin1String(InstallationKeys::FallbackHash), QString(64, 'a'));
        installation.setValue(QLatin1String(InstallationKeys::FallbackSalt), QString(32, '0'));
        installation.setValue(QLatin1String(InstallationKeys::FallbackIterations), iterations);
    }
    const InstallationSettings loaded = InstallationSettings::load(QLatin1String(InstallationKeys::FileName));
    QVERIFY2(loaded.problem().isEmpty(), qPrintable(loaded.problem()));
    QVERIFY(loaded.hasFallback());
    QCOMPARE(loaded.fallbackIterations(), iterations);
    QCOMPARE(loaded.fallbackHash(), QByteArray(32, char(0xaa)));
}

void PasswordManagerTest::overLongPasswordIsRefused()
{
    ScopedWorkDir dir;
    // The limit itself is still accepted, one character more is not.
    const QString longest(PasswordHash::MaxPasswordLength, 'p');
    const QString tooLong = longest + 'p';
    // The installation is written from the very text that is typed, so the refusal does not come
    // from a mismatch between the two.
    writeInstallation(QString(), tooLong);
    PasswordManager gate;
    MessageBoxPrompts prompts;
    gate.setPrompts(&prompts);
    int shown = 0;
    QVERIFY(!ask(gate, {tooLong, Cancel}, &shown));
    QCOMPARE(shown, 1);
    // Replaces hash and salt in the same file; the existing gate has to take them up at its next
    // question.
    writeInstallation(QString(), longest);
    QVERIFY(ask(gate, {longest}, &shown));
}

// Besides texts that differ at either end, the table has unequal lengths, where a comparison over
// the shorter length alone would find a match.
void PasswordManagerTest::constantTimeEquality_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << QByteArray("tensimo-admin") << QByteArray("tensimo-admin") << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("last byte") << QByteArray("tensimo-admin") << QByteArray("tensimo-admio") << false;
    QTest::newRow("first byte") << QByteArray("tensimo-admin") << QByteArray("Tensimo-admin") << false;
    QTest::newRow("prefix") << QByteArray("tensimo") << QByteArray("tensimo-admin") << false;
    QTest::newRow("one empty") << QByteArray() << QByteArray("x") << false;
    // The explicit length keeps the zero byte in the array; a comparison that stops at a zero byte
    // would call the two equal.
    QTest::newRow("trailing zero byte") << QByteArray("ab") << QByteArray("ab\0", 3) << false;
}

// Both orders are tried, so the longer array comes once first and once second. The test looks at
// the answers, not at the time taken.
void PasswordManagerTest::constantTimeEquality()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    QCOMPARE(PasswordHash::equalConstantTime(a, b), equal);
    QCOMPARE(PasswordHash::equalConstantTime(b, a), equal);
}

QTEST_MAIN(PasswordManagerTest)
#include "tst_passwordmanager.moc"
