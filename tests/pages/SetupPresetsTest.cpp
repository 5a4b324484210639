// The Setup page's preset files and lock codes, against a virtual amplifier.
#include <set>

#include "Blocks.h"
#include "SetupFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

TEST_F(SetupPage, PresetFilesSaveAndLoadThroughTheChoosers)
{
    const auto file = dir().getChildFile("show.vlp");
    setup().presetNameBox.setText("Show", false);
    click(setup().saveButton);
    ASSERT_EQ(choosers.requests.size(), 1u);
    EXPECT_TRUE(choosers.requests[0].save);
    EXPECT_EQ(choosers.requests[0].title, "Save as preset file...");
    EXPECT_EQ(choosers.requests[0].pattern, "*.vlp");
    EXPECT_EQ(choosers.requests[0].start.getFileName(), "Show");
    choosers.choose(file);
    ASSERT_TRUE(pumpUntil([&] { return file.existsAsFile(); }));
    EXPECT_TRUE(file.loadFileAsString().startsWith("Show\nBEGIN_OSC_DATA\n"));
    EXPECT_EQ(setup().fileNameBox.getText(), "show.vlp");

    // Loading while offline changes the tree and the names, and sends nothing.
    context.root->channels[0]->delay->del().setValue(99.0f);
    setup().presetNameBox.setText("", false);
    setup().selectPresetSlot(5);
    click(setup().loadButton);
    ASSERT_EQ(choosers.requests.size(), 1u);
    EXPECT_EQ(choosers.requests[0].title, "Please select the preset you want to load...");
    EXPECT_EQ(choosers.requests[0].start, file); // the most recent file
    choosers.choose(file);
    EXPECT_EQ(context.root->channels[0]->delay->del().getValue(), 0.0f);
    EXPECT_EQ(setup().presetNameBox.getText(), "Show");
    EXPECT_EQ(setup().getSelectedPreset(), 0);
    EXPECT_EQ(com().pendingCount(), 0);

    // Cancelling does nothing.
    click(setup().loadButton);
    choosers.choose(juce::File());
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(SetupPage, SaveProposesTheFileNameInTheLastFolderOrHome)
{
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    struct Case
    {
        const char* fileName;
        const char* presetName;
        bool recent;
        const char* proposed; // the name in the proposed folder
    };
    const Case cases[] = {
        {"", "Show", false, "Show"},               // no recent file: the home folder
        {"front.vlp", "Show", false, "front.vlp"}, // the file name box comes first
        {"", "Show", true, "Show"},                // the folder of the recent file
        {"front.vlp", "", true, "front.vlp"},
    };
    const auto recent = dir().getChildFile("shows").getChildFile("last.vlp");
    ASSERT_TRUE(recent.getParentDirectory().createDirectory());
    ASSERT_TRUE(recent.replaceWithText("x"));
    for (const auto& c : cases)
    {
        if (c.recent)
            context.presets->setLastDocumentOpened(recent);
        setup().fileNameBox.setText(c.fileName, false);
        setup().presetNameBox.setText(c.presetName, false);
        click(setup().saveButton);
        ASSERT_EQ(choosers.requests.size(), 1u);
        const auto folder = c.recent ? recent.getParentDirectory() : home;
        EXPECT_EQ(choosers.requests[0].start, folder.getChildFile(c.proposed))
            << c.fileName << "|" << c.presetName << "|" << c.recent;
        choosers.choose(juce::File());
    }
    EXPECT_TRUE(dialogs.warnings.empty());
}

TEST_F(SetupPage, SavingOverAnExistingPresetFileAsksFirst)
{
    const auto existing = dir().getChildFile("Show.vlp");
    ASSERT_TRUE(existing.replaceWithText("the old show"));
    setup().presetNameBox.setText("Show", false);

    // The user types "Show" (the chooser sees no such file, but "Show.vlp"
    // is what would be written) or "Show.txt": asked about "Show.vlp" each
    // time; "Cancel" writes nothing.
    for (const char* typed : {"Show", "Show.txt"})
    {
        click(setup().saveButton);
        choosers.choose(dir().getChildFile(typed));
        pumpFor(50);
        ASSERT_EQ(dialogs.questions.size(), 1u) << typed;
        EXPECT_EQ(dialogs.questions[0].title, "File already exists");
        EXPECT_EQ(dialogs.questions[0].message,
                  "There's already a file called: " + existing.getFullPathName().toStdString() +
                      "\n\nAre you sure you want to overwrite it?");
        EXPECT_EQ(dialogs.questions[0].confirm, "Overwrite");
        EXPECT_EQ(dialogs.questions[0].cancel, "Cancel");
        dialogs.answer(false);
        pumpFor(50);
        EXPECT_EQ(existing.loadFileAsString(), "the old show") << typed;
        EXPECT_FALSE(dir().getChildFile(typed).exists()) << typed;
        EXPECT_EQ(setup().fileNameBox.getText(), "") << typed;
    }

    // The name of the file itself: asked the same way, once.
    click(setup().saveButton);
    choosers.choose(existing);
    pumpFor(50);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    dialogs.answer(true);
    ASSERT_TRUE(pumpUntil([&] { return existing.loadFileAsString().startsWith("Show\n"); }));
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(setup().fileNameBox.getText(), "Show.vlp");

    // A new name asks nothing.
    click(setup().saveButton);
    choosers.choose(dir().getChildFile("Fresh"));
    const auto fresh = dir().getChildFile("Fresh.vlp");
    ASSERT_TRUE(pumpUntil([&] { return fresh.existsAsFile(); }));
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(SetupPage, AFailedLoadOrSaveLeavesThePageAsItWas)
{
    startAmplifier(0, "Main");
    connectToRow(1);
    setup().presetNameBox.setText("Before", false);
    setup().fileNameBox.setText("before.vlp", false);
    setup().selectPresetSlot(6);
    sim->clearLog();

    // A path that is no file.
    click(setup().loadButton);
    choosers.choose(dir().getChildFile("missing.vlp"));
    EXPECT_EQ(dialogs.warnings.back(), "Failed to open file...|This wasn't a valid file...|OK");

    // A folder that cannot take the file.
    const auto blocked = dir().getChildFile("blocked.vlp");
    blocked.createDirectory();
    blocked.getChildFile("keep").replaceWithText("x");
    click(setup().saveButton);
    choosers.choose(blocked.getChildFile("keep").getChildFile("deeper.vlp"));
    EXPECT_EQ(dialogs.warnings.back(), "Failed to save file...|This wasn't a valid file...|OK");

    EXPECT_EQ(setup().presetNameBox.getText(), "Before");
    EXPECT_EQ(setup().fileNameBox.getText(), "before.vlp");
    EXPECT_EQ(setup().getSelectedPreset(), 6);
    EXPECT_EQ(context.root->channels[0]->delay->del().getValue(),
              amp->tree().channels[0]->delay->del().getValue());
    pumpFor(200);
    EXPECT_TRUE(sim->log("/channel/1/delay").empty());
}

TEST_F(SetupPage, LoadingWhileConnectedSendsEveryBlock)
{
    startAmplifier(1, "Main");
    connectToRow(1);
    const auto file = dir().getChildFile("push.vlp");
    context.presets->setPresetTitle("Push");
    context.root->channels[1]->limiter->thres().setValue(42.0f);
    ASSERT_TRUE(context.presets->saveDocument(file).wasOk());
    sim->clearLog();

    click(setup().loadButton);
    choosers.choose(file);
    ASSERT_TRUE(
        pumpUntil([&] { return com().pendingCount() == 0 && sim->log().size() >= 39; }, 5000));
    int blocks = 0;
    forEachBlock(*context.root,
                 [&](Cnode& block) { blocks += sim->log(block.getPath()).size() == 1 ? 1 : 0; });
    EXPECT_EQ(blocks, 39);
    EXPECT_EQ(amp->tree().channels[1]->limiter->thres().getValue(), 42.0f);
}

} // namespace

namespace
{

std::vector<Cparam*> floatParameters(Croot& root)
{
    std::vector<Cparam*> found;
    forEachBlock(root,
                 [&](Cnode& block)
                 {
                     for (const auto& child : block.getChildren())
                         if (auto* p = dynamic_cast<Cparam*>(child.get());
                             p != nullptr &&
                             (p->getKind() == kindLinear || p->getKind() == kindLogarithmic))
                             found.push_back(p);
                 });
    return found;
}

std::vector<std::int32_t> rawSteps(Croot& root)
{
    std::vector<std::int32_t> steps;
    forEachBlock(root,
                 [&](Cnode& block)
                 {
                     for (const auto& child : block.getChildren())
                         if (auto* p = dynamic_cast<Cparam*>(child.get()))
                             steps.push_back(p->rawStep());
                 });
    return steps;
}

// Whether the text the pages show for `p` reads back to where `p` is;
// `scratch` is the same parameter of a tree nobody listens to.
bool shownTextReadsBack(const Cparam& p, Cparam& scratch)
{
    scratch.copyStep(p);
    const std::string shown = scratch.text();
    const auto first = std::min(shown.find_first_not_of(' '), shown.size());
    scratch.readText(std::string_view(shown).substr(first));
    return scratch.rawStep() == p.rawStep();
}

// A venue file as another program writes it: every float parameter that has
// a step its shown text cannot name is put at such a step and written in
// full digits. Returns the text and the indices (in floatParameters order)
// of the parameters put off the grid.
std::pair<std::string, std::vector<std::size_t>> offGridVenue()
{
    auto made = makeTree();
    auto probe = makeTree();
    const auto params = floatParameters(*made);
    const auto scratch = floatParameters(*probe);
    std::vector<std::size_t> off;
    for (std::size_t i = 0; i < params.size(); ++i)
    {
        Cparam& p = *params[i];
        // Whole steps (a logarithmic parameter's range is in thousandths).
        const std::int32_t unit = p.getKind() == kindLogarithmic ? 1000 : 1;
        const std::int32_t low = p.getMinStep() / unit;
        const std::int32_t high = p.getMaxStep() / unit;
        for (std::int32_t k = 0; k <= high - low; ++k)
        {
            // Outward from the middle of the range, alternating sides.
            const std::int32_t n = (low + high) / 2 + (k % 2 == 0 ? k / 2 : -(k + 1) / 2);
            if (n < low || n > high)
                continue;
            p.setStep(n);
            if (! shownTextReadsBack(p, *scratch[i]))
            {
                off.push_back(i);
                break;
            }
        }
    }

    std::string text = "Venue\nBEGIN_OSC_DATA\n";
    forEachBlock(*made,
                 [&](Cnode& block)
                 {
                     text += block.getPath() + " " + typeTags(block);
                     for (const auto& child : block.getChildren())
                     {
                         auto* p = dynamic_cast<Cparam*>(child.get());
                         text += ' ';
                         if (p != nullptr &&
                             (p->getKind() == kindLinear || p->getKind() == kindLogarithmic))
                             text += juce::String(p->getValue(), 6).toStdString();
                         else
                             child->writeText(text);
                     }
                     text += '\n';
                 });
    return {text + "END_OSC_DATA\n", off};
}

// Such values were once lowered by every save, and every load sent the
// amplifier the lowered ones.
TEST_F(SetupPage, LoadSaveLoadSaveSendsTheAmplifierTheSameValues)
{
    startAmplifier(1, "Main");
    connectToRow(1);
    const auto [venueText, off] = offGridVenue();
    const auto venue = dir().getChildFile("venue.vlp");
    ASSERT_TRUE(venue.replaceWithText(venueText));

    std::set<std::string> blockPaths;
    forEachBlock(*context.root, [&](Cnode& b) { blockPaths.insert(b.getPath()); });
    // The values sent; a change of amp mode also asks for channel 2's
    // blocks again, with no values.
    auto blockMessages = [&]
    {
        std::vector<std::string> sent;
        for (const auto& e : sim->log())
            if (blockPaths.count(e.address) != 0 && e.arguments != ",")
                sent.push_back(e.address + " " + e.arguments);
        return sent;
    };
    auto load = [&](const juce::File& file)
    {
        sim->clearLog();
        click(setup().loadButton);
        choosers.choose(file);
        EXPECT_TRUE(pumpUntil(
            [&] { return com().pendingCount() == 0 && blockMessages().size() >= 39; }, 5000));
        return blockMessages();
    };
    auto save = [&](const char* name)
    {
        const auto file = dir().getChildFile(name);
        click(setup().saveButton);
        choosers.choose(file);
        EXPECT_TRUE(pumpUntil([&] { return file.existsAsFile(); }));
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return std::make_pair(file, bytes);
    };

    const auto firstSent = load(venue);
    // The file does what it claims: the pages could not show these values.
    auto probe = makeTree();
    const auto live = floatParameters(*context.root);
    const auto scratch = floatParameters(*probe);
    ASSERT_FALSE(off.empty());
    for (const auto i : off)
        EXPECT_FALSE(shownTextReadsBack(*live[i], *scratch[i]))
            << live[i]->getParent()->getPath() << " " << live[i]->getName();
    EXPECT_EQ(rawSteps(amp->tree()), rawSteps(*context.root));

    const auto [first, firstBytes] = save("first.vlp");
    EXPECT_EQ(load(first), firstSent);
    EXPECT_EQ(rawSteps(amp->tree()), rawSteps(*context.root));
    const auto [second, secondBytes] = save("second.vlp");
    EXPECT_EQ(firstBytes, secondBytes);
}

TEST_F(SetupPage, ASavedUpperCaseFileIsTheFileAskedAboutAndWritten)
{
    const auto show = dir().getChildFile("Show.VLP");
    ASSERT_TRUE(
        show.replaceWithText("Show\nBEGIN_OSC_DATA\n/channel/1/delay fi 1.5 180\nEND_OSC_DATA"));
    click(setup().loadButton);
    choosers.choose(show);
    EXPECT_EQ(setup().fileNameBox.getText(), "Show.VLP");

    setup().presetNameBox.setText("Late", false);
    click(setup().saveButton);
    ASSERT_EQ(choosers.requests.size(), 1u);
    EXPECT_EQ(choosers.requests[0].start, show);
    choosers.choose(show);
    pumpFor(50);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].message,
              "There's already a file called: " + show.getFullPathName().toStdString() +
                  "\n\nAre you sure you want to overwrite it?");
    dialogs.answer(true);
    ASSERT_TRUE(pumpUntil([&] { return show.loadFileAsString().startsWith("Late\n"); }));
    EXPECT_FALSE(dir().getChildFile("Show.vlp").exists());
    EXPECT_EQ(setup().fileNameBox.getText(), "Show.VLP");
}

