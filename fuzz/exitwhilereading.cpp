// Ends the process with exit(), as Qt's platform plugin does when the display
// goes away, while the PLC reader's thread waits inside a request to a PLC
// that stopped answering. Built with AddressSanitizer beside the fuzz
// targets: a thread still using the client port while exit() destroys it is
// a use after free the sanitizer reports (and the run fails).

#include "benchsimulator.h"
#include "plcreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    BenchSimulator::Options options;
    options.bindAddress = "127.0.0.1";
    options.port = 0;
    options.realTime = false;
    BenchSimulator simulator(options);
    if (!folder.isValid() || !simulator.start())
        return 2;
    QDir::setCurrent(folder.path());
    QFile ini(QStringLiteral("ads.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 2;
    ini.write(QStringLiteral("[router]\nhost=127.0.0.1\nport=%1\n[client]\ntimeout_ms=2000\n")
                  .arg(simulator.port())
                  .toLatin1());
    ini.close();

    PlcReader reader;
    reader.start();
    reader.startRecording();
    // Once it reads, the PLC goes silent: the next request waits for its time-out.
    for (int i = 0; i < 500 && simulator.counters().portConnects == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    simulator.setStallAfter(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::fflush(stdout);
    std::exit(0);
}
