#pragma once

// Sets or clears environment variables for the life of the object and puts
// back what was there before, so a test that changes the environment leaves
// none of it behind.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);

private:
    void remember(const std::string& name);

    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> m_saved;
};
