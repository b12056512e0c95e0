// The wide formatted print: each conversion is parsed from the UTF-16 format;
// numbers are rendered by the C library's narrow print (their text is ASCII),
// strings and characters are copied as UTF-16.
#include "win32/text.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include <locale.h>

namespace win32 {

namespace {

// Numbers are written as the C locale writes them, as the Windows print does
// for a program that never chooses a locale: a toolkit that sets the user's
// locale (with a decimal comma, say) must not change the program's texts.
class ClassicNumbers {
  public:
    // uselocale returns the thread's previous locale, which is kept so the destructor can restore
    // it. If the C locale could not be made, nothing is switched. Only the calling thread's locale
    // changes.
    ClassicNumbers() : previous_(Classic() ? ::uselocale(Classic()) : nullptr) {}
    ~ClassicNumbers() {
        if (previous_)
            ::uselocale(previous_);
    }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

  private:
    // Made once, never freed, and shared by every thread.
    static locale_t Classic() {
        static const locale_t classic = ::newlocale(LC_ALL_MASK, "C", nullptr);
        return classic;
    }
    locale_t previous_;
};

// Length modifiers; the Windows ones (I64, I32, I, w) are folded into these.
enum class Length { None, Char, Short, Long, LongLong, Size, IntMax, PtrDiff, LongDouble };

// One conversion as parsed: flags keeps only +, space, 0 and #, while "-" goes to leftAlign.
struct Spec {
    std::string flags;
    int width = 0;
    bool leftAlign = false;
    int precision = -1; // -1: none
    Length length = Length::None;
    bool narrowText = false; // %hs, %S, %hc, %C
    // After Parse this is lower case for s and c, since S and C are folded into narrowText.
    char16_t conversion = 0;
};

class Formatter {
  public:
    // The argument list is copied with va_copy and read only through this copy; the caller's list
    // is left for the caller to end.
    Formatter(LPCWSTR format, va_list args) : format_(format) { va_copy(args_, args); }
    ~Formatter() { va_end(args_); }
    Formatter(const Formatter&) = delete;
    Formatter& operator=(const Formatter&) = delete;

    // The formatted text, or nothing when the format cannot be processed.
    std::optional<std::u16string> Run() {
        if (format_ == nullptr)
            return std::nullopt;
        // Text outside conversions is copied unit by unit, and "%%" gives one "%".
        for (const char16_t* p = format_; *p != 0;) {
            if (*p != u'%') {
                out_.push_back(*p++);
                continue;
            }
            ++p;
            if (*p == u'%') {
                out_.push_back(*p++);
                continue;
            }
            Spec spec;
            // A conversion that cannot be parsed or is not known aborts the whole text, not just
            // that conversion.
            if (!Parse(p, spec) || !Convert(spec))
                return std::nullopt;
        }
        return std::move(out_);
    }

  private:
    static bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

    // Example: "12x" reads 12 and leaves p at "x". No digits gives 0, which also means no width.
    static int ReadNumber(const char16_t*& p) {
        long long value = 0;
        while (IsDigit(*p)) {
            value = value * 10 + (*p++ - u'0');
            if (value > 100000000)
                value = 100000000; // absurd widths are capped, not overflowed
        }
        return static_cast<int>(value);
    }

    bool Parse(const char16_t*& p, Spec& spec) {
        for (;; ++p) {
            if (*p == u'-')
                spec.leftAlign = true;
            else if (*p == u'+' || *p == u' ' || *p == u'0' || *p == u'#')
                spec.flags.push_back(static_cast<char>(*p));
            else
                break;
        }
        // A width from "*" takes an int argument, and a negative one means left-aligned at its
        // absolute value. INT32_MIN has no positive counterpart, so it becomes 0.
        if (*p == u'*') {
            ++p;
            spec.width = va_arg(args_, int);
            if (spec.width < 0) {
                spec.leftAlign = true;
                spec.width = spec.width == INT32_MIN ? 0 : -spec.width;
            }
        } else {
            spec.width = ReadNumber(p);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                // A negative precision from "*" counts as no precision at all.
                spec.precision = va_arg(args_, int);
                if (spec.precision < 0)
                    spec.precision = -1;
            } else {
                spec.precision = ReadNumber(p);
            }
        }
        ParseLength(p, spec);
        // A format that ends inside a conversion, such as "%-5", fails.
        if (*p == 0)
            return false;
        spec.conversion = *p++;
        if (spec.conversion == u'S' || spec.conversion == u'C') {
            spec.narrowText = true;
            spec.conversion = spec.conversion == u'S' ? u's' : u'c';
        }
        return true;
    }

