#include "DeqPageFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

TEST_F(DeqPage, ATypeChosenWhileTheBandIsOffAppliesAtOnceAndTheButtonWaits)
{
    connectDual([](sim::Amplifier& a) { a.setBlock("/channel/1/deq/1/filt OFF 1000 1.0"); });
    CDeqTab::Band& x = band(0);
    ASSERT_FALSE(x.deq.getToggleState());
    sim->clearLog();
    x.type.setSelectedId(5, juce::sendNotificationSync); // "HP12"
    EXPECT_FALSE(x.deq.getToggleState());
    EXPECT_EQ(treeBand(0, 0).filt->type().getStep(), 5);
    EXPECT_FALSE(x.qual.isVisible());

    // The button follows when the block next reports: the amplifier's
    // answer to the send.
    settle();
    const auto filt = received(blockAddress(0, 0, "filt"));
    ASSERT_EQ(filt.size(), 1u);
    EXPECT_NE(filt[0].find("HP12"), std::string::npos) << filt[0];
    EXPECT_EQ(deqMessages().size(), 1u);
    EXPECT_TRUE(x.deq.getToggleState());
    EXPECT_EQ(x.type.getText(), "HP12");
}

TEST_F(DeqPage, TheRatioBoxShowsTheFirstRatioAtLeastTheReceivedOne)
{
    const struct
    {
        const char* ratio;
        const char* shown;
    } cases[] = {{"2.0", "1:2.0"}, {"4.0", "1:5.0"}, {"10.0", "1:10"}, {"12.0", ""}};
    connectDual();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        // As the amplifier reports it.
        char buffer[64];
        osc::OutboundPacketStream p(buffer, sizeof buffer);
        p << osc::BeginMessage("/channel/1/deq/2/comp") << 3.0f << -36.0f << std::stof(c.ratio)
          << osc::EndMessage;
        sim->sendToEditor(sim::Bytes(p.Data(), p.Data() + p.Size()));
        ASSERT_TRUE(pumpUntil(
            [&] { return treeBand(0, 1).comp->ratio().getValue() == std::stof(c.ratio); }));
        pumpFor(30);
        EXPECT_EQ(band(1).ratio.getText(), c.shown);
    }
    // A ratio above 10 stays in the parameter and goes out unchanged.
    sim->clearLog();
    band(1).gain.setValue(-7.5, juce::sendNotificationSync);
    settle();
    const auto comp = received(blockAddress(0, 1, "comp"));
    ASSERT_EQ(comp.size(), 1u);
    EXPECT_NE(comp[0].find(" 12"), std::string::npos) << comp[0];
    EXPECT_EQ(treeBand(0, 1).comp->ratio().getValue(), 12.0f);
}

// The ratio box shows the next item up from a ratio between two of its items,
// and an off band's type box keeps a type: picking the item shown is an edit
// like any other and must reach the amplifier.
TEST_F(DeqPage, PickingTheItemShownAppliesIt)
{
    connectDual(
        [](sim::Amplifier& a)
        {
            a.setBlock("/channel/1/deq/2/comp 3.0 -36.0 4.0");
            a.setBlock("/channel/1/deq/1/filt OFF 1000 1.0");
        });
    ASSERT_EQ(band(1).ratio.getText(), "1:5.0");
    const int shownType = band(0).type.getSelectedId();
    ASSERT_GT(shownType, 0);
    sim->clearLog();

    band(1).ratio.pick(3); // "1:5.0"
    band(0).type.pick(shownType);
    settle();
    const auto comp = received(blockAddress(0, 1, "comp"));
    ASSERT_EQ(comp.size(), 1u);
    EXPECT_EQ(comp[0].substr(0, 4), ",fff");
    EXPECT_NE(comp[0].find(" 5"), std::string::npos) << comp[0];
    EXPECT_EQ(treeBand(0, 1).comp->ratio().getValue(), 5.0f);
    const auto filt = received(blockAddress(0, 0, "filt"));
    ASSERT_EQ(filt.size(), 1u);
    EXPECT_EQ(filt[0].find("OFF"), std::string::npos) << filt[0];
    EXPECT_EQ(treeBand(0, 0).filt->type().getStep(), shownType);
}

