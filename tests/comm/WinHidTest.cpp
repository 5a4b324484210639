// The Windows HID layer (WinHidPlatform) on a simulated Windows HID stack:
// how it lists and opens devices, and its read and write rules: reports of
// the lengths the device's capabilities give, each transfer waited for on
// its event with a time-out and cancelled when that passes.
#include <gtest/gtest.h>

#include <thread>

#include "MessageLoop.h"
#include "Messages.h"
#include "PostedMessage.h"
#include "SimulatedWin32Hid.h"
#include "UsbConnection.h"
#include "WinHidPlatform.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

using Sim = SimulatedWin32Hid;

// Builds a simulated device with the amplifier vendor id, the given product id and the text the
// device returns for string index 4; every other field keeps the simulator's default.
Sim::Device amplifier(const std::string& path, std::uint16_t productId, std::u16string string4)
{
    Sim::Device d;
    d.path = path;
    d.attributes = {amplifierVendorId, productId};
    d.string4 = std::move(string4);
    return d;
}

// XOR with the nonzero constant 0x0f0f always changes the vendor id, while the product id stays a
// real amplifier's, so only the vendor check can leave this device out of the list.
Sim::Device otherVendor(const std::string& path)
{
    Sim::Device d;
    d.path = path;
    d.attributes = {static_cast<std::uint16_t>(amplifierVendorId ^ 0x0f0f), vornProductId};
    return d;
}

class WinHid : public ::testing::Test
{
protected:
    // The platform owns the simulated system; the test keeps a view of it.
    void make(std::vector<Sim::Device> devices)
    {
        auto owned = std::make_unique<Sim>();
        owned->devices = std::move(devices);
        // The raw view is taken before ownership moves into the platform. It stays valid only
        // while `platform` lives, and each later `make` destroys the previous simulator and points
        // `sim` at the new one.
        sim = owned.get();
        platform = makeWinHidPlatform(std::move(owned));
    }

    Sim* sim = nullptr;
    std::unique_ptr<HidPlatform> platform;
};

// Lays out a message report: byte 0 is identifier 0, byte 1 the length, and bytes 2 to length+1
// the message, which is '/' followed by length-1 fill bytes. For length 40 that is '/' at 2 and
// 'w' at 3..41. The length must fit in one byte and within the report.
HidReport messageReport(std::size_t length, char fill)
{
    HidReport r {};
    r[0] = 0;
    r[1] = static_cast<std::uint8_t>(length);
    r[2] = '/';
    for (std::size_t i = 1; i < length; ++i)
        r[2 + i] = static_cast<std::uint8_t>(fill);
    return r;
}

// Byte 0 is identifier 0 and byte i holds first+i, wrapping at 256; with first 0x20 and size 65
// the bytes run 0x21..0x60, so a misplaced copy shows as a wrong value.
Sim::Report inputReport(std::size_t size, std::uint8_t first)
{
    Sim::Report r(size, 0);
    for (std::size_t i = 1; i < size; ++i)
        r[i] = static_cast<std::uint8_t>(first + i);
    return r;
}

TEST_F(WinHid, ListsTheAmplifiersVendorOnlyAndClosesWhatItOpened)
{
    auto locked = amplifier("\\\\?\\hid#locked", vornProductId, u"FW1");
    locked.opens = false; // held by another program
    make({amplifier("\\\\?\\hid#vorn", vornProductId, u"FW1"), otherVendor("\\\\?\\hid#mouse"),
          locked, amplifier("\\\\?\\hid#zephyl", zephylProductId, u"AP2")});

    const auto found = platform->enumerate();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].path, "\\\\?\\hid#vorn");
    EXPECT_EQ(found[0].productId, vornProductId);
    EXPECT_EQ(found[1].path, "\\\\?\\hid#zephyl");
    EXPECT_EQ(found[1].productId, zephylProductId);
    for (const auto& f : found)
        EXPECT_EQ(f.vendorId, amplifierVendorId);

    // One device list is made and destroyed. Three handles are opened: the vendor's two devices
    // and the mouse, which is opened before its vendor is known. The locked device's failed open
    // is not counted, and each opened handle is closed.
    const auto c = sim->counts();
    EXPECT_EQ(c.lists, 1);
    EXPECT_EQ(c.destroyedLists, 1);
    EXPECT_EQ(c.opened, 3);
    EXPECT_EQ(c.closed, c.opened);
}

