// The consent panel: when the scene starts its buttons lose every listener code gave them.
#pragma once

#include "platform/ui/ui.hpp"

namespace game {

class GDPR : public platform::CopyableComponent<GDPR> {
public:
    MIMLET_COMPONENT_NAME(GDPR)

    platform::Ref<platform::Button> ShowPP;
    platform::Ref<platform::Button> Accept;
    platform::Ref<platform::Button> Cancle;

    // Each button keeps its designer's bindings and gets one listener that does nothing. This
    // is the start step, so the component sits on an object that is active when the scene starts.
    void Start() override {
        for (auto* button : {&ShowPP, &Accept, &Cancle}) {
            (*button)->onClick.RemoveAllListeners();
            (*button)->onClick.AddListener([] {});
        }
    }

    void RemapReferences(const platform::ReferenceMap& map) override { map.All(ShowPP, Accept, Cancle); }
};

// A designer's helper: buttons bind to it to open or close a panel.
class PanelSwitch : public platform::CopyableComponent<PanelSwitch> {
public:
    MIMLET_COMPONENT_NAME(PanelSwitch)

    platform::Ref<platform::GameObject> panel;
    void Open() { panel->SetActive(true); }
    void Close() { panel->SetActive(false); }

    void RemapReferences(const platform::ReferenceMap& map) override { map(panel); }
};

}  // namespace game
