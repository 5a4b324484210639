#pragma once

// A simulated Windows HID stack behind win32::Hid: interfaces, devices opened
// by path, and overlapped transfers with manual-reset events, so that the
// Windows HID layer's read and write rules can be checked with no amplifier
// and on any system. Time is real: a wait blocks until its transfer ends or
// its time-out passes, so the transport's threads behave as on Windows.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Win32Hid.h"

namespace velmora::test
{

class SimulatedWin32Hid : public win32::Hid
{
public:
    using Clock = std::chrono::steady_clock;
    using Report = std::vector<std::uint8_t>;

    // How a device answers a write.
    enum class WriteMode
    {
        atOnce, // WriteFile finishes before it returns
        later,  // pending, finishes after writeDelay
        never,  // pending until cancelled (a stalled endpoint)
        refused // WriteFile fails
    };

    struct Device
    {
        std::string path;
        win32::Attributes attributes;
        std::u16string string4;
        win32::ReportLengths lengths {65, 65};
        bool opens = true;           // CreateFileW succeeds
        bool attributesKnown = true; // HidD_GetAttributes succeeds
        WriteMode writeMode = WriteMode::atOnce;
        std::chrono::milliseconds writeDelay {0};
        bool present = true;
        std::deque<Report> input; // reports waiting to be read
        std::vector<Report> written;
    };

    // Interfaces listed in this order; a path of "" makes the detail fail.
    std::vector<Device> devices;

    // What the layer did, for the tests to check.
    struct Counts
    {
        int lists = 0, destroyedLists = 0;
        int opened = 0, closed = 0;
        int records = 0, destroyedRecords = 0;
        int reads = 0, writes = 0, cancels = 0;
        std::vector<int> readWaits, writeWaits; // each wait's time-out, ms
        std::vector<std::size_t> readLengths, writeLengths;
    };

    Counts counts() const
    {
        std::lock_guard<std::mutex> l(mutex);
        return done;
    }

    std::vector<Report> written(std::size_t device) const
    {
        std::lock_guard<std::mutex> l(mutex);
        return devices.at(device).written;
    }

