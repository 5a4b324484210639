#pragma once

#include <sstream>

#include "CDeqPage.h"
#include "PageFixture.h"

#include <osc/OscOutboundPacketStream.h>

namespace velmora::test
{

inline std::string blockAddress(int channel, int band, const char* block)
{
    return "/channel/" + std::to_string(channel + 1) + "/deq/" + std::to_string(band + 1) + "/" +
           block;
}

// The values of one message as the amplifier received it: ",ff 20 500" or
// ",sff \"OFF\" 1000 1"; the string argument is kept apart.
struct Sent
{
    std::string text;
    std::vector<float> numbers;
};

inline Sent parseSent(const std::string& arguments)
{
    std::istringstream in(arguments);
    std::string tags, word;
    in >> tags;
    Sent out;
    while (in >> word)
        if (word.front() == '"')
            out.text = word.substr(1, word.size() - 2);
        else
            out.numbers.push_back(std::stof(word));
    return out;
}

inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

inline bool hasColour(const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) == colour)
                return true;
    return false;
}

class DeqPage : public PageFixture
{
protected:
    CDeqPage& page() { return *context.deqPage; }
    CDeqTab& tab(int c = 0) { return page().tab(c); }
    CDeqTab::Band& band(int b, int c = 0) { return tab(c).band(b); }
    Cdeq& treeBand(int c, int b)
    {
        return *context.root->channels[static_cast<std::size_t>(c)]
                    ->deq->bands[static_cast<std::size_t>(b)];
    }

    // What both graphs show, as the page paints them (the page's paint
    // decides which channel they draw).
    std::array<juce::Image, 2> graphPictures()
    {
        return {page().createComponentSnapshot(page().band1Graph.getBounds(), true, 1.0f),
                page().createComponentSnapshot(page().band2Graph.getBounds(), true, 1.0f)};
    }

    // The amplifier reports band b's filter of channel 1.
    void receiveFilt(int b, const char* type, float frequency, float quality)
    {
        char buffer[64];
        osc::OutboundPacketStream p(buffer, sizeof buffer);
        p << osc::BeginMessage(blockAddress(0, b, "filt").c_str()) << type << frequency << quality
          << osc::EndMessage;
        sim->sendToEditor(sim::Bytes(p.Data(), p.Data() + p.Size()));
    }

    // The raw steps of every parameter of channel c's two dynamic bands.
    std::vector<std::int32_t> steps(int c)
    {
        std::vector<std::int32_t> out;
        for (int b = 0; b < 2; ++b)
            for (Cblock* block : std::initializer_list<Cblock*> {
                     treeBand(c, b).comp, treeBand(c, b).time, treeBand(c, b).filt})
                for (std::size_t i = 0; i < block->getChildren().size(); ++i)
                    out.push_back(block->param(i).rawStep());
        return out;
    }

    std::vector<Sent> sent(int c, int b, const char* block) const
    {
        std::vector<Sent> out;
        for (const auto& a : received(blockAddress(c, b, block)))
            out.push_back(parseSent(a));
        return out;
    }

    // The addresses of every dynamic band message received, in order.
    std::vector<std::string> deqMessages() const
    {
        std::vector<std::string> out;
        for (const auto& e : sim->log())
            if (e.address.find("/deq/") != std::string::npos)
                out.push_back(e.address);
        return out;
    }
};

} // namespace velmora::test
