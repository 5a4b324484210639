// The communicator over a bad link: a relay between the editor and a virtual
// amplifier loses datagrams and delays the rest. Whatever is lost, once the
// queue has drained the amplifier must hold every value the user left; and a
// link too bad to use is declared lost once, after which the editor is idle
// and connects again when the link recovers.

#include <gtest/gtest.h>

#include <set>

#include "LossySession.h"
#include "MessageLoop.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

// Five per cent lost each way, 5 ms +- 3 ms late, with the editor's own reply
// wait (on a loaded machine a shorter one can run out while an answer waits
// for the message loop). No datagram is lost twice in a row: four sends in a
// row going unanswered is a declared loss, a matter of chance at any loss
// rate (the soak counts how often), and not what this test is about.
TEST(LossyLink, EveryValueTheUserLeftReachesTheAmplifier)
{
    LossySession session({0.05, 5, 3, 20261213, 500, 1});
    ASSERT_TRUE(session.isReady());
    ASSERT_TRUE(session.connectAndSync(60000)) << "going online did not complete";
    EXPECT_EQ(joined(session.differences()), "");

    session.edit(300, 7);
    std::set<std::string> every {"/gain", "/siggen", "/speaker"};
    forEachBlock(*makeTree(), [&](Cnode& b) { every.insert(b.getPath()); });
    EXPECT_EQ(session.editedAddresses(), every) << "some kind of edit was never made";
    ASSERT_TRUE(session.drain(60000)) << "the link was declared lost, or messages were left";
    EXPECT_TRUE(session.dialogs().warnings.empty());
    EXPECT_EQ(joined(session.differences()), "");

    // The link really was lossy both ways.
    const auto c = session.relay().counts();
    EXPECT_GT(c.droppedToAmplifier, 0);
    EXPECT_GT(c.droppedToEditor, 0);
}

// Sixty per cent lost each way: four sends rarely get one answer through.
TEST(LossyLink, AnUnusableLinkIsDeclaredLostOnceAndConnectsAgainWhenItRecovers)
{
    LossySession session({0.6, 5, 3, 99});
    ASSERT_TRUE(session.isReady());
    auto& com = session.communicator();
    EXPECT_FALSE(session.connectAndSync(30000));
    ASSERT_FALSE(com.isOnline());
    ASSERT_EQ(session.dialogs().warnings.size(), 1u);
    EXPECT_EQ(session.dialogs().warnings[0],
              "Network connection error!|Device will be disconnected|Ok");
    EXPECT_EQ(com.pendingCount(), 0);

    // Offline and idle: no second box, and nothing goes out after the
    // "/offline" that going offline sends.
    const auto sentOffline = [&]
    {
        const auto sent = session.relay().addressesFromEditor();
        return ! sent.empty() && sent.back() == "/offline";
    };
    ASSERT_TRUE(pumpUntil(sentOffline, 2000));
    const auto before = session.relay().counts();
    pumpFor(1500);
    const auto after = session.relay().counts();
    EXPECT_EQ(session.dialogs().warnings.size(), 1u);
    EXPECT_EQ(after.forwardedToAmplifier + after.droppedToAmplifier,
              before.forwardedToAmplifier + before.droppedToAmplifier);
    EXPECT_FALSE(com.isOnline());

    // The link recovers; the user connects again.
    session.relay().setLoss(0.0, 0.0);
    session.simulator().clearLog();
    ASSERT_TRUE(session.connectAndSync(20000));
    EXPECT_EQ(session.simulator().log("/online").size(), 1u);
    EXPECT_EQ(joined(session.differences()), "");
    EXPECT_EQ(session.dialogs().warnings.size(), 1u);
}

} // namespace
