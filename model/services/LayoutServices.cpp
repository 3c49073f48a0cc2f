/*
 * Keeps one process-wide pointer to the layout services; install() replaces it and get() reads it
 * on each call, falling back to a static object with neutral answers.
 */
#include "model/services/LayoutServices.h"

namespace {

class NoLayoutServices final : public LayoutServices {
public:
    void resetMetrics() override {}
    int staffBaseMetric() const override { return 0; }
    std::optional<BeatGroupMarkInfo> beatGroupMarkOf(const GlSymbol&) const override { return std::nullopt; }
    const Symbol* lastSymbolOfLine(const Score&, const Symbol&) const override { return nullptr; }
};

NoLayoutServices s_none;
LayoutServices* s_installed = nullptr;

}  // namespace

LayoutServices& LayoutServices::get()
{
    // A reference kept across a later install() still names the earlier object.
    return s_installed ? *s_installed : s_none;
}

void LayoutServices::install(LayoutServices* services)
{
    s_installed = services;
}
