// Where the Parametric EQ page puts its controls, and how they look.
#include "PeqPageFixture.h"

using namespace velmora;
using namespace velmora::test;

namespace
{

// Checks the page's geometry, colours, ranges and texts against fixed values; each expected
// rectangle is in the coordinates of the component's parent, so the graph, tabs, tab controls and
// column controls are each compared in their own parent's space.
TEST_F(PeqPage, ControlsWhereTheLayoutPutsThem)
{
    using Rect = juce::Rectangle<int>;
    EXPECT_EQ(page().getName(), "Parametric EQ");
    EXPECT_EQ(page().getLocalBounds(), Rect(0, 0, 720, 470));
    EXPECT_EQ(page().graph.getBounds(), Rect(50, 10, 660, 150));
    EXPECT_EQ(page().graph.kind, Parametric);
    EXPECT_EQ(page().graph.fillMode, 1);
    EXPECT_EQ(page().tabs.getBounds(), Rect(0, 176, 720, 296));
    EXPECT_EQ(page().tabs.getTabBarDepth(), 30);
    EXPECT_EQ(page().tabs.getTabNames(), juce::StringArray({"Channel A", "Channel B"}));
    // The first tab, Channel A, is the one on show before the test changes anything.
    EXPECT_EQ(page().tabs.getCurrentTabIndex(), 0);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(page().tabs.getTabBackgroundColour(i), juce::Colour(0xff606060)) << i;

    // Channel A's curve: amber with red, green and blue each divided by 1.2.
    const juce::Colour curve = page().graph.curveColour[0];
    // Each channel must lie within 1.0 of the divided value: for red, 0xfd is 253, and 253 / 1.2
    // is about 210.8, so 210 or 211 passes while 209 fails.
    EXPECT_NEAR(curve.getRed(), 0xfd / 1.2, 1.0);
    EXPECT_NEAR(curve.getGreen(), 0xbb / 1.2, 1.0);
    EXPECT_NEAR(curve.getBlue(), 0x30 / 1.2, 1.0);
    EXPECT_EQ(page().graph.fillColour[0], curve);

    // Eight markers, band b's in slot b, each a 13 x 13 white digit on black.
    for (int b = 0; b < 8; ++b)
    {
        SCOPED_TRACE(b);
        // A null marker ends the whole test through the ASSERT, so the snapshot below never
        // dereferences null.
        filter_drag* marker = page().graph.getHandle(b);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->getFilterIndex(), b);
        EXPECT_EQ(marker->getWidth(), 13);
        EXPECT_EQ(marker->getHeight(), 13);
        // The snapshot covers only the marker's own 13 x 13 bounds, so both white and black are
        // looked for in that picture alone.
        const juce::Image digit = marker->createComponentSnapshot(marker->getLocalBounds());
        EXPECT_TRUE(hasColour(digit, juce::Colours::white));
        EXPECT_TRUE(hasColour(digit, juce::Colours::black));
    }
    EXPECT_EQ(page().levelScalePicture.getBounds(), Rect(0, 0, 24, 127));
    EXPECT_EQ(page().frequencyScalePicture.getBounds(), Rect(0, 0, 673, 19));

