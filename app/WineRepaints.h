#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora
{

// Under Wine (8.0) on Windows builds, JUCE repaints windows only from its
// DXGI vblank thread, and Wine's IDXGIOutput::WaitForVBlank is a stub: after
// the first paint a window is never redrawn, though it still takes input.
// There, and only there (ntdll exports wine_get_version), this timer paints
// every window's pending areas 60 times a second. Null anywhere else, where
// it would only add wake-ups.
std::unique_ptr<juce::Timer> makeWineRepaints();

} // namespace velmora
