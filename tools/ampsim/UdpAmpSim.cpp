/*
 * Runs a sim::Amplifier behind a UDP socket on a thread of its own. The loop waits on the socket
 * and a wake descriptor and hands each datagram to handle, which logs it, applies the configured
 * faults and sends the amplifier's answers at once or later. The same loop announces with "/info"
 * every second while the amplifier is offline, streams meters after a meter request, and sends
 * delayed answers when they fall due. One mutex guards the options, the editor's address, the
 * fault counts and the timers, shared between the loop thread and callers of the set and send
 * methods. MessageLog keeps the received entries under a mutex of its own.
 */
#include "UdpAmpSim.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include <osc/OscReceivedElements.h>

#include "DatagramPlatform.h"
#include "Messages.h"
#include "PacketCheck.h"

namespace velmora::sim
{

// Renders the type tags, then the values: an int 3 and a float 0.5 give ",if 3 0.5", and strings
// are quoted. Gives "(malformed)" when the packet check fails or oscpack throws.
std::string formatArguments(const char* data, std::size_t size)
{
    if (! isSafeOscMessage(data, size))
        return "(malformed)";
    try
    {
        const osc::ReceivedMessage m(
            osc::ReceivedPacket(data, static_cast<osc::osc_bundle_element_size_t>(size)));
        std::string out = ",";
        std::string values;
        for (auto a = m.ArgumentsBegin(); a != m.ArgumentsEnd(); ++a)
        {
            out += a->TypeTag();
            char text[64];
            if (a->IsInt32())
                std::snprintf(text, sizeof text, " %d", a->AsInt32());
            else if (a->IsFloat())
                std::snprintf(text, sizeof text, " %g", static_cast<double>(a->AsFloat()));
            else if (a->IsString())
            {
                // A string's value is appended here, so it skips the shared append below.
                values += " \"" + std::string(a->AsString()) + "\"";
                continue;
            }
            values += text;
        }
        return out + values;
    }
    catch (const osc::Exception&)
    {
        return "(malformed)";
    }
}

UdpAmpSim::UdpAmpSim(Amplifier& amplifier, Options o) : amp(amplifier), options(std::move(o))
{
    // Several simulators share port 3456 on one host, each on its own
    // address.
    fd = net.createSocket();
    const auto address = net.resolve(options.bindAddress);
    // `bound` is false if creating, resolving, setting options or binding fails; the thread starts
    // either way.
    bound = fd >= 0 && address && net.setOptions(fd, true) &&
            net.bind(fd, *address, static_cast<std::uint16_t>(options.port));
    thread = std::thread([this] { loop(); });
}

UdpAmpSim::~UdpAmpSim()
{
    // The wake signal makes the loop's wait return at once instead of after up to a second; the
    // join comes before the close, so the loop never uses a closed descriptor.
    stop = true;
    wake.signal();
    thread.join();
    if (fd >= 0)
        net.close(fd);
}

long long UdpAmpSim::now() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

void UdpAmpSim::setSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(mutex);
    options.faults.silent = silent;
}

void UdpAmpSim::setFaults(const Faults& faults)
{
    std::lock_guard<std::mutex> lock(mutex);
    options.faults = faults;
    // Clearing the counts makes dropFirst count from the next message.
    sendsSeen.clear();
}

void UdpAmpSim::sendPowerOff()
{
    std::lock_guard<std::mutex> lock(mutex);
    // The editor's address is known only after a message other than "/info" or a meter request;
    // until then nothing is sent.
    if (editorKnown)
        sendTo(editor, amp.powerMessage("OFF"));
}

void UdpAmpSim::sendToEditor(const Bytes& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (editorKnown)
        sendTo(editor, bytes);
}

void UdpAmpSim::sendMalformed()
{
    using namespace std::string_view_literals;
    const std::string_view junk[] = {
        "#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x10#bundle\0\0\0\0\0\0\0\0\1"sv,
        "/gain\0\0\0,b\0\0\x7f\xff\xff\xf0"
        "abcd"sv,
        "/gain\0\0\0,ffii\0\0\0\0"sv,
        "/meter\0\0,ffff"sv,
    };
    std::lock_guard<std::mutex> lock(mutex);
    if (editorKnown)
        for (auto j : junk)
            sendTo(editor, Bytes(j.begin(), j.end()));
}

void UdpAmpSim::sendTo(std::uint32_t address, const Bytes& bytes)
{
    // Always to msg::udpPort, whatever port the editor sent from.
    net.sendTo(fd, bytes.data(), bytes.size(), address, static_cast<std::uint16_t>(msg::udpPort));
}

void MessageLog::add(LogEntry entry)
{
    std::lock_guard<std::mutex> lock(mutex);
    list.push_back(std::move(entry));
}

std::vector<LogEntry> MessageLog::entries() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

std::vector<LogEntry> MessageLog::entries(const std::string& address) const
{
    std::vector<LogEntry> out;
    // Filters a copy taken under the lock.
    for (auto& e : entries())
        if (e.address == address)
            out.push_back(e);
    return out;
}

void MessageLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    list.clear();
}

