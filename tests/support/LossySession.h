#pragma once

// The editor's communicator talking to a virtual amplifier through a
// LossyRelay, with stand-ins for the pages: the lossy-link tests and the
// lossy-link soak run the same session. Loopback addresses of one private
// network namespace: the relay at 127.0.0.2 (where the editor finds "the
// amplifier"), the amplifier at 127.0.0.3. GUI thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Amplifier.h"
#include "FakeLinks.h"
#include "LossyRelay.h"
#include "UdpAmpSim.h"

namespace velmora::test
{

class LossySession
{
public:
    struct Link
    {
        double loss = 0.0; // each way
        int delayMs = 5;
        int jitterMs = 3;
        std::uint64_t seed = 1;
        int replyWaitMs = 500; // the editor's; the four sends stay
        int maxLostInARow = 0; // see LossyRelay::Options
    };

    explicit LossySession(Link link);
    ~LossySession();

    bool isReady() const { return ready; }

    // Picks the amplifier and goes online, as the Setup page does; then runs
    // the message loop until the sync is done or the link is declared lost.
    // Returns whether it is online and synced.
    bool connectAndSync(int timeoutMs);
    // Random edits of every kind (any parameter of any block, the gains, the
    // signal generator), each sent as the pages send it: a control is moved
    // one to eight times 2-15 ms apart, as by a hand, then the next; `seed`
    // picks them.
    void edit(int count, unsigned seed);
    // Runs the message loop until the queue is empty or the link is declared
    // lost. Returns whether it is still online with nothing pending.
    bool drain(int timeoutMs);
    // What differs between the amplifier and the editor: every parameter of
    // every block to the exact step, and every value the user left (blocks,
    // gains, generator). Empty when they agree.
    std::vector<std::string> differences();

    osc::OscCom& communicator() { return *com; }
    LossyRelay& relay() { return *lossy; }
    sim::UdpAmpSim& simulator() { return *udpSim; }
    const FakeDialogs& dialogs() const { return boxes; }
    // The addresses of every block, the page-owned blocks and "/gain" that
    // edit() changed.
    const std::set<std::string>& editedAddresses() const { return edited; }
    FakeSetupPage& setupPage() { return setup; }
    const FakePanel& panel() const { return mainPanel; }

private:
    std::unique_ptr<Croot> root;
    FakeSetupPage setup;
    FakePanel mainPanel;
    FakeDialogs boxes;
    Ciosiggen siggen;
    Ciospeaker speaker;
    sim::Amplifier amp {1, "Far Stage"};
    std::unique_ptr<sim::UdpAmpSim> udpSim;
    std::unique_ptr<LossyRelay> lossy;
    std::unique_ptr<osc::OscCom> com;
    bool ready = false;

    std::map<std::string, std::string> leftByUser; // block path -> text last sent
    std::set<std::string> edited;
    float gainA = 0, gainB = 0;
    int muteA = 0, muteB = 0;
};

} // namespace velmora::test
