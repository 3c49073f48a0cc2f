// What a screen reader gets from the running program: Dotwen started on a
// small score on a virtual display with the desktop's accessibility bus, a
// cell typed and the caret moved, and its accessibility tree and events read
// back. Runs where the machine has the display and accessibility packages;
// elsewhere the tests are skipped and say what is missing.

#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"

#include "support/FixtureDictionary.h"
#include "support/ScoreBuilder.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// The runner's exit status when a tool it needs is not installed.
constexpr int kRunnerToolMissing = 3;

std::filesystem::path runnerPath()
{
    if (const char* chosen = std::getenv("DOTWEN_A11Y_RUNNER"); chosen && *chosen)
        return chosen;
    return DOTWEN_A11Y_RUNNER;
}

QJsonObject readJson(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(in.readAll()).object();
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
    static ScreenReaderRun& instance()
    {
        static ScreenReaderRun run;
        return run;
    }

    // Why the run could not be made here; empty when it was made.
    std::string skipReason;
    std::string failure;
    std::filesystem::path out;

private:
    ScreenReaderRun()
    {
        const std::filesystem::path runner = runnerPath();
        if (runner.empty() || !std::filesystem::exists(runner)) {
            skipReason = "the screen-reader runner run-a11y.sh was not found (set DOTWEN_A11Y_RUNNER)";
            return;
        }
        out = m_folder.file("out");
        const std::filesystem::path score = m_folder.file("score.tdo");
        if (!writeScore(score)) {
            failure = "the test score could not be written";
            return;
        }
        // Start, type one cell (dot 1), move the caret one cell left.
        const QStringList arguments{QStringLiteral("-o"), QString::fromStdString(out.string()),
            QStringLiteral("--snap"), QStringLiteral("start"), QStringLiteral("--type"), QStringLiteral("f"),
            QStringLiteral("--snap"), QStringLiteral("typed"), QStringLiteral("--key"), QStringLiteral("Left"),
            QStringLiteral("--"), QStringLiteral(DOTWEN_PROGRAM), QString::fromStdString(score.string())};
        QProcess process;
        process.start(QString::fromStdString(runner.string()), arguments);
        if (!process.waitForFinished(180'000)) {
            process.kill();
            process.waitForFinished();
            failure = "the runner did not finish in time";
            return;
        }
        const std::string errors = process.readAllStandardError().toStdString();
        if (process.exitCode() == kRunnerToolMissing && errors.find("missing:") != std::string::npos) {
            skipReason = "the machine lacks the screen-reader packages: " + errors;
            return;
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            failure = "the runner failed with status " + std::to_string(process.exitCode()) + ":\n" + errors;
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
};

// One run of the program (it takes a while) serves every check.
TEST(ScreenReaderTest, ReadsThePositionFollowsOneFocusAndHearsEachMoveOnce)
{
    const ScreenReaderRun& run = ScreenReaderRun::instance();
    if (!run.skipReason.empty())
        GTEST_SKIP() << run.skipReason;
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const std::filesystem::path& out = run.out;

    // The caret pane of the status bar is named by the position it shows.
    for (const char* snap : {"start-tree.json", "typed-tree.json"}) {
        const std::optional<QJsonObject> bar = findRole(
            readJson(out / snap).value(QStringLiteral("application")).toObject(), QStringLiteral("status bar"));
        ASSERT_TRUE(bar) << snap;
        std::optional<QJsonObject> caretPane;
        for (const QJsonValue& child : bar->value(QStringLiteral("children")).toArray())
            if (child.toObject().value(QStringLiteral("description")).toString() == QStringLiteral("Caret position"))
                caretPane = child.toObject();
        ASSERT_TRUE(caretPane) << snap;
        const QString name = caretPane->value(QStringLiteral("name")).toString();
        EXPECT_TRUE(name.contains(QStringLiteral("page")) && name.contains(QStringLiteral("col")))
            << snap << ": " << name.toStdString();
    }

    // One object has the focus: the score's text, not its frame or viewport as well.
    for (const char* snap : {"start-tree.json", "typed-tree.json", "tree.json"}) {
        const QJsonArray focused = readJson(out / snap).value(QStringLiteral("focused")).toArray();
        ASSERT_EQ(focused.size(), 1) << snap << ": " << QJsonDocument(focused).toJson().toStdString();
        EXPECT_TRUE(focused[0].toString().endsWith(QStringLiteral("> text \"Score Window\""))) << snap;
    }

    // A typed cell is one insertion and one caret move; each move one caret event.
    QFile events(QString::fromStdString((out / "events.txt").string()));
    ASSERT_TRUE(events.open(QIODevice::ReadOnly | QIODevice::Text));
    const QRegularExpression caret(QStringLiteral("object:text-caret-moved: text \"Score Window\".* caret=(\\d+)$"));
    const QRegularExpression insertion(
        QStringLiteral("object:text-changed:insert: text \"Score Window\".* length=(\\d+)"));
    std::vector<int> carets;
    std::vector<int> insertedLengths;
    while (!events.atEnd()) {
        const QString line = QString::fromUtf8(events.readLine()).trimmed();
        if (const auto m = caret.match(line); m.hasMatch())
            carets.push_back(m.captured(1).toInt());
        else if (const auto i = insertion.match(line); i.hasMatch())
            insertedLengths.push_back(i.captured(1).toInt());
    }
    // The whole text when the window comes up, then the one typed cell.
    ASSERT_EQ(insertedLengths.size(), 2u);
    EXPECT_EQ(insertedLengths[1], 1);
    // Where the caret starts, one cell on after typing, back by Left.
    ASSERT_EQ(carets.size(), 3u);
    EXPECT_EQ(carets[1], carets[0] + 1);
    EXPECT_EQ(carets[2], carets[0]);
}

} // namespace
