#pragma once

// The Setup page of a whole editor, with a virtual amplifier beside it on
// loopback when a test starts one. Opens sockets: run in a private network
// namespace.

#include <osc/OscOutboundPacketStream.h>

#include "EditorFixture.h"
#include "FakePeer.h"
#include "SimulatedHid.h"
#include "UdpAmpSim.h"
#include "UsbAmpSim.h"

namespace velmora::test
{

class SetupPage : public EditorFixture
{
protected:
    std::uint32_t ip(const char* dotted) { return ipv4(dotted); }

    // A virtual amplifier beside the editor, found by its announcement.
    std::unique_ptr<sim::Amplifier> amp;
    std::unique_ptr<sim::UdpAmpSim> sim;

    void startAmplifier(int model, const std::string& name, const char* address = "127.0.0.2")
    {
        amp = std::make_unique<sim::Amplifier>(model, name);
        sim::UdpAmpSim::Options o;
        o.bindAddress = address;
        sim = std::make_unique<sim::UdpAmpSim>(*amp, o);
        ASSERT_TRUE(sim->isBound());
        setup().addFixedIp(address);
        ASSERT_TRUE(pumpUntil([&] { return setup().getNumRows() == 2; }));
    }

    void TearDown() override
    {
        sim.reset();
        EditorFixture::TearDown();
    }

    // Clicks a row and answers the question box.
    void clickRow(int row, bool confirm)
    {
        const auto click = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                            {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &setup().table,
                                            &setup().table, juce::Time::getCurrentTime(), {},
                                            juce::Time::getCurrentTime(), 1, false);
        setup().cellClicked(row, 1, click);
        if (! dialogs.questions.empty())
            dialogs.answer(confirm);
    }

    // Clicks a button as the user does (the click arrives through the
    // message loop).
    void click(juce::Button& b)
    {
        b.triggerClick();
        pumpFor(30);
    }

    void connectToRow(int row)
    {
        clickRow(row, true);
        ASSERT_TRUE(pumpUntil(
            [&] { return com().pendingCount() == 0 && setup().presetSlotName(2) == "Club"; },
            8000));
    }
};

} // namespace velmora::test
