// A markup file read into memory and parsed: the XML tree, the file's display
// name and the line of any node (for error messages), and the XML namespace
// that a prefix stands for at a node.
#pragma once

#include <pugixml.hpp>

#include "rt/hresult.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xaml::markup {

// A failure while reading markup: where it happened and why. The loader turns
// it into an hresult_error naming the file and the line.
class MarkupError : public std::exception {
  public:
    MarkupError(rt::HRESULT code, std::ptrdiff_t offset, rt::hstring cause)
        : code_(code), offset_(offset), cause_(std::move(cause)) {}
    rt::HRESULT code() const noexcept { return code_; }
    std::ptrdiff_t offset() const noexcept { return offset_; }
    const rt::hstring& cause() const noexcept { return cause_; }
    const char* what() const noexcept override { return "markup error"; }

  private:
    rt::HRESULT code_;
    std::ptrdiff_t offset_;
    rt::hstring cause_;
};

// The result code of a markup that cannot be read as the runtime's markup.
inline constexpr rt::HRESULT E_XAMLPARSEFAILED = rt::hr(0x802B000A);
// The result code of a missing markup file.
inline constexpr rt::HRESULT E_MARKUP_FILE_NOT_FOUND = rt::hr(0x80070002);

[[noreturn]] void Fail(const pugi::xml_node& node, rt::hstring cause,
                       rt::HRESULT code = E_XAMLPARSEFAILED);

class MarkupDocument {
  public:
    // Reads and parses the file; a missing, unreadable or malformed file throws
    // hresult_error naming the file (and, when malformed, the line).
    static std::shared_ptr<const MarkupDocument> Load(const std::filesystem::path& path,
                                                      std::u16string displayName);
    // Parses text (for tests and in-memory markup).
    static std::shared_ptr<const MarkupDocument> Parse(std::string text,
                                                       std::u16string displayName);

    pugi::xml_node Root() const { return xml_.document_element(); }
    const std::u16string& DisplayName() const { return displayName_; }
    // The 1-based line of a byte offset of the text.
    std::size_t LineOf(std::ptrdiff_t offset) const;
    // "<file>:<line>: <cause>" as the error the loader reports.
    [[noreturn]] void Raise(const MarkupError& error) const;

  private:
    MarkupDocument() = default;

    std::string text_;
    pugi::xml_document xml_;
    std::u16string displayName_;
    std::vector<std::size_t> lineStarts_;
};

// The XML namespace that `prefix` ("" for the default) stands for at `node`, or
// empty when none is declared.
std::u16string NamespaceOf(pugi::xml_node node, std::string_view prefix);

// Splits "prefix:local" into its two parts (prefix empty when absent).
std::pair<std::string_view, std::string_view> SplitQualifiedName(std::string_view name);

// UTF-8 text of the markup as UTF-16.
std::u16string Wide(std::string_view text);

} // namespace xaml::markup