TEST_F(DeqPage, QualityControlsShowOnlyForBandPass)
{
    connectDual();
    const struct
    {
        const char* type;
        bool received; // from the amplifier, else chosen in the box
        bool shown;
    } cases[] = {{"LP6", false, false},  {"LP12", false, false}, {"HP6", false, false},
                 {"HP12", false, false}, {"BP", false, true},    {"LP12", true, false},
                 {"BP", true, true},     {"HP6", true, false},   {"BP", true, true}};
    const juce::StringArray types {"BP", "LP6", "LP12", "HP6", "HP12"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + (c.received ? " received" : " chosen"));
        CDeqTab::Band& x = band(0);
        if (c.received)
        {
            // Not taken for the answer to a block the page sent.
            settle();
            receiveFilt(0, c.type, 1000.0f, 2.0f);
            ASSERT_TRUE(pumpUntil([&] { return x.type.getText() == c.type; }));
        }
        else
            x.type.setSelectedId(types.indexOf(c.type) + 1, juce::sendNotificationSync);
        EXPECT_EQ(x.qual.isVisible(), c.shown);
        EXPECT_EQ(x.qualBox.isVisible(), c.shown);
        EXPECT_EQ(x.qualLabel.isVisible(), c.shown);
    }
}

// The Configuration page reads the flag: a band is active when its filter is
// on and its gain is not 0 dB, on either band of the channel.
TEST_F(DeqPage, TheActivityFlagFollowsTypeAndGainOfEitherBand)
{
    const struct
    {
        int type;
        float gain;
        bool active;
    } cases[] = {{0, 0.0f, false}, {0, 4.5f, false}, {1, 0.0f, false},
                 {1, -3.0f, true}, {5, 4.5f, true},  {3, 0.0f, false}};
    const auto set = [this](int c, int b, int type, float gain)
    {
        Cdeq& d = treeBand(c, b);
        d.filt->type().setStep(type);
        d.comp->mgain().setValue(gain);
        // As when the amplifier or a preset changes the blocks.
        d.filt->sendSynchronousChangeMessage();
        d.comp->sendSynchronousChangeMessage();
    };
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 2; ++b)
            for (const auto& k : cases)
            {
                SCOPED_TRACE(::testing::Message() << "channel " << c << " band " << b << " type "
                                                  << k.type << " gain " << k.gain);
                // The other band is off, with a gain that would count if it
                // were on; the other channel is active.
                set(c, 1 - b, 0, 3.0f);
                set(1 - c, 0, 1, 6.0f);
                set(c, b, k.type, k.gain);
                EXPECT_EQ(context.activity.deqActive[static_cast<std::size_t>(c)], k.active);
                EXPECT_TRUE(context.activity.deqActive[static_cast<std::size_t>(1 - c)]);
            }
}

TEST_F(DeqPage, TheDeqButtonSendsTheTypeInTheBoxOrOff)
{
    connectDual([](sim::Amplifier& a) { a.setBlock("/channel/1/deq/2/filt LP12 2k00 1.0"); });
    CDeqTab::Band& x = band(1);
    ASSERT_TRUE(x.deq.getToggleState());
    ASSERT_EQ(x.type.getText(), "LP12");
    const struct
    {
        bool on;
        const char* sent;
    } clicks[] = {{false, "OFF"}, {true, "LP12"}, {false, "OFF"}};
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.sent);
        sim->clearLog();
        click(x.deq);
        settle();
        EXPECT_EQ(x.deq.getToggleState(), c.on);
        EXPECT_EQ(x.type.getText(), "LP12");
        EXPECT_EQ(x.type.getSelectedId(), 3);
        const auto filt = sent(0, 1, "filt");
        ASSERT_EQ(filt.size(), 1u);
        EXPECT_EQ(filt[0].text, c.sent);
        EXPECT_EQ(deqMessages(), std::vector<std::string> {blockAddress(0, 1, "filt")});
    }
}

