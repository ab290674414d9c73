#ifndef SAMPLE_H
#define SAMPLE_H

#include <QMetaType>
#include <QVector>

#include <cstdint>

// What one 20 ms slot read from the PLC, as plain values for the GUI thread.
struct Sample
{
    enum class State : uint8_t {
        Ok,      // read within its slot
        Failed,  // the request failed; result holds its ADS code
        Late,    // answered, but after its slot ended
        NotRead, // not asked for in this slot (not wanted, or the reader was still busy)
    };

    struct Value
    {
        int16_t raw = 0;     // meaningful only when ok()
        int32_t result = 0;  // ADS result of the request, 0 unless Failed
        State state = State::NotRead;
        bool ok() const { return state == State::Ok; }
    };

    qint64 slot = 0; // slot k began at t0 + k × 20 ms of its recording run
    Value force;
    Value forceExt;
    Value stretch;
};

// A set of reads asked for by a dialog or the zero-point setter, outside the slots.
struct ReadRequest
{
    enum class Purpose { ZeroPoints, CalibrationSample, SensorTest };

    Purpose purpose = Purpose::SensorTest;
    int argument = 0; // the calibration's weight number
    bool force = false;
    bool forceExt = false;
    bool stretch = false;
    int repeat = 1;
};

struct ReadReply
{
    ReadRequest request;
    QVector<Sample> reads; // one per repetition, in order; slot is unused
};

Q_DECLARE_METATYPE(Sample)
Q_DECLARE_METATYPE(ReadReply)

#endif
