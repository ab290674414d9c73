/*
 * Lays out the report of a test series on A4 pages and paints it to a PDF or a printer. The same
 * layout code runs twice: first without a painter to count the pages, then with one, so the footer
 * can name the total. Blocks go down the page through a cursor in millimetres, and each asks for
 * its height before drawing, which is where page breaks come from. Both passes must move the
 * cursor alike, so heights may not depend on anything only the painter knows.
 */
#include "seriesreport.h"

#include "pdffile.h"
#include "seriesplot.h"
#include "seriestable.h"
#include "signofftext.h"

#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <qwt_plot_renderer.h>

#include <functional>

namespace {

constexpr double MarginMm = 15.0;
// With 15 mm margins the text area of an A4 page is 180 by 267 mm, of which the last 7 mm are the
// footer's.
constexpr double PageWidthMm = 210.0 - 2 * MarginMm;
constexpr double PageHeightMm = 297.0 - 2 * MarginMm;
constexpr double FooterMm = 7.0;
constexpr double RowMm = 4.8;
const QColor Ink(30, 30, 30);
const QColor Quiet(105, 105, 105);
const QColor Rule(150, 150, 150);
const QColor Band(236, 240, 246);
const QColor Accent(30, 65, 125);

// A run of pages: a cursor in millimetres from the top of the text area, a
// new page when a block does not fit. Without a painter it only counts, so
// the footer can say "Page 1 of N".
class Sheet
{
public:
    // The footer is a callback because it needs texts and a page total that the layout knows; it
    // runs once for each page ended.
    Sheet(QPainter *painter, QPagedPaintDevice *device, std::function<void(Sheet &)> footer)
        : m_painter(painter), m_device(device), m_footer(std::move(footer))
    {
        if (m_painter)
            m_perMm = m_painter->device()->logicalDpiY() / 25.4;
    }

    bool painting() const { return m_painter; }
    double y() const { return m_y; }
    int page() const { return m_page; }
    void advance(double mm) { m_y += mm; }
    // Content may reach down to 267 - 7 = 260 mm.
    bool fits(double mm) const { return m_y + mm <= PageHeightMm - FooterMm; }
    // Starts a new page unless `mm` still fit on this one; true when it did.
    bool ensure(double mm)
    {
        // Breaks at most once: a block higher than a whole page starts on a fresh one and runs
        // over its end.
        if (fits(mm))
            return false;
        newPage();
        return true;
    }
    // Ends the page with its footer.
    void endPage() { m_footer(*this); }
    void newPage()
    {
        // The footer has to be drawn while the device is still on the old page and before the
        // number goes up.
        endPage();
        if (m_painter)
            m_device->newPage();
        ++m_page;
        m_y = 0;
    }
    double px(double mm) const { return mm * m_perMm; }

