// What a blind user hears when working without sight, in each interface
// language: the program started on a score with a song under the
// screen-reader runner (tests/a11y/runner), the caret moved in the score, in
// the MIDI list window, the piano roll and the on-screen keyboard, and then
// every menu entry of the score window and of a MIDI window run, each window
// it opens read and closed. Checked: each move is one event naming the new
// place; the status bar names the caret's new place; each window has one
// object with the focus; and no window shows a text of the other language,
// but for the texts the program gives in one language in both interfaces.
// Each language is one run of the program, in a suite of its own, so that
// the two run side by side.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "SanitizerSkip.h"
#include "ScreenReaderRunner.h"

#include "support/RenderFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

// Named apart from the other screen-reader tests, which share a unity build.
namespace screen_reader_walk {
namespace {

QJsonObject step(const char* kind, const char* key = nullptr, const QJsonValue& value = {})
{
    QJsonObject out{{QStringLiteral("do"), QString::fromLatin1(kind)}};
    if (key)
        out.insert(QString::fromLatin1(key), value);
    return out;
}
QJsonObject snap(const char* name) { return step("snap", "name", QString::fromLatin1(name)); }
QJsonObject keys(const char* keys) { return step("key", "keys", QString::fromLatin1(keys)); }
QJsonObject menu(const QString& top, const QString& entry)
{
    return step("menu", "path", QJsonArray{top, entry});
}

// The words of one interface: the entries the walk runs and leaves alone.
struct Language {
    const char* locale;
    const char* suffix; // of the report file
    QString window, listWindow, pianoRoll, scoreWindow;
    QString play, keyboard;
    // Entries that end the program, or change the menus under the walk
    // (the power user mode gives a MIDI window other menus).
    QStringList skip;
};

const Language kEnglish{"C.UTF-8", "en", QStringLiteral("Window"), QStringLiteral("MIDI List Window(E)"),
    QStringLiteral("Piano Roll Window(P)"), QStringLiteral("Score Window(B)"), QStringLiteral("Play"),
    QStringLiteral("Keyboard..."), {QStringLiteral("Exit"), QStringLiteral("Power User Mode")}};
const Language kJapanese{"ja_JP.UTF-8", "ja", QStringLiteral("ウィンドウ(W)"), QStringLiteral("MIDIリストウィンドウ(E)"),
    QStringLiteral("ピアノロールウィンドウ(P)"), QStringLiteral("点字楽譜ウィンドウ(B)"), QStringLiteral("演奏(P)"),
    QStringLiteral("キーボード(K)..."), {QStringLiteral("終了(X)"), QStringLiteral("拡張モード(P)")}};

// One run of the program under the runner, in one language.
class Walk {
public:
    explicit Walk(const Language& language) : m_language(language) { run(); }

    std::string failure;
    QJsonObject report;

    QJsonObject snapshot(const char* name) const
    {
        return report.value(QStringLiteral("snaps")).toObject().value(QString::fromLatin1(name)).toObject();
    }
    int stepOf(const char* name) const { return m_marks.at(name); }
    // The events of one step of a type (a prefix), in order.
    std::vector<QJsonObject> events(int stepIndex, const QString& type) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonValue& value : report.value(QStringLiteral("events")).toArray()) {
            const QJsonObject event = value.toObject();
            if (event.value(QStringLiteral("step")).toInt() == stepIndex
                && event.value(QStringLiteral("type")).toString().startsWith(type))
                out.push_back(event);
        }
        return out;
    }

private:
    // A key press whose events a test reads, marked by name.
    void press(QJsonArray& steps, const char* name, const char* pressed)
    {
        m_marks[name] = static_cast<int>(steps.size());
        steps.append(keys(pressed));
        steps.append(snap(name));
    }

