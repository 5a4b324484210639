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

} // namespace