// An empty path makes the detail read fail and `attributesKnown = false` makes the attributes read
// fail. Either one ends the listing, so the device after it is never reported, but the list is
// still destroyed and opened handles are closed.
TEST_F(WinHid, ListingStopsWhereADetailOrTheAttributesCannotBeRead)
{
    const struct
    {
        const char* what;
        bool detailFails;
    } cases[] = {{"detail", true}, {"attributes", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto broken = amplifier("\\\\?\\hid#broken", vornProductId, u"FW1");
        if (c.detailFails)
            broken.path.clear();
        else
            broken.attributesKnown = false;
        make({amplifier("\\\\?\\hid#first", zephylProductId, u"AP1"), broken,
              amplifier("\\\\?\\hid#after", vornProductId, u"FW2")});

        const auto found = platform->enumerate();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].path, "\\\\?\\hid#first");
        const auto counts = sim->counts();
        EXPECT_EQ(counts.destroyedLists, 1);
        EXPECT_EQ(counts.closed, counts.opened);
    }
}

TEST_F(WinHid, IndexedStringFourGivesTheLowBytesOfTheUnitsAskedFor)
{
    const struct
    {
        std::u16string string4;
        int units;
        std::string expected;
    } cases[] = {
        {u"FW-1.23", 3, "FW-"},
        {u"AP", 3, "AP"},
        {u"\u0146W", 3, "FW"}, // only the low byte of a unit counts
        {u"", 3, ""},          // a device without the string
    };
    for (const auto& c : cases)
    {
        make({amplifier("\\\\?\\hid#a", vornProductId, c.string4)});
        auto device = platform->open("\\\\?\\hid#a");
        ASSERT_NE(device, nullptr);
        // At most `units` characters come back, each the low byte of a UTF-16 unit. U+0146 gives
        // 0x46, 'F'. A shorter string gives only what it has, and an empty one gives "".
        EXPECT_EQ(device->indexedString(4, c.units), c.expected);
    }
}

TEST_F(WinHid, ADeviceThatCannotBeOpenedGivesNothing)
{
    auto d = amplifier("\\\\?\\hid#a", vornProductId, u"FW1");
    d.opens = false;
    make({d});
    // Both a device that refuses to open and a path no device has give a null device.
    EXPECT_EQ(platform->open("\\\\?\\hid#a"), nullptr);
    EXPECT_EQ(platform->open("\\\\?\\hid#nothing-here"), nullptr);
}

