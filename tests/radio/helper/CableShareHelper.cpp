// One "instance" for the cable sharing tests: runs a cable monitor with the cable choice of its
// first argument and tells on stdout when it starts the poller and what it reports.
#include "radio/CableMonitor.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    kivo::CableMonitor monitor(QString::fromLocal8Bit(argv[1]));
    monitor.setPollerStartedCallback([] {
        std::printf("poller %d\n", int(getpid()));
        std::fflush(stdout);
    });
    monitor.setReadyCallback(nullptr, [](bool ready) {
        std::printf("ready %d\n", ready ? 1 : 0);
        std::fflush(stdout);
    });
    monitor.start();
    char buffer[64];
    while (read(0, buffer, sizeof buffer) > 0) {
    }
    monitor.stop();
    return 0;
}
