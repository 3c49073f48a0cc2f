#pragma once

// The score view as the braille print command needs it: speaking the
// command, the global check of the lines, the progress window while the
// lines go out, the laid-out pages and the braille display's port.

#include "app/output/Embossing.h"
#include "layout/LayoutRoomServices.h"
#include "platform/seams/ServiceSlot.h"

#include <optional>

class CDotwenView;

class ViewEmbossing final : public EmbossingView {
public:
    explicit ViewEmbossing(CDotwenView& view) : m_view(view) {}
    ~ViewEmbossing() override;
    ViewEmbossing(const ViewEmbossing&) = delete;
    ViewEmbossing& operator=(const ViewEmbossing&) = delete;

    bool announce(std::string_view japanese, std::string_view english) override;
    bool checkBeforeEmbossing() override;
    void showProgress() override;
    void hideProgress() override;
    void paint(gdi::DrawContext& printer) override;
    void stopBrailleDisplay() override;
    void restartBrailleDisplay() override;

private:
    CDotwenView& m_view;
    // The layout advances the shown progress while it paints.
    std::optional<seams::ServiceSlot<FileProgress>::Scoped> m_progress;
};
