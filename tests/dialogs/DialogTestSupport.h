#pragma once

// What the dialog tests share: a fixed user-interface language for one test,
// recorded message boxes and speech, and private settings.

#include "platform/strings/StringTable.h"
#include "support/RecordingPrompter.h"
#include "support/RecordingSpeech.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>

#include <optional>

class UiLanguage {
public:
    explicit UiLanguage(platform::UiLanguage language) { platform::StringTable::setLanguage(language); }
    ~UiLanguage() { platform::StringTable::setLanguage(std::nullopt); }
    UiLanguage(const UiLanguage&) = delete;
    UiLanguage& operator=(const UiLanguage&) = delete;
};

class DialogTest : public testing::Test {
protected:
    TempSettingsFolder settings;
    std::shared_ptr<RecordingPrompter> prompter = RecordingPrompter::install();
    std::shared_ptr<RecordingSpeech> speech = RecordingSpeech::install();
};

// The control of a dialog by its template number.
template <class T>
T* control(const QWidget& dialog, int id)
{
    T* found = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(found, nullptr) << "no control " << id;
    return found;
}

inline void press(const QWidget& dialog, int id)
{
    if (auto* button = control<QAbstractButton>(dialog, id))
        button->click();
}