// Text without a number in a frequency box leaves the band as it is (it does
// not read as 0, which would be 20 Hz) and sends nothing.
TEST_F(DeqPage, AFrequencyWithoutANumberChangesNothing)
{
    connectDual([](sim::Amplifier& a) { a.setBlock("/channel/1/deq/1/filt BP 2k50 1.0"); });
    CDeqTab::Band& x = band(0);
    ASSERT_EQ(x.freqBox.getText(), "2k50");
    const int step = treeBand(0, 0).filt->freq().getStep();
    for (const char* typed : {"loud", "", "k"})
    {
        SCOPED_TRACE(typed);
        sim->clearLog();
        typeAndReturn(x.freqBox, typed);
        settle();
        EXPECT_EQ(x.freqBox.getText(), "2k50");
        EXPECT_EQ(x.freq.getValue(), step);
        EXPECT_EQ(treeBand(0, 0).filt->freq().getStep(), step);
        EXPECT_TRUE(deqMessages().empty());
    }
}

TEST_F(DeqPage, LinkingCopiesExactStepsAndBridgeDrivesChannelTwo)
{
    connectDual();
    typeAndReturn(band(0).freqBox, "1000");
    settle();
    band(1).qual.setValue(3.0, juce::sendNotificationSync);
    page().setChannelLayout(4);
    EXPECT_EQ(page().tabs.getNumTabs(), 1);
    EXPECT_EQ(page().tabs.getTabNames()[0], "Channel A");
    EXPECT_TRUE(tab().isLinked());
    // The fixture's channels differ in every block; linking copies all three.
    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE(b);
        const std::pair<Cblock*, Cblock*> blocks[] = {{treeBand(0, b).filt, treeBand(1, b).filt},
                                                      {treeBand(0, b).comp, treeBand(1, b).comp},
                                                      {treeBand(0, b).time, treeBand(1, b).time}};
        for (const auto& [one, two] : blocks)
            for (std::size_t i = 0; i < one->getChildren().size(); ++i)
                EXPECT_EQ(two->param(i).rawStep(), one->param(i).rawStep())
                    << one->getPath() << " parameter " << i;
    }
    EXPECT_EQ(treeBand(1, 0).filt->freq().getValue(), treeBand(0, 0).filt->freq().getValue());
    EXPECT_NEAR(treeBand(1, 0).filt->freq().getValue(), 1000.0f, 0.01f);

    // Typed while linked: channel B's copy takes the exact step too.
    typeAndReturn(band(1).freqBox, "1000");
    settle();
    EXPECT_EQ(treeBand(1, 1).filt->freq().getValue(), treeBand(0, 1).filt->freq().getValue());

    sim->clearLog();
    band(1).gain.setValue(-4.5, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(treeBand(1, 1).comp->mgain().getValue(), -4.5f);
    EXPECT_EQ(deqMessages(), std::vector<std::string> {blockAddress(0, 1, "comp")});
}

// In STEREO the amplifier applies channel 1's bands to both outputs: every
// kind of edit keeps channel B's tree equal to channel A's and sends
// channel 1 only.
TEST_F(DeqPage, InStereoEveryEditReachesChannelBsTreeExactly)
{
    connectDual();
    page().setChannelLayout(1);
    ASSERT_TRUE(tab().isLinked());
    ASSERT_EQ(steps(1), steps(0));
    filter_drag& marker = *page().band1Graph.getHandle(0);
    const int centre = marker.getWidth() / 2;
    const struct
    {
        const char* name;
        std::function<void()> edit;
    } edits[] = {
        {"gain knob", [this] { band(0).gain.setValue(-2.5, juce::sendNotificationSync); }},
        {"threshold knob", [this] { band(1).thres.setValue(-41, juce::sendNotificationSync); }},
        {"frequency knob", [this] { band(0).freq.setValue(251, juce::sendNotificationSync); }},
        {"quality knob", [this] { band(0).qual.setValue(13, juce::sendNotificationSync); }},
        {"type box", [this] { band(1).type.setSelectedId(4, juce::sendNotificationSync); }},
        {"ratio box", [this] { band(1).ratio.setSelectedId(2, juce::sendNotificationSync); }},
        {"attack knob", [this] { band(0).att.setValue(12.5, juce::sendNotificationSync); }},
        {"release knob", [this] { band(1).rel.setValue(752.5, juce::sendNotificationSync); }},
        {"typed frequency", [this] { typeAndReturn(band(0).freqBox, "1001"); }},
        {"marker across", [&] { marker.dragTo(centre + 3, 0); }},
        {"marker down", [&] { marker.dragTo(centre, 4); }},
        {"marker wheel", [&] { marker.wheel(-1.0f); }},
    };
    for (const auto& e : edits)
    {
        SCOPED_TRACE(e.name);
        const auto before = steps(0);
        sim->clearLog();
        e.edit();
        settle();
        EXPECT_NE(steps(0), before); // the edit did something
        EXPECT_EQ(steps(1), steps(0));
        EXPECT_FALSE(deqMessages().empty());
        for (const auto& address : deqMessages())
            EXPECT_EQ(address.rfind("/channel/1/", 0), 0u) << address;
    }
}

