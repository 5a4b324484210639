#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <juce_events/juce_events.h>

namespace velmora::test
{

// Runs the message loop until `done` holds or `timeoutMs` have passed.
// Returns whether `done` held.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 2000)
{
    const auto deadline =
        juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

// Runs the message loop until what was posted to it before the call has been
// handled, and what that posted in turn (a click's handler changing the tree,
// whose change broadcast is posted again).
inline bool drainMessages(int timeoutMs = 2000)
{
    for (int round = 0; round < 2; ++round)
    {
        auto reached = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([reached] { *reached = true; });
        if (! pumpUntil([&] { return reached->load(); }, timeoutMs))
            return false;
    }
    return true;
}

// Runs the message loop for a fixed time, to let pending messages arrive.
inline void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

} // namespace velmora::test