// Every entry is kept in memory; with a log path, each one is also appended as "ms sender address
// arguments", and "-" prints it to standard output instead.
void UdpAmpSim::writeLog(const LogEntry& e)
{
    received.add(e);
    if (options.logPath.empty())
        return;
    char line[512];
    std::snprintf(line, sizeof line, "%lld %s %s %s\n", e.ms, e.sender.c_str(), e.address.c_str(),
                  e.arguments.c_str());
    if (options.logPath == "-")
    {
        std::cout << line << std::flush;
        return;
    }
    std::ofstream(options.logPath, std::ios::app) << line;
}

void UdpAmpSim::handle(const char* data, std::size_t size, std::uint32_t from)
{
    std::lock_guard<std::mutex> lock(mutex);
    // The address is read only after the packet check, so std::string(data) stops at its
    // terminator; unreadable packets are logged as "(malformed)".
    const std::string address =
        size > 0 && isSafeOscMessage(data, size) ? std::string(data) : std::string("(malformed)");
    writeLog({now(), dottedAddress(from), address, formatArguments(data, size)});

    auto& f = options.faults;
    // Silent and ignored messages return before they are counted; with dropFirst of 2, the first
    // two of an address are dropped and the third is answered.
    if (f.silent || f.ignore.count(address) > 0)
        return;
    const int seen = ++sendsSeen[address];
    if (auto d = f.dropFirst.find(address); d != f.dropFirst.end() && seen <= d->second)
        return;

    // "/info" comes from discovery broadcasts, so only other messages fix the editor's address.
    if (address != msg::info)
    {
        editor = from;
        editorKnown = true;
    }
    auto answers = amp.answer(data, size);
    if (amp.takeMeterRequest())
    {
        editor = from;
        editorKnown = true;
        // A meter request opens a meter window of meterRunMs; with nextMeter at now the next pass
        // of the loop sends the first meter.
        meterUntil = now() + options.meterRunMs;
        nextMeter = now();
    }
    for (auto& answer : answers)
    {
        if (f.wrongCount.count(address) > 0 && answer.size() >= 12)
        {
            // Drop the last type tag: the count no longer matches.
            const std::size_t tags = (std::string(answer.data()).size() + 4) & ~std::size_t {3};
            std::string t(answer.data() + tags);
            if (t.size() > 1)
            {
                Bytes shorter(answer.begin(), answer.begin() + static_cast<long>(tags));
                std::string newTags = t.substr(0, t.size() - 1);
                newTags.resize((newTags.size() + 4) & ~std::size_t {3}, '\0');
                shorter.insert(shorter.end(), newTags.begin(), newTags.end());
                const std::size_t oldTagsLength = (t.size() + 4) & ~std::size_t {3};
                shorter.insert(shorter.end(),
                               answer.begin() + static_cast<long>(tags + oldTagsLength),
                               answer.end());
                answer = shorter;
            }
        }
        // A delayed answer keeps its due time and recipient; if the simulator turns silent before
        // then, the loop drops it unsent.
        if (f.answerDelayMs > 0)
            delayed.push_back({now() + f.answerDelayMs, from, answer});
        else
            sendTo(from, answer);
    }
}

void UdpAmpSim::loop()
{
    // An announce address of 0, from an empty or unresolved option, turns announcing off.
    std::uint32_t announceAddress = 0;
    if (! options.announceTo.empty())
        if (auto a = net.resolve(options.announceTo))
            announceAddress = *a;

    while (! stop)
    {
        long long wait = 1000;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const long long t = now();
            const bool silent = options.faults.silent;
            if (announceAddress != 0 && ! amp.isOnline() && t >= nextAnnounce)
            {
                sendTo(announceAddress, amp.infoMessage());
                nextAnnounce = t + 1000;
            }
            // Meters go out only within the window; a peak-limit message rides with a meter at
            // most every peakEveryMs, its flag alternating: with 500, t from 0 to 499 gives true
            // and 500 to 999 false.
            if (! silent && editorKnown && t < meterUntil && t >= nextMeter)
            {
                sendTo(editor, amp.meterMessage(t / 1000.0));
                nextMeter = t + options.meterPeriodMs;
                if (t >= nextPeak)
                {
                    sendTo(editor, amp.peakLimitMessage(true, (t / options.peakEveryMs) % 2 == 0));
                    nextPeak = t + options.peakEveryMs;
                }
            }
            for (auto it = delayed.begin(); it != delayed.end();)
            {
                if (it->due <= t)
                {
                    if (! silent)
                        sendTo(it->to, it->bytes);
                    it = delayed.erase(it);
                }
                else
                    ++it;
            }
            // The wait runs to the earliest timer, at most 1000 ms; a timer already past gives a
            // negative wait, which the call below raises to 0.
            if (announceAddress != 0 && ! amp.isOnline())
                wait = std::min(wait, nextAnnounce - t);
            if (editorKnown && t < meterUntil)
                wait = std::min(wait, nextMeter - t);
            for (auto& d : delayed)
                wait = std::min(wait, d.due - t);
        }
        // A timeout or a wake goes back to check `stop` and the timers.
        if (waitReadableFor(fd, wake.descriptor(), static_cast<int>(std::max(0LL, wait))) !=
            DatagramPlatform::Wait::readable)
            continue;
        char buffer[2048];
        std::uint32_t from = 0;
        const long n = net.receive(fd, buffer, sizeof buffer, from);
        // A negative count is a failed receive and is skipped.
        if (n >= 0)
            handle(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer), from);
    }
}

} // namespace velmora::sim
