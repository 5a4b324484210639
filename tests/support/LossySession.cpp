/*
 * Sets up an editor session that talks to a simulated amplifier through a lossy relay, all on
 * loopback addresses, and then checks whether the two ended in the same state. A test builds it,
 * checks ready, calls connectAndSync, then edit, then drain, and finally differences. edit records
 * in leftByUser, edited and the gain fields what the user last set, and differences compares the
 * amplifier's tree and page-owned blocks with the editor's, and both with those recorded values.
 * The destructor releases the outbox and then the communicator, the relay and the simulator, in
 * that order.
 */
#include "LossySession.h"

#include <random>

#include "MessageLoop.h"

namespace velmora::test
{
namespace
{

constexpr const char* relayAddress = "127.0.0.2";
constexpr const char* relayInner = "127.0.0.4";
constexpr const char* amplifierAddress = "127.0.0.3";

Cparam& paramAt(const Cnode& block, std::size_t i)
{
    // The caller must give an index within the block's children, and that child must be a Cparam;
    // the cast is not checked.
    return static_cast<Cparam&>(*block.getChildren()[i]);
}

} // namespace

LossySession::LossySession(Link link) : root(makeTree())
{
    sim::UdpAmpSim::Options o;
    o.bindAddress = amplifierAddress;
    udpSim = std::make_unique<sim::UdpAmpSim>(amp, o);
    // The same loss applies in both directions. The empty editor address drops the amplifier's
    // datagrams until the editor has been heard, and maxLostInARow keeps its default of 0, so
    // there is no limit on losses in a row.
    lossy = std::make_unique<LossyRelay>(LossyRelay::Options {relayAddress,
                                                              relayInner,
                                                              amplifierAddress,
                                                              {},
                                                              link.loss,
                                                              link.loss,
                                                              link.delayMs,
                                                              link.jitterMs,
                                                              link.seed});
    com = std::make_unique<osc::OscCom>(osc::OscCom::Links {*root, setup, mainPanel, boxes},
                                        osc::OscComTiming {link.replyWaitMs, 4},
                                        osc::OscCom::UsbFactory {}, sharedPortDatagramPlatform());
    setup.com = com.get();
    com->setSiggenBlock(&siggen);
    com->setSpeakerBlock(&speaker);
    setOutbox(com.get());
    // Both the simulator's bind and the relay must have succeeded; a test should check this before
    // going on.
    ready = udpSim->isBound() && lossy->isRunning();
}

LossySession::~LossySession()
{
    // The outbox is cleared before the communicator is destroyed, so nothing is handed to it
    // afterwards; the communicator then goes before the relay and the simulator it talks through.
    setOutbox(nullptr);
    com.reset();
    lossy.reset();
    udpSim.reset();
}

bool LossySession::connectAndSync(int timeoutMs)
{
    // Cleared so that the check for at least 20 slots measures this sync alone and not a previous
    // one.
    setup.presetSlots.clear();
    com->connectUdp(relayAddress);
    setup.selectDevice(1);
    setup.connectDevice();
    // The Setup page asks a Vorn series amplifier for its generator too, and
    // the load is asked for here so that it can be compared.
    com->queueQuery("/siggen");
    com->queueQuery("/speaker");
    // Dropping offline ends the wait early; the result is true only if the sync finished within
    // the timeout and the link is still online.
    return pumpUntil(
               [&] {
                   return ! com->isOnline() ||
                          (com->pendingCount() == 0 && setup.presetSlots.size() >= 20);
               },
               timeoutMs) &&
           com->isOnline();
}

void LossySession::edit(int count, unsigned seed)
{
    // Every control target: each block of the tree, the two page-owned
    // blocks, and the gains (null).
    std::vector<Cblock*> targets;
    forEachBlock(*root, [&](Cnode& b) { targets.push_back(&static_cast<Cblock&>(b)); });
    targets.push_back(&siggen);
    targets.push_back(&speaker);
    targets.push_back(nullptr);
    std::mt19937 random(seed);
    const auto pick = [&](int lo, int hi)
    { return std::uniform_int_distribution<int>(lo, hi)(random); };

    // A control is picked and moved a few times in a row, as a hand turns a
    // knob: the moves of one control often find its previous message still
    // on the way. Every target is taken once first, in order, then at random.
    std::size_t burst = 0;
    // count is the number of moves, not bursts; burst advances even when a parameter is skipped,
    // so the first pass over the targets still takes each one once.
    for (int n = 0; n < count; ++burst)
    {
        Cblock* block =
            burst < targets.size()
                ? targets[burst]
                : targets[static_cast<std::size_t>(pick(0, static_cast<int>(targets.size()) - 1))];
        Cparam* param = nullptr;
        if (block != nullptr)
        {
            param = &paramAt(*block, static_cast<std::size_t>(pick(
                                         0, static_cast<int>(block->getChildren().size()) - 1)));
            // Parameters that are not on the wire are skipped, and the burst counts without adding
            // any moves.
            if (! param->isOnWire())
                continue;
        }
        for (int moves = pick(1, 8); moves > 0 && n < count; --moves, ++n)
        {
            if (block == nullptr)
            {
                // Half steps from −60 to 0; pick −37, for example, gives −18.5. Halves are exact
                // in float, which lets differences() compare gains with !=.
                gainA = static_cast<float>(pick(-120, 0)) / 2.0f;
                gainB = static_cast<float>(pick(-120, 0)) / 2.0f;
                muteA = pick(0, 1);
                muteB = pick(0, 1);
                com->queueGain(gainA, gainB, muteA, muteB);
                edited.insert("/gain");
            }
            else
            {
                param->setStep(pick(param->getMinStep(), param->getMaxStep()));
                block->send(block->getPath());
                // Only the last text per path is kept, so later moves overwrite earlier ones; this
                // is the value differences() expects the amplifier to hold.
                leftByUser[block->getPath()] = block->text();
                edited.insert(block->getPath());
            }
            pumpFor(pick(2, 15));
        }
        pumpFor(pick(5, 40));
    }
}

bool LossySession::drain(int timeoutMs)
{
    // True only if the link is still online and nothing is pending when the wait ends.
    return pumpUntil([&] { return ! com->isOnline() || com->pendingCount() == 0; }, timeoutMs) &&
           com->isOnline() && com->pendingCount() == 0;
}

std::vector<std::string> LossySession::differences()
{
    // The value from holdAmplifier is kept until the function returns, covering all the reads of
    // amp below.
    const auto amplifierHeld = udpSim->holdAmplifier();
    std::vector<std::string> found;
    const auto compare = [&](const std::string& what, const Cnode& theirs, const Cnode& mine)
    {
        // Children are matched by index, so both blocks must have the same parameters in the same
        // order; only parameters on the wire are compared.
        for (std::size_t i = 0; i < theirs.getChildren().size(); ++i)
            if (paramAt(theirs, i).isOnWire() &&
                paramAt(theirs, i).rawStep() != paramAt(mine, i).rawStep())
                found.push_back(what + " parameter " + std::to_string(i) + ": amplifier " +
                                std::to_string(paramAt(theirs, i).rawStep()) + ", editor " +
                                std::to_string(paramAt(mine, i).rawStep()));
    };
    forEachBlock(amp.tree(),
                 [&](Cnode& block)
                 {
                     // substr(1) drops the leading '/' of the path before the lookup in the
                     // editor's tree.
                     const Cnode* mine = findNode(block.getPath().substr(1), *root);
                     if (mine == nullptr)
                         found.push_back(block.getPath() + " missing in the editor");
                     else
                         compare(block.getPath(), block, *mine);
                 });
    compare("/siggen", amp.siggen(), siggen);
    compare("/speaker", amp.speaker(), speaker);

    for (const auto& [path, text] : leftByUser)
    {
        // /siggen and /speaker are page-owned blocks outside the tree, so they are looked up
        // directly.
        const Cnode* theirs = path == "/siggen"    ? &amp.siggen()
                              : path == "/speaker" ? &amp.speaker()
                                                   : findNode(path.substr(1), amp.tree());
        if (theirs == nullptr || theirs->text() != text)
            found.push_back(path + ": the user left " + text + ", the amplifier holds " +
                            (theirs != nullptr ? theirs->text() : "nothing"));
    }
    const bool gainsEdited = edited.count("/gain") != 0;
    if (gainsEdited && (amp.gain(0) != gainA || amp.gain(1) != gainB ||
                        amp.muted(0) != (muteA != 0) || amp.muted(1) != (muteB != 0)))
        found.push_back("/gain: the user left " + std::to_string(gainA) + " " +
                        std::to_string(gainB) + ", the amplifier holds " +
                        std::to_string(amp.gain(0)) + " " + std::to_string(amp.gain(1)));
    // The main panel must show, as its last gains entry, the gains the user left.
    if (gainsEdited && (mainPanel.gains.empty() || std::get<0>(mainPanel.gains.back()) != gainA ||
                        std::get<1>(mainPanel.gains.back()) != gainB))
        found.push_back("/gain: the main panel does not show the amplifier's gains");
    return found;
}

} // namespace velmora::test
