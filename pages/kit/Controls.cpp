/*
 * Wraps JUCE controls so that each one reports only the user's own changes. Every `show`,
 * `setItems` or restore runs inside the control's EchoGuard or with dontSendNotification, and the
 * control's callback checks the guard before calling `onUserChange`. Typed numbers pass through
 * readNumber, which rejects text without a digit, so a knob or box keeps its value. ChoiceList can
 * route its pop-up's answer through `pick`, so that picking the item already shown can still be
 * reported. ValueBox keeps the text it last showed in `shown` and compares it with the editor's
 * text to tell whether the user has typed since.
 */
#include "Controls.h"

#include "ValueText.h"

namespace velmora::kit
{

std::optional<float> readNumber(const juce::String& text)
{
    const std::string trimmed = text.trim().toStdString();
    float value = 0.0f;
    const int read = parseFloat(trimmed, value);
    // A sign alone, or a point alone, is not a number.
    bool digits = false;
    // Only the first `read` characters, the part parseFloat took, are searched for a digit. For
    // "-" or "." a character may be consumed yet no digit found, so the result is nullopt.
    for (int i = 0; i < read; ++i)
        digits = digits || (trimmed[static_cast<std::size_t>(i)] >= '0' &&
                            trimmed[static_cast<std::size_t>(i)] <= '9');
    if (read < 1 || ! digits)
        return std::nullopt;
    return value;
}

// --- Knob -------------------------------------------------------------------

Knob::Knob()
{
    setSliderStyle(juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
}

void Knob::setUp(double minimum, double maximum, double interval, int valueBoxWidth,
                 int valueBoxHeight)
{
    setRange(minimum, maximum, interval);
    if (valueBoxWidth > 0)
        setTextBoxStyle(juce::Slider::TextBoxBelow, false, valueBoxWidth, valueBoxHeight);
    else
        setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
}

void Knob::show(double value)
{
    // The guard is raised for the length of setValue, so any valueChanged it triggers sees isQuiet
    // and stays silent.
    guard.quietly([&] { setValue(value, juce::dontSendNotification); });
}

void Knob::valueChanged()
{
    if (! guard.isQuiet() && onUserChange)
        onUserChange(getValue());
}

double Knob::getValueFromText(const juce::String& text)
{
    const auto number = readNumber(text);
    // Unreadable text yields the current value, so the knob does not move: "abc" typed into a knob
    // at 3 leaves it at 3.
    return number ? static_cast<double>(*number) : getValue();
}

// --- Toggle, Tick -------------------------------------------------------------

Toggle::Toggle(const juce::String& text, const juce::String& tooltip) : juce::TextButton(text)
{
    setClickingTogglesState(true);
    if (tooltip.isNotEmpty())
        setTooltip(tooltip);
}

void Toggle::show(bool on)
{
    guard.quietly([&] { setToggleState(on, juce::dontSendNotification); });
}

void Toggle::clicked()
{
    if (guard.isQuiet() || ! onUserChange)
        return;
    // Turning a radio button off leaves its state false, so only the button that became true
    // reaches onUserChange. Outside a group (id 0), both states are reported.
    if (getRadioGroupId() != 0 && ! getToggleState())
        return;
    onUserChange(getToggleState());
}

Tick::Tick(const juce::String& text) : juce::ToggleButton(text) {}

void Tick::show(bool on)
{
    guard.quietly([&] { setToggleState(on, juce::dontSendNotification); });
}

void Tick::clicked()
{
    if (guard.isQuiet() || ! onUserChange)
        return;
    if (getRadioGroupId() != 0 && ! getToggleState())
        return;
    onUserChange(getToggleState());
}

// --- ChoiceList -----------------------------------------------------------------

ChoiceList::ChoiceList()
{
    setEditableText(false);
    setJustificationType(juce::Justification::centredLeft);
    setTextWhenNothingSelected({});
    setTextWhenNoChoicesAvailable("(no choices)");
    // onChange fires for user picks and for the setSelectedId in pick. Changes made under the
    // guard are dropped here.
    onChange = [this]
    {
        if (! guard.isQuiet() && onUserChange)
            onUserChange(getSelectedId());
    };
}

void ChoiceList::setItems(const juce::StringArray& items)
{
    guard.quietly(
        [&]
        {
            clear(juce::dontSendNotification);
            // Starting the ids at 1 keeps 0 free as the nothing-selected id that show accepts.
            addItemList(items, 1);
        });
}

void ChoiceList::show(int itemId)
{
    guard.quietly(
        [&]
        {
            if (itemId == 0)
                setSelectedId(0, juce::dontSendNotification);
            else
                setSelectedId(itemId, juce::dontSendNotification);
        });
}

void ChoiceList::showPopup()
{
    if (! reportsRechoice)
        return juce::ComboBox::showPopup();

    // The toolkit's own pop-up, except that its answer comes here: the
    // toolkit drops a pick of the item already selected.
    auto menu = *getRootMenu();
    const int selected = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator i(menu, true); i.next();)
        if (i.getItem().itemID != 0)
            i.getItem().isTicked = i.getItem().itemID == selected;
    // An empty list still opens a pop-up, with one disabled line showing the no-choices text.
    if (menu.getNumItems() == 0)
        menu.addItem(1, getTextWhenNoChoicesAvailable(), false, false);
    juce::Label* label = nullptr;
    for (auto* child : getChildren())
        if (label == nullptr)
            label = dynamic_cast<juce::Label*>(child);
    // The pop-up options need the list's label to place the menu. Without a label the toolkit's
    // pop-up is used, and rechoices go unreported.
    if (label == nullptr)
        return juce::ComboBox::showPopup();
    auto& look = getLookAndFeel();
    menu.setLookAndFeel(&look);
    menu.showMenuAsync(look.getOptionsForComboBoxPopupMenu(*this, *label),
                       juce::ModalCallbackFunction::forComponent(popupFinished, this));
}

void ChoiceList::popupFinished(int result, ChoiceList* list)
{
    if (list == nullptr)
        return;
    list->hidePopup();
    // A result of 0 means the menu was dismissed without a pick.
    if (result != 0)
        list->pick(result);
}

void ChoiceList::pick(int itemId)
{
    // A new id goes through setSelectedId with notification, so onChange reports it once. The same
    // id calls back only when reportsRechoice is set.
    if (itemId != getSelectedId())
        setSelectedId(itemId); // reported through onChange
    else if (reportsRechoice && onUserChange)
        onUserChange(itemId);
}

void Knob::mouseDown(const juce::MouseEvent& e)
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        focused->giveAwayKeyboardFocus();
    juce::Slider::mouseDown(e);
}

