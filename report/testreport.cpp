/*
 * Paints a test's report onto a PDF or a printer through one shared path. Both writePdf()
 * overloads and print() lead to paintOn(), which sets the A4 layout, opens the painter, calls
 * paint() for the first page and, when pageCount() says two, paintSignOff() for the second. Each
 * page function makes its own Page, a cursor that moves down the sheet in millimetres while
 * positions stay in device pixels. What is shown comes from m_content, set at construction;
 * storedTestContent() fills such content for a stored test. pageCount() also feeds the footers, so
 * sheets and numbering agree.
 */
#include "testreport.h"

#include "curveplot.h"
#include "measuredrates.h"
#include "pdffile.h"
#include "resultcalculator.h"
#include "resultnumber.h"
#include "signofftext.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <qwt_plot_renderer.h>

#include <cmath>

namespace {
// On A4, 210 × 297 mm, this leaves 180 × 267 mm to paint on; the fixed millimetre widths below
// have to fit into that.
constexpr double MarginMm = 15.0;
const QColor Ink(30, 30, 30);
const QColor Quiet(105, 105, 105);
const QColor Rule(150, 150, 150);
const QColor Band(236, 240, 246);
const QColor Accent(30, 65, 125);

QString number(double v, int decimals)
{
    return ResultNumber::text(v, decimals);
}

// Device pixels per millimetre and fonts by point size on one painter.
class Page
{
public:
    // The painter must be active already, since its device gives the scale. The area is in device
    // pixels.
    Page(QPainter *painter, const QRectF &area) : m_painter(painter), m_area(area)
    {
        // At 1200 dpi, for example, a millimetre is 1200 / 25.4 = 47.2 pixels. The vertical
        // resolution serves both directions.
        m_perMm = painter->device()->logicalDpiY() / 25.4;
        m_y = area.top();
    }

    double mm(double v) const { return v * m_perMm; }
    double left() const { return m_area.left(); }
    double right() const { return m_area.right(); }
    double width() const { return m_area.width(); }
    double bottom() const { return m_area.bottom(); }
    double y() const { return m_y; }
    // Units differ here: advance() takes millimetres, setY() device pixels, like the positions the
    // getters return.
    void advance(double millimetres) { m_y += mm(millimetres); }
    void setY(double y) { m_y = y; }

    void font(double points, bool bold = false, bool italic = false)
    {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        m_painter->setFont(f);
    }
    void colour(const QColor &c) { m_painter->setPen(c); }

    // One line of text in a box from x over `w`, at the current line of `h` mm.
    void text(double x, double w, double h, const QString &s, Qt::Alignment align = Qt::AlignLeft)
    {
        // x and w are pixels but h is millimetres. The cursor stays put, so several texts can
        // share a line and the caller advances once after them.
        const QRectF box(x, m_y, w, mm(h));
        // Measured in the font now set, so font() has to come before text(). Too long a text ends
        // in an ellipsis instead of running into the next column.
        const QString fitted = m_painter->fontMetrics().elidedText(s, Qt::ElideRight, int(w));
        m_painter->drawText(box, int(align | Qt::AlignVCenter), fitted);
    }
    // A smaller font, down to `smallest` points, for a text wider than `w`.
    void shrinkToFit(const QString &s, double w, double smallest)
    {
        QFont f = m_painter->font();
        // The metrics are taken for the painter's device, as screen widths would not compare with
        // w. From 8 points down to 6 this takes at most eight steps of 0.25, and std::max keeps
        // the last from passing the limit. Text still too wide then is cut by text().
        while (f.pointSizeF() > smallest && QFontMetricsF(f, m_painter->device()).horizontalAdvance(s) > w) {
            f.setPointSizeF(std::max(smallest, f.pointSizeF() - 0.25));
            m_painter->setFont(f);
        }
    }
    void rule(double thicknessMm, const QColor &c)
    {
        // The caller's pen, and with it the text colour, survives the line.
        m_painter->save();
        m_painter->setPen(QPen(c, mm(thicknessMm)));
        m_painter->drawLine(QPointF(left(), m_y), QPointF(right(), m_y));
        m_painter->restore();
    }
    void band(double h, const QColor &c)
    {
        m_painter->fillRect(QRectF(left(), m_y, width(), mm(h)), c);
    }
    void heading(const QString &s)
    {
        // Takes 4 + 6 + 1.5 = 11.5 mm in all and leaves the bold font and accent colour set, so
        // whatever follows has to choose its own.
        advance(4);
        font(10.5, true);
        colour(Accent);
        text(left(), width(), 6, s);
        advance(6);
        rule(0.3, Accent);
        advance(1.5);
    }

