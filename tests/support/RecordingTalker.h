#pragma once

// The speech wrapper for tests: every call is recorded as one line of text
// ("plain: back space c8"), in order. Installing the factory makes every
// engine built while it lives own a talker that records into `lines`.

#include "translate/TranslateServices.h"

#include <memory>
#include <string>
#include <vector>

class RecordingTalker : public TalkerFactory {
public:
    RecordingTalker();
    std::unique_ptr<Talker> createTalker() override;

    std::vector<std::string> lines;
    int language = -1;

    std::string last() const { return lines.empty() ? std::string() : lines.back(); }

private:
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    seams::ServiceSlot<TalkerFactory>::Scoped m_guard;
};
