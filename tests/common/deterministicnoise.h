/*
 * Steps a linear congruential generator, so equal seeds give equal sequences.
 */
#ifndef DETERMINISTICNOISE_H
#define DETERMINISTICNOISE_H

// Repeatable noise in [-0.5, 0.5] for synthetic recordings.
class DeterministicNoise
{
public:
    explicit DeterministicNoise(unsigned seed) : m_state(seed) {}

    double next()
    {
        m_state = m_state * 1103515245u + 12345u;
        // Uses bits 16 to 30, as the low bits repeat quickly; 0 gives -0.5 and 32767 gives 0.5.
        return double((m_state >> 16) & 0x7fff) / 32767.0 - 0.5;
    }

private:
    unsigned m_state;
};

#endif