    QPainter *painter() const { return m_painter; }

private:
    QPainter *m_painter;
    QRectF m_area;
    double m_perMm;
    double m_y;
};
}

TestReport::TestReport(const ReportContent &content) : m_content(content) {}

QString TestReport::shapeText(const Specimen &s)
{
    switch (s.shape) {
    case Specimen::Shape::Round:
        return tr("round, d0 = %1 mm").arg(number(s.d0, 2));
    case Specimen::Shape::Rectangular:
        return tr("rectangular, a0 × b0 = %1 × %2 mm").arg(number(s.a0, 2), number(s.b0, 2));
    case Specimen::Shape::Tube:
        return tr("tube, D0 × a0 = %1 × %2 mm").arg(number(s.outerDiameter, 2), number(s.wall, 2));
    }
    // Reached only by a shape outside the cases above; the report's field then stays empty.
    return QString();
}

ReportContent TestReport::storedTestContent(const TestInfo &info, const TestRows &rows,
                                            const TestMethod &method,
                                            const ResultSettings &settings,
                                            const SignOff &signOff)
{
    ReportContent content;
    content.signOff = signOff;
    content.info = info;
    content.rows = rows;
    content.labName = method.reportLab.isEmpty() ? settings.labName : method.reportLab;
    // Without a method id the content keeps a default TestMethod, though the results below are
    // still computed with the one passed in. paint() looks at method.id to decide whether to name
    // a standard and a method.
    if (info.methodId > 0)
        content.method = method;
    content.benchName = settings.benchName;
    content.results = ResultCalculator::compute(rows, method.evaluated(info.specimen), method.options);
    content.printedAt = QDateTime::currentDateTime();
    return content;
}

bool TestReport::writePdf(const QString &path, QString *error) const
{
    return PdfFile::write(path, tr("Tensile test %1").arg(m_content.info.id),
                          [this](QPagedPaintDevice *device, QString *why) { return paintOn(device, why); }, error);
}

bool TestReport::writePdf(QIODevice *device, QString *error) const
{
    // Inside the lambda, device means the paged paint device it is called with and hides the
    // QIODevice of the signature.
    return PdfFile::write(device, tr("Tensile test %1").arg(m_content.info.id),
                          [this](QPagedPaintDevice *device, QString *why) { return paintOn(device, why); }, error);
}

bool TestReport::print(QPrinter *printer, QString *error) const
{
    // A QPrinter is itself a paged paint device, so it needs no wrapper. Page size, orientation
    // and margins the caller set on it are replaced in paintOn().
    return paintOn(printer, error);
}

bool TestReport::paintOn(QPagedPaintDevice *device, QString *error) const
{
    // Has to precede begin(), as Qt applies a new layout only at the start of painting or of a
    // page, and the area below is measured from it.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = tr("the report could not be started (is the file or printer writable?)");
        return false;
    }
    // The device reports the size inside the margins and has its origin at that area's corner, so
    // the area starts at 0, 0 and not at the margin.
    const QRectF area(QPointF(0, 0), QSizeF(painter.device()->width(), painter.device()->height()));
    paint(&painter, area);
    // The painter stays active across newPage(), so the same area serves the second sheet. Font
    // and pen carry over, and paintSignOff() sets its own.
    if (pageCount() > 1) {
        device->newPage();
        paintSignOff(&painter, area);
    }
    // Ended by hand and not left to the destructor, because only the return value tells whether
    // the output could be completed.
    if (!painter.end()) {
        if (error)
            *error = tr("the report could not be finished");
        return false;
    }
    return true;
}

