// The Configuration page's fixture: the whole editor beside a virtual
// amplifier, with the page's controls and the tree at hand.
#pragma once

#include "CConfigPage.h"
#include "PageFixture.h"

namespace velmora::test
{

class ConfigPage : public PageFixture
{
protected:
    CConfigPage& page() { return *context.configPage; }
    CConfigPage::Channel& channel(int c) { return page().channel(c); }
    Croot& tree() { return *context.root; }

    // A connected amplifier of `model` in `mode`, its load unknown to the
    // editor (the amplifier's 50 selects no item).
    void connectInMode(int model, const char* mode)
    {
        connect(model, [&](sim::Amplifier& a) { a.tree().ampmode->mode().readText(mode); });
    }

    // Clicks a mode button and answers the question.
    void chooseMode(int mode, bool yes = true)
    {
        click(page().modeButton(mode));
        ASSERT_EQ(dialogs.questions.size(), 1u);
        EXPECT_EQ(dialogs.questions[0].title, "Changing Amp-mode...");
        EXPECT_EQ(dialogs.questions[0].message, "Do you want to change the Amp-mode?");
        EXPECT_EQ(dialogs.questions[0].confirm, "Yes");
        EXPECT_EQ(dialogs.questions[0].cancel, "Cancel");
        dialogs.answer(yes);
        settle();
    }

    void chooseLoad(int c, int id)
    {
        channel(c).load.setSelectedId(id, juce::sendNotificationSync);
        settle();
    }
};

} // namespace velmora::test
