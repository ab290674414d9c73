/*
 * Tests that the English and Finnish catalogues are complete and that the program's windows use
 * them. Some tests read the .ts files into lists of Message and compare them with each other and
 * with a new run of lupdate. Others call showEverything(), which opens windows and dialogs against
 * a simulated bench while collect() records their texts as Shown entries, or while LookupRecorder
 * notes the context each text is asked under. Translators belong to the application and act on
 * windows made after them, so they are installed first, and cleanup() removes them after each
 * test.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTableWidget>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QTextDocument>
#include <QFontMetrics>
#include <QtTest>

#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_text.h>

#include "ads.h"
#include "adsclient.h"
#include "benchsimfixture.h"
#include "force_kalibration.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "options.h"
#include "passwordmanager.h"
#include "passwordsetup.h"
#include "resultcalculator.h"
#include "resultsdialog.h"
#include "scopedworkdir.h"
#include "windowlook.h"
#include "sensor_test.h"
#include "specimendialog.h"
#include "testplotwindow.h"
#include "testreport.h"
#include "testsdialog.h"
#include "translations.h"

namespace {

// One message of a .ts file with the context it stands under. Context and source together identify
// it, as the same source can occur in several contexts.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty
};

// Reads a .ts file in one pass and relies on its order: the context's name before its messages,
// the source before the translation. A message is appended when its translation element is met, so
// one without that element is left out. A file that cannot be opened gives an empty list, and an
// XML error ends the loop with what was read so far, which is why the tests ask for a minimum
// size.
QList<Message> readCatalogueFile(const QString &path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            // Starts from an empty message, so nothing is carried over from the one before.
            message = Message();
            message.context = context;
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Read before the text, because readElementText() moves on to the end element, where
            // the attributes are gone.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages.append(message);
        }
    }
    return messages;
}

QList<Message> readCatalogue(const QString &language)
{
    // CATALOGUE_DIR is joined to the literal at compile time, so it must be defined as a quoted
    // string.
    return readCatalogueFile(QStringLiteral(CATALOGUE_DIR "/tensimo_%1.ts").arg(language));
}

// A translation as a pattern: its %1 ... %9 stand for any text.
QRegularExpression patternOf(const QString &text)
{
    // The text is cut at its placeholders, and the pieces are escaped so that brackets and dots
    // stand for themselves. The anchors make the pattern cover a whole text: "%1 °C" matches "21
    // °C" but not "21 °C now". A placeholder may also stand for several lines.
    QStringList pieces;
    for (const QString &piece : text.split(QRegularExpression(QStringLiteral("%[1-9]"))))
        pieces << QRegularExpression::escape(piece);
    const QString pattern = pieces.join(QStringLiteral(".*"));
    return QRegularExpression(QStringLiteral("\\A") + pattern + QStringLiteral("\\z"),
                              QRegularExpression::DotMatchesEverythingOption);
}

// Counts the letters a pattern really fixes; "%1" alone would match anything.
int literalLetters(const QString &text)
{
    // "%1 °C" gives 1, as the degree sign is no letter, and "%1 mm² / %2 mm" gives 4.
    QString rest = text;
    rest.remove(QRegularExpression(QStringLiteral("%[1-9]")));
    return int(std::count_if(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); }));
}

QString withoutMnemonic(QString text)
{
    // Drops an ampersand unless another follows it, so "&File" becomes "File" and "A && B" becomes
    // "A & B", as Qt shows them.
    text.replace(QRegularExpression(QStringLiteral("&(?!&)")), QString());
    return text;
}

// One text as a window shows it. strict decides whether it must be in the catalogue, room and
// extra whether it fits, and where names the widget in failure messages.
struct Shown
{
    QString where;
    QString text;
    bool strict; // must be a translation of the catalogue, not data
    QFont font;
    int room = 0;   // width for the text in a fixed form, 0 when laid out
    int extra = 0;  // what the widget draws beside its text
};

// Leaves room at 0, so the width check passes over the text; placed() adds the measurements where
// they apply.
Shown shownText(const QString &where, const QString &text, bool strict)
{
    Shown shown;
    shown.where = where;
    shown.text = text;
    shown.strict = strict;
    return shown;
}

// Width the widest line of a text takes in a font.
int textWidth(const QFont &font, const QString &text)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &line : text.split('\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A label or button placed by hand (no layout) has only its geometry.
Shown placed(QWidget *w, const QString &where, const QString &text)
{
    Shown shown = shownText(where, text, true);
    shown.font = w->font();
    auto *label = qobject_cast<QLabel *>(w);
    // With a layout the widget can grow with its text, and a wrapping label can use more lines.
    // Only where neither holds is the widget's present width a limit.
    if (w->parentWidget() && !w->parentWidget()->layout() && !(label && label->wordWrap())) {
        shown.room = w->width();
        // Pixels allowed for a check box's indicator or a push button's edges; a label gets none.
        shown.extra = qobject_cast<QCheckBox *>(w) ? 20 : qobject_cast<QPushButton *>(w) ? 8 : 0;
    }
    return shown;
}

// Appends the texts of root and its descendants, hidden ones included, since findChildren() does
// not look at visibility. A widget is read as the first kind that matches, and then its tool tip,
// help and actions are read whatever the kind. Line edits and combo box items may hold data, so
// they are not strict: they need not be in the catalogue, but still may not be in the other
// language.
void collect(QWidget *root, QList<Shown> *texts)
{
    const QString name = root->objectName().isEmpty() ? QString::fromLatin1(root->metaObject()->className())
                                                       : root->objectName();
    if (!root->windowTitle().isEmpty())
        texts->append(shownText(name + QStringLiteral(" (title)"), root->windowTitle(), true));
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren() leaves out root itself, whose own tool tip, help and actions count too.
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        const QString where = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                        : w->objectName();
        // Qt's own buttons and the file dialog are translated by Qt's catalogue.
        if (qobject_cast<QDialogButtonBox *>(w->parentWidget()))
            continue;
        // A label that wraps or holds rich text cannot be measured as plain lines, so it is
        // recorded without a width.
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (!label->text().isEmpty() && !label->wordWrap() && !Qt::mightBeRichText(label->text()))
                texts->append(placed(w, where, label->text()));
            else if (!label->text().isEmpty())
                texts->append(shownText(where, label->text(), true));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (!button->text().isEmpty())
                texts->append(placed(w, where, withoutMnemonic(button->text())));
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            texts->append(shownText(where, box->title(), true));
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // What stands in a field with hidden echo, such as a password, is not recorded.
            if (!edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal)
                texts->append(shownText(where, edit->text(), false));
            if (!edit->placeholderText().isEmpty())
                texts->append(shownText(where + QStringLiteral(" (placeholder)"), edit->placeholderText(), true));
        } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(w)) {
            if (!spin->suffix().isEmpty())
                texts->append(shownText(where + QStringLiteral(" (suffix)"), spin->suffix(), true));
        } else if (auto *table = qobject_cast<QTableWidget *>(w)) {
            for (int column = 0; column < table->columnCount(); ++column) {
                if (QTableWidgetItem *header = table->horizontalHeaderItem(column))
                    texts->append(shownText(where + QStringLiteral(" (header)"), header->text(), true));
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                texts->append(shownText(where, combo->itemText(i), false));
        } else if (auto *menu = qobject_cast<QMenu *>(w)) {
            texts->append(shownText(where, withoutMnemonic(menu->title()), true));
        } else if (auto *legend = qobject_cast<QwtLegendLabel *>(w)) {
            texts->append(shownText(where, legend->text().text(), true));
        } else if (auto *plot = qobject_cast<QwtPlot *>(w)) {
            // The axis titles are not held by labels, so the plot is asked for them.
            for (int axis = 0; axis < QwtPlot::axisCnt; ++axis) {
                if (!plot->axisTitle(axis).text().isEmpty())
                    texts->append(shownText(where + QStringLiteral(" axis"), plot->axisTitle(axis).text(), true));
            }
        }
        if (!w->toolTip().isEmpty())
            texts->append(shownText(where + QStringLiteral(" (tool tip)"), w->toolTip(), true));
        if (!w->whatsThis().isEmpty())
            texts->append(shownText(where + QStringLiteral(" (help)"), w->whatsThis(), true));
        // The entries of a menu are its actions, so their texts are found here.
        for (QAction *action : w->actions()) {
            if (!action->text().isEmpty() && !action->isSeparator())
                texts->append(shownText(where + QStringLiteral(" action"), withoutMnemonic(action->text()), true));
        }
    }
}

// Records a modal dialog's texts, then answers it.
ModalAnswerer::Handler collectAnd(QList<Shown> *texts, ModalAnswerer::Handler answer)
{
    // The texts are read before the answer, which may close the dialog. The handler keeps the
    // pointer until its dialog comes, so the list must outlive it.
    return [texts, answer](QWidget *w) {
        collect(w, texts);
        // collect() passes over buttons inside a QDialogButtonBox, so those of a message box are
        // added here, under the name that windowsInOneLanguage() looks for. Their texts come from
        // Qt's catalogue, hence not strict.
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            for (QAbstractButton *button : box->buttons())
                texts->append(shownText(QStringLiteral("message box button"), withoutMnemonic(button->text()), false));
        }
        answer(w);
    };
}

// Asked first, it sees every lookup and leaves the answer to the catalogues.
class LookupRecorder : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        m_lookups.insert({QString::fromUtf8(context), QString::fromUtf8(source)});
        // A null string tells Qt that this translator has no answer, and the next one is asked. An
        // empty string that is not null would end the search with a blank text.
        return QString();
    }
    // No file is loaded, so QTranslator would report itself empty, and installTranslator() returns
    // false for an empty translator.
    bool isEmpty() const override { return false; }
    QSet<QPair<QString, QString>> lookups() const { return m_lookups; }

private:
    // Mutable because translate() is const in QTranslator. A set, so a text asked repeatedly is
    // kept once.
    mutable QSet<QPair<QString, QString>> m_lookups;
};

void removeTranslators()
{
    // Finds translators as children of qApp; one with another parent would stay installed. The
    // list is a copy, so deleting in the loop does not disturb it.
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}

// Each window and dialog, shown under the Finnish and under the English
// catalogue, carries only texts of that language.
class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cataloguesAreComplete_data();
    void cataloguesAreComplete();
    void cataloguesHoldEverySourceText();
    void onlyNeutralTextsStayUntranslated();
    void languageFromLocale_data();
    void languageFromLocale();
    void windowsInOneLanguage_data();
    void windowsInOneLanguage();
    void textsLookedUpWhereTheCatalogueHoldsThem();
    void noCatalogueKeepsSourceTexts();

private:
    QList<Shown> showEverything();

    // Keyed by "en" and "fi", filled once in initTestCase() and only read afterwards.
    QMap<QString, QList<Message>> m_catalogues;
};

void TranslationsTest::initTestCase()
{
    // Text widths are measured in the widgets' fonts, so the font is set before any window is
    // made.
    WindowLook::useProgramFont();
    for (const char *language : {"en", "fi"})
        m_catalogues.insert(language, readCatalogue(language));
}

void TranslationsTest::cleanup()
{
    // Runs after each data row too, and also after a failure, so neither a translator nor an open
    // ADS port is carried into the next test.
    removeTranslators();
    AdsPortClose();
}

void TranslationsTest::cataloguesAreComplete_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("fi") << "fi";
}

void TranslationsTest::cataloguesAreComplete()
{
    QFETCH(QString, language);
    const QList<Message> messages = m_catalogues.value(language);
    // An empty list would pass the loop below without a single check.
    QVERIFY(messages.size() > 150);
    // The same texts in both.
    QCOMPARE(messages.size(), m_catalogues.value(language == "en" ? "fi" : "en").size());
    for (const Message &message : messages) {
        const QString where = message.context + QStringLiteral(": ") + message.source;
        QVERIFY2(message.type.isEmpty(), qPrintable(message.type + QStringLiteral(" ") + where));
        QVERIFY2(!message.translation.trimmed().isEmpty(), qPrintable(where));
        // Placeholders survive translation.
        for (int n = 1; n <= 9; ++n) {
            // arg() replaces the %1 and leaves the percent sign before it, so n = 3 gives "%3".
            const QString placeholder = QStringLiteral("%%1").arg(n);
            // Checked in both directions: a lost placeholder would drop its value from the text,
            // an added one would never be filled. How often it occurs is not compared.
            QVERIFY2(message.source.contains(placeholder) == message.translation.contains(placeholder),
                     qPrintable(placeholder + QStringLiteral(" in ") + where));
        }
    }
}

void TranslationsTest::cataloguesHoldEverySourceText()
{
    // The texts in the sources now, collected as the update target does.
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.ts");
    QProcess lupdate;
    // Relative paths in TRANSLATED_DIRS are resolved against this directory.
    lupdate.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    lupdate.start(QStringLiteral(LUPDATE_PROGRAM),
                  QStringList{"-no-obsolete", "-locations", "none"} + QString(TRANSLATED_DIRS).split(',')
                      + QStringList{"-ts", fresh});
    // Also false when lupdate cannot be started.
    QVERIFY(lupdate.waitForFinished(60000));
    QCOMPARE(lupdate.exitCode(), 0);
    QSet<QString> inSources;
    // lupdate writes an unfinished, empty translation for a new text, and readCatalogueFile()
    // appends that as well, so untranslated texts are counted here.
    for (const Message &message : readCatalogueFile(fresh))
        inSources.insert(message.context + QStringLiteral(": ") + message.source);
    // If lupdate had collected nothing, no text could be missing from a catalogue below.
    QVERIFY(inSources.size() > 150);
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("fi")}) {
        QSet<QString> inCatalogue;
        for (const Message &message : m_catalogues.value(language))
            inCatalogue.insert(message.context + QStringLiteral(": ") + message.source);
        // The first difference holds texts that the catalogue lacks.
        const QStringList missing = (inSources - inCatalogue).values();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("tensimo_%1.ts lacks these texts; run "
                                           "`cmake --build build --target update_translations` and "
                                           "translate them:\n").arg(language)
                            + missing.join('\n')));
        // The other difference holds entries that the sources no longer have.
        QVERIFY2((inCatalogue - inSources).isEmpty(), qPrintable(QStringList((inCatalogue - inSources).values()).join('\n')));
    }
}

void TranslationsTest::onlyNeutralTextsStayUntranslated()
{
    // Units, names and file patterns read the same in both languages; any
    // other text left as its source in both catalogues was not translated.
    const QSet<QString> neutral{"N", "mm", "MPa", "Newton", "Tensimo", "*.txt", "*.png;;*.jpeg",
                                "S0 / L0", "%1 mm² / %2 mm", " N", " %", " MPa", " °C", "%1 °C", "PDF (*.pdf)",
                                "Fm [N]", "Rm [MPa]", "A [%]"};
    // Keyed by context and source, since two contexts can translate the same source differently.
    QHash<QString, QString> finnish;
    for (const Message &message : m_catalogues.value("fi"))
        finnish.insert(message.context + '\n' + message.source, message.translation);
    for (const Message &message : m_catalogues.value("en")) {
        const QString fi = finnish.value(message.context + '\n' + message.source);
        // The sources are written in both languages, such as "Start graph" and "Laske kerroin", so
        // a text may well stay as it is in one catalogue, but not in both.
        if (message.translation == message.source && fi == message.source)
            QVERIFY2(neutral.contains(message.source), qPrintable(message.context + ": " + message.source));
        // The two translations may not equal each other either, even when both differ from the
        // source.
        QVERIFY2(message.translation != fi || neutral.contains(message.source),
                 qPrintable(message.context + ": " + message.source));
    }
}

void TranslationsTest::languageFromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("Finnish in Finland") << "fi_FI" << "fi";
    QTest::newRow("Finnish anywhere") << "fi" << "fi";
    // The language decides and not the country, so Swedish in Finland gets English, as do the
    // other locales here that are not Finnish.
    QTest::newRow("Swedish in Finland") << "sv_FI" << "en";
    QTest::newRow("English") << "en_GB" << "en";
    QTest::newRow("German") << "de_DE" << "en";
    QTest::newRow("C") << "C" << "en";
}

void TranslationsTest::languageFromLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QCOMPARE(Translations::languageFor(QLocale(locale)), language);
    // Choosing a language is of no use without its catalogue, so the file must be there too.
    QVERIFY(QFile::exists(Translations::catalogue(language)));
}

// Opens windows and dialogs one after another and returns the texts they show. A modal dialog
// holds up the call that opens it, so its answer is queued before that call, and the answers must
// stand in the order in which the dialogs come. If the bench is not ready, the list comes back
// empty and the minimum counts in the calling tests fail.
QList<Shown> TranslationsTest::showEverything()
{
    QList<Shown> texts;
    // Declared before the windows, so it is destroyed after them.
    ScopedWorkDir dir;
    QString error;
    if (!PasswordSetup::install(dir.path(), QStringLiteral("tensimo-admin"), &error))
        qWarning("%s", qPrintable(error));
    BenchSimulator::Options options;
    options.realTime = false;
    BenchSimFixture bench(options);
    if (!bench.isReady())
        return texts;

    MainWindow window;
    ModalAnswerer answerer;
    // Tension mode: its captions, and the diameter question.
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::acceptDouble(10)));
    window.findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    collect(&window, &texts);
    window.findChild<QCheckBox *>("checkBox_3")->setChecked(false);
    // The captions depend on the mode, so the window is collected again with the other box
    // checked.
    window.findChild<QCheckBox *>("checkBox_2")->setChecked(true);
    collect(&window, &texts);
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::pressButton(QMessageBox::No)));
    window.findChild<QPushButton *>("pB_clearData")->click();
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::pressButton(QMessageBox::Ok)));
    window.findChild<QAction *>("actionAbout")->trigger();
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::pressButton(QMessageBox::No)));
    window.findChild<QAction *>("actionSensor_alignment")->trigger();
    // Collected between two clicks, so that captions which change after the first click are seen,
    // and the second click sets the button back.
    window.findChild<QPushButton *>("pB_startGraph")->click();
    collect(&window, &texts);
    window.findChild<QPushButton *>("pB_startGraph")->click();

    force_kalibration calibration(0);
    // Clicked before collecting, so that texts the click puts into the form are recorded too.
    calibration.findChild<QPushButton *>("pB_Calc_Forcemultiplier")->click();
    collect(&calibration, &texts);
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::pressButton(QMessageBox::Ok)));
    // Called directly to get its message box without going through a calibration.
    calibration.calibrationdone(false, 1);

    sensor_test sensorTest(0);
    collect(&sensorTest, &texts);

    Options options2(0);
    options2.write_optionlist({"external_kerroin"});
    options2.findChild<QComboBox *>("comboBox")->setCurrentIndex(1);
    collect(&options2, &texts);

    // Remarks of results that cannot be determined, and a report of them.
    ResultsDialog results;
    const TestResults none = ResultCalculator::compute(TestRows(), Specimen());
    results.showResults(none, QString(), Specimen());
    collect(&results, &texts);
    ReportContent content;
    content.results = none;
    // A painted report leaves no widget to collect, so its texts are not in the returned list.
    // Painting still looks them up, which the recorder in
    // textsLookedUpWhereTheCatalogueHoldsThem() sees.
    QImage page(600, 850, QImage::Format_RGB32);
    QPainter painter(&page);
    TestReport(content).paint(&painter, QRectF(page.rect()));
    painter.end();
    SpecimenDialog specimen;
    collect(&specimen, &texts);
    TestsDialog tests(ArchiveConfig::local(dir.path()));
    collect(&tests, &texts);
    TestPlotWindow plotWindow;
    collect(&plotWindow, &texts);

    PasswordManager gate;
    // Three dialogs in a row: the prompt, the message about the wrong password, and the prompt
    // again. The last is rejected so that askadminpassword() can return, and it is not collected,
    // as the first prompt already was.
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::acceptText("wrong")));
    answerer.enqueue(collectAnd(&texts, ModalAnswerer::pressButton(QMessageBox::Ok)));
    answerer.enqueue(ModalAnswerer::reject());
    gate.askadminpassword();
    // An answer left over means that a dialog did not come and its texts were not recorded. This
    // is reported as a warning and does not fail the test by itself.
    if (answerer.pending() != 0)
        qWarning("%d dialogs did not come", answerer.pending());
    return texts;
}

void TranslationsTest::windowsInOneLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("Finnish") << "fi_FI";
    QTest::newRow("English") << "en_US";
}

void TranslationsTest::windowsInOneLanguage()
{
    QFETCH(QString, locale);
    // Installed before showEverything() makes its windows, which take their texts as they are
    // built.
    const QString language = Translations::install(qApp, QLocale(locale));
    const QString other = language == "fi" ? "en" : "fi";
    QList<QRegularExpression> ownTexts;
    QSet<QString> ownPlain;
    for (const Message &message : m_catalogues.value(language)) {
        ownTexts.append(patternOf(message.translation));
        ownPlain.insert(message.translation);
    }
    QList<QPair<QString, QRegularExpression>> otherTexts;
    for (const Message &message : m_catalogues.value(other)) {
        // Two kinds of text say nothing about the language: those that read the same in both
        // catalogues, and those with few fixed letters. "%1 °C" fixes one letter and would match
        // readings in either language.
        if (!ownPlain.contains(message.translation) && literalLetters(message.translation) >= 3)
            otherTexts.append({message.translation, patternOf(message.translation)});
    }

    const QList<Shown> texts = showEverything();
    QVERIFY(texts.size() > 100);
    for (const Shown &shown : texts) {
        // A strict text must match a translation of the installed language. The check after it
        // also covers texts that are not strict, so data may be unknown but not foreign.
        if (shown.strict) {
            const bool known = std::any_of(ownTexts.begin(), ownTexts.end(), [&](const QRegularExpression &p) {
                return p.match(shown.text).hasMatch();
            });
            QVERIFY2(known, qPrintable(shown.where + QStringLiteral(": not in the catalogue: ") + shown.text));
        }
        for (const auto &foreign : otherTexts)
            QVERIFY2(!foreign.second.match(shown.text).hasMatch(),
                     qPrintable(shown.where + QStringLiteral(": ") + shown.text
                                + QStringLiteral(" is the other language's ") + foreign.first));
    }
    // A translation in a fixed form fits where its source text fits.
    QHash<QString, QString> sourceOf;
    // A shown text does not tell its source, so it is looked up by translation. One with a filled
    // placeholder is not found and goes unmeasured.
    for (const Message &message : m_catalogues.value(language))
        sourceOf.insert(message.translation, message.source);
    QStringList clipped;
    for (const Shown &shown : texts) {
        if (shown.room == 0 || !sourceOf.contains(shown.text))
            continue;
        const int needed = textWidth(shown.font, shown.text) + shown.extra;
        const int source = textWidth(shown.font, sourceOf.value(shown.text)) + shown.extra;
        // A translation may exceed the room as long as its source is at least as wide. With a room
        // of 80 and a source of 90, a translation of 85 passes and one of 95 is listed.
        if (needed > qMax(shown.room, source))
            clipped << QStringLiteral("%1: \"%2\" needs %3 px, has %4 (its source %5)")
                           .arg(shown.where, shown.text).arg(needed).arg(shown.room).arg(source);
    }
    // The main window is collected three times, so one clipped caption could be listed three
    // times.
    clipped.removeDuplicates();
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join('\n')));
    // Qt's own buttons follow the language too.
    if (language == "fi") {
        // English is the language of Qt's own source texts, so a missing Qt catalogue can be
        // noticed only under Finnish.
        for (const Shown &shown : texts) {
            if (shown.where == QLatin1String("message box button"))
                QVERIFY2(shown.text != "Yes" && shown.text != "No" && shown.text != "Cancel",
                         qPrintable(shown.text));
        }
    }
}

void TranslationsTest::textsLookedUpWhereTheCatalogueHoldsThem()
{
    // A text asked under another context than the catalogue's stays in the
    // source language although the catalogue translates it.
    Translations::install(qApp, QLocale("fi_FI"));
    auto *recorder = new LookupRecorder;
    // As a child of qApp the recorder is found and deleted by cleanup(), even when a check below
    // fails and returns early.
    recorder->setParent(qApp);
    // Installed after the catalogues, because Qt asks the newest translator first.
    QCoreApplication::installTranslator(recorder);
    showEverything();
    // A source can be held under several contexts, and a lookup under any of them is right.
    QMultiHash<QString, QString> contextsOf;
    QSet<QString> contexts;
    for (const Message &message : m_catalogues.value("fi")) {
        contextsOf.insert(message.source, message.context);
        contexts.insert(message.context);
    }
    QStringList wrong;
    int ours = 0;
    for (const auto &lookup : recorder->lookups()) {
        // Three kinds of lookup are told apart by where the source is held. Held, but not under
        // the context asked: wrong. Not held, but asked under a context of the catalogue: missing.
        // Neither source nor context known: not ours, such as Qt's own texts, and passed over.
        const QList<QString> held = contextsOf.values(lookup.second);
        if (contexts.contains(lookup.first) || !held.isEmpty())
            ++ours;
        if (!held.isEmpty() && !held.contains(lookup.first))
            wrong << QStringLiteral("%1: \"%2\" is held under %3")
                         .arg(lookup.first, lookup.second, QStringList(held).join(", "));
        else if (held.isEmpty() && contexts.contains(lookup.first))
            wrong << QStringLiteral("%1: \"%2\" is not in the catalogue").arg(lookup.first, lookup.second);
    }
    // Without enough lookups that concern the catalogue, an empty list of faults would mean
    // nothing.
    QVERIFY(ours > 100);
    // A set has no fixed order; sorted, the message can be compared between runs.
    wrong.sort();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

void TranslationsTest::noCatalogueKeepsSourceTexts()
{
    // Without translators, the texts are the source texts, as they stand.
    ScopedWorkDir dir;
    BenchSimulator::Options options;
    options.realTime = false;
    BenchSimFixture bench(options);
    QVERIFY(bench.isReady());
    MainWindow window;
    QCOMPARE(window.findChild<QPushButton *>("pB_startGraph")->text(), QString("Start graph"));
    force_kalibration calibration(0);
    // Without a catalogue the program mixes languages: this source text is Finnish, the one above
    // English.
    QCOMPARE(calibration.findChild<QPushButton *>("pB_calc_multiplier")->text(), QString("Laske kerroin"));

    Translations::install(qApp, QLocale("fi_FI"));
    // A new window, made after the catalogue was installed.
    MainWindow finnish;
    QCOMPARE(finnish.findChild<QPushButton *>("pB_startGraph")->text(), QString("Käynnistä"));
    QCOMPARE(finnish.findChild<QMenu *>("menuFile")->title().remove('&'), QString("Tiedosto"));
    // Translators add up. Left in place, the Finnish ones would still be asked for a text that the
    // English catalogue lacks.
    removeTranslators();
    Translations::install(qApp, QLocale("en_GB"));
    force_kalibration english(0);
    // The source is Finnish, so English depends on a catalogue as well.
    QCOMPARE(english.findChild<QPushButton *>("pB_calc_multiplier")->text(), QString("Calculate"));
    QCOMPARE(english.windowTitle(), QString("Force calibration"));
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"
