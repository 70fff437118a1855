/*
 * Checks how the desktop's light or dark preference is read through gsettings, first as plain text
 * parsing and then as a whole read that starts a program. FakeGsettings writes a shell script into
 * a temporary folder and points PATH at it, so ReadDesktopColourScheme runs the script instead of
 * the machine's own gsettings. The cases cover a good answer, a failing or missing program, and
 * one that answers too late.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/desktop_theme.h"
#include "tests/support/late_rescue.h"
#include "tests/support/temp_dir.h"

namespace {

// A folder holding one fake gsettings, made the whole of PATH.
class FakeGsettings {
public:
    explicit FakeGsettings(const std::string& body) {
        std::filesystem::create_directories(dir_ / "bin");
        const std::filesystem::path script = dir_ / "bin" / "gsettings";
        // The script resets PATH for itself, because the one it inherits holds only the fake's
        // folder and dirname or sleep would not be found there.
        testsupport::WriteWholeFile(script, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::filesystem::path Folder() const { return dir_.Path(); }

private:
    testsupport::TempDir dir_;
    // Declared after dir_, whose path it needs while being initialised, and so destroyed before
    // the folder is.
    testsupport::ScopedEnv path_{"PATH", (dir_ / "bin").string()};
};

}  // namespace

TEST(DesktopTheme, ParsesTheAnswersOfGsettings) {
    EXPECT_EQ(ParseGsettingsColourScheme("'prefer-dark'\n"), DesktopColourScheme::Dark);
    EXPECT_EQ(ParseGsettingsColourScheme("'prefer-light'\n"), DesktopColourScheme::Light);
    EXPECT_EQ(ParseGsettingsColourScheme("'default'"), DesktopColourScheme::Light);
    EXPECT_EQ(ParseGsettingsColourScheme("prefer-dark"), DesktopColourScheme::Dark);
    // The match is case-sensitive: a known word in other letters counts as Unknown, not as Dark.
    EXPECT_EQ(ParseGsettingsColourScheme("'Prefer-Dark'"), DesktopColourScheme::Unknown);
    EXPECT_EQ(ParseGsettingsColourScheme(""), DesktopColourScheme::Unknown);
    EXPECT_EQ(ParseGsettingsColourScheme("No such key “color-scheme”"), DesktopColourScheme::Unknown);
}

TEST(DesktopTheme, AsksGsettingsWithAnArgumentVector) {
    // $0 lies in bin, so the arguments are written one level up, directly in Folder(). One line
    // per argument shows that the three words arrived separately.
    FakeGsettings fake(
        "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../args\"\n"
        "echo \"'prefer-dark'\"\n");
    EXPECT_EQ(ReadDesktopColourScheme(), DesktopColourScheme::Dark);
    EXPECT_EQ(testsupport::ReadWholeFile(fake.Folder() / "args"), "get\norg.gnome.desktop.interface\ncolor-scheme\n");
}

TEST(DesktopTheme, IsUnknownWhenGsettingsFailsOrIsMissing) {
    {
        // The printed answer is a valid one, so only the exit status can make the result Unknown.
        FakeGsettings failing("echo \"'prefer-dark'\"\nexit 1\n");
        EXPECT_EQ(ReadDesktopColourScheme(), DesktopColourScheme::Unknown);
    }
    testsupport::TempDir empty;
    testsupport::ScopedEnv path("PATH", empty.Path().string());
    EXPECT_EQ(ReadDesktopColourScheme(), DesktopColourScheme::Unknown);
    testsupport::ScopedEnv relative_path("PATH", "bin:.");
    EXPECT_EQ(ReadDesktopColourScheme(), DesktopColourScheme::Unknown);
}

TEST(DesktopTheme, GivesUpOnAnAnswerThatTakesTooLong) {
    // exec puts sleep in the shell's place under the same process id, so the id in the file is
    // that of the process that has to be killed.
    FakeGsettings slow("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 600\n");
    // A read that waited for the answer would end only once the program is killed late.
    testsupport::LateRescue rescue([&slow] {
        const std::string pid = testsupport::ReadWholeFile(slow.Folder() / "bin" / "pid");
        // std::stoi throws on an empty text, so without a recorded id nothing is killed.
        if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    });
    EXPECT_EQ(ReadDesktopColourScheme(std::chrono::milliseconds(200)), DesktopColourScheme::Unknown);
    EXPECT_TRUE(rescue.CallOff()) << "the read waited for gsettings";
}
