#pragma once

// Whether this process shares the machine's network namespace. A program
// that opens a socket may send (the communicator broadcasts "/info" when it
// starts), so tests and benchmarks that do run only in a private namespace
// (tests/support/in-netns.sh, with-hosts.sh).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace velmora::test
{

inline std::string namespaceLink(const char* path)
{
    char target[256] = {};
    const auto n = ::readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

inline bool onTheMachinesNetwork()
{
    const std::string mine = namespaceLink("/proc/self/ns/net");
    const std::string machine = namespaceLink("/proc/1/ns/net");
    if (! mine.empty() && ! machine.empty())
        return mine == machine;
    // /proc/1 cannot be read without privileges: trust the namespace scripts.
    return std::getenv("VELMORA_PRIVATE_NETWORK") == nullptr;
}

// Says why and returns false on the machine's own network.
inline bool insistOnAPrivateNetwork(const char* program)
{
    if (! onTheMachinesNetwork())
        return true;
    std::fprintf(stderr,
                 "%s opens sockets: run it through tests/support/in-netns.sh (or ctest, or "
                 "bench/run.sh), never on the machine's own network\n",
                 program);
    return false;
}

} // namespace velmora::test
