// What a screen reader gets from the running program: Dotwen started on a
// small score on a virtual display with its own session and accessibility
// buses (tests/a11y/runner, whose packages scripts/install-deps.sh installs),
// a cell typed and the caret moved, then every entry of the menus run as a
// screen reader runs it and every window it opens read and closed with
// Escape; its accessibility trees and events are read back. The program runs
// once for the whole suite, so every test of it belongs to this one suite
// (ctest starts one process per suite).

#include "SanitizerSkip.h"
#include "ScreenReaderRunner.h"
#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"

#include "support/FixtureDictionary.h"
#include "support/RenderFolder.h"
#include "support/ScoreBuilder.h"
#include "support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace {

QJsonObject step(const char* kind, const char* key = nullptr, const QJsonValue& value = {})
{
    QJsonObject out{{QStringLiteral("do"), QString::fromLatin1(kind)}};
    if (key)
        out.insert(QString::fromLatin1(key), value);
    return out;
}

QJsonObject menu(std::initializer_list<const char*> path)
{
    QJsonArray entries;
    for (const char* name : path)
        entries.append(QString::fromUtf8(name));
    return step("menu", "path", entries);
}

// Roles a user acts on: with an empty name a screen reader says only the role.
bool isInteractive(const QJsonObject& node)
{
    static const QStringList kRoles{QStringLiteral("push button"), QStringLiteral("toggle button"),
        QStringLiteral("check box"), QStringLiteral("radio button"), QStringLiteral("combo box"), QStringLiteral("text"),
        QStringLiteral("password text"), QStringLiteral("spin button"), QStringLiteral("slider"),
        QStringLiteral("menu item"), QStringLiteral("check menu item"), QStringLiteral("radio menu item"),
        QStringLiteral("page tab"), QStringLiteral("list"), QStringLiteral("tree"), QStringLiteral("table"),
        QStringLiteral("tree table"), QStringLiteral("link"), QStringLiteral("dial")};
    return kRoles.contains(node.value(QStringLiteral("role")).toString())
        || node.value(QStringLiteral("states")).toArray().contains(QStringLiteral("focusable"));
}

QString labelOf(const QJsonObject& node)
{
    return node.value(QStringLiteral("role")).toString() + QStringLiteral(" \"")
        + node.value(QStringLiteral("name")).toString() + QLatin1Char('"');
}

// Where the controls of a tree that a screen reader would read without a
// name lie: no name of their own and no label.
// A combo box's list is read as part of the box, by the box's name; a
// table's cell by its column and row, and an empty field has no text.
void collectUnnamed(const QJsonObject& node, const QString& trail, std::vector<std::string>& out,
    bool inComboBox = false)
{
    const QString here = trail.isEmpty() ? labelOf(node) : trail + QStringLiteral(" > ") + labelOf(node);
    const QString role = node.value(QStringLiteral("role")).toString();
    if (isInteractive(node) && node.value(QStringLiteral("name")).toString().isEmpty()
        && !node.contains(QStringLiteral("labelledBy")) && !(inComboBox && role == QStringLiteral("list"))
        && role != QStringLiteral("table cell"))
        out.push_back(here.toStdString());
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        collectUnnamed(child.toObject(), here, out, role == QStringLiteral("combo box"));
}

std::vector<std::string> unnamed(const QJsonObject& tree)
{
    std::vector<std::string> out;
    collectUnnamed(tree, {}, out);
    return out;
}

// The first object of the role below `node`, depth first.
std::optional<QJsonObject> findRole(const QJsonObject& node, const QString& role)
{
    if (node.value(QStringLiteral("role")).toString() == role)
        return node;
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        if (auto found = findRole(child.toObject(), role))
            return found;
    return std::nullopt;
}

// One run of the program under the screen-reader runner, shared by the tests.
class ScreenReaderRun {
public:
    static const ScreenReaderRun& instance()
    {
        static const ScreenReaderRun run;
        return run;
    }

    std::string failure;
    QJsonObject report;

