#pragma once
// The launches the corrector's benchmarks open, and the process's memory they measure.

#include <QString>

// A three-hour launch with telemetry and coordinates every second, and the same launch with a
// telemetry file of 100 MB (a row every 0.01 s); written once per process into a temporary
// folder. The paths are those of their .info files.
QString ThreeHourLaunch();
QString LargeTelemetryLaunch();
// The size of a launch's .info, .tu and .crd together, in octets.
qint64 LaunchFilesSize(const QString& Info);

// The process's resident memory now and its peak since the last ResetPeakMemory, in octets
// (Linux).
qint64 ResidentMemory();
qint64 PeakMemory();
void ResetPeakMemory();