    void run()
    {
        const std::filesystem::path score = m_folder.file("score.tdm");
        std::error_code error;
        std::filesystem::copy_file(DOTWEN_WALK_SCORE, score, error);
        if (error) {
            failure = "the test score could not be copied: " + error.message();
            return;
        }
        const Language& l = m_language;
        QJsonArray steps{snap("start")};
        // In the score: down to the music line, then one cell on.
        press(steps, "scoreDown", "Down");
        press(steps, "scoreRight", "Right");
        steps.append(menu(l.window, l.listWindow));
        steps.append(snap("list"));
        press(steps, "listDown", "Down");
        press(steps, "listRight", "Right");
        steps.append(menu(l.window, l.pianoRoll));
        steps.append(snap("roll"));
        press(steps, "rollRight", "Right");
        press(steps, "rollUp", "Up");
        // The keyboard by its menu letters: a menu entry run by the runner
        // would close the window it opens.
        press(steps, "keyboard", "alt+p k");
        press(steps, "keyRight", "Right");
        press(steps, "keyLeft", "Left");
        steps.append(keys("Escape"));
        // Every entry of a MIDI window's menus, then those of the score window it lacks.
        QJsonArray skip;
        for (const QString& entry : l.skip)
            skip.append(entry);
        steps.append(menu(l.window, l.listWindow));
        steps.append(QJsonObject{{QStringLiteral("do"), QStringLiteral("walk")}, {QStringLiteral("name"), QStringLiteral("midi")},
            {QStringLiteral("skip"), skip}});
        steps.append(menu(l.window, l.scoreWindow));
        steps.append(QJsonObject{{QStringLiteral("do"), QStringLiteral("walk")}, {QStringLiteral("name"), QStringLiteral("score")},
            {QStringLiteral("skip"), skip}, {QStringLiteral("onlyNew"), true}});
        steps.append(snap("end"));

        const QJsonObject plan{
            {QStringLiteral("program"), QJsonArray{QStringLiteral(DOTWEN_PROGRAM), QString::fromStdString(score.string())}},
            {QStringLiteral("cwd"), QString::fromStdString(m_folder.path().string())},
            {QStringLiteral("env"), QJsonObject{{QStringLiteral("LANG"), QString::fromLatin1(l.locale)},
                                        {QStringLiteral("LC_ALL"), QString::fromLatin1(l.locale)}}},
            {QStringLiteral("steps"), steps}};
        const std::filesystem::path planFile = m_folder.file("plan.json");
        // Kept beside the test program for a look when a check fails.
        RunnerOutcome outcome = runScreenReader(plan, planFile,
            renderFolder() / (std::string("screen-reader-walk-") + l.suffix + ".json"), 900'000);
        report = outcome.report;
        failure = outcome.failure;
    }

    const Language& m_language;
    TempFolder m_folder;
    std::map<std::string, int> m_marks;
};

// ---- reading a snapshot ----

std::optional<QJsonObject> findNode(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& wanted)
{
    if (wanted(node))
        return node;
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        if (auto found = findNode(child.toObject(), wanted))
            return found;
    return std::nullopt;
}

QString caretPane(const QJsonObject& snapshot)
{
    const auto pane = findNode(snapshot.value(QStringLiteral("tree")).toObject(), [](const QJsonObject& node) {
        return node.value(QStringLiteral("description")).toString() == QStringLiteral("Caret position")
            || node.value(QStringLiteral("description")).toString() == QStringLiteral("カーソル位置");
    });
    return pane ? pane->value(QStringLiteral("name")).toString() : QString();
}

// The number before a word of the caret pane ("3 line", "2 col"; "3 行", "2 マス").
int numberBefore(const QString& pane, const QString& word)
{
    const QRegularExpression pattern(QStringLiteral("(\\d+) ?") + QRegularExpression::escape(word) + QStringLiteral("(,|$)"));
    const QRegularExpressionMatch match = pattern.match(pane);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The focused objects of a window, menus left out, form one chain: a view
// and at most its current item (a cell, a key). More is a second claimant;
// none leaves a screen reader silent.
bool oneFocusClaimant(const QJsonArray& focused)
{
    QSet<QString> all;
    for (const QJsonValue& value : focused)
        all.insert(value.toString());
    static const QStringList kItems{QStringLiteral(" > list item \""), QStringLiteral(" > table cell \""),
        QStringLiteral(" > tree item \""), QStringLiteral(" > page tab \"")};
    QStringList paths;
    for (const QJsonValue& value : focused) {
        const QString path = value.toString();
        if (path.contains(QStringLiteral("> menu")))
            continue;
        // Qt marks the current item of every list, table and tab bar focused,
        // the focus in its view or not; it counts only within the focused view.
        const qsizetype last = path.lastIndexOf(QStringLiteral(" > "));
        const bool item = std::any_of(kItems.begin(), kItems.end(),
            [&](const QString& kind) { return path.indexOf(kind, last) == last; });
        if (item && !all.contains(path.left(last)))
            continue;
        paths.append(path);
    }
    if (paths.isEmpty() || paths.size() > 2)
        return false;
    return paths.size() < 2 || paths[1].startsWith(paths[0] + QStringLiteral(" > "));
}

// ---- the languages ----

bool hasJapanese(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30ff) || (u >= 0x4e00 && u <= 0x9fff) || (u >= 0xff66 && u <= 0xff9f))
            return true;
    }
    return false;
}