// --- ValueBox -----------------------------------------------------------------

ValueBox::ValueBox(const juce::String& name) : juce::TextEditor(name)
{
    setMultiLine(false);
    setPopupMenuEnabled(false);
    setScrollbarsShown(false);
    onReturnKey = [this] { returnPressed(); };
    onEscapeKey = [this]
    {
        restore();
        setCaretPosition(0);
    };
    onFocusLost = [this] { left(); };
}

void ValueBox::refresh()
{
    // An answer from the amplifier, or a sweep's step, must not wipe out what
    // the user is typing: the box catches up on Return, Escape or leaving.
    if (getText() != shown)
        return;
    restore();
}

void ValueBox::show(const juce::String& text)
{
    if (getText() != shown)
        return;
    // Updating `shown` together with the text keeps the comparison above true until the user
    // types.
    shown = text;
    setText(shown, juce::dontSendNotification);
}

void ValueBox::restore()
{
    // Without storedText, the box keeps whatever it currently shows.
    if (! storedText)
        return;
    shown = storedText();
    setText(shown, juce::dontSendNotification);
}

void ValueBox::returnPressed()
{
    // The commit runs before the restore, so the box then shows the value as the model kept it,
    // such as a clamped number rather than the typed one.
    const bool taken = onCommit && onCommit(getText());
    restore();
    if (taken)
        selectAll();
}

void ValueBox::left()
{
    restore();
    setCaretPosition(0);
    // onLeave runs after the restore, so it sees the stored text back in the box.
    if (onLeave)
        onLeave();
}

void styleLabel(juce::Label& label, const juce::String& text, float height,
                juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(juce::Font(height));
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
}

} // namespace velmora::kit
