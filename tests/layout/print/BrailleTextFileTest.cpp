/*
 * Saves a small laid-out score as braille text files and checks their bytes against what the same
 * layout draws on a recording device. The fixture builds the score, turns the recorded cells into
 * the expected text and supplies the printer layout and a temporary folder. A process-wide limit
 * on file size stands in for a full disk, to see that a failed save reports its reason and leaves
 * the old file alone.
 */
#include "../LayoutFixture.h"

#include "layout/print/BOutNABCC.h"
#include "layout/print/BrailleTextFile.h"
#include "MemoryOutputStream.h"

#include "model/dictionary/SymbolDictionary.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/Score.h"

#include "support/TestFiles.h"

#include <csignal>
#include <sys/resource.h>

namespace {

class BrailleTextFileTest : public LayoutTest {
protected:
    GlLayout& buildScore()
    {
        makeScore().header({codes::letter(0), codes::letter(1), codes::LineChange}).lines(2);
        return relayout();
    }
    // What the layout hands a braille device, as NABCC text with plain newlines.
    std::string expectedText(GlLayout& layout)
    {
        // A page end 'p' is not translated, so this suits a drawing that has none.
        RecordingBrailleDevice device;
        layout.draw(device);
        std::string text;
        for (const std::string& word : device.words)
            for (const char c : word)
                text += c == 'r' || c == 'q' ? '\n' : c == 's' ? ' ' : c;
        return text;
    }
    static std::string withCrLf(const std::string& text)
    {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }
    // A reference into the builder's score, so it must be fetched after buildScore().
    const ScBPrinterLayout& printerLayout() { return builder->score().getBPrinterLayout(); }

    TempFolder folder;
};

// Lowers the largest file this process may write, as a full disk would stop it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
        // the write fail with an error instead, so this must come before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        // Lowers the soft limit alone; with the hard one untouched, the destructor may raise it
        // again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit a second time, possibly while the first object still
    // needs the low one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST_F(BrailleTextFileTest, ThePainterRecognisesABraillePrinterAmongDrawingContexts)
{
    GlLayout& layout = buildScore();
    const std::string expected = expectedText(layout);
    MemoryOutputStream out;
    BOutNABCC printer;
    printer.openTextFile(&out, &printerLayout());
    // The cast hides the printer's type, so draw has to find out at run time that it should send
    // cells.
    layout.draw(static_cast<gdi::DrawContext&>(printer));
    printer.close();
    EXPECT_EQ(out.bytes, expected);
    // Guards against two empty texts comparing equal.
    EXPECT_NE(expected.find("AB\n"), std::string::npos);  // the header line
}

TEST_F(BrailleTextFileTest, EachKindOfFileHoldsItsTextWithCrLfLineEnds)
{
    GlLayout& layout = buildScore();
    const std::string text = withCrLf(expectedText(layout));
    std::string reason;

    ASSERT_TRUE(saveBrailleText(folder.file("a.brl"), BrailleTextKind::Brl, layout, printerLayout(), 1, reason));
    EXPECT_EQ(readFileBytes(folder.file("a.brl")), text);

    ASSERT_TRUE(saveBrailleText(folder.file("a.bse"), BrailleTextKind::Bse, layout, printerLayout(), 3, reason));
    // The header is 504 blanks and 8 digits, 512 characters before its line end.
    EXPECT_EQ(readFileBytes(folder.file("a.bse")), std::string(504, ' ') + "00033222\r\n" + text);

    ASSERT_TRUE(saveBrailleText(folder.file("a.txt"), BrailleTextKind::Txt, layout, printerLayout(), 1, reason));
    const std::string names = readFileBytes(folder.file("a.txt"));
    EXPECT_EQ(names.substr(0, 3), "\xEF\xBB\xBF");
    // The header line: each sign's name and a comma, then the line change's name and a line end.
    const std::string lineChange = SymbolDictionary::instance().getEntry(eDChangeLine, 0, 0)->name;
    EXPECT_NE(names.find("a,b," + lineChange + "\r\n"), std::string::npos) << names;
}

TEST_F(BrailleTextFileTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    GlLayout& layout = buildScore();
    writeFileBytes(folder.file("a.nab"), "old");
    std::string reason;
    {
        // Held to this block, since the limit also hits other files the process writes.
        FileSizeLimit limit(100);
        EXPECT_FALSE(saveBrailleText(folder.file("a.nab"), BrailleTextKind::Nab, layout, printerLayout(), 1, reason));
    }
    // The system's own text for the EFBIG error.
    EXPECT_EQ(reason, "File too large");
    EXPECT_EQ(readFileBytes(folder.file("a.nab")), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}
