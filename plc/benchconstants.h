#ifndef BENCHCONSTANTS_H
#define BENCHCONSTANTS_H

#include <cstdint>

// Fixed facts of the bench and its PLC program, shared by the PLC link and
// the bench simulator.
namespace Bench {
constexpr char ForceSymbol[] = "MAIN.Force_";
constexpr char ForceExtSymbol[] = "MAIN.Force_ext_";
constexpr char StretchSymbol[] = "MAIN.Stretch_";
// The built-in force handle is requested in lower case; names are not case-sensitive.
constexpr char ForceHandleRequestName[] = "MAIN.force_";
constexpr uint16_t PlcRuntimePort = 851;
constexpr uint32_t HandleByNameGroup = 0xF003;
constexpr uint32_t ValueByHandleGroup = 0xF005;
constexpr uint32_t ReleaseHandleGroup = 0xF006;
// Stretch sensor resolution, raw counts per millimetre.
constexpr double StretchCountsPerMm = 116.38;
// The sensor test shows the external raw value shifted by this many counts.
constexpr int ExternalRawOffset = 817;
}

#endif