    // The painter keeps the font for all text that follows, including what the footer draws, until
    // the next call.
    void font(double points, bool bold = false, bool italic = false)
    {
        if (!m_painter)
            return;
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        f.setItalic(italic);
        m_painter->setFont(f);
    }
    void colour(const QColor &c)
    {
        if (m_painter)
            m_painter->setPen(c);
    }
    // Draws at the cursor without moving it, so several texts can share a line; the caller
    // advances afterwards.
    void text(double x, double w, double h, const QString &s, Qt::Alignment align = Qt::AlignLeft)
    {
        if (!m_painter)
            return;
        const QRectF box(px(x), px(m_y), px(w), px(h));
        // Text too long for its box is cut with an ellipsis, never wrapped, so a row's height is
        // the same whatever it holds.
        const QString fitted = m_painter->fontMetrics().elidedText(s, Qt::ElideRight, int(box.width()));
        m_painter->drawText(box, int(align | Qt::AlignVCenter), fitted);
    }
    void line(double x1, double x2, double thickness, const QColor &c)
    {
        if (!m_painter)
            return;
        // Saved and restored so the pen of the following text isn't changed by the line.
        m_painter->save();
        m_painter->setPen(QPen(c, px(thickness)));
        m_painter->drawLine(QPointF(px(x1), px(m_y)), QPointF(px(x2), px(m_y)));
        m_painter->restore();
    }
    void rule(double thickness, const QColor &c) { line(0, PageWidthMm, thickness, c); }
    void band(double h, const QColor &c)
    {
        if (m_painter)
            m_painter->fillRect(QRectF(0, px(m_y), px(PageWidthMm), px(h)), c);
    }
    void heading(const QString &s)
    {
        // The heading takes 3 + 6 + 1.5 = 10.5 mm; asking for 14 leaves room for the beginning of
        // what follows it.
        ensure(14);
        advance(3);
        font(10.5, true);
        colour(Accent);
        text(0, PageWidthMm, 6, s);
        advance(6);
        rule(0.3, Accent);
        advance(1.5);
    }
    QPainter *painter() const { return m_painter; }

private:
    QPainter *m_painter;
    QPagedPaintDevice *m_device;
    std::function<void(Sheet &)> m_footer;
    double m_perMm = 1;
    double m_y = 0;
    int m_page = 1;
};

// Column widths of the table: number, specimen, the results, the verdict.
struct Columns
{
    // The results share what the fixed columns leave: with four of them each gets (180 - 51) / 4 =
    // 32.25 mm, the first starting at 39 mm. The fixed widths have their values before this body
    // runs.
    explicit Columns(int results)
    {
        const double fixed = number + specimen + verdict;
        result = results > 0 ? (PageWidthMm - fixed) / results : 0;
    }
    double number = 9;
    double specimen = 30;
    double verdict = 12;
    double result = 0;
    double x(int resultIndex) const { return number + specimen + resultIndex * result; }
    double verdictX(int results) const { return x(results); }
};

// Gives a range, a single bound or, with neither set, an empty text that leaves the cell blank.
// Numbers follow the user's locale and the rule's decimals.
QString limitText(const AcceptanceLimit &limit, int decimals)
{
    const QLocale locale;
    const auto n = [&](double v) { return locale.toString(v, 'f', decimals); };
    if (limit.hasMinimum() && limit.hasMaximum())
        return QStringLiteral("%1–%2").arg(n(limit.minimum), n(limit.maximum));
    if (limit.hasMinimum())
        return QStringLiteral("≥ %1").arg(n(limit.minimum));
    if (limit.hasMaximum())
        return QStringLiteral("≤ %1").arg(n(limit.maximum));
    return QString();
}

}

SeriesReport::SeriesReport(const SeriesReportContent &content) : m_content(content) {}

bool SeriesReport::writePdf(const QString &path, QString *error) const
{
    return PdfFile::write(path, tr("Series %1").arg(m_content.seriesName),
                          [this](QPagedPaintDevice *device, QString *why) { return paintOn(device, why); }, error);
}

bool SeriesReport::print(QPrinter *printer, QString *error) const
{
    // The printer's own page layout is replaced by the A4 portrait one, as the layout's measures
    // hold for that size only.
    return paintOn(printer, error);
}

int SeriesReport::pageCount() const
{
    // A dry run of the layout; the total passed in is only used in the footer's text, so 0 does no
    // harm.
    return layOut(nullptr, nullptr, 0);
}

