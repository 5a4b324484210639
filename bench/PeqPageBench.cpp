// The Parametric EQ page's budgets: a marker drag frame by frame, and a gain
// knob's change to the datagram on the wire, both through the real
// communicator to a peer on loopback. Run inside a private network namespace
// (bench/run.sh).
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "Amplifier.h"
#include "AppContext.h"
#include "CPeqPage.h"
#include "EQGraph.h"
#include "FakeLinks.h"
#include "FakePeer.h"
#include "MessageLoop.h"
#include "OscCom.h"
#include "SettingsStore.h"
#include "presetDocument.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include <osc/OscReceivedElements.h>

namespace juce
{
// The step of JUCE's own message loop on Linux (as in comm_bench): blocks
// until a message arrives, without the test loop's millisecond sleeps.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

using namespace velmora;

namespace
{

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// An editor's context connected through the real communicator to a virtual
// amplifier behind a peer on loopback, with the Parametric EQ page built.
// Run inside a private network namespace (bench/run.sh).
struct ConnectedPage
{
    test::FakeDialogs dialogs;
    test::FakeSetupPage setup;
    test::FakePanel panel;
    AppContext context;
    sim::Amplifier amp {1, "Bench"};
    std::mutex ampLock;
    // Seen by the peer: when the last datagram of `watched` arrived, and its
    // "freq" argument.
    std::string watched;
    std::atomic<Clock::rep> arrived {0};
    std::atomic<float> lastFrequency {0.0f};
    std::unique_ptr<test::FakePeer> peer;
    std::unique_ptr<osc::OscCom> com;
    std::unique_ptr<CPeqPage> page;

    explicit ConnectedPage(std::string watchedAddress) : watched(std::move(watchedAddress))
    {
        context.dialogs = &dialogs;
        context.root = makeTree();
        peer = std::make_unique<test::FakePeer>("127.0.0.2");
        peer->setResponder([this](const test::PeerPacket& p) { return answer(p); });
        com = std::make_unique<osc::OscCom>(
            osc::OscCom::Links {*context.root, setup, panel, dialogs});
        context.com = com.get();
        setOutbox(com.get());
        setup.com = com.get();
        com->connectUdp("127.0.0.2");
        setup.selectDevice(1);
        page = std::make_unique<CPeqPage>(context);
        page->setSize(Page::pageWidth, Page::pageHeight);
        setup.connectDevice();
        test::pumpUntil([&] { return com->isOnline() && com->pendingCount() == 0; }, 10000);
    }

    ~ConnectedPage()
    {
        setup.disconnectDevice();
        page.reset();
        setOutbox(nullptr);
        context.com = nullptr;
    }

    std::vector<test::Bytes> answer(const test::PeerPacket& p)
    {
        // The band itself, not the question for it (no arguments) that
        // going online asks.
        const auto m = p.address() == watched ? received(p) : std::nullopt;
        if (m && m->ArgumentCount() >= 2)
        {
            auto args = m->ArgumentStream();
            const char* type = nullptr;
            float freq = 0;
            args >> type >> freq;
            lastFrequency = freq;
            arrived = p.time.time_since_epoch().count();
        }
        std::lock_guard<std::mutex> l(ampLock);
        auto answers = amp.answer(p.bytes.data(), p.bytes.size());
        if (amp.takeMeterRequest())
            answers.push_back(amp.meterMessage(0.0));
        return answers;
    }

    static std::optional<osc::ReceivedMessage> received(const test::PeerPacket& p)
    {
        try
        {
            return osc::ReceivedMessage(osc::ReceivedPacket(
                p.bytes.data(), static_cast<osc::osc_bundle_element_size_t>(p.bytes.size())));
        }
        catch (const osc::Exception&)
        {
            return std::nullopt;
        }
    }