    // A report arrives from the device: it ends a pending read, or waits
    // for the next one.
    void arrive(std::size_t device, Report report)
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            devices.at(device).input.push_back(std::move(report));
            for (auto& [id, r] : records)
                if (r.pending && r.reading && r.device == device)
                    completeRead(r);
        }
        changed.notify_all();
    }

    // The device is pulled out: transfers under way fail, new ones too.
    void unplug(std::size_t device)
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            devices.at(device).present = false;
            for (auto& [id, r] : records)
                if (r.pending && r.device == device)
                    finish(r, false, 0);
        }
        changed.notify_all();
    }

    // Blocks until a read on the device is under way: a test that wants a
    // report to come during the read's wait sends it after this.
    void awaitPendingRead(std::size_t device)
    {
        std::unique_lock<std::mutex> l(mutex);
        changed.wait(l,
                     [&]
                     {
                         for (const auto& [id, r] : records)
                             if (r.pending && r.reading && r.device == device)
                                 return true;
                         return false;
                     });
    }

    // A report arrives exactly while the next read is being cancelled: the
    // read has timed out, and the cancel finds it complete.
    void arriveWhileCancelling(std::size_t device, Report report)
    {
        std::lock_guard<std::mutex> l(mutex);
        lateReport[device] = std::move(report);
    }

    // --- win32::Hid -------------------------------------------------------

    win32::Handle listInterfaces() override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.lists;
        return listHandle;
    }

    win32::Listed interfacePath(win32::Handle list, unsigned index, std::string& path) override
    {
        std::lock_guard<std::mutex> l(mutex);
        if (list != listHandle || index >= devices.size())
            return win32::Listed::end;
        if (devices[index].path.empty())
            return win32::Listed::detailFailed;
        path = devices[index].path;
        return win32::Listed::path;
    }

    void destroyList(win32::Handle) override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.destroyedLists;
    }

    win32::Handle open(const std::string& path) override
    {
        std::lock_guard<std::mutex> l(mutex);
        for (std::size_t i = 0; i < devices.size(); ++i)
            if (devices[i].path == path && devices[i].opens && devices[i].present)
            {
                ++done.opened;
                const win32::Handle h = nextHandle++;
                handles[h] = i;
                return h;
            }
        return win32::noHandle;
    }

    bool attributes(win32::Handle device, win32::Attributes& a) override
    {
        std::lock_guard<std::mutex> l(mutex);
        const auto& d = devices.at(handles.at(device));
        a = d.attributes;
        return d.attributesKnown;
    }

    bool indexedString(win32::Handle device, unsigned index, char16_t* text,
                       std::size_t size) override
    {
        std::lock_guard<std::mutex> l(mutex);
        const auto& d = devices.at(handles.at(device));
        if (index != 4 || d.string4.empty())
            return false;
        // As the system: as many whole code units as fit, no terminator
        // when the string fills the buffer.
        const std::size_t units = std::min(size / sizeof(char16_t), d.string4.size() + 1);
        for (std::size_t i = 0; i < units; ++i)
            text[i] = i < d.string4.size() ? d.string4[i] : u'\0';
        return true;
    }

    bool reportLengths(win32::Handle device, win32::ReportLengths& lengths) override
    {
        std::lock_guard<std::mutex> l(mutex);
        lengths = devices.at(handles.at(device)).lengths;
        return true;
    }

    win32::Handle createOverlapped() override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.records;
        const win32::Handle h = nextHandle++;
        records[h] = Record {};
        return h;
    }

    void destroyOverlapped(win32::Handle h) override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.destroyedRecords;
        records.erase(h);
    }

    win32::Started read(win32::Handle device, win32::Handle overlapped, std::uint8_t* buffer,
                        std::size_t size, std::size_t& bytes) override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.reads;
        done.readLengths.push_back(size);
        const std::size_t index = handles.at(device);
        Record& r = start(overlapped, index, true);
        r.buffer = buffer;
        r.size = size;
        if (! devices[index].present)
            return failStart(r);
        if (! devices[index].input.empty())
        {
            completeRead(r);
            bytes = r.bytes;
            return win32::Started::done;
        }
        changed.notify_all();
        return win32::Started::pending;
    }

    win32::Started write(win32::Handle device, win32::Handle overlapped, const std::uint8_t* buffer,
                         std::size_t size, std::size_t& bytes) override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.writes;
        done.writeLengths.push_back(size);
        const std::size_t index = handles.at(device);
        Device& d = devices[index];
        Record& r = start(overlapped, index, false);
        if (! d.present || d.writeMode == WriteMode::refused)
            return failStart(r);
        r.outgoing.assign(buffer, buffer + size);
        switch (d.writeMode)
        {
            case WriteMode::atOnce:
                d.written.push_back(r.outgoing);
                finish(r, true, size);
                bytes = size;
                return win32::Started::done;
            case WriteMode::later:
                r.finishesAt = Clock::now() + d.writeDelay;
                break;
            default:
                r.finishesAt = Clock::time_point::max();
                break;
        }
        return win32::Started::pending;
    }

    win32::Waited wait(win32::Handle overlapped, int timeoutMs) override
    {
        std::unique_lock<std::mutex> l(mutex);
        Record& r = records.at(overlapped);
        (r.reading ? done.readWaits : done.writeWaits).push_back(timeoutMs);
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;)
        {
            if (r.signalled)
                return win32::Waited::signalled;
            const auto now = Clock::now();
            if (r.pending && ! r.reading && now >= r.finishesAt)
            {
                completeWrite(r);
                continue;
            }
            if (now >= deadline)
                return win32::Waited::timedOut;
            changed.wait_until(
                l, std::min(deadline, r.pending && ! r.reading ? r.finishesAt : deadline));
        }
    }

    bool result(win32::Handle, win32::Handle overlapped, std::size_t& bytes, bool block) override
    {
        std::unique_lock<std::mutex> l(mutex);
        Record& r = records.at(overlapped);
        if (r.pending && ! block)
            return false; // ERROR_IO_INCOMPLETE
        // Blocking on a transfer that nothing ends would hang, as it would
        // on Windows: the layer must cancel first.
        changed.wait(l, [&] { return ! r.pending; });
        bytes = r.bytes;
        return r.succeeded;
    }

    void cancel(win32::Handle device) override
    {
        {
            std::lock_guard<std::mutex> l(mutex);
            ++done.cancels;
            const std::size_t index = handles.at(device);
            for (auto& [id, r] : records)
            {
                if (! r.pending || r.device != index)
                    continue;
                auto late = lateReport.find(index);
                if (r.reading && late != lateReport.end())
                {
                    devices[index].input.push_back(late->second);
                    lateReport.erase(late);
                    completeRead(r);
                }
                else
                    finish(r, false, 0); // ERROR_OPERATION_ABORTED
            }
        }
        changed.notify_all();
    }

    void close(win32::Handle device) override
    {
        std::lock_guard<std::mutex> l(mutex);
        ++done.closed;
        handles.erase(device);
    }

private:
    struct Record
    {
        bool pending = false;
        bool signalled = false;
        bool succeeded = false;
        bool reading = false;
        std::size_t device = 0;
        std::size_t bytes = 0;
        std::uint8_t* buffer = nullptr;
        std::size_t size = 0;
        Report outgoing;
        Clock::time_point finishesAt;
    };

    // ReadFile and WriteFile reset the record's event as they start; a
    // record still in use is a fault of the layer.
    Record& start(win32::Handle overlapped, std::size_t device, bool reading)
    {
        Record& r = records.at(overlapped);
        if (r.pending)
            throw std::logic_error(
                "an overlapped record was reused while its transfer was under way");
        r = Record {};
        r.pending = true;
        r.reading = reading;
        r.device = device;
        return r;
    }

    win32::Started failStart(Record& r)
    {
        r.pending = false;
        return win32::Started::failed;
    }

    void finish(Record& r, bool ok, std::size_t bytes)
    {
        r.pending = false;
        r.signalled = true;
        r.succeeded = ok;
        r.bytes = bytes;
    }

    void completeRead(Record& r)
    {
        auto& input = devices[r.device].input;
        Report report = std::move(input.front());
        input.pop_front();
        const std::size_t n = std::min(report.size(), r.size);
        std::copy_n(report.begin(), n, r.buffer);
        finish(r, true, n);
    }

    void completeWrite(Record& r)
    {
        devices[r.device].written.push_back(r.outgoing);
        finish(r, true, r.outgoing.size());
    }

    mutable std::mutex mutex;
    std::condition_variable changed;
    Counts done;
    std::map<win32::Handle, std::size_t> handles;
    std::map<win32::Handle, Record> records;
    std::map<std::size_t, Report> lateReport;
    const win32::Handle listHandle = 0x100;
    win32::Handle nextHandle = 0x200;
};

} // namespace velmora::test
