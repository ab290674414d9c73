#include "ads.h"
#include "mainwindow.h"
#include "modalanswerer.h"
#include "translations.h"
#include "windowlook.h"
#include "windowsuite.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLCDNumber>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTranslator>
#include <QtTest>

#include <qwt_legend_label.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_scale_widget.h>

namespace {

// A widget whose content must be seen whole: the rectangle of it that its
// content takes, in the window's coordinates, and what that content needs.
struct Shown
{
    QWidget *widget;
    QRect content;
    QSize needed;
};

QString nameOf(const QWidget *w)
{
    const QString className = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (auto *label = qobject_cast<const QLabel *>(w))
        return className + " \"" + label->text() + '"';
    if (auto *legend = qobject_cast<const QwtLegendLabel *>(w))
        return className + " \"" + legend->text().text() + '"';
    return className;
}

// A button's or check box's text in the room its style gives it, beside
// the box or within the bevel.
QSize textInStyle(QAbstractButton *button, QStyle::SubElement contents, QRect *room)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    *room = button->style()->subElementRect(contents, &option, button);
    return button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
}

// What a widget needs to show its content whole; empty where any size shows it
// (a read-out scales its digits, a canvas its curves).
QSize neededBy(QWidget *w)
{
    QRect room;
    if (auto *box = qobject_cast<QCheckBox *>(w)) {
        const QSize text = textInStyle(box, QStyle::SE_CheckBoxContents, &room);
        QStyleOptionButton option;
        option.initFrom(box);
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box);
        return QSize(room.x() + text.width(), qMax(text.height(), indicator));
    }
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        const QSize text = textInStyle(button, QStyle::SE_PushButtonContents, &room);
        return text + (button->size() - room.size());
    }
    if (qobject_cast<QLabel *>(w) || qobject_cast<QwtLegendLabel *>(w))
        return w->sizeHint();
    if (auto *scale = qobject_cast<QwtScaleWidget *>(w)) {
        // Its length is the plot's to choose; across it, labels and title need room.
        const QSize least = scale->minimumSizeHint();
        const bool horizontal = scale->alignment() == QwtScaleDraw::BottomScale
                                || scale->alignment() == QwtScaleDraw::TopScale;
        return horizontal ? QSize(0, least.height()) : QSize(least.width(), 0);
    }
    return QSize();
}

// Texts are drawn where their alignment puts them; a check box's text
// follows its box on the left; the rest fill their rectangle.
QRect contentIn(QWidget *w, QSize needed)
{
    const QSize drawn = needed.boundedTo(w->size());
    Qt::Alignment alignment = Qt::AlignCenter;
    if (auto *label = qobject_cast<QLabel *>(w))
        alignment = label->alignment();
    else if (qobject_cast<QCheckBox *>(w))
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
    else if (!qobject_cast<QPushButton *>(w) && !qobject_cast<QwtLegendLabel *>(w))
        return w->rect();
    return QStyle::alignedRect(w->layoutDirection(), alignment, drawn, w->rect());
}

bool isShown(QWidget *w)
{
    return qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) || qobject_cast<QLCDNumber *>(w)
           || qobject_cast<QwtScaleWidget *>(w) || qobject_cast<QwtPlotCanvas *>(w)
           || qobject_cast<QwtLegendLabel *>(w) || qobject_cast<QMenuBar *>(w) || qobject_cast<QStatusBar *>(w);
}

QRect inWindow(QWidget *w, const QRect &local, QWidget *window)
{
    return QRect(w->mapTo(window, local.topLeft()), local.size());
}

// Where the ancestors let a widget be seen: inside each one's rectangle, and
// inside the lines of a frame.
QRect visibleArea(QWidget *w, QWidget *window)
{
    QRect area = window->rect();
    for (QWidget *parent = w->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        auto *frame = qobject_cast<QFrame *>(parent);
        const bool lined = frame && !qobject_cast<QAbstractScrollArea *>(parent) && frame->frameShape() != QFrame::NoFrame;
        area &= inWindow(parent, lined ? frame->contentsRect() : parent->rect(), window);
    }
    return area;
}

