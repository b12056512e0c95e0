// The THEME setting at launch, on an X server of the test's own: "2" gives the application the
// dark theme and its window the dark title bar (the dark-variant hint under X11); "1" the light
// theme and the default title bar; "0" follows the desktop, which here states no preference
// (light), with the default title bar.
#include "core/settings.h"
#include "e2e/support/program_database.h"
#include "e2e/support/program_home.h"
#include "e2e/support/program_run.h"
#include "fixtures/display/virtual_display.h"
#include "fixtures/display/window_manager_view.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <regex>
#include <string>

namespace {

// What a command printed on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

// The brightness (0 to 255) of the pixel in the navigation pane of a maximised window.
int NavigationPaneBrightness(const std::string& display) {
    const std::string pixel =
        Output("import -display " + display + " -window root -crop 1x1+90+400 txt:-");
    std::smatch match;
    if (!std::regex_search(pixel, match, std::regex(R"(#([0-9A-Fa-f]{2}))")))
        return -1;
    return std::stoi(match[1].str(), nullptr, 16);
}

struct ThemeCase {
    const char* theme;
    bool dark;
};

void PrintTo(const ThemeCase& c, std::ostream* out) {
    *out << "THEME " << c.theme;
}

class LaunchTheme : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(LaunchTheme, AppliesToTheApplicationAndTheTitleBar) {
    const ThemeCase& c = GetParam();
    fixtures::VirtualDisplay display;
    ASSERT_FALSE(display.Display().empty()) << "Xvfb could not be started";
    e2e::ProgramHome home;
    home.UseDisplay(display.Display());
    e2e::StoreSettings(home.Database(), {{SETTING_THEME, c.theme}});

    e2e::ProgramRun program({}, home);
    fixtures::WindowManagerView view(display.Display());
    ASSERT_TRUE(view.Connected());
    std::optional<std::uint32_t> window;
    // Drawn: the pane is no longer the X server's black background.
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        window = view.FindTopLevel("Harrowmere");
        return (window && NavigationPaneBrightness(display.Display()) > 0) || !program.Running();
    })) << program.Output();
    ASSERT_TRUE(program.Running()) << program.Output();

    EXPECT_EQ(view.TextProperty(*window, "_GTK_THEME_VARIANT") == "dark", c.dark);
    const int brightness = NavigationPaneBrightness(display.Display());
    if (c.dark)
        EXPECT_LT(brightness, 96) << brightness;
    else
        EXPECT_GT(brightness, 160) << brightness;
    program.Stop();
}

INSTANTIATE_TEST_SUITE_P(Themes, LaunchTheme,
                         ::testing::Values(ThemeCase{"2", true}, ThemeCase{"1", false},
                                           ThemeCase{"0", false}),
                         [](const ::testing::TestParamInfo<ThemeCase>& instance) {
                             return std::string("Theme") + instance.param.theme;
                         });

} // namespace