// The windows whose texts the program gives in Japanese in both interfaces
// (by the title it shows in the English interface), and texts so given in
// windows that are otherwise English.
const std::set<QString> kJapaneseWindows{
    QStringLiteral("楽譜の初期設定(2)"),   // the new score's settings page
    QStringLiteral("特別行"),              // the special line palette
    QStringLiteral("音楽記号キー入力"),    // the three captions of the text input dialog
    QStringLiteral("アルファベット入力"),
    QStringLiteral("かな入力"),
    QStringLiteral("Kana"),                // the kana keyboard's keys
    QStringLiteral("Text Tab Option"),     // its lists are the same in both languages
    QStringLiteral("Abbreviation"),        // the dictionary's abbreviation texts
    QStringLiteral("Dynamics Abbreviation"),
    QStringLiteral("Strings"),             // lists the same in both languages
    QStringLiteral("Position"),
    QStringLiteral("Bowing"),
    QStringLiteral("Pin Display Setting"), // the display models' names
    QStringLiteral("Translation Window"),  // the analysis of each word
    QStringLiteral("Insert Event"),        // its lists of events are the same in both languages
};
const std::set<QString> kJapaneseTexts{
    QStringLiteral("指5"), QStringLiteral("開放弦"), // the fingering palette's fifth button
    QStringLiteral("(なし)"),                        // no MIDI device
    QStringLiteral("４分音符"), QStringLiteral("８分音符"), QStringLiteral("３連符"), // the quantize steps
    QStringLiteral("歌詞行に移動してから、入力してください"),
    QStringLiteral("コード行に移動してから、入力してください"),
    QStringLiteral("音色を指定したいパートの行に移動してから、パート毎の音色設定を指定してください\n"),
    // The toolbars' captions.
    QStringLiteral("標準"), QStringLiteral("表示"), QStringLiteral("演奏"), QStringLiteral("前記号"),
    QStringLiteral("音符"), QStringLiteral("休符"), QStringLiteral("後記号"), QStringLiteral("楽譜記号"),
    QStringLiteral("一般記号"),
    // The dictionary browser's group labels (with three of the captions above).
    QStringLiteral("音符属性"),
};
// Texts of Qt's own dialogs and boxes as they read untranslated.
const std::set<QString> kQtEnglishTexts{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel"),
    QStringLiteral("Save As"), QStringLiteral("Save"), QStringLiteral("Open"), QStringLiteral("Look in:"),
    QStringLiteral("File name:"), QStringLiteral("Files of type:"), QStringLiteral("Select Color"),
    QStringLiteral("Basic colors"), QStringLiteral("Print"), QStringLiteral("Print Preview"),
    QStringLiteral("Copies:"), QStringLiteral("Zoom in"), QStringLiteral("Zoom out")};

void collectTexts(const QJsonObject& node, std::vector<QString>& out)
{
    for (const char* key : {"name", "description", "text"})
        if (const QString text = node.value(QString::fromLatin1(key)).toString(); !text.isEmpty())
            out.push_back(text);
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        collectTexts(child.toObject(), out);
}

