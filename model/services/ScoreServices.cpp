/*
 * Holds the registered score services in one pointer that get() checks on each call, so callers
 * always receive a usable object and need no null test.
 */
#include "model/services/ScoreServices.h"

namespace {

class SilentScoreServices final : public ScoreServices {
public:
    void createEditScore(ScAllLayout&) override {}
    void deleteEditScore() override {}
};

SilentScoreServices s_silent;
ScoreServices* s_installed = nullptr;

} // namespace

ScoreServices& ScoreServices::get()
{
    return s_installed ? *s_installed : s_silent;
}

void ScoreServices::install(ScoreServices* services)
{
    s_installed = services;
}