TEST_F(WinHid, WriteRules)
{
    using Mode = Sim::WriteMode;
    const struct
    {
        const char* what;
        Mode mode;
        int delayMs;
        std::size_t outputLength; // the device's output report, identifier included
        std::size_t message;
        int result;
        int waits;   // waits on the write event
        int cancels; // CancelIo calls
    } cases[] = {
        {"done at once", Mode::atOnce, 0, 65, 40, 64, 0, 0},
        {"done within the time-out", Mode::later, 30, 65, 40, 64, 1, 0},
        {"stalled: cancelled at the time-out", Mode::never, 0, 65, 40, -1, 1, 1},
        {"refused (device gone)", Mode::refused, 0, 65, 40, -1, 0, 0},
        {"a device with 64-byte reports", Mode::atOnce, 0, 64, 62, 64, 0, 0},
        {"a short report that holds the message", Mode::atOnce, 0, 33, 31, 64, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = amplifier("\\\\?\\hid#a", vornProductId, u"FW1");
        d.writeMode = c.mode;
        d.writeDelay = std::chrono::milliseconds(c.delayMs);
        d.lengths.output = c.outputLength;
        make({d});
        auto device = platform->open("\\\\?\\hid#a");
        ASSERT_NE(device, nullptr);

        const HidReport report = messageReport(c.message, 'w');
        // In each successful case the expected result is 64, whatever the device's output length.
        // A write done at once is never waited on. A stalled one waits 120 ms, is cancelled and
        // gives -1. A refused one gives -1 without waiting.
        EXPECT_EQ(device->write(report, 120), c.result);
        const auto counts = sim->counts();
        ASSERT_EQ(counts.writeLengths.size(), 1u);
        // The platform always sends the device's full output report length, padding or cutting our
        // report to fit.
        EXPECT_EQ(counts.writeLengths[0], c.outputLength);
        EXPECT_EQ(counts.writeWaits, std::vector<int>(static_cast<std::size_t>(c.waits), 120));
        EXPECT_EQ(counts.cancels, c.cancels);
        if (c.result > 0)
        {
            // Our report at the front of the device's, zeros after it.
            const auto written = sim->written(0);
            ASSERT_EQ(written.size(), 1u);
            Sim::Report expected(c.outputLength, 0);
            // The expected bytes are our report copied up to the shorter of the two lengths, with
            // zeros after. For a 65-byte output that makes byte 64 zero.
            std::copy_n(report.begin(), std::min(report.size(), c.outputLength), expected.begin());
            EXPECT_EQ(written[0], expected);
        }
        // The record is free again: a second write can start on it.
        device->write(report, 1);
        // The count reaches 2 only if the first transfer, even a cancelled one, no longer blocks a
        // new one.
        EXPECT_EQ(sim->counts().writes, 2);
    }
}

TEST_F(WinHid, AMessageLongerThanTheDevicesReportIsNotWritten)
{
    auto d = amplifier("\\\\?\\hid#a", vornProductId, u"FW1");
    d.lengths.output = 33;
    make({d});
    auto device = platform->open("\\\\?\\hid#a");
    ASSERT_NE(device, nullptr);
    // A 32-byte message needs 2+32 = 34 bytes, one more than the 33-byte report holds, so no
    // transfer starts. Compare the 31-byte message in the write cases, which fills the 33 bytes
    // exactly.
    EXPECT_EQ(device->write(messageReport(32, 'x'), 200), -1);
    EXPECT_EQ(sim->counts().writes, 0);
}

TEST_F(WinHid, ReadRules)
{
    enum class Input
    {
        waiting,          // a report is there before the read starts
        duringTheWait,    // one arrives while the read waits
        none,             // nothing comes
        whileCancelling,  // one arrives just as the read is cancelled
        unplugged,        // the device is gone before the read
        unpluggedWaiting, // the device goes while the read waits
    };
    const struct
    {
        const char* what;
        Input input;
        std::size_t inputLength; // the device's input report, identifier included
        int result;              // the bytes after the identifier that our 64-byte report holds
        int waits;
        int cancels;
    } cases[] = {
        {"a report waiting", Input::waiting, 65, 63, 0, 0},
        {"a report during the wait", Input::duringTheWait, 65, 63, 1, 0},
        {"nothing: cancelled at the time-out", Input::none, 65, 0, 1, 1},
        {"a report that comes as the read is cancelled is kept", Input::whileCancelling, 65, 63, 1,
         1},
        {"the device gone", Input::unplugged, 65, -1, 0, 0},
        {"the device gone while waiting", Input::unpluggedWaiting, 65, -1, 1, 0},
        {"a device with short reports", Input::waiting, 9, 8, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = amplifier("\\\\?\\hid#a", vornProductId, u"FW1");
        d.lengths.input = c.inputLength;
        make({d});
        auto device = platform->open("\\\\?\\hid#a");
        ASSERT_NE(device, nullptr);

        // Each sent byte differs from the 0xee fill, so a copied byte can be told from one left
        // untouched.
        const auto sent = inputReport(c.inputLength, 0x20);
        // Only the during-the-wait cases use the thread. It blocks until the read's transfer is
        // pending, so the arrival or unplugging lands inside the wait and not before it.
        std::thread later;
        switch (c.input)
        {
            case Input::waiting:
                sim->arrive(0, sent);
                break;
            case Input::duringTheWait:
                later = std::thread(
                    [&]
                    {
                        sim->awaitPendingRead(0);
                        sim->arrive(0, sent);
                    });
                break;
            case Input::whileCancelling:
                sim->arriveWhileCancelling(0, sent);
                break;
            case Input::unplugged:
                sim->unplug(0);
                break;
            case Input::unpluggedWaiting:
                later = std::thread(
                    [&]
                    {
                        sim->awaitPendingRead(0);
                        sim->unplug(0);
                    });
                break;
            case Input::none:
                break;
        }
        HidReport report {};
        report.fill(0xee);
        // A wait long enough that the report sent during it comes in time.
        const int timeoutMs =
            c.input == Input::none || c.input == Input::whileCancelling ? 5 : 2000;
        EXPECT_EQ(device->read(report, timeoutMs), c.result);
        // The join comes before the counts are read, so the thread's effect is complete, and
        // before `sent` goes out of scope, since the thread refers to it.
        if (later.joinable())
            later.join();

        const auto counts = sim->counts();
        // Each read asks for exactly one transfer of the device's input report length.
        EXPECT_EQ(counts.readLengths, std::vector<std::size_t> {c.inputLength});
        EXPECT_EQ(counts.readWaits, std::vector<int>(static_cast<std::size_t>(c.waits), timeoutMs));
        EXPECT_EQ(counts.cancels, c.cancels);
        if (c.result > 0)
        {
            // The identifier byte is zero and bytes 1..result match the sent report. With a 9-byte
            // input that is 8 bytes, and with a 65-byte input 63.
            EXPECT_EQ(report[0], 0);
            for (int i = 1; i <= c.result; ++i)
            {
                EXPECT_EQ(report[static_cast<std::size_t>(i)], sent[static_cast<std::size_t>(i)])
                    << "byte " << i;
            }
        }
        else
        {
            EXPECT_EQ(report[1], 0xee) << "nothing is copied when nothing was read";
        }
    }
}

// The transport over the Windows HID layer: what it does as a whole.
struct Posted : juce::MessageListener
{
    // Status messages keep their `intParameter3`; any other message has its memory block copied
    // into `packets`. The reference `dynamic_cast` throws `std::bad_cast` if a message of another
    // type arrives.
    std::vector<int> statuses;
    std::vector<juce::MemoryBlock> packets;
    void handleMessage(const juce::Message& m) override
    {
        const auto& p = dynamic_cast<const PostedMessage&>(m);
        if (p.intParameter2 == PostedMessage::status)
            statuses.push_back(p.intParameter3);
        else
            packets.push_back(*p.pointerParameter);
    }
};

TEST_F(WinHid, TheTransportPicksTheVornSeriesWritesItsSlotAndPostsReports)
{
    make({amplifier("\\\\?\\hid#zephyl", zephylProductId, u"AP2"),
          amplifier("\\\\?\\hid#wrong-letters", vornProductId, u"XX1"),
          amplifier("\\\\?\\hid#vorn", vornProductId, u"FW1")});
    Posted posted;
    UsbConnection usb(posted, msg::messageMagic, *platform);
    // Waits until exactly one status, 1, has been posted.
    ASSERT_TRUE(pumpUntil([&] { return posted.statuses == std::vector<int> {1}; }));

    const char message[8] = {'/', 'i', 'n', 'f', 'o', 0, 0, 0};
    ASSERT_TRUE(usb.trySend(message, sizeof message));
    // The message goes to the Vorn series device, at the front of its
    // 65-byte output report.
    ASSERT_TRUE(pumpUntil([&] { return sim->written(2).size() == 1; }));
    // The Vorn series device is third in the list. The device with the same product id but other
    // letters at string 4 is passed over, as is the Zephyl device, and only the first device's log
    // is checked for being empty.
    const auto written = sim->written(2)[0];
    ASSERT_EQ(written.size(), 65u);
    EXPECT_EQ(written[0], 0);
    // Byte 1 carries the message length of 8, and bytes 2..9 the message itself.
    EXPECT_EQ(written[1], 8);
    EXPECT_EQ(std::string(written.begin() + 2, written.begin() + 10), std::string(message, 8));
    EXPECT_TRUE(sim->written(0).empty());

    // The reply uses the same layout as an outgoing report: identifier 0, length 8, and the reply
    // at bytes 2..9.
    Sim::Report answer(65, 0);
    answer[1] = 8;
    const char reply[8] = {'/', 'o', 'k', 0, ',', 0, 0, 0};
    std::copy(reply, reply + 8, answer.begin() + 2);
    sim->arrive(2, answer);
    ASSERT_TRUE(pumpUntil([&] { return posted.packets.size() == 1; }));
    // In the posted block the reply begins 4 bytes in.
    EXPECT_EQ(std::string(static_cast<const char*>(posted.packets[0].getData()) + 4, 8),
              std::string(reply, 8));

    // Idle reads wait 5 ms each and are cancelled when nothing comes.
    const auto counts = sim->counts();
    ASSERT_FALSE(counts.readWaits.empty());
    for (const int ms : counts.readWaits)
        EXPECT_EQ(ms, UsbConnection::readWaitMs);
    // Idle reads with nothing to receive reach their time-out, so at least one cancel must have
    // happened.
    EXPECT_GT(counts.cancels, 0);
}

TEST_F(WinHid, AStalledWriteIsCancelledAndTriedFiveTimesTwoHundredMillisecondsEach)
{
    auto d = amplifier("\\\\?\\hid#vorn", vornProductId, u"FW1");
    d.writeMode = Sim::WriteMode::never;
    make({d});
    Posted posted;
    UsbConnection usb(posted, msg::messageMagic, *platform);
    ASSERT_TRUE(pumpUntil([&] { return posted.statuses == std::vector<int> {1}; }));

    const char message[8] = {'/', 'i', 'n', 'f', 'o', 0, 0, 0};
    ASSERT_TRUE(usb.trySend(message, sizeof message));
    // Each stalled attempt waits `writeWaitMs` before it is cancelled. The 4000 ms bound leaves
    // room for all the attempts and the scheduling between them.
    ASSERT_TRUE(
        pumpUntil([&] { return sim->counts().writes == UsbConnection::writeAttempts; }, 4000));
    // The slot is free again once the fifth attempt has timed out.
    ASSERT_TRUE(pumpUntil([&] { return usb.trySend(message, sizeof message); }, 2000));
    const auto counts = sim->counts();
    // The retried send may add waits of its own, so only the first `writeAttempts` entries are
    // checked.
    ASSERT_GE(counts.writeWaits.size(), static_cast<std::size_t>(UsbConnection::writeAttempts));
    for (std::size_t i = 0; i < static_cast<std::size_t>(UsbConnection::writeAttempts); ++i)
        EXPECT_EQ(counts.writeWaits[i], UsbConnection::writeWaitMs);
    // Stalled writes never complete, so the simulated device records nothing written.
    EXPECT_TRUE(sim->written(0).empty());
}

} // namespace