bool contains(const QWidget *ancestor, const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p == ancestor)
            return true;
    }
    return false;
}

const QwtPlot *plotOf(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (auto *plot = qobject_cast<const QwtPlot *>(p))
            return plot;
    }
    return nullptr;
}

QList<Shown> shownWidgets(QWidget *window)
{
    QList<Shown> shown;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isShown(w) || w->size().isEmpty())
            continue;
        const QSize needed = neededBy(w);
        shown.append({w, inWindow(w, contentIn(w, needed), window), needed});
    }
    return shown;
}

// Every widget cut short, clipped by its ancestors or covered by another.
QStringList faults(QWidget *window)
{
    QStringList found;
    const QList<Shown> shown = shownWidgets(window);
    for (const Shown &one : shown) {
        const QString name = nameOf(one.widget);
        if (one.needed.width() > one.widget->width() || one.needed.height() > one.widget->height())
            found << QString("%1 needs %2×%3, has %4×%5")
                         .arg(name).arg(one.needed.width()).arg(one.needed.height())
                         .arg(one.widget->width()).arg(one.widget->height());
        const QRect visible = visibleArea(one.widget, window);
        if (!visible.contains(one.content))
            found << QString("%1 at %2,%3 %4×%5 is clipped to %6,%7 %8×%9")
                         .arg(name).arg(one.content.x()).arg(one.content.y())
                         .arg(one.content.width()).arg(one.content.height())
                         .arg(visible.x()).arg(visible.y()).arg(visible.width()).arg(visible.height());
        for (const Shown &other : shown) {
            if (other.widget == one.widget || contains(other.widget, one.widget)
                || contains(one.widget, other.widget))
                continue;
            // A plot lays out its own parts.
            if (plotOf(one.widget) && plotOf(one.widget) == plotOf(other.widget))
                continue;
            if (one.content.intersects(other.content) && nameOf(one.widget) < nameOf(other.widget))
                found << QString("%1 and %2 overlap").arg(name, nameOf(other.widget));
        }
    }
    return found;
}

void removeTranslators()
{
    for (QTranslator *translator : qApp->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

}

// The main window shows every widget whole, in both languages, at the size
// it was drawn for and larger; a smaller window scrolls.
class TestWindowFit : public WindowSuite
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nothingCutOrCovered_data();
    void nothingCutOrCovered();
    void smallerWindowScrolls();

private:
    void show(QSize size);
    void showEveryView(ModalAnswerer *answerer);
    QWidget *statusBar() const { return m_window->findChild<QStatusBar *>("statusBar"); }
};

void TestWindowFit::initTestCase()
{
    WindowLook::useProgramFont();
}

void TestWindowFit::init()
{
    QVERIFY(setUpBench(1500, 2000, 0));
}

void TestWindowFit::cleanup()
{
    tearDown();
    removeTranslators();
}

void TestWindowFit::show(QSize size)
{
    m_window->resize(size);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(m_window->size(), size);
    // The status bar with the texts it has while the bench answers.
    QTRY_VERIFY(m_window->ads_object->isLinkUp());
}

void TestWindowFit::showEveryView(ModalAnswerer *answerer)
{
    answerer->enqueue(ModalAnswerer::acceptDouble(10));
    m_window->findChild<QCheckBox *>("checkBox_3")->setChecked(true);
    QCOMPARE(answerer->answered(), 1);
    for (const char *name : {"checkBox", "checkBox_2", "cB_stretch_curve"})
        m_window->findChild<QCheckBox *>(name)->setChecked(true);
    m_window->findChild<QPushButton *>("pB_startGraph")->click();
    QTRY_VERIFY(m_window->force.size() >= 5);
}