// A ".txt" name reads its ".vlp" counterpart; with none, the load applies
// nothing and empties the preset name, and a connected amplifier is sent the
// tree as it was.
TEST_F(SetupPage, ATxtWithoutItsVlpLoadsNothingAndEmptiesTheName)
{
    startAmplifier(0, "Main");
    connectToRow(1);
    setup().presetNameBox.setText("Before", false);
    setup().selectPresetSlot(6);
    const float delayBefore = context.root->channels[0]->delay->del().getValue();
    const auto txt = dir().getChildFile("only.txt");
    ASSERT_TRUE(txt.replaceWithText("x\nBEGIN_OSC_DATA\n/channel/1/delay fi 5 0\nEND_OSC_DATA"));
    sim->clearLog();

    click(setup().loadButton);
    choosers.choose(txt);
    EXPECT_TRUE(dialogs.warnings.empty());
    EXPECT_EQ(setup().presetNameBox.getText(), "");
    EXPECT_EQ(setup().fileNameBox.getText(), "only.txt");
    EXPECT_EQ(setup().getSelectedPreset(), 0);
    EXPECT_EQ(context.root->channels[0]->delay->del().getValue(), delayBefore);
    ASSERT_TRUE(pumpUntil([&] { return sim->log("/channel/1/delay").size() == 1; }));
    EXPECT_EQ(amp->tree().channels[0]->delay->del().getValue(), delayBefore);
}

