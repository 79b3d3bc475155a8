#pragma once
// The player's name: offered once, on the first run, in its own panel, and shown in the menu
// once saved. Save is open only for names of three characters or more; the name and the fact
// that it was offered are flushed to the store at once.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class SceneObject;
class Text;
class TextField;
}  // namespace engine

class JN_EnterYourName : public engine::Behaviour {
  public:
    static constexpr std::string_view playerNameKey = "PlayerName";
    static constexpr std::string_view enterNameOnceKey = "EnterNameOnce";

    engine::Ref<engine::SceneObject> EnterYourNamePannel;
    engine::Ref<engine::TextField> EnterName;
    engine::Ref<engine::Text> ShowName;
    engine::Ref<engine::Button> saveButton;
    // Offers the panel (EnterNameOneTime) when the screen starts; set where the first run should
    // be asked for a name.
    bool offerOnStart = false;

    void onActivate() override;
    void onStart() override;
    void onDeactivate() override;
    const engine::OperationTable& operations() const override;

    void UpdateSaveButtonInteractivity(std::string text);
    void TextInput(std::string name);
    void EnterNameOneTime();
    void Save();
    void PlayAudio();

  private:
    int valueChangedToken_ = -1;
};
