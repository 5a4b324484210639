// The datagram platform on Winsock 2. The transport's thread blocks in
// WSAPoll on its socket and a wake-up socket, as the Linux build blocks in
// poll on its socket and an eventfd.
#include "DatagramPlatform.h"

// Winsock's headers first: the others need their types.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>
#include <mstcpip.h>

#include <algorithm>
#include <mutex>

#ifndef SIO_UDP_CONNRESET
#define SIO_UDP_CONNRESET _WSAIOW(IOC_VENDOR, 12)
#endif

namespace velmora
{
namespace
{

// Winsock is started once, before the first socket or look-up, and cleaned
// up when the process ends.
void startWinsock()
{
    struct Library
    {
        bool started = false;
        Library()
        {
            WSADATA data {};
            started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        }
        ~Library()
        {
            if (started)
                ::WSACleanup();
        }
    };
    static Library library;
}

// Our interface keeps descriptors in an int, as BSD sockets do. A SOCKET is
// a kernel handle, whose value fits in 32 bits (the system keeps it so for
// 32-bit processes sharing handles with 64-bit ones).
SOCKET handle(int fd)
{
    return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(static_cast<unsigned>(fd));
}

int toDescriptor(SOCKET s)
{
    return s == INVALID_SOCKET ? -1 : static_cast<int>(s);
}

sockaddr_in endpoint(std::uint32_t address, std::uint16_t port)
{
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    return a;
}

bool setInt(SOCKET s, int level, int option, int value)
{
    return ::setsockopt(s, level, option, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

bool readableNow(SOCKET s)
{
    WSAPOLLFD p {};
    p.fd = s;
    p.events = POLLRDNORM;
    return ::WSAPoll(&p, 1, 0) == 1 && (p.revents & POLLRDNORM) != 0;
}

class WinsockPlatform : public DatagramPlatform
{
public:
    explicit WinsockPlatform(bool reuse) : shareAddress(reuse) {}

    int createSocket() override
    {
        startWinsock();
        const SOCKET s =
            ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
        if (s == INVALID_SOCKET)
            return -1;
        // On Windows SO_REUSEADDR lets any later socket take the port over;
        // the editor's socket asks for exclusive use instead. Not every
        // Windows (or Wine) knows the option: then the port is simply ours
        // as the system gives it.
        if (shareAddress)
            setInt(s, SOL_SOCKET, SO_REUSEADDR, 1);
        else
            setInt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, 1);
        // Without this, an ICMP "port unreachable" for an earlier send
        // (an amplifier switched off) fails the next receive with
        // WSAECONNRESET, where Linux reports it once as a pending error.
        BOOL reportReset = FALSE;
        DWORD returned = 0;
        ::WSAIoctl(s, SIO_UDP_CONNRESET, &reportReset, sizeof reportReset, nullptr, 0, &returned,
                   nullptr, nullptr);
        return toDescriptor(s);
    }

    bool bind(int fd, std::uint32_t address, std::uint16_t port) override
    {
        const sockaddr_in a = endpoint(address, port);
        return ::bind(handle(fd), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }

    bool setOptions(int fd, bool allowBroadcast) override
    {
        const SOCKET s = handle(fd);
        return setInt(s, SOL_SOCKET, SO_RCVBUF, 65536) && setInt(s, SOL_SOCKET, SO_SNDBUF, 65536) &&
               (! allowBroadcast || setInt(s, SOL_SOCKET, SO_BROADCAST, 1));
    }

    std::optional<std::uint32_t> resolve(const std::string& host) override
    {
        startWinsock();
        in_addr dotted {};
        if (::inet_pton(AF_INET, host.c_str(), &dotted) == 1)
            return dotted.s_addr;

        addrinfo hints {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* result = nullptr;
        if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0 || result == nullptr)
            return std::nullopt;
        const auto address = reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
        ::freeaddrinfo(result);
        return address;
    }

    bool sendTo(int fd, const void* data, std::size_t size, std::uint32_t address,
                std::uint16_t port) override
    {
        const sockaddr_in a = endpoint(address, port);
        const int sent =
            ::sendto(handle(fd), static_cast<const char*>(data), static_cast<int>(size), 0,
                     reinterpret_cast<const sockaddr*>(&a), sizeof a);
        return sent == static_cast<int>(size);
    }

    Wait waitReadable(int fd, int wakeFd) override { return waitReadableFor(fd, wakeFd, -1); }

    long receive(int fd, void* buffer, std::size_t capacity, std::uint32_t& from) override
    {
        const SOCKET s = handle(fd);
        // The socket blocks; a receive that finds nothing (a readiness that
        // went stale) must not hang the thread that a wake-up cannot reach.
        if (! readableNow(s))
            return -1;
        sockaddr_in sender {};
        int length = sizeof sender;
        const int n = ::recvfrom(s, static_cast<char*>(buffer), static_cast<int>(capacity), 0,
                                 reinterpret_cast<sockaddr*>(&sender), &length);
        from = sender.sin_addr.s_addr;
        // Winsock fails a datagram longer than the buffer (and drops its
        // rest); Linux reports its whole length. Either way the caller sees
        // a length over its capacity.
        if (n == SOCKET_ERROR)
            return ::WSAGetLastError() == WSAEMSGSIZE ? static_cast<long>(capacity) + 1 : -1;
        return n;
    }

    void close(int fd) override { ::closesocket(handle(fd)); }

    std::vector<std::uint32_t> interfaceBroadcasts() override
    {
        std::vector<std::uint32_t> addresses;
        ULONG size = 16 * 1024;
        std::vector<unsigned char> storage;
        ULONG result = ERROR_BUFFER_OVERFLOW;
        const ULONG flags =
            GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
        for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt)
        {
            storage.resize(size);
            result = ::GetAdaptersAddresses(AF_INET, flags, nullptr,
                                            reinterpret_cast<IP_ADAPTER_ADDRESSES*>(storage.data()),
                                            &size);
        }
        if (result != NO_ERROR)
            return addresses;
        for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(storage.data());
             adapter != nullptr; adapter = adapter->Next)
        {
            if (adapter->OperStatus != IfOperStatusUp ||
                adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
                continue;
            for (auto* u = adapter->FirstUnicastAddress; u != nullptr; u = u->Next)
            {
                const auto* a = u->Address.lpSockaddr;
                const unsigned prefix = u->OnLinkPrefixLength;
                // A /31 or /32 has no broadcast address.
                if (a == nullptr || a->sa_family != AF_INET || prefix == 0 || prefix > 30)
                    continue;
                const std::uint32_t host =
                    ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
                const std::uint32_t mask = ~std::uint32_t {0} << (32 - prefix);
                const std::uint32_t address = htonl(host | ~mask);
                if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
                    addresses.push_back(address);
            }
        }
        return addresses;
    }

private:
    const bool shareAddress;
};

} // namespace

DatagramPlatform::Wait waitReadableFor(int fd, int wakeFd, int timeoutMs)
{
    WSAPOLLFD fds[2] {};
    fds[0].fd = handle(fd);
    fds[0].events = POLLRDNORM;
    fds[1].fd = handle(wakeFd);
    fds[1].events = POLLRDNORM;
    // Without a wake-up socket (it could not be made), wait on the socket
    // alone rather than on an invalid entry that would read as a wake-up.
    const int n = ::WSAPoll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
    if (n == SOCKET_ERROR)
        return DatagramPlatform::Wait::error;
    if (n == 0)
        return DatagramPlatform::Wait::timedOut;
    if (fds[1].revents != 0)
        return DatagramPlatform::Wait::woken;
    if ((fds[0].revents & POLLNVAL) != 0)
        return DatagramPlatform::Wait::error;
    if ((fds[0].revents & POLLRDNORM) != 0)
        return DatagramPlatform::Wait::readable;
    // An error reported on the socket alone (no datagram): read and so
    // clear it; only a socket that cannot say ends the wait with an error.
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(fds[0].fd, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) !=
        0)
        return DatagramPlatform::Wait::error;
    return DatagramPlatform::Wait::timedOut;
}

// Winsock waits on sockets only: the wake-up is a datagram socket on the
// loopback interface, aimed at itself, that signal() sends one byte.
WakeSignal::WakeSignal()
{
    startWinsock();
    const SOCKET s =
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return;
    sockaddr_in self = endpoint(htonl(INADDR_LOOPBACK), 0);
    int length = sizeof self;
    u_long nonBlocking = 1;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&self), &length) != 0 ||
        ::connect(s, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0 ||
        ::ioctlsocket(s, FIONBIO, &nonBlocking) != 0)
    {
        ::closesocket(s);
        return;
    }
    fd = toDescriptor(s);
}

WakeSignal::~WakeSignal()
{
    if (fd >= 0)
        ::closesocket(handle(fd));
}

void WakeSignal::signal()
{
    const char one = 1;
    ::send(handle(fd), &one, 1, 0);
}

void WakeSignal::drain()
{
    char byte = 0;
    while (::recv(handle(fd), &byte, 1, 0) == 1)
    {
    }
}

DatagramPlatform& systemDatagramPlatform()
{
    static WinsockPlatform platform(false);
    return platform;
}

DatagramPlatform& sharedPortDatagramPlatform()
{
    static WinsockPlatform platform(true);
    return platform;
}

std::string dottedAddress(std::uint32_t address)
{
    in_addr a {};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

} // namespace velmora
