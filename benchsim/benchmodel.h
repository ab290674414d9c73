#ifndef BENCHMODEL_H
#define BENCHMODEL_H

#include <cstdint>

// A repeating tensile test of a 4 mm steel rod, as a pure function of time:
// rest, pull at a steady crosshead speed (elastic, yield, hardening,
// necking, break), hold, return, rest again.
class BenchModel
{
public:
    enum class Phase { Resting, Elastic, Yield, Hardening, Necking, Broken, Returning };

    struct Sample
    {
        Phase phase;
        double elongationMm; // crosshead travel since the grip closed
        double forceN;       // true specimen force, without sensor noise
        int16_t forceRaw;    // built-in sensor, "MAIN.Force_"
        int16_t forceExtRaw; // external sensor, "MAIN.Force_ext_"
        int16_t stretchRaw;  // "MAIN.Stretch_"
    };

    explicit BenchModel(bool withNoise = true);

    // seconds: time since the simulator started; the test repeats every cycleSeconds().
    Sample sampleAt(double seconds) const;
    static double cycleSeconds();
    // Specimen force in N at an elongation in mm while it is intact.
    static double forceAtElongation(double elongationMm);
    static Phase loadPhaseAt(double elongationMm);

private:
    // Deterministic noise in [-1, 1] for a time and a sensor channel.
    static double noise(double seconds, unsigned channel);
    static int16_t toRaw(double counts);

    bool m_withNoise;
};

#endif
