#ifndef SPECIMEN_H
#define SPECIMEN_H

#include <QMetaType>
#include <QString>

#include <limits>

// The piece under test: who tested what, for whom and from which lot, its
// shape, its gauge length and the temperature it was tested at.
// Lengths in millimetres; a dimension not given is NaN.
struct Specimen
{
    enum class Shape { Round, Rectangular, Tube };

    QString id;
    QString material;
    QString operatorName;
    QString notes;
    QString order;            // order or customer
    QString heat;             // heat or batch
    QString samplingPosition; // where in the product the piece was taken
    Shape shape = Shape::Round;
    double d0 = std::numeric_limits<double>::quiet_NaN();            // round: diameter
    double a0 = std::numeric_limits<double>::quiet_NaN();            // rectangular: thickness
    double b0 = std::numeric_limits<double>::quiet_NaN();            // rectangular: width
    double outerDiameter = std::numeric_limits<double>::quiet_NaN(); // tube
    double wall = std::numeric_limits<double>::quiet_NaN();          // tube: wall thickness
    double gaugeLength = std::numeric_limits<double>::quiet_NaN();   // L0
    double temperatureC = std::numeric_limits<double>::quiet_NaN();  // of the test

    // S0 in mm² from the shape's dimensions; NaN when they do not give a positive area.
    double crossSection() const;

    // The next specimen's id: the last run of digits counted up with its width kept
    // ("S-0042" → "S-0043", "A9" → "A10"); an id without digits gets "-2" appended.
    static QString nextId(const QString &id);

    // Stable names for files and databases: "round", "rectangular", "tube".
    static QString shapeName(Shape shape);
    static bool shapeFromName(const QString &name, Shape *shape);
};

Q_DECLARE_METATYPE(Specimen)

#endif
