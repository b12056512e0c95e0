/*
 * Reads a markup file into memory, parses it with pugixml, and turns failures into errors that
 * name the file and, where known, the line. Parse records the byte offset where each line starts,
 * so LineOf can map a node's offset to a 1-based line with a binary search. Raise builds the
 * "<name>:<line>: <cause>" message from that. Fail throws a MarkupError carrying a node's offset,
 * and NamespaceOf resolves an xmlns prefix by walking up the node's ancestors.
 */
#include "xaml/markup_document.h"

#include "win32/text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace xaml::markup {

void Fail(const pugi::xml_node& node, rt::hstring cause, rt::HRESULT code) {
    throw MarkupError(code, node ? node.offset_debug() : -1, std::move(cause));
}

std::u16string Wide(std::string_view text) {
    return win32::Utf8ToUtf16(text);
}

std::shared_ptr<const MarkupDocument> MarkupDocument::Load(const std::filesystem::path& path,
                                                           std::u16string displayName) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        rt::throw_hresult(E_MARKUP_FILE_NOT_FOUND,
                          rt::hstring(displayName) + u": the markup file " +
                              rt::hstring(Wide(path.string())) + u" does not exist.");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Reaching eof is the normal end of reading; any other failed state means the read itself went
    // wrong.
    if (!in.good() && !in.eof())
        rt::throw_hresult(E_MARKUP_FILE_NOT_FOUND,
                          rt::hstring(displayName) + u": the markup file cannot be read.");
    return Parse(std::move(text).str(), std::move(displayName));
}

std::shared_ptr<const MarkupDocument> MarkupDocument::Parse(std::string text,
                                                            std::u16string displayName) {
    std::shared_ptr<MarkupDocument> document(new MarkupDocument());
    document->text_ = std::move(text);
    document->displayName_ = std::move(displayName);
    document->lineStarts_.push_back(0);
    for (std::size_t i = 0; i < document->text_.size(); ++i)
        if (document->text_[i] == '\n')
            document->lineStarts_.push_back(i + 1);
    // Parsing runs after text_ is stored, so the offsets pugi reports index the same bytes that
    // lineStarts_ was built from.
    const pugi::xml_parse_result result = document->xml_.load_buffer(
        document->text_.data(), document->text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        document->Raise(
            MarkupError(E_XAMLPARSEFAILED, result.offset,
                        u"malformed markup: " + rt::hstring(Wide(result.description()))));
    if (!document->Root())
        document->Raise(MarkupError(E_XAMLPARSEFAILED, 0, u"the markup has no root element"));
    return document;
}

std::size_t MarkupDocument::LineOf(std::ptrdiff_t offset) const {
    if (offset < 0)
        return 0;
    const auto after =
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<std::size_t>(offset));
    return static_cast<std::size_t>(after - lineStarts_.begin());
}

void MarkupDocument::Raise(const MarkupError& error) const {
    rt::hstring where(displayName_);
    if (const std::size_t line = LineOf(error.offset()))
        where = where + u":" + rt::hstring(Wide(std::to_string(line)));
    rt::throw_hresult(error.code(), where + u": " + error.cause());
}

std::pair<std::string_view, std::string_view> SplitQualifiedName(std::string_view name) {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos)
        return {std::string_view(), name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

std::u16string NamespaceOf(pugi::xml_node node, std::string_view prefix) {
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
    for (; node; node = node.parent())
        if (node.type() == pugi::node_element)
            if (pugi::xml_attribute declared = node.attribute(attribute.c_str()))
                return Wide(declared.value());
    // The xml prefix needs no declaration, so it resolves even when no ancestor declares it.
    if (prefix == "xml")
        return u"http://www.w3.org/XML/1998/namespace";
    return {};
}

} // namespace xaml::markup