    QJsonObject snap(const char* name) const
    {
        return report.value(QStringLiteral("snaps")).toObject().value(QString::fromLatin1(name)).toObject();
    }
    // The index of the first step of that kind (and name) in the plan.
    int stepIndex(const char* kind, const char* name = nullptr) const
    {
        for (int i = 0; i < m_steps.size(); ++i) {
            const QJsonObject s = m_steps[i].toObject();
            if (s.value(QStringLiteral("do")).toString() == QString::fromLatin1(kind)
                && (!name || s.value(QStringLiteral("name")).toString() == QString::fromLatin1(name)))
                return i;
        }
        return -1;
    }
    // The events of one step: type and source, in order.
    std::vector<QJsonObject> events(int stepIndex, const QString& type) const
    {
        std::vector<QJsonObject> out;
        for (const QJsonValue& value : report.value(QStringLiteral("events")).toArray()) {
            const QJsonObject event = value.toObject();
            if (event.value(QStringLiteral("step")).toInt() == stepIndex
                && event.value(QStringLiteral("type")).toString() == type)
                out.push_back(event);
        }
        return out;
    }

private:
    ScreenReaderRun()
    {
        const std::filesystem::path score = m_folder.file("score.tdo");
        if (!writeScore(score)) {
            failure = "the test score could not be written";
            return;
        }
        m_steps = {step("snap", "name", QStringLiteral("start")), step("type", "text", QStringLiteral("f")),
            step("snap", "name", QStringLiteral("typed")), step("key", "keys", QStringLiteral("Left")),
            step("snap", "name", QStringLiteral("moved")), menu({"Window", "MIDI List Window(E)"}),
            menu({"Window", "Score Window(B)"}), step("snap", "name", QStringLiteral("back")),
            // Every other entry of the score window's menus; the MIDI windows
            // were opened above, and Exit would end the run.
            QJsonObject{{QStringLiteral("do"), QStringLiteral("walk")}, {QStringLiteral("name"), QStringLiteral("menus")},
                {QStringLiteral("skip"),
                    QJsonArray{QStringLiteral("File > Exit"), QStringLiteral("Window > MIDI List Window(E)"),
                        QStringLiteral("Window > Piano Roll Window(P)")}}},
            step("snap", "name", QStringLiteral("end"))};
        const QJsonObject plan{
            {QStringLiteral("program"),
                QJsonArray{QStringLiteral(DOTWEN_PROGRAM), QString::fromStdString(score.string())}},
            {QStringLiteral("cwd"), QString::fromStdString(m_folder.path().string())},
            // The interface in English.
            {QStringLiteral("env"), QJsonObject{{QStringLiteral("LANG"), QStringLiteral("C.UTF-8")}}},
            {QStringLiteral("steps"), m_steps}};
        const std::filesystem::path planFile = m_folder.file("plan.json");
        // Kept beside the test program for a look when a check fails.
        RunnerOutcome outcome
            = runScreenReader(plan, planFile, renderFolder() / "screen-reader-report.json", 600'000);
        report = outcome.report;
        failure = outcome.failure;
    }

    bool writeScore(const std::filesystem::path& path)
    {
        ShippedDictionary dictionary;
        bool saved = false;
        {
            ScoreBuilder builder({0});
            builder.lines(3);
            builder.layout();
            CDWArchive archive(nullptr);
            saved = archive.createDataFile(path) && archive.writeScore(builder.score()) && archive.flushAndClose();
        }
        CurrentScore::reset();
        return saved;
    }

    TempFolder m_folder;
    QJsonArray m_steps;
};

const ScreenReaderRun& run()
{
    const ScreenReaderRun& shared = ScreenReaderRun::instance();
    EXPECT_TRUE(shared.failure.empty()) << shared.failure;
    return shared;
}

const QString kScoreText = QStringLiteral("text \"Score Window\"");

TEST(ScreenReaderTest, TheCaretPaneNamesThePositionAndTheScoreHasTheOnlyFocus)
{
    DOTWEN_SKIP_WALK_UNDER_SANITIZER();
    const ScreenReaderRun& r = run();
    ASSERT_TRUE(r.failure.empty());
    for (const char* snap : {"start", "typed", "moved"}) {
        // The caret pane of the status bar is named by the position it shows.
        const std::optional<QJsonObject> bar
            = findRole(r.snap(snap).value(QStringLiteral("tree")).toObject(), QStringLiteral("status bar"));
        ASSERT_TRUE(bar) << snap;
        std::optional<QJsonObject> caretPane;
        for (const QJsonValue& child : bar->value(QStringLiteral("children")).toArray())
            if (child.toObject().value(QStringLiteral("description")).toString() == QStringLiteral("Caret position"))
                caretPane = child.toObject();
        ASSERT_TRUE(caretPane) << snap;
        const QString name = caretPane->value(QStringLiteral("name")).toString();
        EXPECT_TRUE(name.contains(QStringLiteral("page")) && name.contains(QStringLiteral("col")))
            << snap << ": " << name.toStdString();

        // One object has the focus: the score's text, not its frame or viewport as well.
        const QJsonArray focused = r.snap(snap).value(QStringLiteral("focused")).toArray();
        ASSERT_EQ(focused.size(), 1) << snap << ": " << QJsonDocument(focused).toJson().toStdString();
        EXPECT_TRUE(focused[0].toString().endsWith(QStringLiteral("> ") + kScoreText)) << snap;
    }
}

TEST(ScreenReaderTest, EveryControlOfTheMainWindowIsNamedAlsoAfterTheMenusChange)
{
    DOTWEN_SKIP_WALK_UNDER_SANITIZER();
    const ScreenReaderRun& r = run();
    ASSERT_TRUE(r.failure.empty());
    // The menus are made anew when another window comes to the top, and
    // the walk over the menus turns toolbars off and on.
    for (const char* snap : {"start", "back", "end"})
        EXPECT_EQ(unnamed(r.snap(snap).value(QStringLiteral("tree")).toObject()), std::vector<std::string>{})
            << snap;
}

// Objects that say they have the focus, but for the ones that hold another
// such object (a list and its current item, a button box and its button):
// what a screen reader announces as the focus.
std::vector<QString> focusLeaves(const QJsonArray& focused)
{
    std::vector<QString> leaves;
    for (const QJsonValue& value : focused) {
        const QString path = value.toString();
        const bool holdsAnother = std::any_of(focused.begin(), focused.end(),
            [&](const QJsonValue& other) { return other.toString().startsWith(path + QStringLiteral(" > ")); });
        if (!holdsAnother)
            leaves.push_back(path);
    }
    return leaves;
}

bool hasJapanese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// Windows whose captions are Japanese in both interfaces: the second page of
// a new score, whose template exists in Japanese only; the three input
// keyboards, captioned by their mode; the special line dialog.
const QStringList kJapaneseCaptions{QStringLiteral("楽譜の初期設定(2)"), QStringLiteral("音楽記号キー入力"),
    QStringLiteral("アルファベット入力"), QStringLiteral("かな入力"), QStringLiteral("特別行")};

TEST(ScreenReaderTest, EveryWindowTheMenusOpenIsNamedHasOneFocusAndEscapeClosesIt)
{
    DOTWEN_SKIP_WALK_UNDER_SANITIZER();
    const ScreenReaderRun& r = run();
    ASSERT_TRUE(r.failure.empty());
    std::set<QString> menusRun;
    int windows = 0;
    for (const QJsonValue& value : r.report.value(QStringLiteral("commands")).toArray()) {
        const QJsonObject command = value.toObject();
        if (command.value(QStringLiteral("where")).toString() != QStringLiteral("menus"))
            continue;
        QStringList path;
        for (const QJsonValue& name : command.value(QStringLiteral("path")).toArray())
            path.append(name.toString());
        menusRun.insert(path.front());
        SCOPED_TRACE(path.join(QStringLiteral(" > ")).toStdString());
        EXPECT_FALSE(command.contains(QStringLiteral("error"))) << command.value(QStringLiteral("error")).toString().toStdString();
        const QJsonArray opened = command.value(QStringLiteral("windows")).toArray();
        for (qsizetype i = 0; i < opened.size(); ++i) {
            const QJsonObject window = opened[i].toObject();
            const QString title = window.value(QStringLiteral("window")).toString();
            SCOPED_TRACE(title.toStdString());
            ++windows;
            EXPECT_TRUE(window.value(QStringLiteral("tookFocus")).toBool())
                << window.value(QStringLiteral("focusOpen")).toString().toStdString();
            EXPECT_TRUE(window.value(QStringLiteral("escapeCloses")).toBool());
            EXPECT_FALSE(window.value(QStringLiteral("leftOpen")).toBool());
            // Back where the entry was run; a notice the entry goes on from
            // (a printer to set before printing) hands the focus on to the
            // window that follows it.
            const QString after = window.value(QStringLiteral("focusAfter")).toString();
            if (i + 1 < opened.size()) {
                EXPECT_TRUE(after.startsWith(opened[i + 1].toObject().value(QStringLiteral("window")).toString()))
                    << after.toStdString();
            } else {
                EXPECT_TRUE(window.value(QStringLiteral("focusBack")).toBool()) << after.toStdString();
            }
            const QString caption = title.section(QLatin1Char('"'), 1, -2);
            EXPECT_TRUE(!hasJapanese(caption) || kJapaneseCaptions.contains(caption)) << "in the English interface";
            // The system's print dialog, Qt's own, marks its current page
            // tab focused beside the focused control and has an unnamed pane.
            if (title == QStringLiteral("dialog \"Print\""))
                continue;
            EXPECT_EQ(unnamed(window.value(QStringLiteral("tree")).toObject()), std::vector<std::string>{});
            const std::vector<QString> focused = focusLeaves(window.value(QStringLiteral("focused")).toArray());
            EXPECT_EQ(focused.size(), 1U) << QStringList(focused.begin(), focused.end()).join(QLatin1Char('\n')).toStdString();
        }
    }
    // The walk went through every menu of the score window and read the
    // windows of its dialogs and notices.
    std::set<QString> menus;
    const std::optional<QJsonObject> bar
        = findRole(r.snap("back").value(QStringLiteral("tree")).toObject(), QStringLiteral("menu bar"));
    ASSERT_TRUE(bar);
    for (const QJsonValue& menu : bar->value(QStringLiteral("children")).toArray())
        menus.insert(menu.toObject().value(QStringLiteral("name")).toString());
    EXPECT_EQ(menusRun, menus);
    EXPECT_GE(windows, 100);
}

// The caret offset of the score's text in a snapshot.
int scoreCaret(const QJsonObject& node)
{
    if (node.value(QStringLiteral("role")).toString() == QStringLiteral("text")
        && node.value(QStringLiteral("name")).toString() == QStringLiteral("Score Window"))
        return node.value(QStringLiteral("caret")).toInt(-1);
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray())
        if (const int caret = scoreCaret(child.toObject()); caret >= 0)
            return caret;
    return -1;
}

