/*
 * A UDP relay that sits between the editor and an amplifier and, following a seed, drops some
 * datagrams and delays the rest. It holds two sockets on port 3456, one at the facing address for
 * the editor and one at the inner address toward the amplifier, plus an eventfd used only to wake
 * the relay thread. That thread polls all three until the earliest pending datagram is due, takes
 * at most one datagram from each ready socket, has fate() decide whether it is dropped or how late
 * it goes out, queues it, and then sends whatever is due. The mutex is shared between fate() and
 * the test-thread accessors setLoss, counts and addressesFromEditor.
 */
#include "LossyRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace velmora::test
{
namespace
{

// Both sockets bind to this port, and every forwarded datagram is sent to it.
constexpr std::uint16_t port = 3456;

// Unparsable text gives 0, which the relay reads as no address: a zero editor means datagrams
// toward it are dropped, and a zero amplifier keeps the relay from running.
std::uint32_t dotted(const std::string& text)
{
    in_addr a {};
    return ::inet_aton(text.c_str(), &a) != 0 ? a.s_addr : 0;
}

// Returns -1 if the socket cannot be made or bound, closing it in the second case.
int boundSocket(std::uint32_t address)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The editor's test socket is bound to every address of its host, port
    // 3456, with address reuse; the relay takes one address of its own.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A well-mixed 64-bit number from another (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t z)
{
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t hashBytes(const std::vector<char>& bytes)
{
    // Identical bytes give the same key, so repeated sends of one message count as occurrences of
    // a single datagram in seen and lostInARow.
    std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a
    for (char c : bytes)
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return h;
}

double unit(std::uint64_t z)
{
    // The top 53 bits divided by 2^53 give a double in [0, 1) with no rounding; z = 2^63, for
    // example, gives 2^52 / 2^53 = 0.5.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

} // namespace

LossyRelay::LossyRelay(Options o) : options(std::move(o))
{
    loss[toAmplifier] = options.lossToAmplifier;
    loss[toEditor] = options.lossToEditor;
    amplifier = dotted(options.amplifierAddress);
    editor = dotted(options.editorAddress);
    sockets[0] = boundSocket(dotted(options.facingAddress));
    sockets[1] = boundSocket(dotted(options.innerAddress));
    wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The editor address may still be 0 here; it is learnt from the first datagram the editor
    // sends. Without a running relay no thread starts, and the destructor's joinable() check then
    // skips the wake and the join.
    running = sockets[0] >= 0 && sockets[1] >= 0 && wakeFd >= 0 && amplifier != 0;
    if (running)
        thread = std::thread([this] { loop(); });
}

LossyRelay::~LossyRelay()
{
    // With nothing pending, poll waits with no timeout, so writing to the eventfd is what makes it
    // return and lets the loop see stop; the descriptors are closed only after the join.
    stop = true;
    if (thread.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
        thread.join();
    }
    for (int fd : {sockets[0], sockets[1], wakeFd})
        if (fd >= 0)
            ::close(fd);
}

void LossyRelay::setLoss(double a, double e)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Takes effect from the next datagram's fate; datagrams already queued are not affected.
    loss[toAmplifier] = a;
    loss[toEditor] = e;
}

LossyRelay::Counts LossyRelay::counts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return counted;
}

std::vector<std::string> LossyRelay::addressesFromEditor() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return fromEditor;
}

