#pragma once

#include <memory>

#include "HidPlatform.h"
#include "Win32Hid.h"

namespace velmora
{

// The HID platform as Windows offers it: interfaces listed by SetupAPI,
// devices opened for overlapped I/O, reports of the lengths the device's
// capabilities give, each transfer waited for on its event with a time-out
// and cancelled when that passes.
std::unique_ptr<HidPlatform> makeWinHidPlatform(std::unique_ptr<win32::Hid> system);

} // namespace velmora