bool SeriesReport::paintOn(QPagedPaintDevice *device, QString *error) const
{
    // Set before the painter begins, so that the first page has it already. The margins put the
    // painter's origin at the corner of the text area, from which the cursor counts.
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
    // Counted before painting, because the first page's footer already needs the total.
    const int pages = pageCount();
    QPainter painter;
    if (!painter.begin(device)) {
        if (error)
            *error = tr("the report could not be started (is the file or printer writable?)");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layOut(&painter, device, pages);
    if (!painter.end()) {
        if (error)
            *error = tr("the report could not be finished");
        return false;
    }
    return true;
}

// Runs the whole report from top to bottom and returns the number of its pages. Painter and device
// are both null for counting and both set for painting.
int SeriesReport::layOut(QPainter *painter, QPagedPaintDevice *device, int pages) const
{
    const SeriesEvaluation &evaluation = m_content.evaluation;
    const TestMethod &method = evaluation.current();
    const SeriesTable table(evaluation);
    const QVector<TestResults::Quantity> &quantities = table.quantities();
    const Columns columns(quantities.size());
    const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    // Taken once, so the header and the footers on all pages show the same time.
    const QDateTime printed =
        m_content.printedAt.isValid() ? m_content.printedAt : QDateTime::currentDateTime();
    Sheet sheet(painter, device, [&](Sheet &page) {
        // The footer is drawn by moving the cursor to 262 mm, so its text ends at 267, and moving
        // it back. Only the cursor is restored: the painter's font and pen stay as the footer set
        // them.
        const double keep = page.y();
        page.advance(PageHeightMm - FooterMm - page.y() + 2);
        page.rule(0.2, Rule);
        page.advance(0.5);
        page.font(7.5);
        page.colour(Quiet);
        page.text(0, PageWidthMm, 4.5,
                  tr("Tensimo %1 · series %2 · report made %3")
                      .arg(m_content.programVersion, m_content.seriesName,
                           printed.toString(dateFormat)));
        page.text(0, PageWidthMm, 4.5, tr("Page %1 of %2").arg(page.page()).arg(pages),
                  Qt::AlignRight);
        page.advance(keep - page.y());
    });
    const auto ensure = [&sheet](double mm) { return sheet.ensure(mm); };

    // Header: the lab, the series, its method.
    const double half = PageWidthMm / 2;
    sheet.font(15, true);
    sheet.colour(Ink);
    sheet.text(0, half * 1.3, 8,
               method.reportLab.isEmpty() ? tr("Tensile testing laboratory") : method.reportLab);
    sheet.font(13);
    sheet.colour(Accent);
    sheet.text(half, half, 8,
               method.reportTitle.isEmpty() ? tr("Tensile test series report") : method.reportTitle,
               Qt::AlignRight);
    sheet.advance(9);
    sheet.rule(0.6, Ink);
    sheet.advance(2);
    // Material, heat and order are taken from the first specimen and stand for the series; a
    // series without specimens leaves them blank.
    const SeriesMember *first = evaluation.members().isEmpty() ? nullptr : &evaluation.members().first();
    const QVector<QPair<QString, QString>> facts = {
        {tr("Series"), m_content.seriesName},
        {tr("Method"), tr("%1, version %2").arg(method.name).arg(method.version)},
        {tr("Standard"), method.standardText()},
        {tr("Specimens"), tr("%1 tested, %2 valid").arg(evaluation.members().size()).arg(evaluation.counted())},
        {tr("Material"), first ? first->specimen.material : QString()},
        {tr("Heat / batch"), first ? first->specimen.heat : QString()},
        {tr("Order / customer"), first ? first->specimen.order : QString()},
        {tr("Printed"), printed.toString(dateFormat)},
    };
    // Two facts to a line, left then right. The bound in the inner loop allows an odd number of
    // them.
    for (int i = 0; i < facts.size(); i += 2) {
        for (int col = 0; col < 2 && i + col < facts.size(); ++col) {
            const double x = col * half;
            sheet.font(8.5, true);
            sheet.colour(Quiet);
            sheet.text(x, 28, 4.6, facts[i + col].first);
            sheet.font(8.5);
            sheet.colour(Ink);
            sheet.text(x + 28, half - 30, 4.6, facts[i + col].second);
        }
        sheet.advance(4.6);
    }

    // The table, its header again on every page it runs onto.
    const auto tableHeader = [&] {
        sheet.font(7.5, true);
        sheet.colour(Quiet);
        sheet.text(0, columns.number, 4, tr("No."));
        sheet.text(columns.number, columns.specimen, 4, tr("Specimen"));
        for (int i = 0; i < quantities.size(); ++i) {
            // One millimetre less than the column keeps right-aligned numbers off the next column.
            sheet.text(columns.x(i), columns.result - 1, 4, method.resultLabel(quantities[i]),
                       Qt::AlignRight);
        }
        sheet.text(columns.verdictX(quantities.size()), columns.verdict, 4, tr("Pass"), Qt::AlignRight);
        sheet.advance(3.6);
        sheet.font(7, false);
        for (int i = 0; i < quantities.size(); ++i) {
            const QString unit = TestResults::unit(quantities[i]);
            sheet.text(columns.x(i), columns.result - 1, 3.6,
                       unit.isEmpty() ? QString() : QStringLiteral("[%1]").arg(unit), Qt::AlignRight);
        }
        sheet.advance(3.8);
        sheet.rule(0.2, Rule);
    };
    // Expects the number first, the specimen second, the results from FirstResultColumn on and the
    // verdict last. Muted rows are grey and italic.
    const auto cells = [&](const QStringList &row, bool bold, bool muted) {
        sheet.font(8, bold, muted);
        sheet.colour(muted ? Quiet : Ink);
        sheet.text(0, columns.number, RowMm, row.at(0));
        sheet.text(columns.number, columns.specimen - 1, RowMm, row.at(1));
        for (int i = 0; i < quantities.size(); ++i)
            sheet.text(columns.x(i), columns.result - 1, RowMm,
                       row.at(SeriesTable::FirstResultColumn + i), Qt::AlignRight);
        sheet.text(columns.verdictX(quantities.size()), columns.verdict, RowMm, row.last(),
                   Qt::AlignRight);
        sheet.advance(RowMm);
    };
    sheet.heading(tr("Specimens"));
    tableHeader();
    QStringList invalidNotes;
    for (int i = 0; i < table.rowCount(); ++i) {
        // The row's height is asked for before anything of it is drawn, so a row is never split
        // and the new page opens with its own header.
        if (ensure(RowMm)) {
            sheet.heading(tr("Specimens (continued)"));
            tableHeader();
        }
        // Row i of the table and member i of the evaluation are taken as the same specimen.
        const SeriesMember &member = evaluation.members().at(i);
        QStringList row = table.row(i);
        if (!member.valid) {
            // The asterisk points to a note with the reason, gathered here and printed below the
            // table.
            row[0] += QLatin1Char('*');
            invalidNotes << tr("* No. %1 (%2) is invalid: %3")
                                .arg(member.number)
                                .arg(member.specimen.id, member.invalidReason);
        }
        // The band goes first, since a fill drawn after the text would cover it.
        if (i % 2 == 1)
            sheet.band(RowMm, Band);
        cells(row, false, !member.valid);
    }
    sheet.rule(0.2, Rule);
    for (const QString &note : invalidNotes) {
        ensure(4.2);
        sheet.font(7.5, false, true);
        sheet.colour(Quiet);
        sheet.text(0, PageWidthMm, 4.2, note);
        sheet.advance(4.2);
    }

    // The statistics over the valid specimens and the limits, in the table's columns.
    sheet.heading(tr("Statistics of the valid specimens"));
    tableHeader();
    for (SeriesTable::Statistic s : SeriesTable::statistics()) {
        ensure(RowMm);
        QStringList row = table.statisticsRow(s);
        // The row's label sits in the specimen cell; it moves to the first column, and the second
        // is left blank.
        row[0] = row.at(1);
        row[1] = QString();
        cells(row, false, false);
    }
    // Four leading cells put the first limit at index 4, which has to agree with FirstResultColumn
    // for cells() to find it.
    QStringList limits{tr("Limits"), QString(), QString(), QString()};
    bool anyLimit = false;
    for (TestResults::Quantity q : quantities) {
        const ResultRule &rule = method.rule(q);
        limits << limitText(rule.limit, rule.decimals());
        // Quantities without a limit still add an empty cell to keep the columns in step; the row
        // is printed only if at least one has a limit.
        anyLimit = anyLimit || rule.limit.isSet();
    }
    // Fills the verdict column, which cells() reads from the end of the row.
    limits << QString();
    if (anyLimit) {
        ensure(RowMm);
        sheet.band(RowMm, Band);
        cells(limits, false, false);
    }
    sheet.rule(0.2, Rule);
    sheet.advance(1.5);
    ensure(6);
    sheet.font(9.5, true);
    const TestMethod::Verdict verdict = evaluation.verdict();
    sheet.colour(verdict == TestMethod::Verdict::Fail ? QColor(170, 30, 30) : Ink);
    QString verdictLine =
        verdict == TestMethod::Verdict::None
            ? tr("Series: no limits and no required count set")
            : tr("Series: %1").arg(verdict == TestMethod::Verdict::Pass ? tr("passed") : tr("failed"));
    // Given whatever the verdict, so a series that failed for too few specimens shows both counts.
    if (method.requiredCount > 0)
        verdictLine += tr(" (%1 valid specimens, %2 required)").arg(evaluation.counted()).arg(method.requiredCount);
    sheet.text(0, PageWidthMm, 6, verdictLine);
    sheet.advance(6);

    // The curves laid over each other, as vectors.
    constexpr double PlotMm = 95;
    // Asks for 109 mm in one go; the heading's own request for 14 then always fits and can't part
    // it from the plot.
    ensure(PlotMm + 14); // the heading stays with its plot
    sheet.heading(tr("Curves"));
    // Counting needs only the plot's height, which is added below for both passes, so no widget is
    // built for it.
    if (sheet.painting()) {
        SeriesPlot plot;
        QFont plotFont(QStringLiteral("Liberation Sans"));
        plotFont.setPointSizeF(8);
        plot.setFont(plotFont);
        for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft})
            plot.setAxisFont(axis, plotFont);
        plot.setCurves(m_content.curves);
        for (int axis : {QwtPlot::xBottom, QwtPlot::yLeft}) {
            // setCurves() has just chosen the titles, so they are read back and only their font is
            // changed.
            QwtText title = plot.axisTitle(axis);
            title.setFont(plotFont);
            plot.setAxisTitle(axis, title);
        }
        // 720 by 380 pixels have the same proportions as the 180 by 95 mm the plot fills on the
        // page.
        plot.resize(int(PageWidthMm * 4), int(PlotMm * 4));
        plot.replot();
        QwtPlotRenderer renderer;
        // Leaves out the widget's and the canvas's fill, so the curves lie straight on the paper.
        renderer.setDiscardFlag(QwtPlotRenderer::DiscardBackground);
        renderer.setDiscardFlag(QwtPlotRenderer::DiscardCanvasBackground);
        renderer.setLayoutFlag(QwtPlotRenderer::FrameWithScales);
        renderer.render(&plot, painter,
                        QRectF(0, sheet.px(sheet.y()), sheet.px(PageWidthMm), sheet.px(PlotMm)));
    }
    sheet.advance(PlotMm);

    if (!method.reportNotes.isEmpty()) {
        sheet.heading(tr("Notes"));
        // Each line of the notes takes one row, and an empty line keeps its height as a gap.
        for (const QString &line : method.reportNotes.split(QLatin1Char('\n'))) {
            ensure(4.5);
            sheet.font(8.5);
            sheet.colour(Ink);
            sheet.text(0, PageWidthMm, 4.5, line);
            sheet.advance(4.5);
        }
    }

    // The electronic signatures and what was done to the series and its tests.
    sheet.heading(tr("Electronic signatures"));
    sheet.font(8.5);
    sheet.colour(m_content.signOff.signatures.isEmpty() ? Quiet : Ink);
    if (m_content.signOff.signatures.isEmpty()) {
        sheet.text(0, PageWidthMm, 4.6, tr("Not signed."));
        sheet.advance(4.6);
    }
    for (const Signature &signature : m_content.signOff.signatures) {
        ensure(4.6);
        sheet.text(0, PageWidthMm, 4.6, SignOffText::signature(signature));
        sheet.advance(4.6);
    }
    if (!m_content.signOff.auditTrail.isEmpty()) {
        sheet.heading(tr("Audit trail of the series and its tests"));
        constexpr double At = 36, Who = 20, Object = 30, Action = 26, Reason = 40;
        // The change column gets what is left: 180 - 152 = 28 mm.
        constexpr double Change = PageWidthMm - At - Who - Object - Action - Reason;
        const auto row = [&](const QStringList &cells) {
            double x = 0;
            int i = 0;
            // The widths are in the order of the header's titles, and a row must bring six cells,
            // one for each.
            for (double w : {At, Who, Object, Action, Change, Reason}) {
                sheet.text(x, w - 1, 4.2, cells.at(i++));
                x += w;
            }
            sheet.advance(4.2);
        };
        const auto header = [&] {
            sheet.font(7.5, true);
            sheet.colour(Quiet);
            row({tr("Time"), tr("Who"), tr("Object"), tr("Action"), tr("Change"), tr("Reason")});
            sheet.rule(0.2, Rule);
        };
        header();
        // Audit entries name a test by its uuid; this gives the number and specimen a reader knows
        // from the table.
        QHash<QString, QString> specimenOf;
        for (const SeriesMember &member : evaluation.members())
            specimenOf.insert(member.uuid, tr("No. %1 (%2)").arg(member.number).arg(member.specimen.id));
        for (const AuditEntry &e : m_content.signOff.auditTrail) {
            // The column titles are repeated at the top of each page the trail runs onto.
            if (ensure(4.2))
                header();
            sheet.font(7.5);
            sheet.colour(Ink);
            const QString object = e.objectType == QLatin1String(AuditEntry::Series)
                                       ? tr("series")
                                       : specimenOf.value(e.objectId, e.objectId);
            row({SignOffText::time(e.at), e.who, object, e.action, SignOffText::change(e), e.reason});
        }
    }

    // Where the operator and the reviewer sign.
    ensure(22);
    sheet.advance(12);
    for (int col = 0; col < 2; ++col) {
        const double x = col * half;
        sheet.line(x, x + half - 10, 0.25, Ink);
    }
    sheet.advance(0.8);
    sheet.font(8);
    sheet.colour(Quiet);
    sheet.text(0, half - 10, 4.5, tr("Operator: name, date, signature"));
    // Once there is an electronic signature, the reviewer's place refers to it instead of asking
    // for one by hand.
    sheet.text(half, half - 10, 4.5,
               m_content.signOff.signatures.isEmpty() ? tr("Reviewer: name, date, signature")
                                              : tr("Signed electronically: see above"));
    sheet.advance(4.5);
    // Footers are otherwise drawn only on a page change, so the last page needs its own call.
    // Pages count from 1, so the current number is also the total.
    sheet.endPage();
    return sheet.page();
}
