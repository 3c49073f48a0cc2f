// The MIDI windows' settings file: line colours, font, ports and tool window
// positions, read and written in a temporary configuration folder.

#include "midiedit/core/CUsrColor.h"
#include "midiedit/core/CUsrFont.h"
#include "midiedit/core/CUsrProfile.h"
#include "midiedit/core/MidiPortTable.h"
#include "libs/zetseq/ZetSeq32.h"
#include "platform/midiport/MidiLoopback.h"
#include "platform/profile/Profile.h"
#include "support/TempSettingsFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened gives an empty text, so a search for an expected entry then fails
// the test instead of stopping it.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes straight to the file the settings are loaded from, without going through the classes
// under test. It has an effect only on a load that comes later.
void write(std::string_view section, std::string_view key, std::string_view value)
{
    platform::Profile::WritePrivateProfileString(section, key, value, CUsrProfile::kFileName);
}

class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is read from the fixture at each call, so a test can change devices afterwards
        // and the next lookup sees the change.
        useMidiDeviceNames([this] { return devices; });
    }
    // A member, so the temporary folder exists before SetUp runs and each test starts without a
    // settings file.
    TempSettingsFolder folder;
    // Inputs come first, then outputs. A port's id is its device's index in the list, counted from
    // 0.
    MidiDeviceNames devices{{"Keyboard In"}, {"Synth Out"}};
};

TEST_F(SettingsFileTest, WithoutAFileEverythingHasItsDefault)
{
    CUsrProfile::loadAll();
    EXPECT_EQ(CUsrColor().lineColor(2), gdi::rgb(0, 128, 255));
    EXPECT_EQ(CUsrColor().lineColor(31), gdi::rgb(192, 64, 192));
    EXPECT_EQ(CUsrFont::font(), UsrLogFont{});
    EXPECT_EQ(CUsrFont::lineHeight(), 17);
    const MidiPortTable& ports = MidiPortTable::instance();
    EXPECT_EQ(ports.names[MidiPortTable::OutputA], "MIDI Mapper");
    EXPECT_EQ(ports.ids[MidiPortTable::OutputA], MidiPortId::Mapper);
    EXPECT_EQ(ports.ids[MidiPortTable::OutputB], MidiPortId::None);
    EXPECT_EQ(ports.ids[MidiPortTable::InputA], MidiPortId::Mapper);
    EXPECT_EQ(ports.ids[MidiPortTable::InputB], MidiPortId::None);
}

// Runs through a whole cycle: change, save, drop the state in memory, load. The colours and the
// font outlive the objects used to set them, so each CUsrColor() here works on the same values.
TEST_F(SettingsFileTest, SavedSettingsReadBack)
{
    CUsrProfile::loadAll();
    CUsrColor().setLineColor(5, gdi::rgb(1, 2, 3));
    UsrLogFont chosen;
    chosen.height = -20;
    chosen.weight = 700;
    chosen.faceName = "IPAGothic";
    // Stands in for the font dialog: it puts the prepared font in place of the current one and
    // reports that the user accepted.
    struct Chooser : UsrFontChooser {
        UsrLogFont font;
        bool choose(UsrLogFont& f) override
        {
            f = font;
            return true;
        }
    } chooser;
    chooser.font = chosen;
    ASSERT_TRUE(CUsrFont::chooseFont(chooser));
    // 20 + 2: the sign of the height does not count.
    EXPECT_EQ(CUsrFont::lineHeight(), 22);
    MidiPortTable::instance().ids[MidiPortTable::OutputA] = 0;
    // The file holds device names and not ids, so the names must be brought up to date from the
    // ids before saving. Id 0 becomes "Synth Out".
    StoreMidiPortNames();
    CUsrProfile::saveAll();

    const std::string text = fileText(folder.file("DwScore.ini"));
    EXPECT_NE(text.find("Ch 2=RGB(  0,128,255)"), std::string::npos) << text;
    EXPECT_NE(text.find("Ch 5=RGB(  1,  2,  3)"), std::string::npos);
    EXPECT_NE(text.find("Prop=-20,0,0,0,700,0,0,0,-128,3,2,1,49"), std::string::npos);
    EXPECT_NE(text.find("OutPortA=Synth Out"), std::string::npos);
    EXPECT_NE(text.find("OutPortB=(なし)"), std::string::npos);

    // Later saves in the same run write nothing.
    CUsrColor().setLineColor(5, gdi::rgb(9, 9, 9));
    CUsrProfile::saveAll();
    EXPECT_NE(fileText(folder.file("DwScore.ini")).find("Ch 5=RGB(  1,  2,  3)"), std::string::npos);

    // The next run.
    CUsrColor::reset();
    CUsrFont::reset();
    resetMidiPorts();
    useMidiDeviceNames([this] { return devices; });
    CUsrProfile::loadAll();
    EXPECT_EQ(CUsrColor().lineColor(5), gdi::rgb(1, 2, 3));
    EXPECT_EQ(CUsrFont::font(), chosen);
    EXPECT_EQ(CUsrFont::lineHeight(), 22);
    EXPECT_EQ(MidiPortTable::instance().ids[MidiPortTable::OutputA], 0);
    EXPECT_EQ(MidiPortTable::instance().ids[MidiPortTable::OutputB], MidiPortId::None);
}

