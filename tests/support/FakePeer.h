#pragma once

// A UDP peer on port 3456 of a loopback address, standing in for an
// amplifier in the communicator's tests. Records what it receives and answers
// through a replaceable responder. Only for use inside a private network
// namespace (tests/support/in-netns.sh).

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <osc/OscOutboundPacketStream.h>
#include <osc/OscReceivedElements.h>

namespace velmora::test
{

using Bytes = std::vector<char>;

struct PeerPacket
{
    // The arrival time on the steady clock: on Linux it comes from the kernel's stamp, on Windows
    // from the moment of the read.
    std::chrono::steady_clock::time_point time;
    // The sender's IPv4 address in network byte order, as it is held in sin_addr.s_addr, so it can
    // be passed straight to send().
    std::uint32_t from = 0;
    Bytes bytes;

    std::string address() const
    {
        // An OSC message starts with its address pattern ended by a null, so building a string
        // from data() stops at that null; an empty packet gives an empty string.
        return bytes.empty() ? std::string() : std::string(bytes.data());
    }
};

// fill gets the stream between BeginMessage and EndMessage and appends the arguments; the whole
// message must fit the 256-byte buffer.
template <typename Fill> Bytes oscBytes(const char* address, Fill fill)
{
    char buffer[256];
    osc::OutboundPacketStream p(buffer, sizeof buffer);
    p << osc::BeginMessage(address);
    fill(p);
    p << osc::EndMessage;
    return Bytes(p.Data(), p.Data() + p.Size());
}

inline Bytes oscBytes(const char* address)
{
    return oscBytes(address, [](osc::OutboundPacketStream&) {});
}

// Returns the address in network byte order; text that inet_pton cannot parse leaves the zeroed
// in_addr untouched, so the result is 0.
inline std::uint32_t ipv4(const char* dotted)
{
    in_addr a {};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

class FakePeer
{
public:
    // Called on the peer's thread for every packet; returns the answers to
    // send back to the packet's sender.
    using Responder = std::function<std::vector<Bytes>(const PeerPacket&)>;

    // SO_REUSEADDR lets this socket share port 3456 with the editor's socket, which is bound to
    // every address. A failed bind is only recorded in bound, and the receive thread starts either
    // way.
    explicit FakePeer(const std::string& address, int port = 3456)
    {
#ifdef _WIN32
        WSADATA data {};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const BOOL yes = TRUE;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
#else
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // The kernel's arrival time, so a test's timing checks do not
        // depend on how soon this thread gets the processor.
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &yes, sizeof yes);
#endif
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = ipv4(address.c_str());
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // The thread starts last, after fd is set, because loop() reads fd from its first pass.
        thread = std::thread([this] { loop(); });
    }

    // loop() checks stop after each 20 ms poll, so join() waits at most about that long plus any
    // responder call in progress; the socket is closed only after join, so the thread never
    // touches a closed descriptor.
    ~FakePeer()
    {
        stop = true;
        thread.join();
#ifdef _WIN32
        ::closesocket(fd);
        ::WSACleanup();
#else
        ::close(fd);
#endif
    }

    bool isBound() const
    {
        return bound;
    }

    void setResponder(Responder r)
    {
        std::lock_guard<std::mutex> lock(mutex);
        responder = std::move(r);
    }

    // to is in network byte order, as ipv4() and PeerPacket::from give it; the datagram leaves
    // from this peer's bound address.
    void send(std::uint32_t to, const Bytes& bytes, int port = 3456)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(port));
        a.sin_addr.s_addr = to;
        ::sendto(fd, bytes.data(), static_cast<int>(bytes.size()), 0,
                 reinterpret_cast<sockaddr*>(&a), sizeof a);
    }

    // The editor's socket is bound to every address; from a loopback peer it
    // is reached on 127.0.0.1.
    void sendToEditor(const Bytes& bytes)
    {
        send(ipv4("127.0.0.1"), bytes);
    }

    std::vector<PeerPacket> received() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A copy, so the caller can go through it while the thread keeps appending.
        return packets;
    }

    std::vector<PeerPacket> received(const std::string& address) const
    {
        std::vector<PeerPacket> out;
        // Locks through received() and filters the copy, so this overload holds no lock of its
        // own.
        for (auto& p : received())
            if (p.address() == address)
                out.push_back(p);
        return out;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // After this, waitFor and received see only the packets that arrive from now on.
        packets.clear();
    }

    // Waits (without the message loop) until `done` holds for what was received.
    bool waitFor(const std::function<bool(const std::vector<PeerPacket>&)>& done,
                 int timeoutMs) const
    {
        std::unique_lock<std::mutex> lock(mutex);
        // done runs with the mutex held, once at the start and again after each notify, so it must
        // not call received() or clear(), which would lock the same non-recursive mutex. The
        // result is false when the timeout passes while done still fails.
        return arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return done(packets); });
    }

