#pragma once

#include <sstream>

#include "CPeqPage.h"
#include "PageFixture.h"

namespace velmora::test
{

// One band message as the amplifier received it.
struct Band
{
    std::string type;
    float freq = 0, gain = 0, qual = 0;
};

inline Band parseBand(const std::string& arguments)
{
    // ",sfff \"PEQ\" 40 0 1"
    std::istringstream in(arguments);
    std::string tags, type;
    Band b;
    in >> tags >> type >> b.freq >> b.gain >> b.qual;
    EXPECT_EQ(tags, ",sfff");
    if (type.size() >= 2)
        b.type = type.substr(1, type.size() - 2);
    return b;
}

// The address and type of every message queued, in order.
inline std::vector<std::string> queuedBands(const OutboxSpy& spy)
{
    std::vector<std::string> out;
    for (const auto& q : spy.queued)
        out.push_back(q.address + " " + parseBand(q.arguments).type);
    return out;
}

inline bool hasColour(const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}

inline std::string bandAddress(int channel, int band)
{
    return "/channel/" + std::to_string(channel + 1) + "/peq/" + std::to_string(band + 1);
}

class PeqPage : public PageFixture
{
protected:
    CPeqPage& page() { return *context.peqPage; }
    CPeqTab& tab(int c = 0) { return page().tab(c); }
    CPeqTab::Column& column(int b, int c = 0) { return tab(c).column(b); }
    Cpeq& treeBand(int c, int b)
    {
        return *context.root->channels[static_cast<std::size_t>(c)]
                    ->peq->bands[static_cast<std::size_t>(b)];
    }

    // Every band message of channel c's band b the amplifier received.
    std::vector<Band> sent(int c, int b) const
    {
        std::vector<Band> out;
        for (const auto& a : received(bandAddress(c, b)))
            out.push_back(parseBand(a));
        return out;
    }

    // Everything Reset or Bypass could change: both channels' bands in the
    // tree and what the columns show.
    std::vector<std::string> pageState()
    {
        std::vector<std::string> out;
        for (int c = 0; c < 2; ++c)
            for (int b = 0; b < 8; ++b)
            {
                std::string s;
                for (std::size_t i = 0; i < 4; ++i)
                    s += std::to_string(treeBand(c, b).param(i).rawStep()) + " ";
                CPeqTab::Column& x = column(b, c);
                s += (x.filter.getToggleState() ? "on " : "off ") + x.type.getText().toStdString() +
                     " " + x.freqBox.getText().toStdString() + " " +
                     juce::String(x.gain.getValue()).toStdString() + " " +
                     juce::String(x.qual.getValue()).toStdString();
                out.push_back(s);
            }
        return out;
    }

    // The addresses of every band message received, in order.
    std::vector<std::string> bandMessages() const
    {
        std::vector<std::string> out;
        for (const auto& e : sim->log())
            if (e.address.find("/peq/") != std::string::npos)
                out.push_back(e.address);
        return out;
    }
};

} // namespace velmora::test