void LossyRelay::loop()
{
    using namespace std::chrono;
    while (! stop)
    {
        int timeoutMs = -1;
        if (! pending.empty())
        {
            const auto next = std::min_element(pending.begin(), pending.end(),
                                               [](auto& a, auto& b) { return a.due < b.due; });
            const auto left = duration_cast<milliseconds>(next->due - steady_clock::now()).count();
            // duration_cast truncates, so one millisecond is added to wake after the due time
            // rather than just before it. Example: due in 4.6 ms gives 4 + 1 = 5 ms; an overdue
            // datagram gives a negative left, which is clamped to 0.
            timeoutMs = static_cast<int>(std::max<long long>(0, left + 1));
        }
        pollfd fds[3] = {{sockets[0], POLLIN, 0}, {sockets[1], POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(fds, 3, timeoutMs) < 0)
            continue;
        if ((fds[0].revents & POLLIN) != 0)
            take(sockets[0], toAmplifier);
        if ((fds[1].revents & POLLIN) != 0)
            take(sockets[1], toEditor);
        // Runs on every pass, including the passes that a timeout ends with no input, which is how
        // delayed datagrams get sent.
        sendDue();
    }
}

void LossyRelay::take(int fd, Direction direction)
{
    std::vector<char> bytes(2048);
    sockaddr_in from {};
    socklen_t length = sizeof from;
    // MSG_DONTWAIT keeps a readiness that turns out empty from blocking the thread; only one
    // datagram is read per pass, and any others wait for the next poll.
    const auto n = ::recvfrom(fd, bytes.data(), bytes.size(), MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&from), &length);
    if (n < 0)
        return;
    bytes.resize(static_cast<std::size_t>(n));
    std::uint32_t to = amplifier;
    if (direction == toAmplifier)
        editor = from.sin_addr.s_addr; // answers go to whoever spoke last
    else
        to = editor;
    int delayMs = 0;
    // fate runs before the destination check, so a datagram with no destination still advances its
    // occurrence count and is counted.
    if (fate(direction, bytes, delayMs) || to == 0)
        return;
    pending.push_back({std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs),
                       direction, to, std::move(bytes)});
}

bool LossyRelay::fate(Direction direction, const std::vector<char>& bytes, int& delayMs)
{
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint64_t content = hashBytes(bytes);
    // Post-increment, so the first copy of some bytes is occurrence 0. Including the occurrence
    // gives each repeat its own draw, while the outcome does not depend on how the two directions
    // interleave.
    const long occurrence = seen[direction][content]++;
    const std::uint64_t z = mix(mix(options.seed ^ (static_cast<std::uint64_t>(direction) << 63)) ^
                                content ^ mix(static_cast<std::uint64_t>(occurrence)));
    int& lostBefore = lostInARow[direction][content];
    // With maxLostInARow 1, a copy that was lost once forces the next identical copy through, and
    // lostBefore goes back to 0 whenever a copy passes.
    const bool lost = unit(z) < loss[direction] &&
                      (options.maxLostInARow <= 0 || lostBefore < options.maxLostInARow);
    lostBefore = lost ? lostBefore + 1 : 0;
    if (direction == toAmplifier)
        fromEditor.emplace_back(bytes.data(), ::strnlen(bytes.data(), bytes.size()));
    (lost
         ? (direction == toAmplifier ? counted.droppedToAmplifier : counted.droppedToEditor)
         : (direction == toAmplifier ? counted.forwardedToAmplifier : counted.forwardedToEditor))++;
    const double jitter = options.jitterMs * (2.0 * unit(mix(z)) - 1.0);
    // The jitter spreads evenly over [-jitterMs, jitterMs); the delay is rounded to the nearest
    // millisecond and floored at 0. Example: delayMs 10, jitterMs 4 and a draw of 0.25 give 4 ×
    // (−0.5) = −2, and 10 − 2 + 0.5 = 8.5 truncates to 8 ms.
    delayMs = std::max(0, static_cast<int>(options.delayMs + jitter + 0.5));
    return lost;
}

void LossyRelay::sendDue()
{
    const auto now = std::chrono::steady_clock::now();
    // Oldest first among those due, so equal delays keep their order.
    std::stable_sort(pending.begin(), pending.end(),
                     [](auto& a, auto& b) { return a.due < b.due; });
    auto it = pending.begin();
    // After sorting, the due datagrams form a prefix of pending; the loop stops at the first one
    // not yet due, and only that prefix is erased.
    for (; it != pending.end() && it->due <= now; ++it)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = it->to;
        // Toward the amplifier from the inner address, so its answers come
        // back here; toward the editor from the address it talks to.
        const int fd = it->direction == toAmplifier ? sockets[1] : sockets[0];
        ::sendto(fd, it->bytes.data(), it->bytes.size(), 0, reinterpret_cast<sockaddr*>(&a),
                 sizeof a);
    }
    pending.erase(pending.begin(), it);
}

} // namespace velmora::test
