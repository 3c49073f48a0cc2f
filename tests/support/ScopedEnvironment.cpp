/*
 * Each change first saves what the variable held onto a list, and the destructor replays that list
 * to restore the environment.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so a variable changed twice ends with its first saved value.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
        const Saved& saved = *it;
        if (saved.value)
            ::setenv(saved.name.c_str(), saved.value->c_str(), 1);
        else
            ::unsetenv(saved.name.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value)
{
    remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name)
{
    remember(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::remember(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    // nullopt stands for a variable that was not set, which differs from one set to empty text.
    // The value is copied because a later setenv may invalidate getenv's pointer.
    m_saved.push_back({ name, value ? std::optional<std::string>(value) : std::nullopt });
}