    // The nine controls of each column, 80 pixels apart from x = 84; of the
    // unit labels only the place is given.
    const auto placed = [](CPeqTab::Column& x)
    {
        // The order here must match the rows of `where`, since both are read with the same index i
        // below.
        return std::array<juce::Component*, 9> {&x.filter, &x.gain, &x.dB,      &x.freq, &x.freqBox,
                                                &x.hz,     &x.qual, &x.qualBox, &x.type};
    };
    const struct
    {
        const char* what;
        // Band b's rectangle is this one moved right by 80 * b; for example, band 3's gain is {84,
        // 32, 48, 60} shifted to {244, 32, 48, 60}.
        Rect at; // in band 1's column
    } where[] = {{"Filter", {84, 4, 68, 24}},
                 {"gain", {84, 32, 48, 60}},
                 {"dB", {132, 73, 0, 0}},
                 {"frequency", {88, 100, 40, 40}},
                 {"frequency box", {84, 140, 48, 20}},
                 {"Hz", {130, 142, 0, 0}},
                 {"quality", {88, 164, 40, 40}},
                 {"quality box", {84, 204, 48, 20}},
                 {"type", {84, 232, 60, 20}}};
    // Joins each item's text with its id, so both the order of the items and their ids are
    // compared; for example, the second item must read "LS6=2".
    const auto items = [](const juce::ComboBox& list)
    {
        juce::StringArray out;
        for (int i = 0; i < list.getNumItems(); ++i)
            out.add(list.getItemText(i) + "=" + juce::String(list.getItemId(i)));
        return out;
    };
    const juce::Colour grey(0xffa8a8a8), amber(0xfffdbb30), dark(0xff333333);
    // Each tab on show in turn: the look reaches a tab through the page.
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 8; ++b)
        {
            SCOPED_TRACE("tab " + std::to_string(c) + " band " + std::to_string(b + 1));
            // The tab is switched on every band, before its column is read.
            page().tabs.setCurrentTabIndex(c);
            CPeqTab::Column& x = column(b, c);
            for (std::size_t i = 0; i < std::size(where); ++i)
            {
                const Rect expected = where[i].at.translated(80 * b, 0);
                const Rect bounds = placed(x)[i]->getBounds();
                // The dB and Hz rows have a width and height of 0, so they count as empty and only
                // their top-left corner is compared.
                if (expected.isEmpty())
                    EXPECT_EQ(bounds.getPosition(), expected.getPosition()) << where[i].what;
                else
                    EXPECT_EQ(bounds, expected) << where[i].what;
            }
            const struct
            {
                // Holds a reference, so the checks read the current column's own knobs rather than
                // copies.
                const kit::Knob& knob;
                double minimum, maximum, interval;
            } ranges[] = {{x.gain, -15, 15, 0.5}, {x.freq, 0, 600, 1}, {x.qual, 0, 18, 1}};
            for (const auto& r : ranges)
            {
                EXPECT_TRUE(r.knob.isRotary());
                EXPECT_EQ(r.knob.getMinimum(), r.minimum);
                EXPECT_EQ(r.knob.getMaximum(), r.maximum);
                EXPECT_EQ(r.knob.getInterval(), r.interval);
                EXPECT_EQ(r.knob.findColour(juce::Slider::thumbColourId), juce::Colour(0xff9f2f2f));
                EXPECT_EQ(r.knob.findColour(juce::Slider::rotarySliderFillColourId), amber);
            }
            // Only the gain knob carries a text box, and it is editable; frequency and quality
            // show no box of their own and use the separate freqBox and qualBox instead.
            EXPECT_EQ(x.gain.getTextBoxPosition(), juce::Slider::TextBoxBelow);
            EXPECT_TRUE(x.gain.isTextBoxEditable());
            EXPECT_EQ(x.gain.getTextBoxWidth(), 80);
            EXPECT_EQ(x.gain.getTextBoxHeight(), 20);
            EXPECT_EQ(x.gain.findColour(juce::Slider::textBoxTextColourId), grey);
            EXPECT_EQ(x.freq.getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_EQ(x.qual.getTextBoxPosition(), juce::Slider::NoTextBox);

            EXPECT_EQ(x.filter.getButtonText(), "Filter " + juce::String(b + 1));
            EXPECT_EQ(x.filter.getTooltip(), "enable/disable");
            EXPECT_TRUE(x.filter.getClickingTogglesState());
            EXPECT_EQ(x.filter.findColour(juce::TextButton::buttonColourId), dark);
            EXPECT_EQ(x.filter.findColour(juce::TextButton::buttonOnColourId), dark);
            EXPECT_EQ(x.filter.findColour(juce::TextButton::textColourOffId), amber);
            EXPECT_EQ(x.filter.findColour(juce::TextButton::textColourOnId), grey);
            EXPECT_EQ(items(x.type),
                      juce::StringArray({"PEQ=1", "LS6=2", "LS12=3", "HS6=4", "HS12=5"}));
            EXPECT_EQ(x.type.getTextWhenNothingSelected(), "");
            EXPECT_EQ(x.type.getTextWhenNoChoicesAvailable(), "(no choices)");
            // The frequency box takes typing, but the quality box is only shown.
            EXPECT_FALSE(x.freqBox.isReadOnly());
            EXPECT_TRUE(x.qualBox.isReadOnly());
            for (const juce::TextEditor* box : {&x.freqBox, &x.qualBox})
            {
                EXPECT_EQ(box->findColour(juce::TextEditor::textColourId), grey);
                // An alpha of 0 makes the boxes' background fully transparent, so the tab's
                // shading shows through.
                EXPECT_EQ(box->findColour(juce::TextEditor::backgroundColourId).getAlpha(), 0);
            }
            EXPECT_EQ(x.dB.getText(), "dB");
            EXPECT_EQ(x.hz.getText(), "Hz");
        }

    // The tab's own controls, the same on both tabs.
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE(c);
        page().tabs.setCurrentTabIndex(c);
        CPeqTab& t = tab(c);
        // These rectangles are in the tab's coordinates, not the page's.
        EXPECT_EQ(t.bypass.getBounds(), Rect(12, 4, 60, 24));
        EXPECT_EQ(t.reset.getBounds(), Rect(12, 40, 60, 24));
        EXPECT_EQ(t.bypass.getButtonText(), "Bypass");
        EXPECT_EQ(t.reset.getButtonText(), "Reset");
        EXPECT_TRUE(t.bypass.getClickingTogglesState());
        // The list is of the common base type, so the two buttons can share one loop.
        for (juce::Button* button : std::initializer_list<juce::Button*> {&t.bypass, &t.reset})
            EXPECT_EQ(button->getTooltip(), "enable/disable");
        EXPECT_EQ(t.bypass.findColour(juce::TextButton::buttonOnColourId),
                  juce::Colour(0xffff0000));
        EXPECT_EQ(t.reset.findColour(juce::TextButton::buttonOnColourId), juce::Colour(0xffff2020));
        EXPECT_EQ(t.activeFrame.getText(), "");
        EXPECT_EQ(t.activeFrame.findColour(juce::GroupComponent::outlineColourId),
                  juce::Colours::white);
        const struct
        {
            const char* text;
            juce::Point<int> at;
        } headers[] = {
            {"Gain", {6, 72}}, {"Frequency", {6, 140}}, {"Quality", {6, 204}}, {"Type", {6, 232}}};
        for (const auto& h : headers)
        {
            const juce::Label* label = nullptr;
            // Labels are matched by their text among the tab's direct children; if two labels
            // share a text, the last one found is the one checked.
            for (auto* child : t.getChildren())
                if (auto* l = dynamic_cast<juce::Label*>(child);
                    l != nullptr && l->getText() == h.text)
                    label = l;
            // A missing header ends the test before the null label could be read.
            ASSERT_NE(label, nullptr) << h.text;
            EXPECT_EQ(label->getPosition(), h.at) << h.text;
            EXPECT_EQ(label->getFont().getHeight(), 15.0f) << h.text;
            EXPECT_FALSE(label->getFont().isBold()) << h.text;
            EXPECT_EQ(label->findColour(juce::Label::textColourId), grey) << h.text;
        }
        // The shading behind the odd columns: inside the first, not between.
        const juce::Image picture = t.createComponentSnapshot(t.getLocalBounds(), true, 1.0f);
        // x = 117 is 33 pixels into band 1's column, which starts at 84, and y = 256 lies below
        // the type list, which ends at 232 + 20 = 252; x = 197 is the same spot in band 2's
        // column, 80 pixels further right.
        EXPECT_EQ(picture.getPixelAt(117, 256), juce::Colour(0xff222222));
        EXPECT_EQ(picture.getPixelAt(197, 256), juce::Colours::black);
    }
}

} // namespace
