/*
 * Provides the Wine-only repaint timer. On Windows builds it checks whether ntdll exports
 * wine_get_version. Only then does it return a timer that flushes every window peer's pending
 * repaints sixty times a second. Everywhere else the factory returns null.
 */
#include "WineRepaints.h"

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace velmora
{
namespace
{

#if JUCE_WINDOWS
bool runningUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

class WineRepaints : public juce::Timer
{
public:
    WineRepaints() { startTimerHz(60); }
    ~WineRepaints() override { stopTimer(); }

    void timerCallback() override
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (auto* peer = juce::ComponentPeer::getPeer(i))
                peer->performAnyPendingRepaintsNow();
    }
};
#endif

} // namespace

std::unique_ptr<juce::Timer> makeWineRepaints()
{
#if JUCE_WINDOWS
    if (runningUnderWine())
        return std::make_unique<WineRepaints>();
#endif
    return nullptr;
}

} // namespace velmora