    // The graph painted as the window would, into `image`.
    void paintGraph(juce::Image& image)
    {
        juce::Graphics g(image);
        page->graph.paintEntireComponent(g, false);
    }
};

// A marker dragged across the whole graph and back at 60 moves a second,
// two pixels a move. One frame is the frequency nudge (tree, the band handed
// to the communicator's queue, the response) and the graph's repaint; the
// communicator's thread sends the band to the peer meanwhile. Reports the
// median and the worst frame, and fails unless the last datagram the peer
// received carries the frequency under the mouse at release.
void PeqMarkerDrag(benchmark::State& state)
{
    ConnectedPage editor("/channel/1/peq/5");
    auto& band = editor.page->tab(0).band(4);
    filter_drag& marker = *editor.page->graph.getHandle(4);
    juce::Image image(juce::Image::RGB, 660, 150, true);
    std::vector<double> frames;
    for (auto _ : state)
    {
        frames.clear();
        auto due = Clock::now();
        // Down to 20 Hz, up to 20 kHz, back to the middle.
        const struct
        {
            int direction, until;
        } legs[] = {{-2, 1}, {2, 599}, {-2, 300}};
        for (const auto& leg : legs)
            while (leg.direction < 0 ? band.freq().getStep() > leg.until
                                     : band.freq().getStep() < leg.until)
            {
                const int before = band.freq().getStep();
                const auto start = Clock::now();
                marker.dragTo(marker.getWidth() / 2 + leg.direction, 0);
                editor.paintGraph(image);
                frames.push_back(msBetween(start, Clock::now()));
                if (band.freq().getStep() == before)
                {
                    state.SkipWithError("the marker does not move the band");
                    return;
                }
                // Three legs of at most 600 steps, two a frame: more means
                // something pulls the band back (an answer the page took for
                // a newer value, say).
                if (frames.size() > 1000)
                {
                    state.SkipWithError("the drag never reaches the end of the graph");
                    return;
                }
                // The answers and notifications of the next 1/60 s, as
                // between two moves of the mouse.
                due += std::chrono::microseconds(16667);
                while (Clock::now() < due)
                    if (! juce::dispatchNextMessageOnSystemQueue(true))
                        juce::Thread::sleep(1);
            }
    }
    // The release: the last band message reaches the amplifier.
    const float underMouse = band.freq().getValue();
    test::pumpUntil(
        [&]
        { return editor.com->pendingCount() == 0 && editor.lastFrequency.load() == underMouse; },
        5000);
    if (editor.lastFrequency.load() != underMouse)
        state.SkipWithError("the amplifier did not receive the frequency under the mouse");
    std::sort(frames.begin(), frames.end());
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = frames.back();
}
BENCHMARK(PeqMarkerDrag)->Iterations(1)->Unit(benchmark::kMillisecond);

// From a gain knob's change on the page (the band set, sent, recomputed and
// the graph repainted) to the band's datagram arriving at a peer on loopback,
// or to the end of the repaint when that comes later. Each change waits for
// the amplifier's answer before the next, so none is coalesced in the queue.
// Reports the median and the 99th percentile of `changes` changes.
void PeqKnobToWire(benchmark::State& state)
{
    ConnectedPage editor("/channel/1/peq/3");
    juce::Image image(juce::Image::RGB, 660, 150, true);
    auto& knob = editor.page->tab(0).column(2).gain;

    const int changes = static_cast<int>(state.range(0));
    std::vector<double> ms;
    for (auto _ : state)
    {
        ms.clear();
        for (int i = 0; i < changes; ++i)
        {
            editor.arrived = 0;
            const auto start = Clock::now();
            knob.setValue(i % 2 == 0 ? 3.0 : -3.0, juce::sendNotificationSync);
            editor.paintGraph(image);
            const auto painted = Clock::now();
            while (editor.arrived == 0 || editor.com->pendingCount() != 0)
                juce::dispatchNextMessageOnSystemQueue(false);
            const auto arrived = Clock::time_point(Clock::duration(editor.arrived.load()));
            ms.push_back(msBetween(start, std::max(arrived, painted)));
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}
BENCHMARK(PeqKnobToWire)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
