#ifndef SERIESEXPORT_H
#define SERIESEXPORT_H

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>

// The program's data export, without dialogs: a title line with the present
// columns and "MaxForce[N]", then one line per tick, fields joined by ";",
// lines ended by CR LF. The window's "Export data" and tensimo-archive both
// write through here.
namespace SeriesExport {

// The columns that are written: force always, the rest by the view flags.
struct Columns
{
    bool extsensor = false;       // "ExtForce[N]"
    bool timeonx = false;         // "Time[s]"
    bool stretchincluded = false; // "Stretch[mm]" also with time on x
    bool jannitys = false;        // "Tension[MPa]"
};

// Appends value as "%g" with 6 significant digits, "." as decimal point
// whatever the locale; NaN (missing) appends nothing, an empty field.
void appendNumber(QByteArray &line, double value);

// Writes the lines to out; an empty force series writes nothing. A series
// shorter than force leaves empty fields. False with the device's error when
// a write fails.
bool write(QIODevice *out, const QVector<double> &force, const QVector<double> &force_ext,
           const QVector<double> &stretch, const QVector<double> &time,
           const QVector<double> &tension, double maxforce, const Columns &columns,
           QString *error);

// Writes all of data, retrying short writes; false with the device's error.
bool writeAll(QIODevice *out, const QByteArray &data, QString *error);

}

#endif
