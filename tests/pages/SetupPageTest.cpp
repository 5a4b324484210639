/*
 * Tests the Setup page's device table, preset slots, naming and lock controls, first with no
 * amplifier and then against a simulated network amplifier on loopback. Rows come from
 * updateIpDevice and updateUsbDevice; a cell click chooses a row and asks a question through the
 * dialog spy, and the answer decides whether the editor connects. Sends and replies travel through
 * the message loop, so the tests pump it and poll the simulator's log rather than checking at
 * once. The last suite races a USB amplifier's own question against the page's question and checks
 * that only the last accepted amplifier ends up online.
 */
#include "SetupFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

// A fresh editor has only the USB row, with "-" for model and name, no selection, every slot empty
// and showing "-MODE-", and a lock box of four asterisks.
TEST_F(SetupPage, StartsWithTheUsbRowOnly)
{
    EXPECT_EQ(setup().getNumRows(), 1);
    EXPECT_EQ(setup().rowAttribute(0, "ID"), "0");
    EXPECT_EQ(setup().rowAttribute(0, "AMPMODEL"), "-");
    EXPECT_EQ(setup().rowAttribute(0, "IPorUSB"), "USB device");
    EXPECT_EQ(setup().rowAttribute(0, "AMPNAME"), "-");
    // The table is backed by an XML device list; the USB row's element fixes the tag name and the
    // attribute order, with ID first and AMPNAME fourth.
    const auto* usb = setup().getDeviceList().getChildElement(0);
    ASSERT_NE(usb, nullptr);
    EXPECT_EQ(usb->getTagName(), "USBdevice");
    EXPECT_EQ(usb->getAttributeName(0), "ID");
    EXPECT_EQ(usb->getAttributeName(3), "AMPNAME");
    EXPECT_EQ(setup().getSelectedRow(), -1);
    EXPECT_FALSE(setup().isConnected());
    for (int n = 1; n <= 20; ++n)
    {
        EXPECT_EQ(setup().presetSlotName(n), "");
        EXPECT_EQ(setup().presetSlotMode(n), "-MODE-");
    }
    EXPECT_EQ(setup().lockBox.getText(), "****");
}

TEST_F(SetupPage, InfoRepliesFillAndReplaceRows)
{
    // IP rows are appended after the USB row and get IDs counting up from 1 in order of arrival;
    // the first argument only picks the model text, so index 4 gives row 2's model.
    setup().updateIpDevice(1, "Left", ip("10.0.0.5"));
    setup().updateIpDevice(4, "Right", ip("10.0.0.6"));
    ASSERT_EQ(setup().getNumRows(), 3);
    EXPECT_EQ(setup().rowAttribute(1, "ID"), "1");
    EXPECT_EQ(setup().rowAttribute(2, "ID"), "2");
    EXPECT_EQ(setup().rowAttribute(2, "AMPMODEL"), "ZL-200-DX");

    // The same address again: replaced in place, keeping its ID.
    setup().updateIpDevice(2, "Left 2", ip("10.0.0.5"));
    ASSERT_EQ(setup().getNumRows(), 3);
    EXPECT_EQ(setup().rowAttribute(1, "ID"), "1");
    EXPECT_EQ(setup().rowAttribute(1, "AMPNAME"), "Left 2");
    EXPECT_EQ(setup().rowAttribute(1, "AMPMODEL"), "VN-840Z");
    EXPECT_EQ(setup().rowAttribute(1, "IPorUSB"), "10.0.0.5");

    // A model index from outside the table.
    setup().updateIpDevice(99, "Odd", ip("10.0.0.7"));
    setup().updateIpDevice(-3, "Odder", ip("10.0.0.8"));
    EXPECT_EQ(setup().rowAttribute(3, "AMPMODEL"), "-");
    EXPECT_EQ(setup().rowAttribute(4, "AMPMODEL"), "-");

    // A lost device's row goes; the other IDs stay, so a new one can repeat one.
    setup().selectDevice(1);
    setup().forgetSelectedDevice();
    ASSERT_EQ(setup().getNumRows(), 4);
    EXPECT_EQ(setup().rowAttribute(1, "IPorUSB"), "10.0.0.6");
    EXPECT_EQ(setup().rowAttribute(1, "ID"), "2");
    // The new row's ID is the row count before adding, 4 here, so it repeats the ID already held
    // by the row at index 3.
    setup().updateIpDevice(0, "New", ip("10.0.0.9"));
    EXPECT_EQ(setup().rowAttribute(4, "ID"), "4");
    EXPECT_EQ(setup().rowAttribute(3, "ID"), "4");
    // Forgetting the chosen device also clears the selection and sets the panel title to not
    // connected.
    EXPECT_EQ(setup().getSelectedRow(), -1);
    EXPECT_EQ(panel->getTitle(), "[not connected!]");

    // A USB reply rewrites row 0 rather than adding a row; index 5 picks its model.
    setup().updateUsbDevice(5, "On USB");
    EXPECT_EQ(setup().rowAttribute(0, "AMPMODEL"), "ZL-500-DX");
    EXPECT_EQ(setup().rowAttribute(0, "AMPNAME"), "On USB");
}