void TestReport::paint(QPainter *painter, const QRectF &area) const
{
    using Q = TestResults::Quantity;
    const TestInfo &info = m_content.info;
    const Specimen &specimen = info.specimen;
    const TestResults &results = m_content.results;
    const TestMethod &method = m_content.method;
    const QLocale c = ResultNumber::locale();
    Page page(painter, area);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    // Header: who tested, on which bench, which test.
    const double half = page.width() / 2;
    page.font(15, true);
    page.colour(Ink);
    page.text(page.left(), half * 1.3,
              8, m_content.labName.isEmpty() ? tr("Tensile testing laboratory") : m_content.labName);
    page.font(13, false);
    page.colour(Accent);
    page.text(page.left() + half, half, 8, tr("Tensile test report"), Qt::AlignRight);
    page.advance(8);
    page.font(9);
    page.colour(Quiet);
    // The bench name in the content wins over the one in the test's info; only with both empty
    // does the line say unknown.
    const QString bench = m_content.benchName.isEmpty() ? info.bench : m_content.benchName;
    page.text(page.left(), half, 5, tr("Bench: %1").arg(bench.isEmpty() ? tr("unknown") : bench));
    page.text(page.left() + half, half, 5, tr("Test %1").arg(info.id), Qt::AlignRight);
    page.advance(6);
    page.rule(0.6, Ink);
    page.advance(2);

    // Test and specimen, two columns of label and value.
    const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Nominal time, from the row count and not from a clock: 12000 rows of 0.01 s give 120.0 s.
    const double seconds = info.rows * info.rowSeconds;
    // Eight entries fill four rows of two columns, so the lot entries appended later begin a new
    // row at the left. Keep this count even: the plot's height reckons the extra rows from lot
    // alone.
    QVector<QPair<QString, QString>> facts = {
        {tr("Date"), info.started.isValid() ? info.started.toLocalTime().toString(dateFormat) : QString()},
        {tr("Specimen"), specimen.id},
        {tr("Operator"), specimen.operatorName},
        {tr("Material"), specimen.material},
        {tr("Duration"), tr("%1 s, %2 rows").arg(number(seconds, 1)).arg(info.rows)},
        {tr("Shape"), shapeText(specimen)},
        {tr("State"), TestInfo::stateText(info.state)},
        {tr("S0 / L0"), tr("%1 mm² / %2 mm").arg(number(results.s0, 3), number(results.l0, 2))
                            + (std::isfinite(method.proportionalK)
                                   ? tr(" (L0 = %1·√S0)").arg(c.toString(method.proportionalK, 'g', 4))
                                   : QString())},
    };
    // What a signed report needs besides: the method, the lot, the
    // temperature and the rates, where they are known.
    QVector<QPair<QString, QString>> lot;
    if (method.id > 0) {
        lot << qMakePair(tr("Standard"), method.standardText())
            << qMakePair(tr("Method"), tr("%1, version %2").arg(method.name).arg(method.version));
    }
    if (!specimen.order.isEmpty())
        lot << qMakePair(tr("Order / customer"), specimen.order);
    if (!specimen.heat.isEmpty())
        lot << qMakePair(tr("Heat / batch"), specimen.heat);
    if (!specimen.samplingPosition.isEmpty())
        lot << qMakePair(tr("Sampling position"), specimen.samplingPosition);
    if (std::isfinite(specimen.temperatureC))
        lot << qMakePair(tr("Temperature"), tr("%1 °C").arg(number(specimen.temperatureC, 1)));
    if (std::isfinite(method.elasticSpeedMmPerMin) || std::isfinite(method.plasticSpeedMmPerMin))
        lot << qMakePair(tr("Speeds set"), tr("%1 / %2 mm/min (elastic / to Fm)")
                                               .arg(number(method.elasticSpeedMmPerMin, 1),
                                                    number(method.plasticSpeedMmPerMin, 1)));
    // Derived from the recorded rows, unlike the set speeds above. The line appears as soon as one
    // of the two speeds is known.
    const MeasuredRates rates = MeasuredRates::of(m_content.rows, results);
    QString measured;
    if (std::isfinite(rates.elasticMmPerMin) || std::isfinite(rates.toFmMmPerMin))
        measured = tr("elastic range %1 mm/min (%2 1/s), to Fm %3 mm/min (%4 1/s)")
                       .arg(number(rates.elasticMmPerMin, 2), c.toString(rates.elasticPerSecond, 'g', 3),
                            number(rates.toFmMmPerMin, 2), c.toString(rates.toFmPerSecond, 'g', 3));
    facts += lot;
    const double labelWidth = page.mm(22);
    // Entries i and i + 1 share a row, and the cursor moves only after both. With an odd count the
    // last row's right half stays empty.
    for (int i = 0; i < facts.size(); i += 2) {
        for (int col = 0; col < 2; ++col) {
            if (i + col >= facts.size())
                break;
            const double x = page.left() + col * half;
            page.font(9, true);
            page.colour(Quiet);
            page.text(x, labelWidth, 5, facts[i + col].first);
            page.font(9);
            page.colour(Ink);
            page.text(x + labelWidth, half - labelWidth - page.mm(2), 5, facts[i + col].second);
        }
        page.advance(5);
    }
    if (!measured.isEmpty()) {
        page.font(9, true);
        page.colour(Quiet);
        page.text(page.left(), labelWidth, 5, tr("Rates"));
        page.font(9);
        page.colour(Ink);
        page.text(page.left() + labelWidth, page.width() - labelWidth, 5, measured);
        page.advance(5);
    }
    if (!specimen.notes.isEmpty()) {
        page.font(9, true);
        page.colour(Quiet);
        page.text(page.left(), labelWidth, 5, tr("Notes"));
        page.font(9);
        page.colour(Ink);
        page.text(page.left() + labelWidth, page.width() - labelWidth, 5, specimen.notes);
        page.advance(5);
    }

    // Results with units; a quantity without a number says why.
    page.heading(tr("Results"));
    // The columns take 32, 26 and 14 mm; with the 4 mm gap the remarks start at 76 mm and get the
    // other 104 of 180.
    const double colQuantity = page.mm(32), colValue = page.mm(26), colUnit = page.mm(14);
    const double xValue = page.left() + colQuantity, xUnit = xValue + colValue,
                 xNote = xUnit + colUnit + page.mm(4);
    page.font(8.5, true);
    page.colour(Quiet);
    page.text(page.left() + page.mm(1.5), colQuantity, 5, tr("Quantity"));
    page.text(xValue, colValue - page.mm(2), 5, tr("Value"), Qt::AlignRight);
    page.text(xUnit + page.mm(1), colUnit, 5, tr("Unit"));
    page.text(xNote, page.right() - xNote, 5, tr("Remarks"));
    page.advance(5);
    page.rule(0.2, Rule);
    int line = 0;
    for (Q q : TestResults::all()) {
        const ResultValue &v = results.value(q);
        // Painted first, since the fill would cover text already on the row. line is 0 for the
        // first row, so the first, third and fifth are shaded.
        if (line++ % 2 == 0)
            page.band(5, Band);
        QString remark;
        if (q == Q::E && v.isDetermined())
            remark = tr("%1 between %2 and %3 MPa")
                         .arg(results.elasticBoundsSet ? tr("set range") : tr("found"),
                              number(results.elasticLowerMPa, 1), number(results.elasticUpperMPa, 1));
        else if (q == Q::Rp && v.isDetermined())
            remark = tr("offset %1 %").arg(c.toString(results.proofOffsetPercent, 'g', 3));
        else if (q == Q::Fm && v.isDetermined())
            remark = tr("at row %1").arg(results.fmRow);
        else if (q == Q::BreakRow && v.isDetermined())
            remark = tr("break detected at row %1").arg(results.breakDetectedRow);
        // A determined value may carry a reason too, which then follows its remark after a
        // semicolon; an undetermined one has the reason alone.
        if (!v.reason().isEmpty())
            remark = remark.isEmpty() ? v.reason() : remark + QStringLiteral("; ") + v.reason();
        page.font(9, true);
        page.colour(Ink);
        page.text(page.left() + page.mm(1.5), colQuantity, 5, results.label(q));
        page.font(9, false, !v.isDetermined());
        page.colour(v.isDetermined() ? Ink : Quiet);
        page.text(xValue, colValue - page.mm(2), 5, results.displayText(q), Qt::AlignRight);
        page.font(9);
        page.colour(Ink);
        page.text(xUnit + page.mm(1), colUnit, 5, TestResults::unit(q));
        page.font(8, false, !v.isDetermined());
        page.colour(Quiet);
        // Must come after font() and before text(), because it changes the font the painter holds;
        // the next font() call undoes it.
        page.shrinkToFit(remark, page.right() - xNote, 6);
        page.text(xNote, page.right() - xNote, 5, remark);
        page.advance(5);
    }
    page.rule(0.2, Rule);

    // The curve, as vectors.
    page.heading(tr("Curve"));
    // The rows added above and the signature lines come off the curve's height.
    const double plotMm = std::max(50.0, 82.0 - 5.0 * ((lot.size() + 1) / 2 + (measured.isEmpty() ? 0 : 1)) - 12.0);
    const double plotHeight = page.mm(plotMm);
    CurvePlot plot;
    QFont plotFont(QStringLiteral("Liberation Sans"));
    plotFont.setPointSizeF(8);
    plot.setFont(plotFont);
    for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft}) {
        plot.setAxisFont(axis, plotFont);
        // axisTitle() returns a copy, so the title has to be set again for its new font to count.
        QwtText title = plot.axisTitle(axis);
        title.setFont(plotFont);
        plot.setAxisTitle(axis, title);
    }
    // Four pixels per millimetre: 180 × 55 mm makes a widget of about 720 × 220, the same
    // proportions as the rectangle it is rendered into.
    plot.resize(int(page.width() / page.mm(1) * 4), int(plotHeight / page.mm(1) * 4));
    // Its marks' labels are placed for this size and these fonts.
    plot.setTest(m_content.rows, results);
    QwtPlotRenderer renderer;
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
    renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground);
    renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales);
    renderer.render(&plot, painter, QRectF(page.left(), page.y(), page.width(), plotHeight));
    page.advance(plotMm);

    // The constants that turned raw counts into newtons and millimetres.
    page.heading(tr("Calibration constants in force"));
    // One line each: what the constant is, its key in "settings.ini", its value.
    for (const auto &entry : info.calibration.entries()) {
        page.font(8);
        page.colour(Ink);
        page.text(page.left(), page.mm(112), 4.2, CalibrationConstants::title(entry.first));
        page.colour(Quiet);
        page.text(page.left() + page.mm(112), page.mm(45), 4.2, entry.first);
        page.colour(Ink);
        page.text(page.right() - page.mm(30), page.mm(30), 4.2, c.toString(entry.second, 'g', 10), Qt::AlignRight);
        page.advance(4.2);
    }
    for (const CalibrationChange &change : info.calibrationChanges) {
        page.font(8, false, true);
        page.colour(Quiet);
        page.text(page.left(), page.width(), 4.6,
                  tr("changed during the test: %1 = %2 from row %3 (%4)")
                      .arg(change.key, c.toString(change.value, 'g', 10))
                      .arg(change.row)
                      .arg(change.at.toLocalTime().toString(dateFormat)));
        page.advance(4.6);
    }

    // Where the operator and the reviewer sign, above the footer; a
    // signature given electronically stands over the reviewer's line.
    page.setY(page.bottom() - page.mm(16));
    // Five millimetres up and five down again: the signing lines stay 16 mm above the bottom with
    // or without an electronic signature. Only the last signature stands here; paintSignOff()
    // lists them all.
    if (!m_content.signOff.signatures.isEmpty()) {
        page.setY(page.y() - page.mm(5));
        page.font(8);
        page.colour(Ink);
        page.text(page.left() + half, half - page.mm(10), 4.5,
                  SignOffText::signature(m_content.signOff.signatures.last()));
        page.advance(5);
    }
    // Each line is half the width less 10 mm, 80 of 90, which leaves a gap between the two
    // signers.
    for (int col = 0; col < 2; ++col) {
        const double x = page.left() + col * half;
        page.painter()->save();
        page.painter()->setPen(QPen(Ink, page.mm(0.25)));
        page.painter()->drawLine(QPointF(x, page.y()), QPointF(x + half - page.mm(10), page.y()));
        page.painter()->restore();
    }
    page.advance(0.8);
    page.font(8);
    page.colour(Quiet);
    page.text(page.left(), half - page.mm(10), 4.5, tr("Operator: name, date, signature"));
    // Naming page 2 relies on pageCount(), which gives a second page whenever there is a
    // signature.
    page.text(page.left() + half, half - page.mm(10), 4.5,
              m_content.signOff.signatures.isEmpty() ? tr("Reviewer: name, date, signature")
                                             : tr("Signed electronically: see page 2"));

    footer(painter, area, 1);
}