TEST_F(SetupPage, LockCodesGoOutAsEightBitCharacters)
{
    startAmplifier(0, "Main");
    connectToRow(1);
    const struct
    {
        juce::String typed;
        const char* sent; // first character in the lowest byte
        juce::String shown;
    } cases[] = {
        // No 8-bit form: "?abc", 0x6362613f.
        {juce::String::charToString(0x20ac) + "abc", ",i 1667391807", "?abc"},
        // 8-bit forms: 0x31fcf6e4.
        {juce::CharPointer_UTF8("\xc3\xa4\xc3\xb6\xc3\xbc"
                                "1"),
         ",i 838661860",
         juce::CharPointer_UTF8("\xc3\xa4\xc3\xb6\xc3\xbc"
                                "1")},
    };
    for (const auto& c : cases)
    {
        sim->clearLog();
        setup().lockBox.setText(c.typed, false);
        click(setup().lockButton);
        ASSERT_TRUE(pumpUntil([&] { return sim->log("/lock").size() == 1; }));
        EXPECT_EQ(sim->log("/lock")[0].arguments, c.sent);
        // The amplifier's answer shows the code as it keeps it.
        EXPECT_TRUE(pumpUntil([&] { return setup().lockBox.getText() == c.shown; }));
    }
}

} // namespace
