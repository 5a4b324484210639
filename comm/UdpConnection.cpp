/*
 * UdpSocket owns one descriptor from DatagramPlatform, bound in its constructor to msg::udpPort
 * and, after connect, aimed at one resolved peer address. UdpConnection holds at most one such
 * socket under socketLock, so any thread can send through it while its own thread receives. run()
 * copies the descriptor once and then uses it without the lock, so the socket may only be reset by
 * run() itself or after stop() has ended the thread. Each datagram received is copied, prefixed
 * with its sender, and posted to the listener as a PostedMessage.
 */
#include "UdpConnection.h"

#include <cstring>

#include "Messages.h"
#include "PostedMessage.h"

namespace velmora
{

UdpSocket::UdpSocket(DatagramPlatform& p) : platform(p)
{
    // A negative descriptor marks failure; connect() tries once more to create one.
    fd = platform.createSocket();
    if (fd >= 0)
        platform.bind(fd, 0, static_cast<std::uint16_t>(msg::udpPort)); // a failed bind is ignored
}

UdpSocket::~UdpSocket()
{
    close();
}

bool UdpSocket::connect(const std::string& name)
{
    if (open)
        close();
    hostName = name;
    port = msg::udpPort;
    const auto address = platform.resolve(name);
    if (fd < 0)
        fd = platform.createSocket();
    // On any failure close() leaves isOpen() false, so a thread started afterwards finds the
    // socket unusable and releases it.
    if (! address || fd < 0 || ! platform.setOptions(fd, allowBroadcast))
    {
        close();
        return false;
    }
    peer = address;
    open = true;
    return true;
}

void UdpSocket::close()
{
    if (fd >= 0)
        platform.close(fd);
    fd = -1;
    open = false;
    hostName.clear();
    port = 0;
}

// ---------------------------------------------------------------------------

UdpConnection::UdpConnection(juce::MessageListener& l, int magic, DatagramPlatform& p)
    : juce::Thread("UDP connection"), listener(l), messageMagic(magic), platform(p)
{
}

UdpConnection::~UdpConnection()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(socketLock);
        socket.reset();
    }
}

// The wake signal makes a blocked waitReadable return woken. Draining it afterwards keeps the next
// thread from ending at once on a stale signal.
void UdpConnection::stop()
{
    signalThreadShouldExit();
    wake.signal();
    stopThread(4000);
    wake.drain();
}

void UdpConnection::openSocket(const std::string& hostName)
{
    {
        std::lock_guard<std::mutex> lock(socketLock);
        if (socket != nullptr)
            return;
        socket = std::make_unique<UdpSocket>(platform);
        // The result is not checked here: run() discards a socket that failed to open.
        socket->connect(hostName);
    }
    startThread();
}

void UdpConnection::reopen(const std::string& hostName)
{
    // The thread is stopped first because it uses a copied descriptor outside the lock.
    stop();
    {
        std::lock_guard<std::mutex> lock(socketLock);
        socket.reset();
    }
    openSocket(hostName);
}

bool UdpConnection::sendToPeer(const char* data, std::size_t size)
{
    std::lock_guard<std::mutex> lock(socketLock);
    if (socket == nullptr || ! socket->isOpen() || ! socket->getPeer())
        return false;
    return platform.sendTo(socket->descriptor(), data, size, *socket->getPeer(),
                           static_cast<std::uint16_t>(msg::udpPort));
}

bool UdpConnection::sendToAddress(const std::string& hostName, const char* data, std::size_t size)
{
    // The name is resolved before the lock is taken, so other senders are not held up while it
    // resolves.
    const auto address = platform.resolve(hostName);
    return address && sendToAddress(*address, data, size);
}

bool UdpConnection::sendToAddress(std::uint32_t address, const char* data, std::size_t size)
{
    std::lock_guard<std::mutex> lock(socketLock);
    if (socket == nullptr || ! socket->isOpen())
        return false;
    return platform.sendTo(socket->descriptor(), data, size, address,
                           static_cast<std::uint16_t>(msg::udpPort));
}

bool UdpConnection::hasSocket() const
{
    std::lock_guard<std::mutex> lock(socketLock);
    return socket != nullptr;
}

std::optional<std::uint32_t> UdpConnection::peerAddress() const
{
    std::lock_guard<std::mutex> lock(socketLock);
    return socket != nullptr ? socket->getPeer() : std::nullopt;
}

// The descriptor is read once under the lock, then used without it.
void UdpConnection::run()
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(socketLock);
        if (socket == nullptr || ! socket->isOpen())
        {
            socket.reset(); // an unusable record is released, not kept
            return;
        }
        fd = socket->descriptor();
    }

    while (! threadShouldExit())
    {
        switch (platform.waitReadable(fd, wake.descriptor()))
        {
            case DatagramPlatform::Wait::woken:
                return;
            // The loop goes round again and checks the exit flag.
            case DatagramPlatform::Wait::timedOut: // the wait has no limit
                break;
            // Releasing the socket makes hasSocket() false, so a later openSocket() builds a new
            // one.
            case DatagramPlatform::Wait::error:
            {
                std::lock_guard<std::mutex> lock(socketLock);
                socket.reset();
                return;
            }
            case DatagramPlatform::Wait::readable:
                if (threadShouldExit())
                    return;
                receiveOne(fd);
                break;
        }
    }
}

// The block holds the 4-byte sender address in host order, then the payload. A 12-byte datagram
// gives n = 16 and is posted. A 10-byte one gives n = 14, which is not a multiple of 4, so it is
// dropped. A failed receive gives n = 3 and is dropped too.
void UdpConnection::receiveOne(int fd)
{
    std::array<char, packetBlockSize> block {};
    std::uint32_t sender = 0;
    long length = platform.receive(fd, block.data() + 4, receiveArea, sender);
    if (length <= 0 || length > static_cast<long>(receiveArea))
        length = -1; // empty, failed or too long for the receive area
    std::memcpy(block.data(), &sender, 4);

    const long n = length + 4;
    if (n < 1 || n > static_cast<long>(packetBlockSize) || n % 4 != 0)
        return;
    // The posted message owns this copy.
    auto copy = std::make_unique<juce::MemoryBlock>(block.data(), static_cast<std::size_t>(n));
    listener.postMessage(new PostedMessage(messageMagic, PostedMessage::packet,
                                           PostedMessage::fromUdp, std::move(copy)));
}

} // namespace velmora
