#pragma once

// An editor without a window and a virtual amplifier beside it on loopback,
// for driving a page through its controls and reading what the amplifier
// received. Run inside tests/support/in-netns.sh.

#include <functional>

#include "EditorFixture.h"
#include "Outbox.h"
#include "UdpAmpSim.h"

namespace velmora::test
{

// Sees every message as a block hands it to the communicator, before the
// communicator's queue replaces an unsent message of the same address by a
// newer one: what the amplifier receives can hide a block sent twice, this
// cannot. Passes each message on, so the amplifier still gets it.
class OutboxSpy : public Outbox
{
public:
    struct Queued
    {
        std::string address;
        std::string arguments; // as the simulator logs them: ",sfff \"PEQ\" 40 0 1"
    };

    explicit OutboxSpy(Outbox& next) : next(next) { setOutbox(this); }
    ~OutboxSpy() override { setOutbox(&next); }

    void queueMessage(std::unique_ptr<OutgoingMessage> m) override
    {
        queued.push_back({std::string(m->address()), sim::formatArguments(m->data(), m->size())});
        next.queueMessage(std::move(m));
    }

    // The arguments of every message of `address`, in the order queued.
    std::vector<std::string> of(const std::string& address) const
    {
        std::vector<std::string> out;
        for (const auto& q : queued)
            if (q.address == address)
                out.push_back(q.arguments);
        return out;
    }

    std::vector<Queued> queued;

private:
    Outbox& next;
};

class PageFixture : public EditorFixture
{
protected:
    std::unique_ptr<sim::Amplifier> amp;
    std::unique_ptr<sim::UdpAmpSim> sim;

    // Starts a virtual amplifier of `model` (its settings first set with
    // `prepare`), lists it, connects to it and waits until the sync is done.
    // A VN-880 in DUAL, as `prepare` further sets it.
    void connectDual(const std::function<void(sim::Amplifier&)>& prepare = {})
    {
        connect(1,
                [&](sim::Amplifier& a)
                {
                    a.tree().ampmode->mode().readText("DUAL");
                    if (prepare)
                        prepare(a);
                });
    }

    void connect(int model, const std::function<void(sim::Amplifier&)>& prepare = {})
    {
        amp = std::make_unique<sim::Amplifier>(model, "Test Amp");
        if (prepare)
            prepare(*amp);
        sim::UdpAmpSim::Options o;
        o.bindAddress = "127.0.0.2";
        sim = std::make_unique<sim::UdpAmpSim>(*amp, o);
        ASSERT_TRUE(sim->isBound());
        setup().addFixedIp("127.0.0.2");
        ASSERT_TRUE(pumpUntil([&] { return setup().getNumRows() == 2; }));
        const auto click = juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                                            {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &setup().table,
                                            &setup().table, juce::Time::getCurrentTime(), {},
                                            juce::Time::getCurrentTime(), 1, false);
        setup().cellClicked(1, 1, click);
        ASSERT_EQ(dialogs.questions.size(), 1u);
        dialogs.answer(true);
        ASSERT_TRUE(
            pumpUntil([&] { return com().isOnline() && com().pendingCount() == 0; }, 20000));
        // The answers' change messages reach the pages.
        ASSERT_TRUE(drainMessages());
        sim->clearLog();
    }

    void TearDown() override
    {
        sim.reset();
        EditorFixture::TearDown();
    }

    // Clicks a button as the user does (the click arrives through the
    // message loop).
    static void click(juce::Button& b)
    {
        b.triggerClick();
        EXPECT_TRUE(drainMessages());
    }

    // Types into a box and presses Return.
    static void typeAndReturn(juce::TextEditor& box, const juce::String& text)
    {
        box.setText(text, false);
        box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_TRUE(drainMessages());
    }

    // Types into a box and leaves it without Return.
    static void typeAndLeave(juce::TextEditor& box, const juce::String& text)
    {
        box.setText(text, false);
        box.focusLost(juce::Component::focusChangedByMouseClick);
        EXPECT_TRUE(drainMessages());
    }

    // Waits until the amplifier has no message left to answer.
    void settle()
    {
        ASSERT_TRUE(pumpUntil([&] { return com().pendingCount() == 0; }, 5000));
        // The last answer's change message reaches the pages.
        ASSERT_TRUE(drainMessages());
    }

    // The arguments of every message of `address` the amplifier received.
    std::vector<std::string> received(const std::string& address) const
    {
        std::vector<std::string> out;
        for (const auto& e : sim->log(address))
            out.push_back(e.arguments);
        return out;
    }

    // The arguments of the last message of `address`, or "(none)".
    std::string lastReceived(const std::string& address) const
    {
        const auto all = received(address);
        return all.empty() ? std::string("(none)") : all.back();
    }
};

} // namespace velmora::test