// A detail of the score text's events of one type in one step, in order.
std::vector<int> scoreEvents(const ScreenReaderRun& r, int stepIndex, const char* type, const char* detail)
{
    std::vector<int> out;
    for (const QJsonObject& event : r.events(stepIndex, QString::fromLatin1(type)))
        if (event.value(QStringLiteral("source")).toString() == kScoreText)
            out.push_back(event.value(QString::fromLatin1(detail)).toInt());
    return out;
}

TEST(ScreenReaderTest, ATypedCellIsOneInsertionAndEachMoveOneCaretEvent)
{
    DOTWEN_SKIP_WALK_UNDER_SANITIZER();
    const ScreenReaderRun& r = run();
    ASSERT_TRUE(r.failure.empty());
    const int start = scoreCaret(r.snap("start").value(QStringLiteral("tree")).toObject());
    ASSERT_GE(start, 0);
    // Typing dot 1 inserts one cell and moves the caret one cell on; Left goes back.
    const int typing = r.stepIndex("type");
    EXPECT_EQ(scoreEvents(r, typing, "object:text-changed:insert", "detail2"), std::vector<int>{1});
    EXPECT_EQ(scoreEvents(r, typing, "object:text-caret-moved", "detail1"), std::vector<int>{start + 1});
    EXPECT_EQ(scoreEvents(r, r.stepIndex("key"), "object:text-caret-moved", "detail1"), std::vector<int>{start});
}

} // namespace
