// The Configuration page's edits beyond the first gestures: what each one
// sends to the amplifier, what it copies to channel B unsent, the flags that
// light the diagram, and the order in which the other pages hear of a mode.
#include <map>

#include "ConfigFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

// The page's edits against a virtual VN-840 (80 V at full scale; a limiter
// message carries threshold, release and hold): the
// messages each one sends, and what it leaves in channel B. Linked, an edit
// of channel A goes to B and is sent; in STEREO and BRIDGE it is copied to
// B unsent (the amplifier applies the mode itself). The cases run in order,
// each from the state the one before left.
TEST_F(ConfigPage, EachEditSendsItsBlocksAndCopiesToChannelB)
{
    connectInMode(0, "DUAL");
    using Sent = std::map<std::string, std::vector<std::string>>;
    const struct
    {
        const char* name;
        int mode;
        bool linked;
        std::function<void()> act;
        Sent sent;
        std::function<void()> check;
    } cases[] = {
        {"linked threshold knob",
         0,
         true,
         [&] { channel(0).thresholdKnob.setValue(-6.0, juce::sendNotificationSync); },
         // 80 V at -6 dBfs; channel B's release and hold were copied by the
         // link.
         {{"/channel/1/limiter", {",fff 40.09 200 20"}},
          {"/channel/2/limiter", {",fff 40.09 200 20"}}},
         [&] { EXPECT_EQ(channel(1).thresholdKnob.getValue(), -6.0); }},
        {"linked hold knob",
         0,
         true,
         [&] { channel(0).holdKnob.setValue(500.0, juce::sendNotificationSync); },
         {{"/channel/1/limiter", {",fff 40.09 200 500"}},
          {"/channel/2/limiter", {",fff 40.09 200 500"}}},
         [&] { EXPECT_EQ(channel(1).holdKnob.getValue(), 500.0); }},
        {"linked release knob",
         0,
         true,
         [&] { channel(0).releaseKnob.setValue(100.0, juce::sendNotificationSync); },
         {{"/channel/1/limiter", {",fff 40.09 100 500"}},
          {"/channel/2/limiter", {",fff 40.09 100 500"}}},
         [&] { EXPECT_EQ(channel(1).releaseKnob.getValue(), 100.0); }},
        {"linked volts above full scale",
         0,
         true,
         [&] { typeAndReturn(channel(0).voltsBox, "100"); },
         {{"/channel/1/limiter", {",fff 80 100 500"}}, {"/channel/2/limiter", {",fff 80 100 500"}}},
         [&]
         {
             EXPECT_EQ(channel(0).voltsBox.getText(), "80.0");
             EXPECT_EQ(channel(1).voltsBox.getText(), "80.0");
         }},
        {"volts without a number",
         0,
         true,
         [&] { typeAndReturn(channel(0).voltsBox, "abc"); },
         {},
         [&] { EXPECT_EQ(channel(0).voltsBox.getText(), "80.0"); }},
        {"linked load",
         0,
         true,
         [&] { channel(0).load.setSelectedId(4, juce::sendNotificationSync); }, // "8 Ohm"
         {{"/speaker", {",i 8"}}, {"/channel/1/limiter", {",fff 80 100 500"}}},
         [&]
         {
             EXPECT_EQ(page().getLoadChoice(1), 4);
             EXPECT_EQ(channel(1).load.getSelectedId(), 4);
             EXPECT_EQ(channel(1).powerBox.getText(), "400.0"); // 80 V into 8 Ohm
         }},
        {"linked Phase",
         0,
         true,
         [&] { click(channel(0).phase); },
         {{"/channel/1/delay", {",fi 1.25 180"}}, {"/channel/2/delay", {",fi 1.25 180"}}},
         [&]
         {
             EXPECT_TRUE(channel(1).phase.getToggleState());
             EXPECT_TRUE(channel(1).inverted.getToggleState());
             EXPECT_FALSE(channel(1).zero.getToggleState());
         }},
        {"volts in BRIDGE are halved",
         4,
         false,
         [&] { typeAndReturn(channel(0).voltsBox, "60"); },
         {{"/channel/1/limiter", {",fff 30 100 500"}}},
         [&]
         {
             EXPECT_EQ(channel(0).voltsBox.getText(), "60.0");
             EXPECT_EQ(tree().channels[1]->limiter->thres().getValue(), 30.0f);
         }},
        {"volts in BRIDGE clamp to full scale",
         4,
         false,
         [&] { typeAndReturn(channel(0).voltsBox, "200"); },
         {{"/channel/1/limiter", {",fff 80 100 500"}}},
         [&]
         {
             EXPECT_EQ(channel(0).voltsBox.getText(), "160.0");
             EXPECT_EQ(tree().channels[1]->limiter->thres().getValue(), 80.0f);
         }},
        {"hold in BRIDGE",
         4,
         false,
         [&] { channel(0).holdKnob.setValue(1000.0, juce::sendNotificationSync); },
         {{"/channel/1/limiter", {",fff 80 100 1000"}}},
         [&] { EXPECT_EQ(tree().channels[1]->limiter->hold().getValue(), 1000.0f); }},
        {"delay knob in STEREO",
         1,
         false,
         [&] { channel(0).delayKnob.setValue(20.0, juce::sendNotificationSync); },
         {{"/channel/1/delay", {",fi 20 180"}}},
         [&] { EXPECT_EQ(tree().channels[1]->delay->del().getValue(), 20.0f); }},
        {"release in STEREO",
         1,
         false,
         [&] { channel(0).releaseKnob.setValue(200.0, juce::sendNotificationSync); },
         {{"/channel/1/limiter", {",fff 80 200 1000"}}},
         [&] { EXPECT_EQ(tree().channels[1]->limiter->rel().getValue(), 200.0f); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The link is set in Dual Mono, where its button shows.
        if (page().areChannelsLinked() != c.linked)
        {
            if (page().getAmpMode() != 0)
                chooseMode(0);
            click(page().linkButton);
            settle();
        }
        if (page().getAmpMode() != c.mode)
            chooseMode(c.mode);
        ASSERT_EQ(page().areChannelsLinked(), c.linked);
        sim->clearLog();
        c.act();
        settle();
        for (const char* address : {"/channel/1/limiter", "/channel/2/limiter", "/channel/1/delay",
                                    "/channel/2/delay", "/speaker"})
        {
            const auto expected = c.sent.count(address) ? c.sent.at(address) : Sent::mapped_type {};
            EXPECT_EQ(received(address), expected) << address;
        }
        c.check();
    }
}

// The delay and limiter flags that light the diagram's blocks are the page's
// own: set by each edit and each refresh, and copied to channel B by linking.
TEST_F(ConfigPage, TheDelayAndLimiterFlagsFollowTheChannels)
{
    page().setDeviceModel(0); // 80 V at full scale; no amplifier
    auto& flags = context.activity;
    using Pair = std::array<bool, 2>;
    const struct
    {
        const char* name;
        std::function<void()> act;
        Pair delay, limiter;
    } cases[] = {
        {"A's delay knob up",
         [&] { channel(0).delayKnob.setValue(5.0, juce::sendNotificationSync); },
         {true, false},
         {false, false}},
        {"A's delay knob to 0",
         [&] { channel(0).delayKnob.setValue(0.0, juce::sendNotificationSync); },
         {false, false},
         {false, false}},
        {"B's delay typed",
         [&] { typeAndReturn(channel(1).msBox, "3"); },
         {false, true},
         {false, false}},
        {"A's threshold knob down",
         [&] { channel(0).thresholdKnob.setValue(-3.0, juce::sendNotificationSync); },
         {false, true},
         {true, false}},
        {"A's threshold knob to full scale",
         [&] { channel(0).thresholdKnob.setValue(0.0, juce::sendNotificationSync); },
         {false, true},
         {false, false}},
        {"B's volts typed",
         [&] { typeAndReturn(channel(1).voltsBox, "50"); },
         {false, true},
         {false, true}},
        {"B's delay and limiter from the tree",
         [&]
         {
             auto& b = *tree().channels[1];
             b.delay->del().setValue(0.0f);
             b.limiter->thres().setValue(80.0f);
             b.delay->sendChangeMessage();
             b.limiter->sendChangeMessage();
             pumpUntil([&] { return ! flags.delayActive[1] && ! flags.limiterActive[1]; });
         },
         {false, false},
         {false, false}},
        {"A set, then linked: B follows",
         [&]
         {
             channel(0).delayKnob.setValue(7.0, juce::sendNotificationSync);
             channel(0).thresholdKnob.setValue(-1.0, juce::sendNotificationSync);
             click(page().linkButton);
         },
         {true, true},
         {true, true}},
        {"unlinked, A cleared, linked again: B follows",
         [&]
         {
             click(page().linkButton);
             channel(0).delayKnob.setValue(0.0, juce::sendNotificationSync);
             channel(0).thresholdKnob.setValue(0.0, juce::sendNotificationSync);
             EXPECT_TRUE(flags.delayActive[1]);
             click(page().linkButton);
         },
         {false, false},
         {false, false}},
    };
    // From no delay and no limiting on either channel.
    for (auto* c : tree().channels)
    {
        c->delay->del().setValue(0.0f);
        c->limiter->thres().setValue(80.0f);
        c->delay->sendChangeMessage();
        c->limiter->sendChangeMessage();
    }
    auto none = [&](const Pair& p) { return ! p[0] && ! p[1]; };
    ASSERT_TRUE(pumpUntil([&] { return none(flags.delayActive) && none(flags.limiterActive); }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(flags.delayActive, c.delay);
        EXPECT_EQ(flags.limiterActive, c.limiter);
    }
}

// The other pages hear of a new amplifier mode in a fixed order: the
// Parametric EQ page, then the crossover page, then the Dynamic EQ page.
struct Follower : kit::AmpModeFollower
{
    std::string name;
    std::vector<std::string>* told = nullptr;
    void followAmpMode(int mode) override { told->push_back(name + " " + std::to_string(mode)); }
};

TEST(ConfigFanOut, ParametricEqThenCrossoverThenDynamicEq)
{
    AppContext context;
    FakeDialogs dialogs;
    context.dialogs = &dialogs;
    context.root = makeTree();
    std::vector<std::string> told;
    Follower peq, xover, deq;
    peq.name = "peq";
    xover.name = "xover";
    deq.name = "deq";
    for (Follower* f : {&deq, &xover, &peq})
        f->told = &told;
    // Registered in another order than they are told.
    context.ampModeFollowers[AppContext::deqFollower] = &deq;
    context.ampModeFollowers[AppContext::xoverFollower] = &xover;
    context.ampModeFollowers[AppContext::peqFollower] = &peq;
    CConfigPage page(context);

    // The amplifier's (or a preset's) mode.
    context.root->ampmode->mode().setStep(2);
    context.root->ampmode->sendChangeMessage();
    ASSERT_TRUE(pumpUntil([&] { return told.size() >= 3; }));
    EXPECT_EQ(told, (std::vector<std::string> {"peq 2", "xover 2", "deq 2"}));

    // The user's choice, answered "Yes".
    told.clear();
    page.modeButton(4).triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return dialogs.questions.size() == 1; }));
    dialogs.answer(true);
    EXPECT_EQ(told, (std::vector<std::string> {"peq 4", "xover 4", "deq 4"}));
    EXPECT_EQ(page.getAmpMode(), 4);
}

} // namespace
