#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora::win32
{

// The Windows calls the HID transport makes (SetupAPI, hid.dll, overlapped
// ReadFile and WriteFile), one method each, in types of our own so that the
// layer above builds and is tested anywhere against a simulated system.
// The real one is makeSystemHid(), Windows only.
using Handle = std::uintptr_t;
constexpr Handle noHandle = 0;

struct Attributes
{
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

// HidP_GetCaps: report lengths in bytes, the report identifier included.
struct ReportLengths
{
    std::size_t input = 0;
    std::size_t output = 0;
};

// ReadFile / WriteFile on a handle opened for overlapped I/O: finished at
// once, under way (ERROR_IO_PENDING), or failed.
enum class Started
{
    done,
    pending,
    failed
};

enum class Waited
{
    signalled,
    timedOut,
    failed
};

enum class Listed
{
    path,        // `path` holds the interface's device path
    end,         // no interface at this index (ERROR_NO_MORE_ITEMS)
    detailFailed // SetupDiGetDeviceInterfaceDetailW failed
};

class Hid
{
public:
    virtual ~Hid() = default;

    // HidD_GetHidGuid, then SetupDiGetClassDevsW for the present devices with
    // that interface class. noHandle on failure.
    virtual Handle listInterfaces() = 0;
    // SetupDiEnumDeviceInterfaces at `index`, then the interface's detail.
    virtual Listed interfacePath(Handle list, unsigned index, std::string& path) = 0;
    virtual void destroyList(Handle list) = 0;

    // CreateFileW for reading and writing, shared for both, overlapped.
    virtual Handle open(const std::string& path) = 0;
    virtual bool attributes(Handle device, Attributes& attributes) = 0;
    // HidD_GetIndexedString into `size` bytes (UTF-16 code units).
    virtual bool indexedString(Handle device, unsigned index, char16_t* text, std::size_t size) = 0;
    // HidD_GetPreparsedData, HidP_GetCaps, HidD_FreePreparsedData.
    virtual bool reportLengths(Handle device, ReportLengths& lengths) = 0;

    // An overlapped record with its own event (CreateEventW: manual reset,
    // not signalled).
    virtual Handle createOverlapped() = 0;
    virtual void destroyOverlapped(Handle overlapped) = 0;
    // `bytes` is set when the transfer finished at once.
    virtual Started read(Handle device, Handle overlapped, std::uint8_t* buffer, std::size_t size,
                         std::size_t& bytes) = 0;
    virtual Started write(Handle device, Handle overlapped, const std::uint8_t* buffer,
                          std::size_t size, std::size_t& bytes) = 0;
    // WaitForSingleObject on the record's event.
    virtual Waited wait(Handle overlapped, int timeoutMs) = 0;
    // GetOverlappedResult; with `block` it waits for the transfer to end.
    // False when the transfer failed or was cancelled.
    virtual bool result(Handle device, Handle overlapped, std::size_t& bytes, bool block) = 0;
    // CancelIo: ends this thread's transfers on the handle.
    virtual void cancel(Handle device) = 0;
    virtual void close(Handle device) = 0;
};

#ifdef _WIN32
std::unique_ptr<Hid> makeSystemHid();
#endif

} // namespace velmora::win32
