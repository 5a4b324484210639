/*
 * Starts the program as a single-instance JUCE application. initialise puts the dialog and
 * file-chooser services into the shared context before the main window is built from that context.
 * It then creates the Wine repaint timer, which is null except under Wine. shutdown destroys the
 * timer first and then the window.
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include "AlertDialogs.h"
#include "FileChoosers.h"
#include "MainWindow.h"
#include "SettingsStore.h"
#include "WineRepaints.h"
#include "presetDocument.h"

namespace velmora
{

class JUCEStartupApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Velmora"; }
    const juce::String getApplicationVersion() override { return "V1.1"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override
    {
        context.dialogs = &dialogs;
        context.fileChoosers = &fileChoosers;
        mainWindow = std::make_unique<MainWindow>(context);
        wineRepaints = makeWineRepaints();
    }

    // Also called for a second instance that never ran initialise().
    void shutdown() override
    {
        wineRepaints.reset();
        mainWindow.reset();
    }

    void anotherInstanceStarted(const juce::String&) override {}

private:
    AlertDialogs dialogs;
    JuceFileChoosers fileChoosers;
    // The context holds pointers to dialogs and fileChoosers, so it is declared after them and
    // destroyed before them.
    AppContext context;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<juce::Timer> wineRepaints;
};

} // namespace velmora

START_JUCE_APPLICATION(velmora::JUCEStartupApplication)