int TestReport::pageCount() const
{
    // Either a signature or an audit entry is enough for the second page. paintOn(), the footers
    // and the hint under the reviewer's line all depend on this rule and have to change with it.
    return m_content.signOff.signatures.isEmpty() && m_content.signOff.auditTrail.isEmpty() ? 1 : 2;
}

void TestReport::footer(QPainter *painter, const QRectF &area, int number) const
{
    // A fresh Page, so the footer's place does not depend on the caller's cursor. The rule lies 5
    // mm above the bottom, and 0.5 mm of gap plus 4.5 mm of text end exactly on the edge; content
    // above has to stop before that.
    Page page(painter, area);
    page.setY(page.bottom() - page.mm(5));
    page.rule(0.2, Rule);
    page.advance(0.5);
    page.font(7.5);
    page.colour(Quiet);
    // Content without a valid print time gets the present one, taken anew for each page.
    const QDateTime printed = m_content.printedAt.isValid() ? m_content.printedAt : QDateTime::currentDateTime();
    page.text(page.left(), page.width(), 4.5,
              tr("Tensimo %1 · report made %2")
                  .arg(m_content.info.programVersion, printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    // Shares the line with the text before it, as text() does not advance; opposite alignment
    // keeps the two apart.
    page.text(page.left(), page.width(), 4.5, tr("Page %1 of %2").arg(number).arg(pageCount()),
              Qt::AlignRight);
}

void TestReport::paintSignOff(QPainter *painter, const QRectF &area) const
{
    Page page(painter, area);
    page.font(13);
    page.colour(Accent);
    page.text(page.left(), page.width(), 8, tr("Test %1: signatures and audit trail").arg(m_content.info.id));
    page.advance(8);
    page.rule(0.6, Ink);
    page.advance(2);

    page.heading(tr("Electronic signatures"));
    page.font(9);
    page.colour(m_content.signOff.signatures.isEmpty() ? Quiet : Ink);
    // Audit entries alone also bring up this page, so an unsigned test gets a plain statement
    // under the heading. The audit table does the same for a signed test without entries.
    if (m_content.signOff.signatures.isEmpty()) {
        page.text(page.left(), page.width(), 5, tr("Not signed."));
        page.advance(5);
    }
    for (const Signature &signature : m_content.signOff.signatures) {
        page.text(page.left(), page.width(), 5, SignOffText::signature(signature));
        page.advance(5);
    }

    page.heading(tr("Audit trail since the test started"));
    const double colAt = page.mm(38), colWho = page.mm(22), colAction = page.mm(28),
                 colReason = page.mm(45);
    // Time, who and action take 38 + 22 + 28 = 88 mm from the left and the reason 45 mm from the
    // right; the change gets the 47 mm between.
    const double xWho = page.left() + colAt, xAction = xWho + colWho, xChange = xAction + colAction,
                 xReason = page.right() - colReason;
    page.font(8, true);
    page.colour(Quiet);
    page.text(page.left(), colAt, 4.5, tr("Time"));
    page.text(xWho, colWho, 4.5, tr("Who"));
    page.text(xAction, colAction, 4.5, tr("Action"));
    page.text(xChange, xReason - xChange, 4.5, tr("Change"));
    page.text(xReason, colReason, 4.5, tr("Reason"));
    page.advance(4.5);
    page.rule(0.2, Rule);
    // What does not fit on the page is named, not dropped unsaid.
    const double rowMm = 4.5;
    // The 8 mm clear the footer, and one more row is held back for the note. On 267 mm this is
    // 254.5 mm, so a row starting there ends at 259, above the footer's rule at 262.
    const double last = page.bottom() - page.mm(8 + rowMm);
    const QVector<AuditEntry> &entries = m_content.signOff.auditTrail;
    for (int i = 0; i < entries.size(); ++i) {
        // The final entry is exempt, since it fits into the row the note would take. With one
        // signature the rows start at 42.5 mm and 47 of them pass this test: 48 entries all
        // appear, while of 49 the note counts 2.
        if (page.y() + page.mm(rowMm) > last && i + 1 < entries.size()) {
            // Entry i is itself unpainted, so the rest is size - i and not one less.
            page.font(8, false, true);
            page.colour(Quiet);
            page.text(page.left(), page.width(), rowMm,
                      tr("… and %1 more entries: tensimo-archive audit list --object test:%2")
                          .arg(entries.size() - i)
                          .arg(m_content.info.uuid));
            page.advance(rowMm);
            break;
        }
        const AuditEntry &e = entries.at(i);
        if (i % 2 == 1)
            page.band(rowMm, Band);
        page.font(8);
        page.colour(Ink);
        // UTC here, whereas the first page gives the test's start in local time.
        page.text(page.left(), colAt - page.mm(1), rowMm, SignOffText::time(e.at));
        page.text(xWho, colWho - page.mm(1), rowMm, e.who);
        page.text(xAction, colAction - page.mm(1), rowMm, e.action);
        page.text(xChange, xReason - xChange - page.mm(1), rowMm, SignOffText::change(e));
        page.text(xReason, colReason, rowMm, e.reason);
        page.advance(rowMm);
    }
    if (entries.isEmpty()) {
        page.font(9);
        page.colour(Quiet);
        page.text(page.left(), page.width(), 5, tr("No entries."));
        page.advance(5);
    }
    footer(painter, area, 2);
}
