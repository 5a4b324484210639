// The Configuration page's per-channel settings: delay, polarity, limiter and
// speaker load. Every user action sets the tree first and then sends each
// block it changed once; model changes only refresh the controls.
#include <cmath>

#include "CConfigPage.h"

namespace velmora
{

using Edit = kit::EditHub::Edit;

namespace
{
// Index of the other output channel: 0 gives 1 and 1 gives 0.
int other(int c)
{
    return 1 - c;
}
} // namespace

// --- delay ------------------------------------------------------------------------

void CConfigPage::setDelayTime(int c, float ms)
{
    // The boxes and the activity flag below read back the stored delay rather than using ms, so
    // they show the value as the parameter's step keeps it.
    delay(c).del().setValue(ms);
    // In single-chain modes channel B mirrors channel A, taking A's exact delay step; only a
    // change to A does this.
    if (c == 0 && singleChain)
        delay(1).del().setStep(delay(0).del().getStep());
    Channel& x = channel(c);
    // The millisecond, metre and foot boxes each redraw from the stored delay.
    for (kit::ValueBox* box : {&x.msBox, &x.mBox, &x.ftBox})
        box->refresh();
    // Delay counts as active only while the stored delay is above zero.
    context.activity.set(context.activity.delayActive, c, delay(c).del().getValue() > 0.0f);
    repaint();
}

void CConfigPage::delayKnobMoved(int c, double ms)
{
    // delayEdit sets the tree inside the hub's apply and returns the blocks to send and those
    // changed quietly.
    context.edits.apply([&] { return delayEdit(c, ms); });
}

kit::EditHub::Edit CConfigPage::delayEdit(int c, double ms)
{
    Edit edit;
    setDelayTime(c, static_cast<float>(ms));
    // With linked channels, the other channel's knob and tree take the same ms, and its delay is
    // sent too.
    if (channelsLinked)
    {
        const int o = other(c);
        channel(o).delayKnob.show(ms);
        setDelayTime(o, static_cast<float>(ms));
        edit.send.push_back(&delay(o));
    }
    edit.send.push_back(&delay(c));
    // Channel B already changed through the mirror in setDelayTime, so it is listed as quiet
    // rather than sent.
    if (c == 0 && singleChain)
        edit.quiet.push_back(&delay(1));
    return edit;
}

bool CConfigPage::delayTyped(int c, int unit, const juce::String& text)
{
    // Text without a number changes nothing and returns false; otherwise the edit runs and true is
    // returned.
    const auto number = kit::readNumber(text);
    if (! number)
        return false;
    context.edits.apply(
        [&]
        {
            // The parameter's own step (0.01 ms) decides, not the knob's
            // interval.
            auto& del = delay(c).del();
            // The typed figure is divided by the unit's factor (0 ms, 1 metres, 2 feet): 3.43 m /
            // 0.343 = 10 ms, and 11.25 ft / 1.1253623 ≈ 10 ms.
            del.setValue(
                static_cast<float>(*number / delayUnitFactor[static_cast<std::size_t>(unit)]));
            // Reading the value back gives the stepped milliseconds, which the knob and delayEdit
            // then use.
            const double ms = del.getValue();
            channel(c).delayKnob.show(ms);
            return delayEdit(c, ms);
        });
    return true;
}

void CConfigPage::setPhase(int c, int degrees)
{
    // Only the tree and the ticks change here; the callers set the phase toggle.
    delay(c).pol().setStep(degrees);
    Channel& x = channel(c);
    (degrees != 0 ? x.inverted : x.zero).show(true);
    // Single-chain modes copy channel A's polarity step onto channel B, as with the delay.
    if (c == 0 && singleChain)
        delay(1).pol().setStep(delay(0).pol().getStep());
}

void CConfigPage::polarityChosen(int c, int degrees)
{
    context.edits.apply(
        [&]
        {
            Edit edit;
            setPhase(c, degrees);
            channel(c).phase.show(degrees != 0);
            edit.send.push_back(&delay(c));
            if (channelsLinked)
            {
                const int o = other(c);
                setPhase(o, degrees);
                channel(o).phase.show(degrees != 0);
                edit.send.push_back(&delay(o));
            }
            // In STEREO and BRIDGE channel B follows unsent (setPhase).
            if (c == 0 && singleChain)
                edit.quiet.push_back(&delay(1));
            return edit;
        });
}

void CConfigPage::phaseButtonClicked(int c, bool inverted)
{
    // The toggle maps to the two polarity angles: pressed is 180, released is 0.
    polarityChosen(c, inverted ? 180 : 0);
}

void CConfigPage::refreshDelay(int c)
{
    Channel& x = channel(c);
    const int pol = delay(c).pol().getStep();
    x.phase.show(pol != 0);
    x.delayKnob.show(delay(c).del().getValue());
    (pol != 0 ? x.inverted : x.zero).show(true);
    // Setting the delay again to its own stored value refreshes the boxes and the activity flag;
    // for channel A in single-chain modes, it also copies A's delay onto channel B.
    setDelayTime(c, delay(c).del().getValue());
}

// --- limiter --------------------------------------------------------------------

void CConfigPage::setLimiterThreshold(int c, float peakVolts)
{
    auto& thres = limiter(c).thres();
    thres.setValue(peakVolts);
    // The knob's own volts are shown, finer than the parameter's 0.01 V
    // step keeps them (-6 dBfs in BRIDGE on 8 Ohm reads 401.9 W, not the
    // 401.8 W of the stored 40.09 V); a refresh from the tree shows what is
    // stored.
    if (! isLineOutputModel())
    {
        // The linked channel's power uses the same volts, as that channel receives the same
        // threshold.
        showPower(c, peakVolts);
        if (channelsLinked)
            showPower(other(c), peakVolts);
    }
    // In BRIDGE the box shows twice the per-channel threshold to one decimal: a stored 40.09 V
    // reads 80.2.
    channel(c).voltsBox.show(juce::String(bridged ? peakVolts * 2.0f : peakVolts, 1));
    // The limiter counts as active while the stored threshold is below full scale.
    context.activity.set(context.activity.limiterActive, c, thres.getValue() < fullScale());
    repaint();
    // Channel B copies the stored, stepped threshold rather than peakVolts, so it matches channel
    // A exactly.
    if (c == 0 && singleChain)
        limiter(1).thres().setValue(thres.getValue());
}

void CConfigPage::thresholdKnobMoved(int c, double dB)
{
    // Decibels below full scale become peak volts: 0 dB gives fullScale() itself, -20 dB a tenth
    // of it and -6 dB about half.
    const auto peakVolts = static_cast<float>(fullScale() * std::pow(10.0, dB / 20.0));
    context.edits.apply(
        [&]
        {
            Edit edit;
            setLimiterThreshold(c, peakVolts);
            edit.send.push_back(&limiter(c));
            if (channelsLinked)
            {
                const int o = other(c);
                channel(o).thresholdKnob.show(dB);
                setLimiterThreshold(o, peakVolts);
                edit.send.push_back(&limiter(o));
            }
            if (c == 0 && singleChain)
                edit.quiet.push_back(&limiter(1));
            return edit;
        });
}

bool CConfigPage::voltsTyped(int c, const juce::String& text)
{
    const auto number = kit::readNumber(text);
    if (! number)
        return false;
    context.edits.apply(
        [&]
        {
            Edit edit;
            auto& thres = limiter(c).thres();
            // The typed volts are what the box shows, so in BRIDGE they are halved back to
            // per-channel volts and then capped; with fullScale() at 100 V, typing 250 stores 125
            // and then 100.
            thres.setValue(*number);
            if (bridged)
                thres.setValue(thres.getValue() / 2.0f);
            if (thres.getValue() > fullScale())
                thres.setValue(fullScale());
            // refreshLimiter shows the stored threshold, so the knob and power show the capped
            // value.
            refreshLimiter(c);
            edit.send.push_back(&limiter(c));
            if (channelsLinked)
            {
                const int o = other(c);
                limiter(o).thres().setValue(thres.getValue());
                refreshLimiter(o);
                edit.send.push_back(&limiter(o));
            }
            // In STEREO and BRIDGE channel B follows, as with every other edit.
            if (c == 0 && singleChain)
            {
                limiter(1).thres().setValue(thres.getValue());
                edit.quiet.push_back(&limiter(1));
            }
            return edit;
        });
    return true;
}

void CConfigPage::holdOrReleaseMoved(int c, bool hold, double ms)
{
    // Picks the hold or the release parameter of a channel, by the hold flag.
    auto param = [&](int ch) -> Cparam& { return hold ? limiter(ch).hold() : limiter(ch).rel(); };
    context.edits.apply(
        [&]
        {
            Edit edit;
            param(c).setValue(static_cast<float>(ms));
            if (c == 0 && singleChain)
            {
                // No set function mirrors channel B on this path, so its value is set here
                // directly.
                param(1).setValue(static_cast<float>(ms));
                edit.quiet.push_back(&limiter(1));
            }
            edit.send.push_back(&limiter(c));
            if (channelsLinked)
            {
                const int o = other(c);
                (hold ? channel(o).holdKnob : channel(o).releaseKnob).show(ms);
                param(o).setValue(static_cast<float>(ms));
                edit.send.push_back(&limiter(o));
            }
            return edit;
        });
}

void CConfigPage::showPower(int c, float peakVolts)
{
    const int choice = loadChoice[static_cast<std::size_t>(c)];
    auto& box = channel(c).powerBox;
    // Items 0 and 1 have no ohm value, so a dash is shown; items 2 to 5 stand for 2, 4, 8 and 16
    // Ohm.
    if (choice < 2 || choice > 5)
    {
        box.setText(" - ", juce::dontSendNotification);
        return;
    }
    // Sine power from the peak voltage, Vp² / R / 2, and four times that in BRIDGE: 40 V on 8 Ohm
    // gives 1600 / 8 / 2 = 100 W, or 400 W bridged.
    double watts = static_cast<double>(peakVolts) * peakVolts /
                   loadOhms[static_cast<std::size_t>(choice)] * 0.5;
    if (bridged)
        watts *= 4.0;
    box.setText(juce::String(watts, 1), juce::dontSendNotification);
}

void CConfigPage::refreshLimiter(int c)
{
    Channel& x = channel(c);
    // A threshold above full scale (from a file or another editor) is shown
    // at full scale; what the tree holds is not touched.
    const float peakVolts = juce::jmin(limiter(c).thres().getValue(), fullScale());
    // The capped threshold as dB below full scale, so never above 0: 50 V against 100 V gives
    // about -6.02 dB.
    const double dB = 20.0 * std::log10(static_cast<double>(peakVolts) / fullScale());
    if (! isLineOutputModel())
        showPower(c, peakVolts);
    x.voltsBox.refresh();
    x.thresholdKnob.show(dB);
    x.releaseKnob.show(limiter(c).rel().getValue());
    x.holdKnob.show(limiter(c).hold().getValue());
    // The small margin keeps a threshold that rounds to full scale from marking the limiter
    // active.
    context.activity.set(context.activity.limiterActive, c, dB < -0.01);
    repaint();
}

// --- speaker load -----------------------------------------------------------------

void CConfigPage::loadChosen(int c)
{
    // Every block applyLoad returns is sent; none is quiet.
    context.edits.apply([&] { return Edit {applyLoad(c), {}}; });
}

std::vector<Cnode*> CConfigPage::applyLoad(int c)
{
    const bool line = isLineOutputModel();
    auto& choice = loadChoice[static_cast<std::size_t>(c)];
    // The selected id becomes the channel's load choice, an index into loadOhms or lineVolts.
    choice = channel(c).load.getSelectedId();
    // "2 Ohm" is not offered in BRIDGE; the line outputs have no such item.
    if (c == 0 && bridged && ! line && choice == 2)
    {
        choice = 1;
        channel(0).load.show(1);
    }
    // Line-output models share one load between the channels, so there the other channel always
    // takes the same choice, as it does when linked.
    if (channelsLinked || line)
    {
        const int o = other(c);
        loadChoice[static_cast<std::size_t>(o)] = choice;
        channel(o).load.show(choice);
    }
    // The limiter is sent again with its stored threshold; the power shown
    // follows the new load.
    if (! line)
    {
        const float vp = juce::jmin(limiter(c).thres().getValue(), fullScale());
        showPower(c, vp);
        if (channelsLinked)
            showPower(other(c), juce::jmin(limiter(other(c)).thres().getValue(), fullScale()));
    }
    // The limiter is always sent, even when only the load changed.
    std::vector<Cnode*> send {&limiter(c)};

    // The speaker block takes one value from channel A's choice: line volts on line-output models,
    // ohms otherwise. Choice 4 gives 8 Ohm, choice 2 on a line model gives 70 V, and an
    // out-of-range choice gives 0.
    const int a = loadChoice[0];
    const int value = line ? (a >= 0 && a < 3 ? lineVolts[static_cast<std::size_t>(a)] : 0)
                           : (a >= 0 && a < 6 ? loadOhms[static_cast<std::size_t>(a)] : 0);
    speakerBlock.value().setStep(value);
    // Until the amplifier's load is known (or chosen), none is sent: a "0"
    // would overwrite the real one.
    if (modelIndex < 4 && a != 0)
        send.push_back(&speakerBlock);
    return send;
}

void CConfigPage::refreshSpeaker()
{
    int id = 0;
    // Maps the stored ohms or volts back to a list id: 2, 4, 8 and 16 Ohm to ids 2 to 5, 70 V to
    // 2, 100 V and 0 to 1, and anything else to no item.
    switch (speakerBlock.value().getStep())
    {
        case 0:
            id = 1;
            break;
        case 2:
            id = 2;
            break;
        case 4:
            id = 3;
            break;
        case 8:
            id = 4;
            break;
        case 16:
            id = 5;
            break;
        case 70:
            id = 2;
            break;
        case 100:
            id = 1;
            break;
        default:
            id = 0;
            break;
    }
    const bool line = isLineOutputModel();
    // Ids 3 and up are ohm items that the line list lacks, so they show no item.
    if (line && id >= 3)
        id = 0;
    // One speaker block serves both channels, so both show the same id.
    for (int c = 0; c < 2; ++c)
    {
        loadChoice[static_cast<std::size_t>(c)] = id;
        channel(c).load.show(id);
        if (! line)
            showPower(c, juce::jmin(limiter(c).thres().getValue(), fullScale()));
    }
}

} // namespace velmora