// The texts of a window (a tree) that belong to the other language.
std::vector<std::string> otherLanguage(const QJsonObject& tree, bool japanese, const QString& where)
{
    std::vector<QString> texts;
    collectTexts(tree, texts);
    std::vector<std::string> out;
    const QString title = tree.value(QStringLiteral("name")).toString();
    for (const QString& text : texts) {
        const bool wrong = japanese
            ? kQtEnglishTexts.count(text) > 0
            : hasJapanese(text) && !kJapaneseWindows.count(title) && !kJapaneseTexts.count(text);
        if (wrong)
            out.push_back((where + QStringLiteral(": ") + text).toStdString());
    }
    return out;
}

// ---- the checks, the same in both languages ----

class WalkChecks {
public:
    WalkChecks(const Walk& walk, bool japanese) : w(walk), m_japanese(japanese) {}

    // Each move is one event on the item the caret came to, named by it.
    void movesAreOneEventEach() const
    {
        // In the score: the caret moves on its text.
        EXPECT_EQ(w.events(w.stepOf("scoreRight"), QStringLiteral("object:text-caret-moved")).size(), 1u);
        for (const char* move : {"listDown", "listRight", "rollRight", "rollUp", "keyRight", "keyLeft"}) {
            SCOPED_TRACE(move);
            // The item the snapshot after the move has focused.
            const QString item = lastFocused(move);
            ASSERT_FALSE(item.isEmpty());
            // Every focus event, and the focused item's new name (other
            // objects, such as the status bar, may change their names too).
            std::vector<QJsonObject> told = w.events(w.stepOf(move), QStringLiteral("object:state-changed:focused"));
            for (const QJsonObject& event : w.events(w.stepOf(move), QStringLiteral("object:property-change:accessible-name")))
                if (item.endsWith(event.value(QStringLiteral("source")).toString()))
                    told.push_back(event);
            ASSERT_EQ(told.size(), 1u) << eventsText(told);
            EXPECT_TRUE(item.endsWith(QStringLiteral("> ") + told[0].value(QStringLiteral("source")).toString()))
                << item.toStdString() << " / " << eventsText(told);
        }
        // The two moves of the keyboard name two different keys, and the list's
        // and the roll's moves each a new place.
        EXPECT_NE(lastFocused("keyRight"), lastFocused("keyLeft"));
        EXPECT_NE(lastFocused("listDown"), lastFocused("listRight"));
        EXPECT_NE(lastFocused("roll"), lastFocused("rollRight"));
    }

    // The caret pane names the new place: the next line after Down, the next cell after Right.
    void statusBarFollowsTheCaret() const
    {
        const QString line = m_japanese ? QStringLiteral("行") : QStringLiteral("line");
        const QString column = m_japanese ? QStringLiteral("マス") : QStringLiteral("col");
        const QString start = caretPane(w.snapshot("start"));
        const QString down = caretPane(w.snapshot("scoreDown"));
        const QString right = caretPane(w.snapshot("scoreRight"));
        ASSERT_GT(numberBefore(start, line), 0) << start.toStdString();
        EXPECT_EQ(numberBefore(down, line), numberBefore(start, line) + 1) << start.toStdString() << " / " << down.toStdString();
        ASSERT_GT(numberBefore(down, column), 0) << down.toStdString();
        EXPECT_EQ(numberBefore(right, column), numberBefore(down, column) + 1) << down.toStdString() << " / " << right.toStdString();
    }

    // One focused object (with its current item) in the score, the MIDI
    // windows, the keyboard and every window the menus open.
    void oneFocusClaimantInEveryWindow() const
    {
        for (const char* name : {"scoreRight", "listRight", "rollUp", "keyLeft"})
            EXPECT_TRUE(oneFocusClaimant(w.snapshot(name).value(QStringLiteral("focused")).toArray()))
                << name << ": " << QJsonDocument(w.snapshot(name).value(QStringLiteral("focused")).toArray()).toJson().toStdString();
        int windows = 0;
        forEachWindow([&](const QString& where, const QJsonObject& window) {
            ++windows;
            EXPECT_TRUE(oneFocusClaimant(window.value(QStringLiteral("focused")).toArray()))
                << where.toStdString() << ": "
                << QJsonDocument(window.value(QStringLiteral("focused")).toArray()).toJson().toStdString();
        });
        // The walk reached the program's windows: the dialogs of both menus.
        EXPECT_GT(windows, 80);
    }