    static void ParseLength(const char16_t*& p, Spec& spec) {
        // Longer prefixes are tried first, so "hh" is not read as "h" and "ll" is not read as "l".
        // I32 names a plain int, and w here means the same as l.
        const std::u16string_view rest(p);
        const auto take = [&](std::u16string_view prefix, Length length) {
            if (!rest.starts_with(prefix))
                return false;
            p += prefix.size();
            spec.length = length;
            return true;
        };
        if (take(u"hh", Length::Char) || take(u"ll", Length::LongLong) ||
            take(u"I64", Length::LongLong) || take(u"I32", Length::None) ||
            take(u"h", Length::Short) || take(u"l", Length::Long) || take(u"w", Length::Long) ||
            take(u"z", Length::Size) || take(u"I", Length::Size) || take(u"j", Length::IntMax) ||
            take(u"t", Length::PtrDiff) || take(u"L", Length::LongDouble) ||
            take(u"q", Length::LongLong)) {
            // h also marks the text of s and c as narrow; for numbers that flag is not used. hh
            // does not set it.
            if (spec.length == Length::Short)
                spec.narrowText = true; // %hs and %hc name narrow text
        }
    }

    // Each length reads the type the caller passed. char and short arrive promoted to int and are
    // narrowed back, so 0x1FF printed with %hhd gives -1.
    long long SignedArgument(Length length) {
        switch (length) {
        case Length::Char:
            return static_cast<signed char>(va_arg(args_, int));
        case Length::Short:
            return static_cast<short>(va_arg(args_, int));
        case Length::Long:
            return va_arg(args_, long);
        case Length::LongLong:
            return va_arg(args_, long long);
        case Length::Size:
        case Length::PtrDiff:
            return va_arg(args_, std::ptrdiff_t);
        case Length::IntMax:
            return va_arg(args_, std::intmax_t);
        default:
            return va_arg(args_, int);
        }
    }

    // Example: 0x1FFFF printed with %hx reads as 0xFFFF.
    unsigned long long UnsignedArgument(Length length) {
        switch (length) {
        case Length::Char:
            return static_cast<unsigned char>(va_arg(args_, unsigned int));
        case Length::Short:
            return static_cast<unsigned short>(va_arg(args_, unsigned int));
        case Length::Long:
            return va_arg(args_, unsigned long);
        case Length::LongLong:
            return va_arg(args_, unsigned long long);
        case Length::Size:
        case Length::PtrDiff:
            return va_arg(args_, std::size_t);
        case Length::IntMax:
            return va_arg(args_, std::uintmax_t);
        default:
            return va_arg(args_, unsigned int);
        }
    }

    // The narrow conversion text for one number: "%<flags><width>.<precision><suffix>".
    static std::string NarrowSpec(const Spec& spec, const char* suffix) {
        std::string result = "%";
        if (spec.leftAlign)
            result += '-';
        result += spec.flags;
        if (spec.width > 0)
            result += std::to_string(spec.width);
        if (spec.precision >= 0)
            result += '.' + std::to_string(spec.precision);
        result += suffix;
        return result;
    }

    template <typename... Value>
    void AppendNarrow(const std::string& narrowFormat, Value... value) {
        const ClassicNumbers classic;
        // The first call measures the text; the second writes it into a buffer one larger to hold
        // the terminator, which is then cut off. Nothing is added when the text would be empty or
        // snprintf fails.
        const int needed = std::snprintf(nullptr, 0, narrowFormat.c_str(), value...);
        if (needed <= 0)
            return;
        std::string text(static_cast<std::size_t>(needed) + 1, '\0');
        std::snprintf(text.data(), text.size(), narrowFormat.c_str(), value...);
        text.resize(static_cast<std::size_t>(needed));
        out_.append(text.begin(), text.end()); // ASCII only
    }

    // Spaces pad the side away from the alignment, and text at least as wide as width gets no
    // padding. The 0 flag is not applied here.
    void AppendPadded(std::u16string_view text, int width, bool leftAlign) {
        const std::size_t pad = width > 0 && static_cast<std::size_t>(width) > text.size()
                                    ? static_cast<std::size_t>(width) - text.size()
                                    : 0;
        if (!leftAlign)
            out_.append(pad, u' ');
        out_.append(text);
        if (leftAlign)
            out_.append(pad, u' ');
    }