void TestWindowFit::nothingCutOrCovered_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("locale");
    // At the start; with tension, time on x, every curve and a recording; with the bench gone.
    QTest::addColumn<QString>("view");
    for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
        for (const char *locale : {"en_GB", "fi_FI"}) {
            for (const char *view : {"start", "every view", "no bench"})
                QTest::addRow("%dx%d %s %s", size.width(), size.height(), locale, view)
                    << size << QString(locale) << QString(view);
        }
    }
}

void TestWindowFit::nothingCutOrCovered()
{
    QFETCH(QSize, size);
    QFETCH(QString, locale);
    QFETCH(QString, view);
    Translations::install(qApp, QLocale(locale));
    openWindow();
    ModalAnswerer answerer;
    show(size);
    if (view == "every view")
        showEveryView(&answerer);
    if (view == "no bench") {
        // The status bar's longest texts: the PLC gone, the read-outs not live.
        m_fixture.reset();
        QTRY_VERIFY(!m_window->ads_object->isLinkUp());
    }

    // The status bar lays out again after the archive's text comes from its thread.
    QStringList found;
    QTRY_VERIFY2((found = faults(m_window.get())).isEmpty(), qPrintable(found.join('\n')));

    // No scroll bar at the drawn size or above; every menu in the bar.
    auto *scrollArea = m_window->findChild<QScrollArea *>("formScrollArea");
    QVERIFY(scrollArea);
    QVERIFY(!scrollArea->horizontalScrollBar()->isVisible());
    QVERIFY(!scrollArea->verticalScrollBar()->isVisible());
    auto *menuBar = m_window->findChild<QMenuBar *>("menubar");
    for (QAction *menu : menuBar->actions())
        QVERIFY2(menuBar->rect().contains(menuBar->actionGeometry(menu)), qPrintable(menu->text()));

    // The plot keeps its place and takes the room beyond the drawn size, down to the status bar.
    QwtPlot *plot = m_window->plot;
    const QRect placed = inWindow(plot, plot->rect(), m_window.get());
    QCOMPARE(placed.topLeft(), QPoint(200, 50));
    QCOMPARE(placed.width(), 800 + size.width() - 1280);
    QCOMPARE(placed.bottom() + 1, statusBar()->geometry().top());
}

void TestWindowFit::smallerWindowScrolls()
{
    openWindow();
    show(QSize(1280, 720));
    QWidget *form = m_window->findChild<QWidget *>("centralwidget");
    const QSize drawn = form->size();
    const QSize plotSize = m_window->plot->size();

    m_window->resize(1000, 560);
    QTRY_COMPARE(m_window->size(), QSize(1000, 560));
    auto *scrollArea = m_window->findChild<QScrollArea *>("formScrollArea");
    QTRY_VERIFY(scrollArea->horizontalScrollBar()->isVisible() && scrollArea->verticalScrollBar()->isVisible());
    // Nothing shrinks: each widget can be scrolled to and seen whole.
    QCOMPARE(form->size(), drawn);
    QCOMPARE(m_window->plot->size(), plotSize);
    const QRect seen = inWindow(scrollArea->viewport(), scrollArea->viewport()->rect(), m_window.get());
    QStringList scrolledTo;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isShown(w))
            continue;
        scrollArea->ensureWidgetVisible(w, 0, 0);
        const QRect content = inWindow(w, contentIn(w, neededBy(w)), m_window.get());
        // The plot's axes are longer than this window is high or wide.
        if (content.width() > seen.width() || content.height() > seen.height())
            continue;
        QVERIFY2(seen.contains(content), qPrintable(QString("%1 at %2,%3 %4×%5, seen %6,%7 %8×%9").arg(nameOf(w))
            .arg(content.x()).arg(content.y()).arg(content.width()).arg(content.height())
            .arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height())));
        scrolledTo << nameOf(w);
    }
    // The far corners of the panel and the plot were among them.
    for (const char *name : {"label_3", "lcd_current_force", "QwtLegendLabel \"Force\""})
        QVERIFY2(scrolledTo.contains(name), qPrintable(scrolledTo.join(", ")));
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
