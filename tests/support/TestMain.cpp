// Test entry point shared by every test binary: one JUCE initialiser for the
// whole binary, no JUCE application object.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include <string>

#ifdef VELMORA_NEEDS_PRIVATE_NETWORK
namespace
{

std::string linkOf(const char* path)
{
    char target[256] = {};
    const auto n = ::readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

// Whether this process shares the machine's network namespace. A test that
// opens a socket may send (the communicator broadcasts "/info" when it
// starts), so it runs only in a private one.
bool onTheMachinesNetwork()
{
    const std::string mine = linkOf("/proc/self/ns/net");
    const std::string machine = linkOf("/proc/1/ns/net");
    if (! mine.empty() && ! machine.empty())
        return mine == machine;
    // /proc/1 cannot be read without privileges: trust the namespace scripts.
    return std::getenv("VELMORA_PRIVATE_NETWORK") == nullptr;
}

} // namespace
#endif

int main(int argc, char** argv)
{
#ifdef VELMORA_NEEDS_PRIVATE_NETWORK
    if (onTheMachinesNetwork())
    {
        std::fprintf(stderr,
                     "%s opens sockets: run it through tests/support/in-netns.sh "
                     "(or ctest), never on the machine's own network\n",
                     argv[0]);
        return 2;
    }
#endif
    // A test binary is not a JUCE application; without this JUCE would try to
    // create one when the message manager starts.
    juce::JUCEApplicationBase::createInstance = nullptr;
    // Components are tested off the desktop. With no DISPLAY, JUCE would
    // still open ":0.0", and that may be the Xvfb of an end-to-end test
    // running beside us: when that test ends and its server goes, the X
    // connection dies and takes this binary with it. A display name that
    // cannot be parsed keeps JUCE headless without trying any connection.
    setenv("DISPLAY", ":headless", 1);
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
