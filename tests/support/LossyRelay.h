#pragma once

// A bad network link for tests: a UDP relay that stands at an amplifier's
// address, port 3456, and forwards datagrams between the editor and the real
// (simulated) amplifier behind it, dropping a chosen share in each direction
// and delaying the rest by a chosen time with jitter.
//
// Which datagrams are lost, and how late the others come, follows from the
// seed, the direction, the datagram's bytes and how often those same bytes
// went that way before, not from the order in which datagrams of both
// directions happen to interleave. What the editor sends still depends on
// timing (a fast edit may replace an unsent one), so two runs of the same
// edits lose about as much, not always the same datagrams.
//
// Only for use inside a private network namespace.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::test
{

class LossyRelay
{
public:
    struct Options
    {
        std::string facingAddress;    // the address the editor sends to (port 3456)
        std::string innerAddress;     // the relay's own address toward the amplifier
        std::string amplifierAddress; // where the amplifier really listens (port 3456)
        std::string editorAddress;    // where the amplifier's datagrams go until the
                                      // editor has been heard (empty: dropped till then)
        double lossToAmplifier = 0.0; // share of datagrams dropped, 0-1
        double lossToEditor = 0.0;
        int delayMs = 0;  // each datagram this late ...
        int jitterMs = 0; // ... give or take up to this much
        std::uint64_t seed = 1;
        // At most this many copies of the same bytes lost in a row each way
        // (0: no limit). With 1, a message and its answer fail at most three
        // of the editor's four sends, so a test of many edits never ends in a
        // declared loss by chance; the soak keeps the real statistics.
        int maxLostInARow = 0;
    };

    struct Counts
    {
        long forwardedToAmplifier = 0;
        long droppedToAmplifier = 0;
        long forwardedToEditor = 0;
        long droppedToEditor = 0;
    };

    explicit LossyRelay(Options options);
    ~LossyRelay();

    // Both sockets bound: the relay runs.
    bool isRunning() const { return running; }

    void setLoss(double toAmplifier, double toEditor);
    Counts counts() const;
    // The OSC address of every datagram the editor sent, lost or not.
    std::vector<std::string> addressesFromEditor() const;

private:
    enum Direction
    {
        toAmplifier = 0,
        toEditor = 1
    };
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        Direction direction;
        std::uint32_t to;
        std::vector<char> bytes;
    };

    void loop();
    void take(int fd, Direction direction);
    // Whether the datagram is lost, and its delay if not.
    bool fate(Direction direction, const std::vector<char>& bytes, int& delayMs);
    void sendDue();

    Options options;
    int sockets[2] = {-1, -1}; // facing the editor, facing the amplifier
    int wakeFd = -1;
    bool running = false;
    std::uint32_t amplifier = 0;
    std::atomic<std::uint32_t> editor {0};

    mutable std::mutex mutex; // guards the loss shares and the counts
    double loss[2] = {0.0, 0.0};
    Counts counted;
    std::map<std::uint64_t, long> seen[2];      // how often each datagram went each way
    std::map<std::uint64_t, int> lostInARow[2]; // how often it was lost since it last passed
    std::vector<std::string> fromEditor;

    std::vector<Pending> pending; // the relay thread's own
    std::atomic<bool> stop {false};
    std::thread thread;
};

} // namespace velmora::test
