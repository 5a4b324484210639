// The HID calls of a real Windows: SetupAPI to list the HID interfaces,
// hid.dll for identifiers, strings and report lengths, overlapped ReadFile
// and WriteFile for the reports.
#include "Win32Hid.h"

// windows.h first: the others need its types.
#include <windows.h>

#include <setupapi.h>

// hidsdi.h brings hidpi.h's types in the order it needs them.
extern "C"
{
#include <hidsdi.h>
}

#include <vector>

namespace velmora::win32
{
namespace
{

// The first call counts the UTF-16 units and the second converts into a buffer of that size. Empty
// input returns early because a count of 0 would be indistinguishable from failure.
std::wstring wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// Passing -1 makes the count include the terminator. For L"ab", n = 3 and the result is "ab" after
// the resize. An n of 1 or less means the string was empty or the conversion failed.
std::string utf8(const wchar_t* text)
{
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n - 1));
    return out;
}

// Handle values carry Windows handles and pointers as plain integers.
HANDLE handle(Handle h)
{
    return reinterpret_cast<HANDLE>(h);
}

OVERLAPPED* record(Handle h)
{
    return reinterpret_cast<OVERLAPPED*>(h);
}

// This must run right after ReadFile or WriteFile so that GetLastError still belongs to that call.
// FALSE with ERROR_IO_PENDING means the transfer is under way, not failed.
Started started(BOOL finished)
{
    if (finished)
        return Started::done;
    return ::GetLastError() == ERROR_IO_PENDING ? Started::pending : Started::failed;
}

class SystemHid : public Hid
{
public:
    // The GUID is kept in hidClass because interfacePath() enumerates with it, so listInterfaces()
    // has to come first.
    Handle listInterfaces() override
    {
        ::HidD_GetHidGuid(&hidClass);
        const HDEVINFO list = ::SetupDiGetClassDevsW(&hidClass, nullptr, nullptr,
                                                     DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        return list == INVALID_HANDLE_VALUE ? noHandle : reinterpret_cast<Handle>(list);
    }

    Listed interfacePath(Handle list, unsigned index, std::string& path) override
    {
        const auto set = reinterpret_cast<HDEVINFO>(list);
        SP_DEVICE_INTERFACE_DATA item {};
        item.cbSize = sizeof item;
        // Any enumeration failure, not only the end of the list, is reported as end.
        if (! ::SetupDiEnumDeviceInterfaces(set, nullptr, &hidClass, index, &item))
            return Listed::end;
        // Once for the size, once into a buffer of that size.
        DWORD size = 0;
        ::SetupDiGetDeviceInterfaceDetailW(set, &item, nullptr, 0, &size, nullptr);
        // The first call fails by design and only reports the required size. A size smaller than
        // the header means there is no path to read.
        if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            return Listed::detailFailed;
        std::vector<std::uint8_t> storage(size);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        // SetupAPI expects cbSize to be the fixed struct size, not the buffer size.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (! ::SetupDiGetDeviceInterfaceDetailW(set, &item, detail, size, nullptr, nullptr))
            return Listed::detailFailed;
        // DevicePath lies inside storage, so it is converted before storage goes out of scope.
        path = utf8(detail->DevicePath);
        return Listed::path;
    }

    void destroyList(Handle list) override
    {
        ::SetupDiDestroyDeviceInfoList(reinterpret_cast<HDEVINFO>(list));
    }

    Handle open(const std::string& path) override
    {
        const HANDLE h = ::CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OVERLAPPED, nullptr);
        return h == INVALID_HANDLE_VALUE ? noHandle : reinterpret_cast<Handle>(h);
    }

    bool attributes(Handle device, Attributes& out) override
    {
        HIDD_ATTRIBUTES a {};
        a.Size = sizeof a;
        if (! ::HidD_GetAttributes(handle(device), &a))
            return false;
        out.vendorId = a.VendorID;
        out.productId = a.ProductID;
        return true;
    }

    bool indexedString(Handle device, unsigned index, char16_t* text, std::size_t size) override
    {
        // size is in bytes; callers pass units times sizeof(char16_t).
        return ::HidD_GetIndexedString(handle(device), index, text, static_cast<ULONG>(size));
    }

    bool reportLengths(Handle device, ReportLengths& lengths) override
    {
        PHIDP_PREPARSED_DATA data = nullptr;
        if (! ::HidD_GetPreparsedData(handle(device), &data))
            return false;
        HIDP_CAPS caps {};
        // The preparsed data is freed whether or not GetCaps succeeded. On failure the lengths
        // stay zero and the call returns false.
        const bool ok = ::HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
        ::HidD_FreePreparsedData(data);
        lengths.input = caps.InputReportByteLength;
        lengths.output = caps.OutputReportByteLength;
        return ok;
    }

    Handle createOverlapped() override
    {
        // The event is manual-reset and starts unsignalled. ReadFile and WriteFile reset it when a
        // transfer starts.
        const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr)
            return noHandle;
        // The returned Handle is this heap record's address; only destroyOverlapped() closes its
        // event and frees it.
        auto* o = new OVERLAPPED {};
        o->hEvent = event;
        return reinterpret_cast<Handle>(o);
    }

    void destroyOverlapped(Handle overlapped) override
    {
        if (overlapped == noHandle)
            return;
        ::CloseHandle(record(overlapped)->hEvent);
        delete record(overlapped);
    }

    Started read(Handle device, Handle overlapped, std::uint8_t* buffer, std::size_t size,
                 std::size_t& bytes) override
    {
        DWORD n = 0;
        const auto s = started(
            ::ReadFile(handle(device), buffer, static_cast<DWORD>(size), &n, record(overlapped)));
        // n counts only when the transfer finished at once. For a pending one, result() supplies
        // the count.
        bytes = n;
        return s;
    }

    Started write(Handle device, Handle overlapped, const std::uint8_t* buffer, std::size_t size,
                  std::size_t& bytes) override
    {
        DWORD n = 0;
        const auto s = started(
            ::WriteFile(handle(device), buffer, static_cast<DWORD>(size), &n, record(overlapped)));
        bytes = n;
        return s;
    }

    Waited wait(Handle overlapped, int timeoutMs) override
    {
        // A timeout of -1 casts to INFINITE, so the wait has no limit.
        switch (::WaitForSingleObject(record(overlapped)->hEvent, static_cast<DWORD>(timeoutMs)))
        {
            case WAIT_OBJECT_0:
                return Waited::signalled;
            case WAIT_TIMEOUT:
                return Waited::timedOut;
            default:
                return Waited::failed;
        }
    }

    bool result(Handle device, Handle overlapped, std::size_t& bytes, bool block) override
    {
        DWORD n = 0;
        // With block TRUE the call waits until the transfer has ended, which makes it safe to
        // reuse the buffer and record.
        const BOOL ok =
            ::GetOverlappedResult(handle(device), record(overlapped), &n, block ? TRUE : FALSE);
        bytes = n;
        return ok != FALSE;
    }

    // CancelIo ends only the transfers issued by the calling thread.
    void cancel(Handle device) override { ::CancelIo(handle(device)); }

    void close(Handle device) override { ::CloseHandle(handle(device)); }

private:
    GUID hidClass {};
};

} // namespace

std::unique_ptr<Hid> makeSystemHid()
{
    return std::make_unique<SystemHid>();
}

} // namespace velmora::win32