// Damaged or incomplete entries do not stop the load; each falls back on its own.
TEST_F(SettingsFileTest, ValuesAreReadAsTheFileHasThem)
{
    write("LineColor", "Ch 3", "RGB(300,1,2)");
    write("LineColor", "Ch12", "RGB(7)");
    write("FontSelect", "Prop", "-30,0,0,0,400,0,0,0,0,0,0,0,0");  // no Name: the default font
    CUsrProfile::loadAll();
    EXPECT_EQ(CUsrColor().lineColor(3), gdi::rgb(44, 1, 2));  // the low byte of 300
    EXPECT_EQ(CUsrColor().lineColor(12), gdi::rgb(7, 128, 0));  // missing numbers keep the default
    EXPECT_EQ(CUsrFont::font(), UsrLogFont{});
}

// The four entries fail by a height too small, a height too large to add 2 to, a negative weight,
// and 99999 in the third place. The line height of 17 afterwards is that of the default font.
TEST_F(SettingsFileTest, AFontOfNoPossibleSizeIsNotTaken)
{
    // The line height is the height's size and two: neither may overflow.
    for (const char* prop : {"-9223372036854775808,0,0,0,400,0,0,0,0,0,0,0,0", "2147483647,0,0,0,400,0,0,0,0,0,0,0,0",
             "-15,0,0,0,-5,0,0,0,0,0,0,0,0", "-15,0,99999,0,400,0,0,0,0,0,0,0,0"}) {
        SCOPED_TRACE(prop);
        UsrLogFont font;
        // A value that differs from the default, to show that a refused entry leaves the caller's
        // font untouched.
        font.height = -20;
        EXPECT_FALSE(CUsrFont::parseProp(prop, font));
        EXPECT_EQ(font.height, -20);
        CUsrFont::reset();
        write("FontSelect", "Prop", prop);
        // The name is given, so the default font can only come from the refused Prop and not from
        // a missing Name.
        write("FontSelect", "Name", "Mono");
        CUsrProfile::loadAll();
        EXPECT_EQ(CUsrFont::lineHeight(), 17);
        CUsrColor::reset();
    }
    UsrLogFont font;
    EXPECT_TRUE(CUsrFont::parseProp("-1000,0,3600,-3600,1000,0,0,0,0,0,0,0,0", font));
    EXPECT_EQ(font.height, -1000);
}

// The file's names are looked up in the current device list: "Second" is output 1, and "Twin" is
// found at 0 and 2, so 2 is taken.
TEST_F(SettingsFileTest, PortsAreFoundByName)
{
    write("MidiPort", "OutPortA", "Second");
    write("MidiPort", "OutPortB", "Gone");
    write("MidiPort", "InPortA", "Twin");
    write("MidiPort", "InPortB", "(なし)");
    // Renumbered devices are found again; of two with one name the later wins.
    devices = {{"Twin", "Other", "Twin"}, {"First", "Second"}};
    // Loads the ports alone. It must follow the change of devices, because the names are turned
    // into ids during this call.
    LoadMidiPorts(CUsrProfile::kFileName);
    const MidiPortTable& ports = MidiPortTable::instance();
    EXPECT_EQ(ports.ids[MidiPortTable::OutputA], 1);
    EXPECT_EQ(ports.ids[MidiPortTable::OutputB], MidiPortId::None);  // not present: none
    EXPECT_EQ(ports.ids[MidiPortTable::InputA], 2);
    EXPECT_EQ(ports.ids[MidiPortTable::InputB], MidiPortId::None);
}

// The port table holds what is wanted, and the engine keeps its own devices until ApplyMidiPorts
// compares the two. Changing the table alone has no effect on an open output.
TEST_F(SettingsFileTest, ApplyingThePortsClosesOnlyWhenADeviceChanges)
{
    platform::MidiLoopback loopback;
    CUsrProfile::loadAll();
    ASSERT_EQ(sqx_OpenMidiOut(), 0);
    ASSERT_NE(sqx_GetPortOut(0), 0);
    // The ports as the engine has them: the open output stays open.
    ApplyMidiPorts();
    EXPECT_NE(sqx_GetPortOut(0), 0);
    // A port on another device closes the outputs, which open on the new one.
    MidiPortTable::instance().ids[MidiPortTable::OutputB] = 1;
    ApplyMidiPorts();
    // Only the second port changed, but the first output is closed as well. It keeps its device,
    // the mapper, as the next check shows.
    EXPECT_EQ(sqx_GetPortOut(0), 0);
    EXPECT_EQ(sqx_GetDeviceOut(0), SQX_DEVICE_MAPPER);
    EXPECT_EQ(sqx_GetDeviceOut(1), 1);
    MidiPortTable::instance().ids[MidiPortTable::OutputB] = MidiPortId::None;
    ApplyMidiPorts();
    EXPECT_EQ(sqx_GetDeviceOut(1), SQX_DEVICE_NONE);
}

// Only the left and top edges are stored, so the size of 400 by 300 is lost. The entry is in the
// file straight after writePosition, with no saveAll.
TEST_F(SettingsFileTest, ToolWindowPositions)
{
    CUsrProfile& profile = CUsrProfile::instance();
    EXPECT_FALSE(profile.readPosition("PlayPanel"));
    profile.writePosition({120, -40, 400, 300}, "PlayPanel");
    EXPECT_NE(fileText(folder.file("DwScore.ini")).find("PlayPanel=120,-40"), std::string::npos);
    // Overwrites both members, so that 120 and -40 can only come from the file.
    profile.left = profile.top = 7;
    ASSERT_TRUE(profile.readPosition("PlayPanel"));
    EXPECT_EQ(profile.left, 120);
    EXPECT_EQ(profile.top, -40);
}

} // namespace