// For both the USB row and an IP row, forgetting must clear the table component's own highlight as
// well as the page's selected index.
TEST_F(SetupPage, ALostDeviceLeavesNoRowHighlighted)
{
    setup().updateUsbDevice(0, "On USB");
    setup().updateIpDevice(1, "Left", ip("10.0.0.5"));
    for (const int row : {0, 1})
    {
        setup().selectDevice(row);
        ASSERT_EQ(setup().table.getSelectedRow(), row);
        setup().forgetSelectedDevice();
        EXPECT_EQ(setup().getSelectedRow(), -1);
        EXPECT_EQ(setup().table.getSelectedRow(), -1) << "row " << row << " still highlighted";
    }
}

TEST_F(SetupPage, PresetSlotsIgnoreOddNumbers)
{
    // The arguments are name, mode and slot: slots outside 1 to 20 are dropped, while a mode
    // outside the list still stores the name and shows "-MODE-".
    setup().showPresetSlot("Club", 1, 3);
    setup().showPresetSlot("Far", 2, 21);
    setup().showPresetSlot("Zero", 2, 0);
    setup().showPresetSlot("Mode", 9, 4);
    EXPECT_EQ(setup().presetSlotName(3), "Club");
    EXPECT_EQ(setup().presetSlotMode(3), "STEREO");
    EXPECT_EQ(setup().presetSlotName(4), "Mode");
    EXPECT_EQ(setup().presetSlotMode(4), "-MODE-");
    // None of the dropped calls landed on a neighbouring slot.
    for (int n : {1, 2, 5, 20})
        EXPECT_EQ(setup().presetSlotName(n), "");
}

TEST_F(SetupPage, ConnectingToAVornSeriesAmplifier)
{
    startAmplifier(1, "Stage L");
    clickRow(0, true); // the USB row with nothing attached: only the selection
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(setup().getSelectedRow(), -1);

    // The click is built by hand instead of through clickRow so the question can be checked before
    // it is answered.
    const auto click =
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, &setup().table, &setup().table,
                         juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    setup().cellClicked(1, 1, click);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, "Select active Device");
    EXPECT_EQ(dialogs.questions[0].message, "Connect to device and lose current settings?");
    EXPECT_EQ(dialogs.questions[0].confirm, "Connect");
    EXPECT_EQ(dialogs.questions[0].cancel, "Cancel");
    dialogs.answer(true);
    // A connection counts as done once the communicator's queue is empty and slot 2 shows the
    // simulator's "Club" preset read back from the amplifier, within 8000 ms.
    ASSERT_TRUE(pumpUntil(
        [&] { return com().pendingCount() == 0 && setup().presetSlotName(2) == "Club"; }, 8000));
    EXPECT_TRUE(setup().isConnected());
    EXPECT_TRUE(setup().connectButton.getToggleState());
    EXPECT_EQ(panel->getTitle(), "[Device: VN-880]");
    EXPECT_EQ(panel->getTabs().getNumTabs(), 6);
    EXPECT_EQ(setup().nameBox.getText(), "Stage L");
    EXPECT_EQ(setup().presetSlotName(1), "INIT_DATA");
    EXPECT_EQ(setup().presetSlotMode(2), "DUAL");
    // Connecting sends "/siggen" exactly once with an empty type tag string.
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/siggen").size() == 1; }));
    EXPECT_EQ(sim->log("/siggen")[0].arguments, ",");
    // The amplifier's values reach the tree and the panel.
    ASSERT_TRUE(pumpUntil([&] { return panel->gainAText.getText() == "-12.0"; }));
    EXPECT_EQ(context.root->ampmode->mode().choiceText(), "STEREO");
    // A meter level above -60 shows that meter replies are flowing into the panel.
    ASSERT_TRUE(pumpUntil([&] { return panel->meter(0).level > -60; }));

    // A gain move reaches the amplifier as "/gain" ,ffii.
    panel->gainB.setValue(-20.0, juce::sendNotificationAsync);
    ASSERT_TRUE(pumpUntil([&] { return amp->gain(1) == -20.0f; }));
    // Both gains go out together: channel A's -12 read from the amplifier, then B's new -20.
    EXPECT_EQ(sim->log("/gain").back().arguments, ",ffii -12 -20 0 0");

    setup().disconnectDevice();
    EXPECT_FALSE(setup().isConnected());
    EXPECT_EQ(panel->getTitle(), "[not connected!]");
    EXPECT_EQ(setup().presetSlotName(1), "");
    EXPECT_EQ(setup().getSelectedRow(), 1); // still chosen, offline
    // Disconnecting tells the amplifier "/offline" exactly once.
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/offline").size() == 1; }));
}

