#pragma once

// The score view as the braille print command needs it: speaking the
// command, the global check of the lines, the progress window while the
// pages go out, the laid-out pages and the braille display's port.

#include "app/output/Embossing.h"

class CDotwenView;
class EmbossProgress;

class ViewEmbossing final : public EmbossingView {
public:
    explicit ViewEmbossing(CDotwenView& view) : m_view(view) {}
    ~ViewEmbossing() override;
    ViewEmbossing(const ViewEmbossing&) = delete;
    ViewEmbossing& operator=(const ViewEmbossing&) = delete;

    bool announce(std::string_view japanese, std::string_view english) override;
    bool checkBeforeEmbossing() override;
    int pageCount() const override;
    void showProgress(int pages) override;
    void hideProgress() override;
    bool pagesSent(int sent) override;
    int paint(gdi::DrawContext& printer, const std::function<bool(int sent)>& afterPage) override;
    void stopBrailleDisplay() override;
    void restartBrailleDisplay() override;

private:
    CDotwenView& m_view;
    EmbossProgress* m_progress = nullptr;
};