// STEREO shows one tab for both channels; back in DUAL the channel B tab
// shows channel 2 as linking left it (a copy of channel 1 made without
// notifications).
TEST_F(DeqPage, StereoShowsOneTabAndDualShowsChannelBAgain)
{
    connectDual();
    ASSERT_NE(band(1, 1).gain.getValue(), band(1, 0).gain.getValue());
    page().setChannelLayout(1);
    EXPECT_EQ(page().tabs.getNumTabs(), 1);
    EXPECT_EQ(page().tabs.getTabNames(), juce::StringArray({"Channel A+B"}));
    EXPECT_EQ(page().tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE(tab().isLinked());

    page().setChannelLayout(0);
    EXPECT_EQ(page().tabs.getTabNames(), juce::StringArray({"Channel A", "Channel B"}));
    EXPECT_EQ(page().tabs.getCurrentTabIndex(), 0);
    EXPECT_FALSE(tab().isLinked());
    EXPECT_EQ(page().tabs.getTabBackgroundColour(1), juce::Colour(0xff606060));
    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE(b);
        const Cdeq& two = treeBand(1, b);
        CDeqTab::Band& x = band(b, 1);
        EXPECT_EQ(x.gain.getValue(), two.comp->mgain().getValue());
        EXPECT_EQ(x.gain.getValue(), band(b, 0).gain.getValue());
        EXPECT_EQ(x.thres.getValue(), two.comp->thres().getValue());
        EXPECT_EQ(x.att.getValue(), two.time->att().getValue());
        EXPECT_EQ(x.rel.getValue(), two.time->rel().getValue());
        EXPECT_EQ(x.freq.getValue(), two.filt->freq().getStep());
        EXPECT_EQ(x.freqBox.getText(), juce::String(two.filt->freq().text()));
        EXPECT_EQ(x.type.getSelectedId(), two.filt->type().getStep());
        EXPECT_EQ(x.ratio.getText(), band(b, 0).ratio.getText());
    }
}

TEST_F(DeqPage, AttackAndReleaseSendTheTimeBlockAndLeaveTheGraphsAlone)
{
    // Band 1: -4 dB at -24 dB, 1:3, BP at 80 Hz; band 2: +3 dB, HP12 at 3 kHz.
    connectDual();
    const auto before = graphPictures();
    for (const auto& picture : before)
        ASSERT_TRUE(hasColour(picture, juce::Colour(0xfffdbb30))); // curves drawn
    const auto levels = context.responses.deqLevelFactor;
    const auto frequencies = context.responses.deqFrequency;

    band(0).att.setValue(37.5, juce::sendNotificationSync);
    band(1).rel.setValue(1002.5, juce::sendNotificationSync);
    const auto moved = graphPictures();
    settle(); // and the amplifier's answers are shown
    const auto after = graphPictures();
    for (std::size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(samePixels(before[i], moved[i])) << "graph " << i << " while moving";
        EXPECT_TRUE(samePixels(before[i], after[i])) << "graph " << i << " after the answer";
    }
    EXPECT_EQ(context.responses.deqLevelFactor, levels);
    EXPECT_EQ(context.responses.deqFrequency, frequencies);

    EXPECT_EQ(deqMessages(),
              (std::vector<std::string> {blockAddress(0, 0, "time"), blockAddress(0, 1, "time")}));
    const auto t1 = sent(0, 0, "time");
    const auto t2 = sent(0, 1, "time");
    ASSERT_EQ(t1.size(), 1u);
    ASSERT_EQ(t2.size(), 1u);
    EXPECT_EQ(t1[0].numbers, (std::vector<float> {37.5f, 500.0f}));
    EXPECT_EQ(t2[0].numbers, (std::vector<float> {30.0f, 1002.5f}));
    EXPECT_EQ(treeBand(0, 0).time->att().getValue(), 37.5f);
    EXPECT_EQ(treeBand(0, 1).time->rel().getValue(), 1002.5f);
}

