#include "WinHidPlatform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velmora
{
namespace
{

using win32::Handle;

// One device opened for overlapped I/O, with a record (and its event) for
// reads and one for writes, and report buffers of the lengths the device's
// capabilities give. A report there starts with the report identifier, as
// ours does, so our 64 bytes go to the front of the device's output report
// and the front of its input report comes back.
class WinHidDevice : public HidDevice
{
public:
    WinHidDevice(win32::Hid& s, Handle d, const win32::ReportLengths& lengths)
        : system(s), device(d), input(lengths.input, 0), output(lengths.output, 0),
          reading(s.createOverlapped()), writing(s.createOverlapped())
    {
    }

    ~WinHidDevice() override
    {
        system.destroyOverlapped(reading);
        system.destroyOverlapped(writing);
        system.close(device);
    }

    bool usable() const { return reading != win32::noHandle && writing != win32::noHandle; }

    std::string indexedString(int index, int units) override
    {
        std::vector<char16_t> text(static_cast<std::size_t>(std::max(units, 0)), u'\0');
        if (text.empty() || ! system.indexedString(device, static_cast<unsigned>(index),
                                                   text.data(), text.size() * sizeof(char16_t)))
            return {};
        std::string out;
        for (const char16_t unit : text)
        {
            if (unit == u'\0')
                break;
            out += static_cast<char>(unit & 0xff);
        }
        return out;
    }

    int write(const HidReport& report, int timeoutMs) override
    {
        // A message longer than the device's output report cannot go.
        const std::size_t used = std::min<std::size_t>(2u + report[1], report.size());
        if (output.size() < used)
            return -1;
        std::fill(output.begin(), output.end(), std::uint8_t {0});
        std::memcpy(output.data(), report.data(), std::min(report.size(), output.size()));

        std::size_t bytes = 0;
        switch (system.write(device, writing, output.data(), output.size(), bytes))
        {
            case win32::Started::failed:
                return -1;
            case win32::Started::done:
                return bytes == output.size() ? static_cast<int>(report.size()) : -1;
            case win32::Started::pending:
                break;
        }
        return finish(writing, timeoutMs, bytes) && bytes == output.size()
                   ? static_cast<int>(report.size())
                   : -1;
    }

    int read(HidReport& report, int timeoutMs) override
    {
        std::size_t bytes = 0;
        switch (system.read(device, reading, input.data(), input.size(), bytes))
        {
            case win32::Started::failed:
                return -1; // the device is gone
            case win32::Started::done:
                return deliver(report, bytes);
            case win32::Started::pending:
                break;
        }
        const auto waited = system.wait(reading, timeoutMs);
        if (waited == win32::Waited::failed)
        {
            // The transfer may still be under way: end it before its record
            // and buffer are used again.
            system.cancel(device);
            system.result(device, reading, bytes, true);
            return -1;
        }
        if (waited == win32::Waited::signalled)
            return system.result(device, reading, bytes, false) ? deliver(report, bytes) : -1;
        // Nothing came in time: cancel, and wait until the transfer has
        // really ended before its buffer and record are used again. A report
        // that arrived while cancelling is still delivered.
        system.cancel(device);
        return system.result(device, reading, bytes, true) ? deliver(report, bytes) : 0;
    }

private:
    // Waits for a started transfer; on its time-out cancels it and waits for
    // it to end. True when it went through after all.
    bool finish(Handle record, int timeoutMs, std::size_t& bytes)
    {
        const auto waited = system.wait(record, timeoutMs);
        if (waited == win32::Waited::signalled)
            return system.result(device, record, bytes, false);
        system.cancel(device);
        return system.result(device, record, bytes, true) && waited != win32::Waited::failed;
    }

    // Copies an input report (the identifier first) into `report`; returns
    // the bytes that follow the identifier, as hidapi does.
    int deliver(HidReport& report, std::size_t bytes)
    {
        bytes = std::min(bytes, input.size());
        if (bytes <= 1)
            return 0;
        const std::size_t n = std::min(bytes - 1, report.size() - 1);
        report[0] = 0;
        std::memcpy(report.data() + 1, input.data() + 1, n);
        return static_cast<int>(n);
    }

    win32::Hid& system;
    const Handle device;
    std::vector<std::uint8_t> input;
    std::vector<std::uint8_t> output;
    const Handle reading;
    const Handle writing;
};

class WinHidPlatform : public HidPlatform
{
public:
    explicit WinHidPlatform(std::unique_ptr<win32::Hid> s) : system(std::move(s)) {}

    // Every present HID interface is opened to read its identifiers, as the
    // system offers no other way; those of another vendor are left out. The
    // listing ends where an interface's detail or an opened device's
    // attributes cannot be read.
    std::vector<HidDeviceInfo> enumerate() override
    {
        std::vector<HidDeviceInfo> found;
        const Handle list = system->listInterfaces();
        if (list == win32::noHandle)
            return found;
        std::string path;
        for (unsigned index = 0; system->interfacePath(list, index, path) == win32::Listed::path;
             ++index)
        {
            const Handle device = system->open(path);
            if (device == win32::noHandle)
                continue; // in use elsewhere, or not for us to open
            win32::Attributes attributes;
            const bool known = system->attributes(device, attributes);
            system->close(device);
            if (! known)
                break;
            if (attributes.vendorId == amplifierVendorId)
                found.push_back({path, attributes.vendorId, attributes.productId});
        }
        system->destroyList(list);
        return found;
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        const Handle device = system->open(path);
        if (device == win32::noHandle)
            return nullptr;
        win32::ReportLengths lengths;
        // Our reports need the identifier and the length byte at least.
        if (! system->reportLengths(device, lengths) || lengths.input < 2 || lengths.output < 2)
        {
            system->close(device);
            return nullptr;
        }
        auto opened = std::make_unique<WinHidDevice>(*system, device, lengths);
        return opened->usable() ? std::move(opened) : nullptr;
    }

private:
    std::unique_ptr<win32::Hid> system;
};

} // namespace

std::unique_ptr<HidPlatform> makeWinHidPlatform(std::unique_ptr<win32::Hid> system)
{
    return std::make_unique<WinHidPlatform>(std::move(system));
}

#ifdef _WIN32
std::unique_ptr<HidPlatform> makeSystemHidPlatform()
{
    return makeWinHidPlatform(win32::makeSystemHid());
}
#endif

} // namespace velmora
