/*
 * Implements the HID platform on hidapi. HidapiPlatform initialises the library for its lifetime,
 * lists every device with the amplifiers' vendor identifier, and opens one by path. It wraps each
 * handle in an HidapiDevice that closes it when destroyed and moves whole 64-byte reports.
 */
#include <hidapi/hidapi.h>

#include <mutex>

#include "HidPlatform.h"

namespace velmora
{
namespace
{

class HidapiDevice : public HidDevice
{
public:
    explicit HidapiDevice(hid_device* d) : device(d) {}
    ~HidapiDevice() override { hid_close(device); }

    std::string indexedString(int index, int units) override
    {
        // One extra zero unit keeps the text terminated when the descriptor fills every requested
        // unit.
        std::vector<wchar_t> text(static_cast<std::size_t>(units) + 1, L'\0');
        if (hid_get_indexed_string(device, index, text.data(), text.size()) != 0)
            return {};
        std::string out;
        // Stops at the first zero unit or after units characters and keeps the low byte of each.
        // For example, L"FW12" with units 2 gives "FW".
        for (int i = 0; i < units && text[static_cast<std::size_t>(i)] != L'\0'; ++i)
            out += static_cast<char>(text[static_cast<std::size_t>(i)] & 0xff);
        return out;
    }

    int write(const HidReport& report, int) override
    {
        // hidapi takes the report identifier as the first byte.
        const int n = hid_write(device, report.data(), report.size());
        // Returns hid_write's own count. The time-out argument is not used.
        return n < 0 ? -1 : n;
    }

    int read(HidReport& report, int timeoutMs) override
    {
        report[0] = 0;
        // Data lands after byte 0, so the count leaves out the identifier byte; 0 means the
        // time-out passed.
        const int n = hid_read_timeout(device, report.data() + 1, report.size() - 1, timeoutMs);
        return n < 0 ? -1 : n;
    }

private:
    hid_device* device;
};

class HidapiPlatform : public HidPlatform
{
public:
    HidapiPlatform() { hid_init(); }
    ~HidapiPlatform() override { hid_exit(); }

    std::vector<HidDeviceInfo> enumerate() override
    {
        std::vector<HidDeviceInfo> found;
        // A product identifier of 0 matches every product, so both families are listed.
        hid_device_info* list = hid_enumerate(amplifierVendorId, 0);
        for (auto* d = list; d != nullptr; d = d->next)
            found.push_back({d->path != nullptr ? d->path : "", d->vendor_id, d->product_id});
        hid_free_enumeration(list);
        return found;
    }

    std::unique_ptr<HidDevice> open(const std::string& path) override
    {
        hid_device* d = hid_open_path(path.c_str());
        // Returns nullptr when the path cannot be opened.
        return d != nullptr ? std::make_unique<HidapiDevice>(d) : nullptr;
    }
};

} // namespace

std::unique_ptr<HidPlatform> makeHidapiPlatform()
{
    return std::make_unique<HidapiPlatform>();
}

std::unique_ptr<HidPlatform> makeSystemHidPlatform()
{
    return makeHidapiPlatform();
}

} // namespace velmora