TEST_F(DeqPage, AnOffBandsMarkerMovesOnlyAlongTheFrequencies)
{
    connectDual([](sim::Amplifier& a) { a.setBlock("/channel/1/deq/1/filt OFF 1k00 1.0"); });
    filter_drag& off = *page().band1Graph.getHandle(0);
    const int centre = off.getWidth() / 2;
    const int step = treeBand(0, 0).filt->freq().getStep();

    // Neither the wheel nor a vertical drag does anything...
    off.wheel(1.0f);
    off.wheel(-1.0f);
    off.dragTo(centre, 8);
    off.dragTo(centre, 2);
    settle();
    EXPECT_TRUE(deqMessages().empty());
    EXPECT_EQ(treeBand(0, 0).comp->mgain().getValue(), -4.0f);
    EXPECT_EQ(treeBand(0, 0).filt->qual().getValue(), 1.0f);
    EXPECT_EQ(band(0).gain.getValue(), -4.0);

    // ...while a horizontal one moves the frequency, two steps a pixel.
    off.dragTo(centre + 5, 2);
    settle();
    EXPECT_EQ(treeBand(0, 0).filt->freq().getStep(), step + 10);
    EXPECT_EQ(band(0).freq.getValue(), step + 10);
    EXPECT_EQ(band(0).freqBox.getText(), juce::String(treeBand(0, 0).filt->freq().text()));
    EXPECT_EQ(deqMessages(), std::vector<std::string> {blockAddress(0, 0, "filt")});
    const auto filt = sent(0, 0, "filt");
    ASSERT_EQ(filt.size(), 1u);
    EXPECT_EQ(filt[0].text, "OFF");
    EXPECT_FALSE(band(0).deq.getToggleState());
    EXPECT_EQ(page().band1Graph.handleFrequency[0], treeBand(0, 0).filt->freq().getValue());

    // The right graph's marker drives band 2 (HP12, +3 dB, Q 0.7): 4 pixels
    // down take 2 dB off, the wheel steps the quality up the table.
    filter_drag& on = *page().band2Graph.getHandle(0);
    sim->clearLog();
    on.dragTo(centre, 4);
    on.wheel(1.0f);
    settle();
    EXPECT_EQ(treeBand(0, 1).comp->mgain().getValue(), 1.0f);
    EXPECT_EQ(band(1).gain.getValue(), 1.0);
    EXPECT_EQ(treeBand(0, 1).filt->qual().getValue(), 0.8f);
    EXPECT_EQ(deqMessages(),
              (std::vector<std::string> {blockAddress(0, 1, "comp"), blockAddress(0, 1, "filt")}));
    const auto comp = sent(0, 1, "comp");
    ASSERT_EQ(comp.size(), 1u);
    EXPECT_EQ(comp[0].numbers, (std::vector<float> {1.0f, -36.0f, 4.0f}));

    // With the channel B tab on show the markers act on channel B.
    page().tabs.setCurrentTabIndex(1);
    sim->clearLog();
    on.dragTo(centre, 6);
    settle();
    EXPECT_EQ(deqMessages(), std::vector<std::string> {blockAddress(1, 1, "comp")});
}

} // namespace
