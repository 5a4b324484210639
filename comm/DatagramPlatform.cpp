/*
 * Implements the datagram platform on BSD sockets. BsdPlatform wraps socket, bind, setsockopt,
 * getaddrinfo, sendto and recvfrom, and takes and returns IPv4 addresses in network byte order.
 * Two function-local statics give one instance without address reuse and one with it.
 * waitReadableFor lets a thread block in poll on its socket and a WakeSignal's eventfd together,
 * so another thread can end the wait by signalling, and drain resets the eventfd. dottedAddress
 * turns an address back into text.
 */
#include "DatagramPlatform.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora
{
namespace
{

// Only the port is converted to network byte order here; the address must already be in network
// byte order.
sockaddr_in endpoint(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    return a;
}

class BsdPlatform : public DatagramPlatform
{
public:
    // reuse decides whether each socket this instance makes sets SO_REUSEADDR.
    explicit BsdPlatform(bool reuse) : shareAddress(reuse) {}

    int createSocket() override
    {
        // SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        // Set before the socket is bound, since the option must be in place when bind runs to
        // affect it.
        if (shareAddress)
        {
            const int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        }
        return fd;
    }

    bool bind(int fd, std::uint32_t address, std::uint16_t port) override
    {
        const sockaddr_in a = endpoint(address, port);
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }

    bool setOptions(int fd, bool allowBroadcast) override
    {
        const int size = 65536;
        const int yes = 1;
        // The checks short-circuit, so the first option that fails returns false and the later
        // ones are not tried; broadcast is requested only when allowBroadcast is set.
        return ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0 &&
               ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size) == 0 &&
               (! allowBroadcast ||
                ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes) == 0);
    }

    std::optional<std::uint32_t> resolve(const std::string& host) override
    {
        in_addr dotted {};
        // inet_aton takes dotted text without a name look-up and returns nonzero on success, so
        // getaddrinfo runs only for names.
        if (::inet_aton(host.c_str(), &dotted) != 0)
            return dotted.s_addr;

        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* result = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
            return std::nullopt;
        // Only the first result is used; AF_INET in the hints makes its ai_addr a sockaddr_in.
        const auto address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(result);
        return address;
    }

    bool sendTo(int fd, const void* data, std::size_t size, std::uint32_t address,
                std::uint16_t port) override
    {
        const sockaddr_in a = endpoint(address, port);
        // MSG_NOSIGNAL asks that a failing send not raise SIGPIPE. Any result short of the full
        // size, including -1, returns false.
        const auto sent =
            ::sendto(fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return sent == static_cast<ssize_t>(size);
    }

    // With no time limit, only a datagram, the wake signal or an error ends the wait.
    Wait waitReadable(int fd, int wakeFd) override { return waitReadableFor(fd, wakeFd, -1); }

    // MSG_DONTWAIT returns -1 instead of blocking when nothing is queued. With MSG_TRUNC, a
    // 100-byte datagram read with capacity 64 returns 100 while the buffer holds its first 64
    // bytes.
    long receive(int fd, void* buffer, std::size_t capacity, std::uint32_t& from) override
    {
        sockaddr_in sender {};
        socklen_t length = sizeof sender;
        // MSG_TRUNC reports a datagram's whole length, so an oversized one can
        // be told apart from one that fits.
        const auto n = ::recvfrom(fd, buffer, capacity, MSG_TRUNC | MSG_DONTWAIT,
                                  reinterpret_cast<sockaddr*>(&sender), &length);
        from = sender.sin_addr.s_addr;
        return static_cast<long>(n);
    }

    void close(int fd) override { ::close(fd); }

    std::vector<std::uint32_t> interfaceBroadcasts() override
    {
        std::vector<std::uint32_t> addresses;
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return addresses;
        for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next)
        {
            const unsigned flags = i->ifa_flags;
            // Skips entries with no IPv4 address, interfaces that are down, cannot broadcast or
            // are loopback, and entries with no IPv4 broadcast address.
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
                (flags & IFF_UP) == 0 || (flags & IFF_BROADCAST) == 0 ||
                (flags & IFF_LOOPBACK) != 0 || i->ifa_broadaddr == nullptr ||
                i->ifa_broadaddr->sa_family != AF_INET)
                continue;
            const auto address =
                reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
            // Two addresses of one subnet share their broadcast address.
            if (address != 0 &&
                std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                addresses.push_back(address);
        }
        ::freeifaddrs(list);
        return addresses;
    }

private:
    const bool shareAddress;
};

} // namespace

DatagramPlatform::Wait waitReadableFor(int fd, int wakeFd, int timeoutMs)
{
    // Entry 0 is the socket and entry 1 the wake descriptor. poll ignores a negative descriptor,
    // so a WakeSignal that could not be made leaves only the socket watched.
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;)
    {
        const int n = ::poll(fds, 2, timeoutMs);
        // A signal that interrupts poll restarts the wait instead of reporting an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DatagramPlatform::Wait::error;
        if (n == 0)
            return DatagramPlatform::Wait::timedOut;
        // A wake-up wins over a datagram that arrives at the same moment; the datagram stays
        // queued for the next wait.
        if (fds[1].revents != 0)
            return DatagramPlatform::Wait::woken;
        if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0)
        {
            int error = 0;
            socklen_t length = sizeof error;
            // A pending error (an ICMP answer to an earlier send) is
            // cleared by reading it; only a broken socket ends the thread.
            if ((fds[0].revents & POLLNVAL) != 0 ||
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                return DatagramPlatform::Wait::error;
            // The error was cleared and no datagram is waiting, so poll again.
            if ((fds[0].revents & POLLIN) == 0)
                continue;
        }
        // With neither POLLIN nor an error bit set (POLLHUP alone, for instance), the loop polls
        // again.
        if ((fds[0].revents & POLLIN) != 0)
            return DatagramPlatform::Wait::readable;
    }
}

// The counter starts at 0, so the descriptor stays unreadable until signal(). If eventfd fails, fd
// stays -1.
WakeSignal::WakeSignal() : fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WakeSignal::~WakeSignal()
{
    if (fd >= 0)
        ::close(fd);
}

// Adds 1 to the eventfd counter, so several signals before a drain still leave just one readable
// state.
void WakeSignal::signal()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(fd, &one, sizeof one);
}

// One read returns the whole counter and resets it to zero, which clears any number of signals.
// EFD_NONBLOCK keeps the read from blocking when nothing was signalled.
void WakeSignal::drain()
{
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = ::read(fd, &count, sizeof count);
}

DatagramPlatform& systemDatagramPlatform()
{
    // Built on the first call, with C++ thread-safe static initialisation, and shared by every
    // caller.
    static BsdPlatform platform(false);
    return platform;
}

DatagramPlatform& sharedPortDatagramPlatform()
{
    static BsdPlatform platform(true);
    return platform;
}

std::string dottedAddress(std::uint32_t address)
{
    in_addr a {};
    a.s_addr = address;
    // INET_ADDRSTRLEN holds the longest dotted IPv4 text plus its terminator.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

} // namespace velmora