TEST_F(SetupPage, CancellingKeepsThePreviousDeviceChosenButOffline)
{
    startAmplifier(5, "Fill");
    connectToRow(1);
    // This adds a second IP row at index 2 with no simulator behind it.
    setup().updateIpDevice(0, "Other", ip("127.0.0.3"));
    // Cancelling the question for another row still drops the current connection and clears the
    // slots, but row 1 stays chosen.
    clickRow(2, false);
    EXPECT_FALSE(setup().isConnected());
    EXPECT_EQ(setup().getSelectedRow(), 1);
    EXPECT_EQ(setup().presetSlotName(2), "");
    // Clicking the chosen row again asks nothing.
    clickRow(1, true);
    EXPECT_TRUE(dialogs.questions.empty());
    // The chosen row is not reconnected by clicking it again.
    EXPECT_FALSE(setup().isConnected());
}

TEST_F(SetupPage, NamesGoOutAsEightBitCharacters)
{
    startAmplifier(0, "Main");
    connectToRow(1);
    // Ten characters of four UTF-8 bytes each: as UTF-8 they overflow the
    // message and nothing would be sent at all.
    juce::String wide;
    // Each character lies outside the 8-bit range.
    for (int i = 0; i < 10; ++i)
        wide += juce::String::charToString(static_cast<juce::juce_wchar>(0x1F50A));
    setup().nameBox.setText(wide, false);
    click(setup().renameButton);
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/ampname").size() == 1; }));
    // Each such character goes out as one "?", ten in all, so the message fits.
    EXPECT_EQ(sim->log("/ampname")[0].arguments, ",s \"??????????\"");

    // "Store" too: a preset name of ten such characters still goes out.
    setup().presetNameBox.setText(wide, false);
    // Store needs a slot other than the read-only first one.
    setup().selectPresetSlot(5);
    click(setup().storeButton);
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/preset/save").size() == 1; }));
    EXPECT_EQ(sim->log("/preset/save")[0].arguments,
              ",iis 5 1 \"??????????\""); // STEREO, the amplifier's mode
}

// The amplifier keeps a name as the 8-bit characters it was sent and sends
// them back so: "B\xFChne" must read "Bühne" in the table, the name box and
// the slots, and go out again as the same bytes.
TEST_F(SetupPage, EightBitNamesComeBackAsTheyWent)
{
    // The expected texts are built from UTF-8, while the amplifier and slot names below are given
    // as single 8-bit bytes, so the test covers the conversion in both directions.
    const juce::String buehne = juce::CharPointer_UTF8("B\xc3\xbchne");
    const juce::String cafe = juce::CharPointer_UTF8("Caf\xc3\xa9");
    startAmplifier(0, "B\xFChne");
    connectToRow(1);
    EXPECT_EQ(setup().nameBox.getText(), buehne);

    // The slot name is passed in its 8-bit form, as a reply from the amplifier would carry it.
    setup().showPresetSlot("Caf\xE9", 1, 3);
    EXPECT_EQ(setup().presetSlotName(3), cafe);
    sim->clearLog();
    // Rename with the box unchanged sends the shown name back, and it must match the bytes the
    // simulator started with.
    click(setup().renameButton);
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/ampname").size() == 1; }));
    EXPECT_EQ(sim->log("/ampname")[0].arguments, ",s \"B\xFChne\"");
}

