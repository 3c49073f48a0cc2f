#include "model/ModelState.h"

#include "model/dictionary/SymbolDictionary.h"
#include "support/FixtureDictionary.h"

#include <gtest/gtest.h>

// The program's own dictionary is read-only and costly to load: the reset
// keeps it, while a dictionary a test loaded from elsewhere goes.
TEST(ModelState, TheResetKeepsTheShippedDictionaryOnly)
{
    {
        ShippedDictionary shipped;
        ModelState::reset();
        EXPECT_TRUE(SymbolDictionary::instance().isShipped());
        EXPECT_EQ(SymbolDictionary::instance().kindCount(), 72);
    }
    DictionaryFiles files;
    files.writeDictionary(fixtureDictionaryCsv());
    files.writeExplanations();
    SymbolDictionary::reset();
    ASSERT_EQ(SymbolDictionary::instance().loadFrom(files.folder()), 1);
    EXPECT_FALSE(SymbolDictionary::instance().isShipped());
    ModelState::reset();
    EXPECT_FALSE(SymbolDictionary::instance().isLoaded());
}