    void noTextOfTheOtherLanguage() const
    {
        std::vector<std::string> wrong;
        forEachWindow([&](const QString& where, const QJsonObject& window) {
            for (std::string& text : otherLanguage(window.value(QStringLiteral("tree")).toObject(), m_japanese, where))
                wrong.push_back(std::move(text));
        });
        // The windows open at these moments: the main window and the tools left open.
        for (const char* name : {"start", "list", "roll", "keyboard", "end"})
            for (const QJsonValue& window : w.snapshot(name).value(QStringLiteral("tree")).toObject().value(
                     QStringLiteral("children")).toArray())
                for (std::string& text : otherLanguage(window.toObject(), m_japanese, QString::fromLatin1(name)))
                    wrong.push_back(std::move(text));
        EXPECT_EQ(wrong, std::vector<std::string>{});
    }

private:
    void forEachWindow(const std::function<void(const QString&, const QJsonObject&)>& visit) const
    {
        for (const QJsonValue& value : w.report.value(QStringLiteral("commands")).toArray()) {
            const QJsonObject command = value.toObject();
            QStringList path;
            for (const QJsonValue& part : command.value(QStringLiteral("path")).toArray())
                path.append(part.toString());
            for (const QJsonValue& window : command.value(QStringLiteral("windows")).toArray())
                visit(path.join(QStringLiteral(" > ")), window.toObject());
        }
    }
    QString lastFocused(const char* name) const
    {
        const QJsonArray focused = w.snapshot(name).value(QStringLiteral("focused")).toArray();
        return focused.isEmpty() ? QString() : focused.last().toString();
    }
    static std::string eventsText(const std::vector<QJsonObject>& events)
    {
        std::string out;
        for (const QJsonObject& event : events)
            out += event.value(QStringLiteral("type")).toString().toStdString() + " "
                + event.value(QStringLiteral("source")).toString().toStdString() + "; ";
        return out;
    }

    const Walk& w;
    bool m_japanese;
};

const Walk& englishWalk()
{
    static const Walk walk(kEnglish);
    return walk;
}
const Walk& japaneseWalk()
{
    static const Walk walk(kJapanese);
    return walk;
}

#define WALK_TESTS(Suite, walkOf, japanese)                                                     \
    TEST(Suite, EachMoveInTheMidiViewsIsOneEventNamingTheNewPlace)                             \
    {                                                                                          \
        DOTWEN_SKIP_WALK_UNDER_SANITIZER();                                                    \
        ASSERT_TRUE(walkOf().failure.empty()) << walkOf().failure;                             \
        WalkChecks(walkOf(), japanese).movesAreOneEventEach();                                 \
    }                                                                                          \
    TEST(Suite, TheStatusBarNamesTheCaretsNewPlace)                                            \
    {                                                                                          \
        DOTWEN_SKIP_WALK_UNDER_SANITIZER();                                                    \
        ASSERT_TRUE(walkOf().failure.empty()) << walkOf().failure;                             \
        WalkChecks(walkOf(), japanese).statusBarFollowsTheCaret();                             \
    }                                                                                          \
    TEST(Suite, EveryWindowHasOneFocusedObject)                                                \
    {                                                                                          \
        DOTWEN_SKIP_WALK_UNDER_SANITIZER();                                                    \
        ASSERT_TRUE(walkOf().failure.empty()) << walkOf().failure;                             \
        WalkChecks(walkOf(), japanese).oneFocusClaimantInEveryWindow();                        \
    }                                                                                          \
    TEST(Suite, NoWindowShowsATextOfTheOtherLanguage)                                          \
    {                                                                                          \
        DOTWEN_SKIP_WALK_UNDER_SANITIZER();                                                    \
        ASSERT_TRUE(walkOf().failure.empty()) << walkOf().failure;                             \
        WalkChecks(walkOf(), japanese).noTextOfTheOtherLanguage();                             \
    }

WALK_TESTS(EnglishWalkTest, englishWalk, false)
WALK_TESTS(JapaneseWalkTest, japaneseWalk, true)

} // namespace
} // namespace screen_reader_walk