TEST_F(SetupPage, RecallStoreRenameLockAndUnlock)
{
    startAmplifier(0, "Main");
    connectToRow(1);

    // Storing with no slot chosen gives the same read-only warning as choosing slot 1; warnings
    // are recorded as title, message and button joined by "|".
    setup().storePreset(); // no slot selected
    EXPECT_EQ(dialogs.warnings,
              std::vector<std::string> {"Save Preset to Amp...|INIT_DATA is read-only!|Ok"});
    setup().selectPresetSlot(1);
    setup().storePreset();
    EXPECT_EQ(dialogs.warnings.size(), 2u);

    setup().selectPresetSlot(3);
    EXPECT_EQ(setup().getSelectedPreset(), 3);
    click(setup().recallButton);
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/preset/load").size() == 1; }));
    // A recall sends slot, mode and the slot's name; the recalled name then fills the preset name
    // box.
    EXPECT_EQ(sim->log("/preset/load")[0].arguments, ",iis 3 0 \"Speech\"");
    ASSERT_TRUE(pumpUntil([&] { return setup().presetNameBox.getText() == "Speech"; }));

    // Store sends the mode from the tree's amp mode step, and slot 4 then shows that mode's name.
    context.root->ampmode->mode().setStep(3);
    setup().presetNameBox.setText("Night", false);
    setup().selectPresetSlot(4);
    click(setup().storeButton);
    ASSERT_TRUE(pumpUntil([&] { return setup().presetSlotName(4) == "Night"; }));
    EXPECT_EQ(sim->log("/preset/save")[0].arguments, ",iis 4 3 \"Night\"");
    EXPECT_EQ(setup().presetSlotMode(4), "BIAMP2");

    setup().nameBox.setText("Renamed", false);
    click(setup().renameButton);
    // The table row takes the new name once the amplifier answers.
    ASSERT_TRUE(pumpUntil([&] { return setup().rowAttribute(1, "AMPNAME") == "Renamed"; }));
    EXPECT_EQ(sim->log("/ampname")[0].arguments, ",s \"Renamed\"");

    // The lock box still holds its four asterisks: they are the code.
    click(setup().lockButton);
    ASSERT_TRUE(pumpUntil([&] { return setup().lockButton.getToggleState(); }));
    EXPECT_EQ(sim->log("/lock")[0].arguments, ",i 707406378"); // 0x2a2a2a2a
    EXPECT_EQ(setup().lockBox.getText(), "****");

    setup().lockBox.setText("ab", false);
    click(setup().unlockButton); // too short: nothing
    pumpFor(100);
    EXPECT_TRUE(sim->log("/unlock").empty());
    setup().lockBox.setText("****", false);
    click(setup().unlockButton);
    // The right code clears the box and leaves the amplifier with code 0.
    ASSERT_TRUE(pumpUntil([&] { return setup().unlockButton.getToggleState(); }));
    EXPECT_EQ(setup().lockBox.getText(), "");
    EXPECT_EQ(amp->lockCode(), 0);
}

TEST_F(SetupPage, LockStateShowsTheCodesCharacters)
{
    // A nonzero code sets the box to its characters with the lowest byte first, the zero top byte
    // adding none, and toggles Lock on; code 0 empties the box and toggles Unlock.
    setup().showLockState(0x00636261);
    EXPECT_EQ(setup().lockBox.getText(), "abc");
    EXPECT_TRUE(setup().lockButton.getToggleState());
    EXPECT_FALSE(setup().unlockButton.getToggleState());
    setup().showLockState(0);
    EXPECT_EQ(setup().lockBox.getText(), "");
    EXPECT_TRUE(setup().unlockButton.getToggleState());
}

// With no connection every action returns without a warning and without queuing anything, even a
// store to a writable slot.
TEST_F(SetupPage, OfflineActionsDoNothing)
{
    setup().selectPresetSlot(2);
    setup().recallPreset();
    setup().storePreset();
    setup().renameAmp();
    setup().sendLock(true);
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(com().pendingCount(), 0);
}

} // namespace

