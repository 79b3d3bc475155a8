#pragma once
// Single-line text entry. A press selects it and starts editing; typed text (the input's UTF-8
// text) is appended up to characterLimit (UTF-16 units, 0 for none), Backspace deletes the last
// character (repeating while held), Enter or Escape or a press elsewhere ends the edit.
#include <string>

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;

class TextField : public Selectable {
  public:
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; notifies when the text changes.
    void setText(std::string_view t);
    void setTextWithoutNotify(std::string_view t);
    bool isFocused() const { return isSelected(); }

    void updateSelected(Engine& engine) override;

  protected:
    void componentActivated() override;
    void selectedChanged(bool selected) override;

  private:
    void set(std::string_view t, bool notify);
    void updateVisuals();
    std::string text_;
    double backspaceRepeatAt_ = 0.0;
};

}  // namespace engine
