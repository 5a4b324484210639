// velmora-lossy-relay: the tests' lossy link as a program, for putting a bad
// network between the real editor and a simulator on hosts of a private
// network (bench/soak.sh). Runs until it is stopped; then prints its counts.
//   velmora-lossy-relay --facing A --inner A --amplifier A [--editor A]
//                       [--loss P] [--loss-up P] [--loss-down P]
//                       [--delay MS] [--jitter MS] [--seed N]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "LossyRelay.h"
#include "PrivateNetwork.h"

namespace
{
volatile std::sig_atomic_t stopped = 0;
void stop(int)
{
    stopped = 1;
}
} // namespace

int main(int argc, char** argv)
{
    velmora::test::LossyRelay::Options o;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--facing")
            o.facingAddress = value;
        else if (key == "--inner")
            o.innerAddress = value;
        else if (key == "--amplifier")
            o.amplifierAddress = value;
        else if (key == "--editor")
            o.editorAddress = value;
        else if (key == "--loss")
            o.lossToAmplifier = o.lossToEditor = std::atof(value);
        else if (key == "--loss-up")
            o.lossToAmplifier = std::atof(value);
        else if (key == "--loss-down")
            o.lossToEditor = std::atof(value);
        else if (key == "--delay")
            o.delayMs = std::atoi(value);
        else if (key == "--jitter")
            o.jitterMs = std::atoi(value);
        else if (key == "--seed")
            o.seed = std::strtoull(value, nullptr, 10);
        else
        {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    if (! velmora::test::insistOnAPrivateNetwork(argv[0]))
        return 2;
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    velmora::test::LossyRelay relay(o);
    if (! relay.isRunning())
    {
        std::fprintf(stderr, "velmora-lossy-relay: cannot bind %s and %s\n",
                     o.facingAddress.c_str(), o.innerAddress.c_str());
        return 1;
    }
    while (stopped == 0)
        ::pause();
    const auto c = relay.counts();
    std::fprintf(stderr,
                 "relay: to the amplifier %ld forwarded, %ld dropped; to the editor %ld "
                 "forwarded, %ld dropped\n",
                 c.forwardedToAmplifier, c.droppedToAmplifier, c.forwardedToEditor,
                 c.droppedToEditor);
    return 0;
}