namespace
{

// An editor with a USB bus beside the network: a USB amplifier plugged in
// asks its own question while the page's question may still be open.
class TwoQuestions : public SetupPage,
                     public ::testing::WithParamInterface<std::tuple<bool, bool, bool>>
{
protected:
    // Non-owning; context.hid owns the bus.
    sim::SimulatedHidBus* bus = nullptr;

    // The bus has to be in the context before SetupPage::SetUp builds the editor on it.
    void SetUp() override
    {
        auto owned = std::make_unique<sim::SimulatedHidBus>();
        bus = owned.get();
        context.hid = std::move(owned);
        SetupPage::SetUp();
    }
};

// (USB question answered first, answer to the network question, answer to
// the USB question)
TEST_P(TwoQuestions, OnlineOnlyWithTheLastAcceptedAmplifier)
{
    const auto [usbFirst, acceptNetwork, acceptUsb] = GetParam();
    startAmplifier(5, "Far");
    const auto click =
        juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                         0.0f, 0.0f, 0.0f, &setup().table, &setup().table,
                         juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
    setup().cellClicked(1, 1, click);
    ASSERT_EQ(dialogs.questions.size(), 1u);

    // Plugging a USB amplifier onto the bus makes the editor ask a second question while the
    // page's first is still open, within 10 s.
    sim::Amplifier local(2, "Near");
    sim::UsbAmpSim device(local, *bus);
    ASSERT_TRUE(pumpUntil([&] { return dialogs.questions.size() == 2; }, 10000));
    ASSERT_EQ(dialogs.questions[1].title, "Vorn series connected");

    // Answers pick a question by position and answered ones leave the list: answered first, the
    // USB question is index 1; after the network question goes, it becomes index 0.
    if (usbFirst)
    {
        dialogs.answer(acceptUsb, 1);
        pumpFor(100);
        dialogs.answer(acceptNetwork, 0);
    }
    else
    {
        dialogs.answer(acceptNetwork, 0);
        pumpFor(100);
        dialogs.answer(acceptUsb, 0);
    }
    // Waits up to 20 s for the queue to drain, then 200 ms more for late replies.
    ASSERT_TRUE(pumpUntil([&] { return com().pendingCount() == 0; }, 20000));
    pumpFor(200);

    // The last accepted question wins.
    const bool networkWins = acceptNetwork && (usbFirst || ! acceptUsb);
    const bool usbWins = acceptUsb && ! networkWins;
    EXPECT_EQ(com().isOnline(), networkWins || usbWins);
    EXPECT_EQ(setup().isConnected(), networkWins || usbWins);
    if (networkWins)
    {
        // As the checks pair them, transport 2 goes with the network row and 1 with the USB row.
        EXPECT_EQ(com().getTransport(), 2);
        EXPECT_EQ(setup().getSelectedRow(), 1);
        EXPECT_EQ(panel->getTitle(), "[Device: ZL-500-DX]");
        EXPECT_EQ(sim->log("/online").size(), 1u);
        EXPECT_EQ(sim->log("/offline").size(), 0u);
    }
    if (usbWins)
    {
        EXPECT_EQ(com().getTransport(), 1);
        EXPECT_EQ(setup().getSelectedRow(), 0);
        EXPECT_EQ(panel->getTitle(), "[Device: VN-840Z]");
        EXPECT_EQ(device.log("/online").size(), 1u);
        // A network amplifier that was online first was told it is left.
        EXPECT_EQ(sim->log("/offline").size(), sim->log("/online").size());
    }
    if (! networkWins)
    {
        // A network amplifier that lost was never left online: every "/online" it got is matched
        // by an "/offline".
        EXPECT_LE(sim->log("/online").size(), sim->log("/offline").size());
    }
    if (! usbWins)
    {
        EXPECT_NE(com().getTransport(), 1);
    }
}

// Each of these five orders leaves exactly one amplifier online: two with the USB amplifier, three
// with the network one.
INSTANTIATE_TEST_SUITE_P(AnswerOrders, TwoQuestions,
                         ::testing::Values(std::make_tuple(false, true, true),
                                           std::make_tuple(true, true, true),
                                           std::make_tuple(true, false, true),
                                           std::make_tuple(false, true, false),
                                           std::make_tuple(true, true, false)));

} // namespace
