// The lossy-link soak: the communicator and a virtual amplifier behind a relay
// that loses 1 %, 5 % and 10 % of the datagrams each way (5 ms +- 3 ms late),
// twenty seeds each. Every run goes online, makes a few hundred random edits
// and waits for the queue to drain. Reported per loss: how many runs were
// declared lost (the four sends of one message all went unanswered, with the
// "Network connection error!" box), how many neither finished nor were
// declared lost in time, and how many ended online with the amplifier and the
// editor disagreeing (must be none; the program then exits 1). The editor's
// own 500 ms reply wait.
//   lossy_soak [edits per run] [seeds]
// Run it inside a private network namespace (bench/soak.sh does).
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "LossySession.h"
#include "PrivateNetwork.h"

int main(int argc, char** argv)
{
    if (! velmora::test::insistOnAPrivateNetwork(argv[0]))
        return 2;
    juce::JUCEApplicationBase::createInstance = nullptr;
    setenv("DISPLAY", ":headless", 1);
    juce::ScopedJuceInitialiser_GUI juce;
    const int edits = argc > 1 ? std::atoi(argv[1]) : 300;
    const int seeds = argc > 2 ? std::atoi(argv[2]) : 20;

    std::printf("%-6s %-6s %-14s %-10s %-22s %-10s %s\n", "loss", "runs", "declared lost",
                "timed out", "online but different", "dropped", "median run s");
    int disagreements = 0;
    for (const double loss : {0.01, 0.05, 0.10})
    {
        int lost = 0, stuck = 0, wrong = 0;
        long dropped = 0;
        std::vector<double> seconds;
        for (int seed = 1; seed <= seeds; ++seed)
        {
            const auto start = std::chrono::steady_clock::now();
            velmora::test::LossySession session({loss, 5, 3, static_cast<std::uint64_t>(seed)});
            if (! session.isReady())
            {
                std::fprintf(stderr, "cannot bind the loopback addresses: run in a namespace\n");
                return 2;
            }
            bool online = session.connectAndSync(60000);
            if (online)
            {
                session.edit(edits, static_cast<unsigned>(seed));
                online = session.drain(120000);
            }
            if (! session.dialogs().warnings.empty())
                ++lost; // "Network connection error!"
            else if (! online)
                ++stuck; // neither synced nor drained in time, and not declared lost
            else if (! session.differences().empty())
            {
                ++wrong;
                for (const auto& d : session.differences())
                    std::fprintf(stderr, "loss %.2f seed %d: %s\n", loss, seed, d.c_str());
            }
            const auto c = session.relay().counts();
            dropped += c.droppedToAmplifier + c.droppedToEditor;
            seconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(seconds.begin(), seconds.end());
        std::printf("%-6.2f %-6d %-14d %-10d %-22d %-10ld %.1f\n", loss, seeds, lost, stuck, wrong,
                    dropped, seconds[seconds.size() / 2]);
        disagreements += wrong + stuck;
        std::fflush(stdout);
    }
    // Online with the amplifier holding other values than the editor shows,
    // or stuck: the faults this soak is for.
    return disagreements == 0 ? 0 : 1;
}
