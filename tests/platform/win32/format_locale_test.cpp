// The wide formatter writes numbers the same way whatever locale the process
// has chosen: a toolkit that sets the user's locale must not turn "1.5 MB"
// into "1,5 MB".
#include "win32/text.h"

#include "support/sandbox_folder.h"
#include "support/scoped_environment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace win32;

namespace {

// A locale whose decimal point is a comma: an installed one when there is one,
// else one compiled into the temporary folder (LOCPATH points there).
class CommaLocale {
  public:
    explicit CommaLocale(const testsupport::SandboxFolder& folder) {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
            if (Use(name))
                return;
        const auto source = folder.Write("comma.src", "LC_NUMERIC\n"
                                                      "decimal_point \"<U002C>\"\n"
                                                      "thousands_sep \"\"\n"
                                                      "grouping -1\n"
                                                      "END LC_NUMERIC\n");
        const std::string command = "localedef -c -i '" + source.string() + "' -f UTF-8 '" +
                                    (folder.Path() / "comma.UTF-8").string() + "' >/dev/null 2>&1";
        [[maybe_unused]] const int status = std::system(command.c_str());
        localePath_.emplace("LOCPATH", folder.Path().c_str());
        Use("comma.UTF-8");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, "C"); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool Active() const { return active_; }

  private:
    bool Use(const char* name) {
        active_ = std::setlocale(LC_NUMERIC, name) != nullptr &&
                  std::localeconv()->decimal_point == std::string(",");
        return active_;
    }

    std::optional<testsupport::ScopedEnvironment> localePath_;
    bool active_ = false;
};

std::u16string Format(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    char16_t buffer[64];
    const int written = vswprintf_s(buffer, 64, format, args);
    va_end(args);
    return written < 0 ? u"<failed>" : std::u16string(buffer);
}

} // namespace

TEST(TextFormatLocale, DecimalPointStaysAPointUnderACommaLocale) {
    testsupport::SandboxFolder folder;
    CommaLocale locale(folder);
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma can be made here";
    char narrow[16];
    std::snprintf(narrow, sizeof narrow, "%.1f", 1.5);
    ASSERT_STREQ(narrow, "1,5"); // the process's own print follows the locale

    EXPECT_EQ(Format(u"%.1f MB", 1.5), u"1.5 MB");
    EXPECT_EQ(Format(u"%.1f KB", 1000000 / 1024.0), u"976.6 KB");
    EXPECT_EQ(Format(u"%g|%e", 0.25, 2.5), u"0.25|2.500000e+00");
    EXPECT_EQ(_scwprintf(u"%.1f GB", 1.0), 6);
}