    void AppendString(const Spec& spec) {
        std::u16string converted;
        std::u16string_view text;
        // Narrow text is cut to the precision in bytes before it is converted from UTF-8; wide
        // text is cut to the precision in UTF-16 units. A null pointer prints "(null)".
        if (spec.narrowText) {
            const char* narrow = va_arg(args_, const char*);
            if (narrow == nullptr)
                narrow = "(null)";
            std::string_view view(narrow);
            if (spec.precision >= 0 && view.size() > static_cast<std::size_t>(spec.precision))
                view = view.substr(0, static_cast<std::size_t>(spec.precision));
            converted = Utf8ToUtf16(view);
            text = converted;
        } else {
            const char16_t* wide = va_arg(args_, const char16_t*);
            text = wide == nullptr ? u"(null)" : wide;
            if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
                text = text.substr(0, static_cast<std::size_t>(spec.precision));
        }
        AppendPadded(text, spec.width, spec.leftAlign);
    }

    bool Convert(const Spec& spec) {
        switch (spec.conversion) {
        case u'd':
        case u'i':
            // Every signed conversion goes through "lld" after widening, so one narrow format
            // covers every length.
            AppendNarrow(NarrowSpec(spec, "lld"), SignedArgument(spec.length));
            return true;
        case u'u':
        case u'o':
        case u'x':
        case u'X': {
            // Example: %x becomes "llx".
            const char suffix[] = {'l', 'l', static_cast<char>(spec.conversion), 0};
            AppendNarrow(NarrowSpec(spec, suffix), UnsignedArgument(spec.length));
            return true;
        }
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            const bool isLong = spec.length == Length::LongDouble;
            // Example: %Lf builds "Lf" and reads a long double; %f builds "f" and reads a double.
            const char suffix[] = {isLong ? 'L' : static_cast<char>(spec.conversion),
                                   isLong ? static_cast<char>(spec.conversion) : '\0', 0};
            if (isLong)
                AppendNarrow(NarrowSpec(spec, suffix), va_arg(args_, long double));
            else
                AppendNarrow(NarrowSpec(spec, suffix), va_arg(args_, double));
            return true;
        }
        case u'c': {
            const int value = va_arg(args_, int);
            // A narrow character is taken as one byte, so 0xE9 becomes U+00E9; a wide one is cut
            // to 16 bits.
            const char16_t unit =
                spec.narrowText ? static_cast<unsigned char>(value) : static_cast<char16_t>(value);
            AppendPadded(std::u16string_view(&unit, 1), spec.width, spec.leftAlign);
            return true;
        }
        case u's':
            AppendString(spec);
            return true;
        case u'p': {
            // As the Windows print shows a pointer: all hexadecimal digits, upper case.
            const auto value = reinterpret_cast<std::uintptr_t>(va_arg(args_, void*));
            // Only width and alignment carry over from the caller's spec. A precision of twice the
            // pointer size pads with zeros, so on 64-bit 0x1234 shows as "0000000000001234".
            Spec pointer;
            pointer.width = spec.width;
            pointer.leftAlign = spec.leftAlign;
            pointer.precision = static_cast<int>(sizeof(void*) * 2);
            AppendNarrow(NarrowSpec(pointer, "llX"), static_cast<unsigned long long>(value));
            return true;
        }
        default:
            return false; // unknown conversions and %n are not processed
        }
    }

    const char16_t* format_;
    va_list args_;
    std::u16string out_;
};

} // namespace

// The length in UTF-16 units without the terminator, or -1 when the format cannot be processed.
int _vscwprintf(LPCWSTR format, va_list args) {
    const auto text = Formatter(format, args).Run();
    return text ? static_cast<int>(text->size()) : -1;
}

int _scwprintf(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int result = _vscwprintf(format, args);
    va_end(args);
    return result;
}

// The text and its terminator must fit in sizeInWords. On overflow or a bad format the buffer gets
// an empty string and -1 is returned.
int vswprintf_s(LPWSTR buffer, std::size_t sizeInWords, LPCWSTR format, va_list args) {
    if (buffer == nullptr || sizeInWords == 0)
        return -1;
    const auto text = Formatter(format, args).Run();
    if (!text || text->size() >= sizeInWords) {
        buffer[0] = 0;
        return -1;
    }
    text->copy(buffer, text->size());
    buffer[text->size()] = 0;
    return static_cast<int>(text->size());
}

int swprintf_s(LPWSTR buffer, std::size_t sizeInWords, LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    const int result = vswprintf_s(buffer, sizeInWords, format, args);
    va_end(args);
    return result;
}

} // namespace win32
