#ifndef SERIESACTIONS_H
#define SERIESACTIONS_H

#include "methodseriesstore.h"
#include "testmethod.h"

#include <QObject>
#include <QPointer>
#include <QVector>

class BenchSession;
class SeriesWindow;
class QWidget;

// The bench's method and series: the default method that "results.ini"
// becomes on the first start, the Specimen dialog that chooses method and
// series (or starts one), and the Series window. Archive reads and writes
// run off the GUI thread (ArchiveTask), in the archive the bench is
// configured with, so with a lab server every bench shares its methods.
class SeriesActions : public QObject
{
    Q_OBJECT

public:
    SeriesActions(BenchSession *session, QWidget *window, QObject *parent = nullptr);
    ~SeriesActions() override;

    SeriesWindow *seriesWindow() const;

public slots:
    // The bench's default method: the archive's method of the bench's name,
    // made from "results.ini" when there is none yet; it becomes the
    // session's method. Without an archive the bench runs on "results.ini".
    void takeDefaultMethod();
    // Reads the methods and series, then runs the Specimen dialog; the
    // accepted values become the session's specimen, method and series.
    void editSpecimen();
    // Shows (or raises) the Series window on the session's series.
    void showSeries();

signals:
    void specimenDialogShown();
    void failed(const QString &message);

private:
    struct Choices
    {
        QVector<TestMethod> methods;
        QVector<MethodSeriesStore::SeriesInfo> series;
    };
    void runSpecimenDialog(const Choices &choices);
    void startSeries(const QString &name, const TestMethod &method);

    BenchSession *m_session;
    QWidget *m_window;
    QPointer<SeriesWindow> m_seriesWindow;
    bool m_reading = false;
};

#endif
