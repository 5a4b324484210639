/*
 * Tests for presetDocument, which writes the parameter tree to a titled text file and reads one
 * back into it, together with SettingsStore, which holds the recent-files list and decides where
 * the settings file lives. Each test gets a fresh tree from makeTree, a settings store whose
 * folder is inside a temporary directory, and a document built over both. The document keeps
 * references to the tree and the store, so TearDown destroys it before the store. Several tests
 * feed the reader malformed, oversized or differently encoded text; the only requirements are that
 * loading reports success, limits the title and applies just the lines it can parse.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include "Blocks.h"
#include "DefaultPreset.h"
#include "MessageLoop.h"
#include "presetDocument.h"

using namespace velmora;

namespace
{

class Presets : public ::testing::Test
{
protected:
    // The temporary file only supplies a unique path; SetUp makes it a directory and TearDown
    // deletes that directory recursively.
    juce::TemporaryFile folder {"velmora-presets"};
    juce::File dir;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Croot> root = makeTree();
    // Declared after root and settings, so even without TearDown it would be destroyed before the
    // objects it refers to.
    std::unique_ptr<presetDocument> doc;

    void SetUp() override
    {
        dir = folder.getFile();
        // If the directory cannot be created, the test stops here, because every later file
        // operation writes inside it.
        ASSERT_TRUE(dir.createDirectory());
        settings = std::make_unique<SettingsStore>(options());
        doc = std::make_unique<presetDocument>(*root, *settings);
    }

    void TearDown() override
    {
        doc.reset();
        settings.reset();
        // Clears read-only flags recursively, so a folder that a failed-write test left locked can
        // still be deleted.
        dir.setReadOnly(false, true);
        dir.deleteRecursively();
    }

    juce::PropertiesFile::Options options() const
    {
        auto o = SettingsStore::defaultOptions();
        // Points the settings folder at a child of the temporary directory, so settings written by
        // these tests stay inside it.
        o.folderName = dir.getChildFile("config").getFullPathName();
        return o;
    }

    // Writes the exact bytes given, with no text encoding, so tests can place byte order marks,
    // NULs and invalid bytes in a file.
    juce::File write(const juce::String& name, const std::string& text)
    {
        auto f = dir.getChildFile(name);
        f.replaceWithData(text.data(), text.size());
        return f;
    }

    // Channel and band are counted from 1, as in the OSC paths; band(1, 3) is
    // channels[0]->peq->bands[2].
    Cpeq& band(int c, int b)
    {
        return *root->channels[static_cast<std::size_t>(c - 1)]
                    ->peq->bands[static_cast<std::size_t>(b - 1)];
    }
    Cdelay& delay(int c) { return *root->channels[static_cast<std::size_t>(c - 1)]->delay; }
};

// Splits on '\n' only and keeps the piece after the last newline: "a\nb" gives {"a", "b"}, "a\n"
// gives {"a", ""}, and an empty string gives {""}.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;)
    {
        const auto end = text.find('\n', start);
        // When end is npos, end - start is still larger than what remains, so substr takes the
        // rest of the text.
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

TEST_F(Presets, SavingRightAfterStartUpWritesTheFortyTwoLines)
{
    EXPECT_EQ(doc->getDocumentTitle(), "BEGIN_OSC_DATA");
    doc->setPresetTitle("MyPreset");
    const auto file = dir.getChildFile("start.vlp");
    ASSERT_TRUE(doc->saveDocument(file).wasOk());

    const std::string text = file.loadFileAsString().toStdString();
    ASSERT_FALSE(text.empty());
    // With no trailing newline, splitLines gives no empty last element, so the count below is
    // exactly the file's line count.
    EXPECT_NE(text.back(), '\n');
    const auto lines = splitLines(text);
    // 42 lines: the title, the begin marker, one line for each of the 39 blocks, and the end
    // marker.
    ASSERT_EQ(lines.size(), 42u);
    EXPECT_EQ(lines[0], "MyPreset");
    EXPECT_EQ(lines[1], "BEGIN_OSC_DATA");
    EXPECT_EQ(lines[2], "/ampmode s DUAL");
    EXPECT_EQ(lines[7], "/channel/1/peq/5 sfff PEQ 1k00  +0.0 1.0");
    // Nor is the default's "30.01": "30.0" would load a step lower, and the
    // digits that do read back are truncated ones.
    EXPECT_EQ(lines[11], "/channel/1/xover/hp sf OFF 30.0099");
    EXPECT_EQ(lines[13], "/channel/1/xover/gain f  +0.0");
    EXPECT_EQ(lines[15], "/channel/1/deq/1/time ff 50.0  1000");
    EXPECT_EQ(lines[20], "/channel/1/delay fi   0.00 0");
    EXPECT_EQ(lines[21], "/channel/1/limiter fff  100 100.0  50.0");
    // The default's "15k001" is no shown step: "15k00" would load 1 Hz lower.
    EXPECT_EQ(lines[31], "/channel/2/xover/lp sf OFF 15k00099");
    EXPECT_EQ(lines[40], "/channel/2/limiter fff  100 100.0  50.0");
    EXPECT_EQ(lines[41], "END_OSC_DATA");
}

TEST_F(Presets, TheDefaultTextSetsThirtyNineBlocks)
{
    const auto lines = splitLines(defaultPresetText);
    // 41 lines: the same layout as a saved file, but without a title line.
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines.front(), "BEGIN_OSC_DATA");
    EXPECT_EQ(lines.back(), "END_OSC_DATA");

    // Every block of a fresh tree is at its lowest step; the default text
    // reaches all 39 and broadcasts for each.
    auto fresh = makeTree();
    int blocks = 0;
    // Uses a set, so a block that broadcasts more than once is still counted once.
    struct Counter : juce::ChangeListener
    {
        std::set<juce::ChangeBroadcaster*> changed;
        void changeListenerCallback(juce::ChangeBroadcaster* b) override { changed.insert(b); }
    } counter;
    forEachBlock(*fresh,
                 [&](Cnode& b)
                 {
                     b.addChangeListener(&counter);
                     ++blocks;
                 });
    SettingsStore s(options());
    presetDocument d(*fresh, s);
    // Change messages arrive asynchronously, so the message loop is pumped until all 39 distinct
    // blocks have reported.
    ASSERT_TRUE(test::pumpUntil([&] { return counter.changed.size() == 39u; }));
    // The counter is destroyed before fresh, so the listeners are removed first to keep no block
    // pointing at it.
    forEachBlock(*fresh, [&](Cnode& b) { b.removeChangeListener(&counter); });
    EXPECT_EQ(blocks, 39);

    auto& ch1 = *fresh->channels[0];
    auto& ch2 = *fresh->channels[1];
    EXPECT_EQ(ch1.peq->bands[0]->text(), " LS12 40.0  +0.0 1.0");
    EXPECT_EQ(ch1.peq->bands[7]->text(), " HS12 10k00  +0.0 1.0");
    EXPECT_NEAR(ch1.xover->hp->freq().getValue(), 30.01f, 0.01f);
    EXPECT_NEAR(ch2.xover->hp->freq().getValue(), 2000.0f, 0.1f);
    EXPECT_NEAR(ch2.xover->lp->freq().getValue(), 15001.0f, 1.0f);
    EXPECT_EQ(ch1.deq->bands[1]->filt->text(), " BP 2k00 1.0");
    EXPECT_EQ(ch1.limiter->text(), "  100 100.0  50.0");
    EXPECT_EQ(fresh->ampmode->mode().choiceText(), "DUAL");
}

TEST_F(Presets, LoadingBackRestoresEveryValueExactly)
{
    // Every value is moved off its fresh-tree step before saving, so a load that did nothing would
    // fail each check below.
    band(1, 3).type().setStep(5);
    band(1, 3).qual().setStep(12);  // 1.3, held as 1.29999995: shown "1.2"
    band(2, 6).freq().setStep(350); // about 1124.7 Hz: shown "1k12"
    delay(2).pol().setStep(180);
    root->ampmode->mode().setStep(4);
    doc->setPresetTitle("Round trip");
    const auto file = dir.getChildFile("trip.vlp");
    ASSERT_TRUE(doc->saveDocument(file).wasOk());

    // Resetting to step 0 before loading makes the checks show what the file restored, not what
    // was left over.
    band(1, 3).type().setStep(0);
    band(1, 3).qual().setStep(0);
    band(2, 6).freq().setStep(0);
    delay(2).pol().setStep(0);
    root->ampmode->mode().setStep(0);
    ASSERT_TRUE(doc->loadDocument(file).wasOk());

    EXPECT_EQ(band(1, 3).type().choiceText(), "HS12");
    EXPECT_EQ(band(1, 3).qual().getStep(), 12);
    // Compared as the raw step, so any rounding in the saved text, such as the shown "1k12", would
    // show up as a mismatch.
    EXPECT_EQ(band(2, 6).freq().rawStep(), 350000);
    EXPECT_EQ(delay(2).pol().getStep(), 180);
    EXPECT_EQ(root->ampmode->mode().choiceText(), "BRIDGE");
    EXPECT_EQ(doc->getDocumentTitle(), "Round trip");
}

// Every value of the tree, as raw steps: what the blocks send.
std::vector<std::int32_t> allSteps(Cnode& root, bool raw)
{
    // Collects each block's Cparam children in forEachBlock order, so equal vectors mean equal
    // values in the same places.
    std::vector<std::int32_t> steps;
    forEachBlock(root,
                 [&](Cnode& block)
                 {
                     for (const auto& child : block.getChildren())
                         if (auto* p = dynamic_cast<Cparam*>(child.get()))
                             steps.push_back(raw ? p->rawStep() : p->getStep());
                 });
    return steps;
}

// Off-grid values must settle after the first load: later save and load cycles change no raw step
// and write the same file twice.
TEST_F(Presets, LoadSaveLoadSaveOfOffGridValuesChangesNothing)
{
    const std::string venue = "Venue\nBEGIN_OSC_DATA\n"
                              "/channel/1/peq/3 sfff PEQ 1219 -3.5 1.3\n"
                              "/channel/1/delay fi 2.12 0\n"
                              "/channel/1/deq/1/comp fff +1.5 -30 10.5\n"
                              "/channel/1/deq/1/time ff 100.5 1000\n"
                              "/channel/1/limiter fff 0.29 100.5 50\n"
                              "/channel/2/xover/hp sf BW12 1124.7\n"
                              "END_OSC_DATA";
    ASSERT_TRUE(doc->loadDocument(write("venue.vlp", venue)).wasOk());
    const auto loaded = allSteps(*root, true);
    EXPECT_EQ(band(1, 3).qual().getStep(), 12);
    // "2.12" ms becomes step 212, the grid value the file names.
    EXPECT_EQ(delay(1).del().getStep(), 212);
    const auto first = dir.getChildFile("first.vlp");
    const auto second = dir.getChildFile("second.vlp");
    ASSERT_TRUE(doc->saveDocument(first).wasOk());
    ASSERT_TRUE(doc->loadDocument(first).wasOk());
    EXPECT_EQ(allSteps(*root, true), loaded);
    const auto sent = allSteps(*root, true);
    ASSERT_TRUE(doc->saveDocument(second).wasOk());
    ASSERT_TRUE(doc->loadDocument(second).wasOk());
    EXPECT_EQ(allSteps(*root, true), sent);
    // Byte-identical files show that saving a loaded tree produces the same text every time.
    EXPECT_EQ(first.loadFileAsString(), second.loadFileAsString());
}

TEST_F(Presets, AnUpperCaseExtensionLoadsAndIsSavedOver)
{
    const auto file =
        write("Show.VLP", "Show\nBEGIN_OSC_DATA\n/channel/1/delay fi 1.5 180\nEND_OSC_DATA");
    ASSERT_TRUE(doc->loadDocument(file).wasOk());
    // "1.5" ms becomes step 150.
    EXPECT_EQ(delay(1).del().getStep(), 150);
    EXPECT_EQ(doc->getDocumentTitle(), "Show");

    // Saving to it writes that very file, not a new "Show.vlp" beside it.
    EXPECT_EQ(presetDocument::fileToWrite(file), file);
    doc->setPresetTitle("Late Show");
    ASSERT_TRUE(doc->saveDocument(file).wasOk());
    EXPECT_TRUE(file.loadFileAsString().startsWith("Late Show\n"));
    // One file of that name in any case (a case-insensitive file system
    // would find "Show.vlp" as the same file), and it is the one loaded.
    juce::StringArray names;
    // Lists the folder's files in any letter case, so a second file named "Show.vlp" beside the
    // original would appear here.
    for (const auto& f : dir.findChildFiles(juce::File::findFiles, false))
        if (f.getFileName().equalsIgnoreCase("Show.vlp"))
            names.add(f.getFileName());
    EXPECT_EQ(names, juce::StringArray("Show.VLP"));
}

TEST_F(Presets, TitleRules)
{
    const auto club = write("club.vlp", "Club Night Front\nBEGIN_OSC_DATA\nEND_OSC_DATA");
    ASSERT_TRUE(doc->loadDocument(club).wasOk());
    // The title is limited to its first 10 characters: "Club Night Front" becomes "Club Night".
    EXPECT_EQ(doc->getDocumentTitle(), "Club Night");

    // The begin marker on the first line is the title line itself.
    delay(1).del().setValue(50.0f);
    const auto plain = write("plain.vlp", defaultPresetText);
    ASSERT_TRUE(doc->loadDocument(plain).wasOk());
    // The 14-character marker is cut to 10 characters, as with any title.
    EXPECT_EQ(doc->getDocumentTitle(), "BEGIN_OSC_");
    EXPECT_EQ(delay(1).del().getValue(), 0.0f);

    // No markers: loads, changes only the title.
    const auto none = write("none.vlp", "Only a title\nno data");
    ASSERT_TRUE(doc->loadDocument(none).wasOk());
    // With no begin marker nothing is applied; only the title changes, cut to 10 characters.
    EXPECT_EQ(doc->getDocumentTitle(), "Only a tit");
}

TEST_F(Presets, TheReadersToleranceOfOddLines)
{
    // CRLF line endings, plus markers in mixed case and padded with spaces, which the reader still
    // recognises.
    const std::string text = "Odd\r\n"
                             "  begin_osc_data  \r\n"
                             "/channel/1/peq/2 fff PEQ 120 -3 2.0\r\n"   // wrong tags: still read
                             "Xchannel/1/delay fi 1.5 180\r\n"           // first character unseen
                             " /channel/2/delay fi 9.5 180\r\n"          // leading space: ignored
                             "/channel/2/delay\r\n"                      // no values: ignored
                             "/channel/9/delay fi 1 0\r\n"               // no block: ignored
                             "/channel/1/xover/lp   sf   LR24   2k5\r\n" // extra spaces
                             "/channel/2/peq/8 sfff HS6 15k001 +1.5 1\r\n"
                             "End_OSC_Data   \r\n"
                             "/channel/1/delay fi 99 0\r\n"; // after the end marker
    const auto file = write("odd.vlp", text);
    ASSERT_TRUE(doc->loadDocument(file).wasOk());

    // The line's "fff" tags do not match the values, yet all four values are taken in order.
    EXPECT_EQ(band(1, 2).type().choiceText(), "PEQ");
    EXPECT_NEAR(band(1, 2).freq().getValue(), 120.0f, 0.05f);
    EXPECT_EQ(band(1, 2).gain().getValue(), -3.0f);
    EXPECT_FLOAT_EQ(band(1, 2).qual().getValue(), 2.0f);
    EXPECT_FLOAT_EQ(delay(1).del().getValue(), 1.5f);
    EXPECT_EQ(delay(1).pol().getStep(), 180);
    // Channel 2's delay keeps its fresh text, because the leading-space line and the line with no
    // values are both skipped.
    EXPECT_EQ(delay(2).text(), "   0.00 0");
    EXPECT_EQ(root->channels[0]->xover->lp->type().choiceText(), "LR24");
    EXPECT_NEAR(root->channels[0]->xover->lp->freq().getValue(), 2500.0f, 0.5f);
    // "15k001" reads back close to 15001 Hz.
    EXPECT_NEAR(band(2, 8).freq().getValue(), 15001.0f, 1.0f);
    EXPECT_EQ(doc->getDocumentTitle(), "Odd");
}

TEST_F(Presets, AnEndMarkerBeforeTheBeginMarkerAppliesNothing)
{
    // The end marker comes before the begin marker, so the delay line after the begin marker is
    // not applied.
    const auto file =
        write("back.vlp", "t\nend_osc_data\nbegin_osc_data\n/channel/1/delay fi 5 0\nEND_OSC_DATA");
    ASSERT_TRUE(doc->loadDocument(file).wasOk());
    // Stays at its fresh value of 0.
    EXPECT_EQ(delay(1).del().getValue(), 0.0f);
}

TEST_F(Presets, TheVlpCounterpartIsWhatIsReadAndWritten)
{
    doc->setPresetTitle("Ext");
    // Asking to save "preset.txt" writes its .vlp counterpart, and no .txt file appears.
    ASSERT_TRUE(doc->saveDocument(dir.getChildFile("preset.txt")).wasOk());
    EXPECT_TRUE(dir.getChildFile("preset.vlp").existsAsFile());
    EXPECT_FALSE(dir.getChildFile("preset.txt").existsAsFile());

    // An existing .txt reads its .vlp, never itself.
    write("other.txt", "Other\nBEGIN_OSC_DATA\n/channel/1/delay fi 5 0\nEND_OSC_DATA");
    // Loading "preset.txt" reads "preset.vlp", so the title is the one saved just above.
    ASSERT_TRUE(doc->loadDocument(dir.getChildFile("preset.txt")).wasOk());
    EXPECT_EQ(doc->getDocumentTitle(), "Ext");
    // One whose .vlp is missing: loads, applies nothing, empties the title.
    const auto result = doc->loadDocument(dir.getChildFile("other.txt"));
    EXPECT_TRUE(result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ(doc->getDocumentTitle(), "");
    EXPECT_EQ(delay(1).del().getValue(), 0.0f);
    // A path that names nothing at all fails.
    EXPECT_EQ(doc->loadDocument(juce::File()).getErrorMessage(), "Not a valid Preset (.vlp) file");
}

TEST_F(Presets, TitlesAreWrittenAsEightBitCharacters)
{
    // Each case gives the title to save, the bytes the title line must hold, and the title read
    // back from the file.
    const struct
    {
        juce::String title;
        std::string written;
        juce::String loaded;
    } cases[] = {
        {juce::CharPointer_UTF8("B\xc3\xbchne"), "B\xfchne",
         juce::CharPointer_UTF8("B\xc3\xbchne")},
        {juce::String::charToString(0x20ac) + "abc", "?abc", "?abc"}, // no 8-bit form
        {juce::CharPointer_UTF8("Caf\xc3\xa9 Night Front"), "Caf\xe9 Night Front",
         juce::CharPointer_UTF8("Caf\xc3\xa9 Night")},
    };
    const auto file = dir.getChildFile("titled.vlp");
    for (const auto& c : cases)
    {
        doc->setPresetTitle(c.title);
        ASSERT_TRUE(doc->saveDocument(file).wasOk());
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        // The raw bytes are read without decoding, so the check sees the 8-bit encoding itself.
        const std::string text(static_cast<const char*>(bytes.getData()), bytes.getSize());
        EXPECT_EQ(text.substr(0, text.find('\n')), c.written);
        // Cleared so the title checked after loading can only have come from the file.
        doc->setPresetTitle("");
        ASSERT_TRUE(doc->loadDocument(file).wasOk());
        EXPECT_EQ(doc->getDocumentTitle(), c.loaded);
    }
}

TEST_F(Presets, AFailedWriteLeavesTheOldFile)
{
#ifdef _WIN32
    // On Windows a folder's read-only flag does not keep new files out; what
    // does is another program holding the file open without sharing it for
    // writing or deletion, as an editor or a virus scanner may.
    const auto old = dir.getChildFile("old.vlp");
    old.replaceWithText("old content");
    // Opened with FILE_SHARE_READ only, so while the handle is held, any open for writing or
    // deleting fails.
    const HANDLE held = ::CreateFileW(old.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                      FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto result = doc->saveDocument(old);
    ::CloseHandle(held);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.getErrorMessage(), "Couldn't write to the file.");
    EXPECT_EQ(old.loadFileAsString(), "old content");
#else
    // The superuser ignores a read-only folder, so another way is needed to make the save fail.
    if (geteuid() == 0)
    {
        // root may write anywhere: use a path that cannot be a file instead.
        const auto blocker = dir.getChildFile("blocked.vlp");
        // A directory with content stands where the file should be; the save must fail and leave
        // that content alone.
        ASSERT_TRUE(blocker.createDirectory());
        blocker.getChildFile("keep").replaceWithText("x");
        const auto result = doc->saveDocument(blocker);
        EXPECT_TRUE(result.failed());
        EXPECT_EQ(result.getErrorMessage(), "Couldn't write to the file.");
        EXPECT_TRUE(blocker.getChildFile("keep").existsAsFile());
        return;
    }
    const auto locked = dir.getChildFile("locked");
    ASSERT_TRUE(locked.createDirectory());
    const auto old = locked.getChildFile("old.vlp");
    old.replaceWithText("old content");
    // old.vlp itself stays writable; only the folder is locked, so the save fails while it tries
    // to create an entry in the folder.
    locked.setReadOnly(true);
    const auto result = doc->saveDocument(old);
    // Restored right after the call, before any expectation, so the folder can be deleted later.
    locked.setReadOnly(false);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.getErrorMessage(), "Couldn't write to the file.");
    EXPECT_EQ(old.loadFileAsString(), "old content");
#endif
}

TEST_F(Presets, TheRecentFilesListSurvivesARestartAndDropsMissingFiles)
{
    std::vector<juce::File> files;
    // Twelve files against a list that keeps at most ten.
    for (int i = 0; i < 12; ++i)
        files.push_back(write("p" + juce::String(i) + ".vlp", "x"));
    for (const auto& f : files)
        doc->setLastDocumentOpened(f);
    // The last file passed in is the one reported as last opened.
    EXPECT_EQ(doc->getLastDocumentOpened(), files.back());
    EXPECT_EQ(settings->recentFiles().getNumFiles(), 10);
    EXPECT_TRUE(settings->settingsFile().existsAsFile());
    EXPECT_TRUE(settings->settingsFile().getFullPathName().endsWith("Vorn Series.settings"));

    // Deleting the newest file makes the reload below show that missing files are dropped.
    files[11].deleteFile();
    // The document refers to the settings store, so it goes first; a new store then reads the
    // settings from disk.
    doc.reset();
    settings = std::make_unique<SettingsStore>(options());
    // Of the twelve, the two oldest fell off the ten-entry limit and files[11] no longer exists,
    // leaving 9.
    ASSERT_EQ(settings->recentFiles().getNumFiles(), 9);
    // Newest first: index 0 is files[10] and index 8 is files[2].
    EXPECT_EQ(settings->recentFiles().getFile(0), files[10]);
    EXPECT_EQ(settings->recentFiles().getFile(8), files[2]);
}

#if JUCE_WINDOWS
// On Windows the settings live in the user's application-data folder, the
// one the APPDATA variable names (a roaming profile carries it along).
TEST(SettingsLocation, IsTheUsersApplicationDataFolder)
{
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    const juce::File expected =
        juce::File(appData).getChildFile("Vorn Series").getChildFile("Vorn Series.settings");
    EXPECT_EQ(SettingsStore::defaultOptions().getDefaultFile().getFullPathName(),
              expected.getFullPathName());
}
#else
TEST(SettingsLocation, FollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/velmora-xdg", 1);
    EXPECT_EQ(SettingsStore::defaultOptions().getDefaultFile().getFullPathName(),
              "/tmp/velmora-xdg/Vorn Series/Vorn Series.settings");
    // Unset, so the default must fall back to ~/.config.
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsStore::defaultOptions().getDefaultFile().getFullPathName(),
              juce::File("~/.config/Vorn Series/Vorn Series.settings").getFullPathName());
    // Restored only if it was set before; otherwise it stays unset, as at the start.
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}
#endif

TEST_F(Presets, MalformedFilesOfAnySizeLoadWithoutHarm)
{
    // Fixed seed, so every run feeds the same bytes to the reader.
    juce::Random random(42);
    std::string garbage(65536, '\0');
    for (auto& c : garbage)
        c = static_cast<char>(random.nextInt(256));
    // A 10 MiB run of digits as the delay value.
    std::string longLine = "BEGIN_OSC_DATA\n/channel/1/delay fi " +
                           std::string(10 * 1024 * 1024, '7') + "\nEND_OSC_DATA";
    std::string noLineEnds(10 * 1024 * 1024, 'a');
    // The explicit length keeps the embedded NULs, which the C-string constructor would stop at.
    std::string nulAndMarkers =
        std::string("\0\0BEGIN_OSC_DATA\0\n/channel/1/peq/1\0 sfff \xff\xfe\n\0END_OSC_DATA", 48);

    int i = 0;
    for (const auto* text : {&garbage, &longLine, &noLineEnds, &nulAndMarkers})
    {
        const auto file = write("bad" + juce::String(i++) + ".vlp", *text);
        EXPECT_TRUE(doc->loadDocument(file).wasOk());
        // Whatever the input, the title never exceeds 10 characters.
        EXPECT_LE(doc->getDocumentTitle().length(), 10);
    }
    EXPECT_EQ(delay(1).del().getValue(), 300.0f); // the long number, clamped
}

} // namespace

namespace
{

TEST_F(Presets, ATenMegabyteBinaryFileLoadsAtOnce)
{
    // Random bytes, the first line as long as the file (an invalid byte
    // first, so the title cannot be taken as it is), or broken into lines.
    constexpr std::size_t size = 10 * 1024 * 1024;
    juce::Random random(7);
    std::string oneLine(size, '\0');
    for (auto& c : oneLine)
    {
        c = static_cast<char>(random.nextInt(256));
        // Neither '\n' nor '\0' may appear, so oneLine really is a single line as long as the
        // file.
        if (c == '\n' || c == '\0')
            c = '\x80';
    }
    oneLine[0] = '\xff';
    std::string lines = oneLine;
    // The copy gets a newline after byte 100 and then every 1 to 200 bytes, giving tens of
    // thousands of short lines.
    for (std::size_t i = 100; i < lines.size();
         i += 1 + static_cast<std::size_t>(random.nextInt(200)))
        lines[i] = '\n';

    int i = 0;
    for (const auto* text : {&oneLine, &lines})
    {
        const auto file = write("binary" + juce::String(i++) + ".vlp", *text);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto result = doc->loadDocument(file);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        EXPECT_TRUE(result.wasOk());
        EXPECT_LE(doc->getDocumentTitle().length(), 10);
        // Well under a second on a desktop; the bound leaves room for a
        // loaded machine and sanitizer builds, not for work that grows with
        // the square of the size (minutes).
        EXPECT_LT(elapsed, 5000.0) << "file " << i;
    }

    // A file is decoded as text first (bytes that are not UTF-8 become 8-bit
    // characters), so only text handed to the reader directly still holds
    // them: its title is built from the raw bytes.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Here the bytes reach the reader without being decoded from a file: the title keeps all the
    // bytes, well past the 10 characters seen with files, and the invalid first byte shows as '?'.
    doc->applyPresetText(oneLine);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
    const auto title = doc->getDocumentTitle();
    EXPECT_EQ(static_cast<std::size_t>(title.length()), size);
    EXPECT_TRUE(title.startsWith("?"));
    EXPECT_LT(elapsed, 5000.0);
}

} // namespace

namespace
{

// A text editor's other ways of saving the same preset.
std::string utf16(const std::string& ascii, bool bigEndian)
{
    // Adds the byte order mark, then pairs each character with a zero byte, zero first for
    // big-endian; this is correct only for ASCII input.
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const char c : ascii)
    {
        if (bigEndian)
            out += '\0';
        out += c;
        if (! bigEndian)
            out += '\0';
    }
    return out;
}

TEST_F(Presets, TextWithAByteOrderMarkOrInUtf16Loads)
{
    const std::string text = "Marked\r\nBEGIN_OSC_DATA\r\n/channel/1/delay fi 1.5 180\r\n"
                             "/channel/2/peq/3 sfff HS12 1k2 -4.5 2.0\r\nEND_OSC_DATA\r\n";
    // The same text without its title line, so the begin marker comes straight after the UTF-8
    // mark.
    const std::string untitled = text.substr(text.find('\n') + 1);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* title;
    } files[] = {{"utf8-bom.vlp", "\xef\xbb\xbf" + text, "Marked"},
                 {"utf16-le.vlp", utf16(text, false), "Marked"},
                 {"utf16-be.vlp", utf16(text, true), "Marked"},
                 // The mark right before the begin marker: still that marker.
                 {"utf8-bom-untitled.vlp", "\xef\xbb\xbf" + untitled, "BEGIN_OSC_"}};
    for (const auto& f : files)
    {
        // Values are reset before each file, so each check below shows what that file applied.
        delay(1).del().setValue(0.0f);
        delay(1).pol().setStep(0);
        band(2, 3).type().setStep(0);
        ASSERT_TRUE(doc->loadDocument(write(f.name, f.bytes)).wasOk()) << f.name;
        // The mark is not part of the title: each titled file gives "Marked", and the untitled one
        // gives the cut marker.
        EXPECT_EQ(doc->getDocumentTitle(), juce::String(f.title)) << f.name;
        EXPECT_EQ(delay(1).del().getStep(), 150) << f.name;
        EXPECT_EQ(delay(1).pol().getStep(), 180) << f.name;
        EXPECT_EQ(band(2, 3).type().choiceText(), "HS12") << f.name;
        EXPECT_NEAR(band(2, 3).freq().getValue(), 1200.0f, 6.0f) << f.name;
        EXPECT_EQ(band(2, 3).gain().getValue(), -4.5f) << f.name;
    }
}

} // namespace