private:
    void loop()
    {
        while (! stop)
        {
            char buffer[2048];
            sockaddr_in from {};
            std::chrono::steady_clock::time_point time;
            const auto n = receiveOne(buffer, sizeof buffer, from, time);
            // A poll timeout or a failed read: go back and check stop.
            if (n < 0)
                continue;
            // Datagrams longer than the 2048-byte buffer arrive cut to its size.
            PeerPacket packet {time, from.sin_addr.s_addr, Bytes(buffer, buffer + n)};
            Responder r;
            {
                std::lock_guard<std::mutex> lock(mutex);
                packets.push_back(packet);
                // The responder is copied under the lock and called outside it, so setResponder
                // can run during a call, and a slow responder does not block received() or
                // waitFor().
                r = responder;
            }
            // Notified after the lock is released, so a woken waiter can take the mutex at once.
            arrived.notify_all();
            if (r)
                for (const auto& answer : r(packet))
                {
                    // Each answer goes to the address and port the packet came from.
                    sockaddr_in to = from;
                    ::sendto(fd, answer.data(), static_cast<int>(answer.size()), 0,
                             reinterpret_cast<sockaddr*>(&to), sizeof to);
                }
        }
    }

#ifdef _WIN32
    // Winsock has no arrival stamps: the time this thread read it.
    long receiveOne(char* buffer, std::size_t size, sockaddr_in& from,
                    std::chrono::steady_clock::time_point& time)
    {
        WSAPOLLFD p {};
        p.fd = fd;
        p.events = POLLRDNORM;
        if (::WSAPoll(&p, 1, 20) <= 0)
            return -1;
        int length = sizeof from;
        const int n = ::recvfrom(fd, buffer, static_cast<int>(size), 0,
                                 reinterpret_cast<sockaddr*>(&from), &length);
        // Stamped after recvfrom returns, so the time includes how long this thread took to be
        // scheduled.
        time = std::chrono::steady_clock::now();
        return n;
    }
#else
    long receiveOne(char* buffer, std::size_t size, sockaddr_in& from,
                    std::chrono::steady_clock::time_point& time)
    {
        pollfd p {fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            return -1;
        iovec data {buffer, size};
        // Room for exactly one control message carrying a timespec, aligned as cmsghdr requires.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        msghdr message {};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const auto n = ::recvmsg(fd, &message, 0);
        // time is set only on a successful read; on failure the caller skips the packet because n
        // is negative.
        if (n >= 0)
            time = arrivalTime(message);
        return static_cast<long>(n);
    }

    // The kernel's stamp moved onto the steady clock; now, if there is none.
    static std::chrono::steady_clock::time_point arrivalTime(msghdr& message)
    {
        // now is read first, and the packet's age (the realtime clock minus the kernel stamp) is
        // subtracted from it. Example: wall 10.001 s, stamp 9.999 s gives 1 s plus −998,000,000
        // ns, which is 2 ms, so the arrival time is now − 2 ms. A negative age, as after a step of
        // the realtime clock, falls through to now.
        const auto now = std::chrono::steady_clock::now();
        for (auto* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c))
        {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_TIMESTAMPNS)
                continue;
            timespec stamp {};
            std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            timespec wall {};
            ::clock_gettime(CLOCK_REALTIME, &wall);
            const auto age = std::chrono::seconds(wall.tv_sec - stamp.tv_sec) +
                             std::chrono::nanoseconds(wall.tv_nsec - stamp.tv_nsec);
            if (age.count() >= 0)
                return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(age);
        }
        return now;
    }
#endif

#ifdef _WIN32
    SOCKET fd = INVALID_SOCKET;
#else
    int fd = -1;
#endif
    bool bound = false;
    // Written by the destructor's thread and read by the loop thread, hence atomic.
    std::atomic<bool> stop {false};
    // Guards packets and responder; mutable so the const readers can lock it.
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::vector<PeerPacket> packets;
    Responder responder;
    std::thread thread;
};

} // namespace velmora::test
